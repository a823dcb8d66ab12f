// pad_word.cpp - the pad word and the key test: the two kit entries and their bodies.
// Keys and joystick bits are ORed without arbitration; the first query after input was
// stopped starts it again and reports nothing.
#include <array>

#include "input/input_state.h"
#include "platform/kit_host.h"

namespace {

struct PadKeys {
    PadWord bit;
    int key;
    int otherKey;           // -1 when the bit has one key
};

// In the order the keys are tested; the order does not change the result.
constexpr std::array<PadKeys, 14> padKeyTable = {{
    {PadDown, KeyCodeNumpad2, KeyCodeDown},
    {PadLeft, KeyCodeNumpad4, KeyCodeLeft},
    {PadRight, KeyCodeNumpad6, KeyCodeRight},
    {PadUp, KeyCodeNumpad8, KeyCodeUp},
    {PadButton10, KeyCodeSpace, -1},
    {PadButton9, KeyCodeEscape, -1},
    {PadButton1, KeyCodeZ, -1},
    {PadButton2, KeyCodeX, -1},
    {PadButton3, KeyCodeC, -1},
    {PadButton4, KeyCodeA, -1},
    {PadButton5, KeyCodeS, -1},
    {PadButton6, KeyCodeD, -1},
    {PadButton7, KeyCodeQ, -1},
    {PadButton8, KeyCodeW, -1},
}};

bool KeyDown(int code) { return (InputState.keyState[code] & 0x80) != 0; }

// The first steps of every query: wait while inactive, start input if it is stopped. A query
// that starts input reports nothing, whatever the start returned: a refused keyboard
// notification (1) would otherwise read as a key down or as PadDown.
bool StartedLazily(void) {
    WaitWhileInactive();
    if (CurrentInputMode() == InputMode::NotStarted && !IsWindowClosing()) {
        StartInput();
        return true;
    }
    return false;
}

// A pad that can be read now: input is running and, in DirectInput mode, the pad still has
// its device (a pump pass may have ended input while the pad was polled).
bool PadReadable(int n) {
    InputMode mode = CurrentInputMode();
    if (mode == InputMode::NotStarted || n < 0 || n >= InputState.padCount) return false;
    return mode == InputMode::Fallback || InputState.pads[n].device != nullptr;
}

}  // namespace

int PadNumberOf(int type) {
    // In 64 bits: the most negative type less one would overflow.
    int64_t n = int64_t{type & ~InputKeyboard} - 1;
    return n < 0 || n >= PadCountMax ? -1 : static_cast<int>(n);
}

int TestKeyState(int code) {
    if (StartedLazily()) return 0;
    RefreshKeyState();
    if (code < 0 || code >= KeyStateSize) return 0;
    return KeyDown(code) ? 1 : 0;
}

int ComputePadWord(int type) {
    if (StartedLazily()) return 0;
    PadWord word = 0;
    int n = PadNumberOf(type);
    if (PadReadable(n)) {
        PollPad(n);
        if (PadReadable(n)) {
            const JoystickState &state = InputState.pads[n].state;
            if (state.x < 0) {
                word |= PadLeft;
            } else if (state.x > 0) {
                word |= PadRight;
            }
            if (state.y < 0) {
                word |= PadUp;
            } else if (state.y > 0) {
                word |= PadDown;
            }
            for (int i = 0; i < PadMappedButtons; i++)
                if (state.buttons[i] & 0x80) word |= PadButton1 << i;
        }
    }
    if (!(type & InputKeyboard)) return static_cast<int>(word);
    RefreshKeyState();
    for (const PadKeys &row : padKeyTable)
        if (KeyDown(row.key) || (row.otherKey >= 0 && KeyDown(row.otherKey))) word |= row.bit;
    return static_cast<int>(word);
}

int IsKeyPressed(int code) {
    KitLockGuard lock;
    return TestKeyState(code);
}

int ReadPadBits(int type) {
    KitLockGuard lock;
    int word = ComputePadWord(type);
    TracePadWord(static_cast<uint32_t>(word));
    return word;
}
