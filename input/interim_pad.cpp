// Interim input until the input module lands: the pad word straight from the kit's keyboard,
// no joysticks. Delete with the input module.
#include <array>

#include "input/input.h"
#include "platform/kit_host.h"

namespace {

// Pairs a key code with the pad bit it sets.
struct KeyBit {
    int code;
    PadWord bit;
};

// Arrow and numpad keys set the same direction bit, so either one works; only Z and X give
// buttons.
constexpr std::array<KeyBit, 10> keyBits = {{
    {KeyCodeDown, PadDown}, {KeyCodeNumpad2, PadDown},
    {KeyCodeLeft, PadLeft}, {KeyCodeNumpad4, PadLeft},
    {KeyCodeRight, PadRight}, {KeyCodeNumpad6, PadRight},
    {KeyCodeUp, PadUp}, {KeyCodeNumpad8, PadUp},
    {KeyCodeZ, PadButton1}, {KeyCodeX, PadButton2},
}};

}  // namespace

int IsKeyPressed(int code) {
    KitLockGuard lock;
    // Codes outside 0..255 would index past the 256-byte state, so they read as released.
    if (code < 0 || code > 255) return 0;
    uint8_t state[256];
    KitReadKeyboard(state);
    // Bit 0x80 of a key's byte means the key is down.
    return (state[code] & 0x80) ? 1 : 0;
}

int ReadPadBits(int type) {
    KitLockGuard lock;
    // Only types carrying the keyboard bit get a word; a joystick-only type reads 0 because no
    // joysticks are read here.
    if (!(type & InputKeyboard)) return 0;
    uint8_t state[256];
    KitReadKeyboard(state);
    PadWord word = 0;
    for (const KeyBit &k : keyBits)
        if (state[k.code] & 0x80) word |= k.bit;
    return static_cast<int>(word);
}

// The hooks do nothing and always return 0, so StartInput never reports a refused keyboard
// notification.
int StartInput(void) { return 0; }
int EndInput(void) { return 0; }
int RefreshKeyState(void) { return 0; }
int TickPadVibration(void) { return 0; }
int RegainInputDevices(void) { return 0; }
int SyncPadEffects(void) { return 0; }
