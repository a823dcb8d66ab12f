// input_sdl.cpp - the real backend of the input services: the keyboard as the kit sees it,
// raw SDL joysticks (virtual ones included; no game-controller remapping, so button 0 and
// the X axis keep the device's order), and no force feedback.
#include <SDL.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

#include "input/input_state.h"
#include "platform/input_backend.h"
#include "platform/input_fake.h"
#include "platform/kit_host.h"

namespace {

struct HeldJoystick {
    uint32_t serial;            // SDL instance id + 1; 0: free
    SDL_Joystick *joystick;
    int references;
};
std::array<HeldJoystick, 16> held{};
std::array<SDL_Joystick *, 4> virtualPads{};    // tests' virtual joysticks, opened to set values

// The joystick subsystem, started on first use. When the kit has shut SDL down since, every
// handle held is gone with it.
bool JoysticksReady(void) {
    if (SDL_WasInit(SDL_INIT_JOYSTICK)) return true;
    held = {};
    virtualPads = {};
    return SDL_InitSubSystem(SDL_INIT_JOYSTICK) == 0;
}

HeldJoystick *Held(uint32_t serial) {
    for (HeldJoystick &h : held)
        if (h.serial == serial && h.joystick) return &h;
    return nullptr;
}

uint32_t SerialOf(SDL_JoystickID id) { return static_cast<uint32_t>(id) + 1; }

void Describe(SDL_Joystick *joystick, ControllerInfo *info) {
    info->axes = std::min(SDL_JoystickNumAxes(joystick), ControllerAxesMax);
    info->buttons = std::min(SDL_JoystickNumButtons(joystick), 32);
    info->hats = std::min(SDL_JoystickNumHats(joystick), ControllerHatsMax);
    info->forceFeedback = false;
    const char *name = SDL_JoystickName(joystick);
    std::snprintf(info->name, sizeof info->name, "%s", name ? name : "Joystick");
    std::snprintf(info->product, sizeof info->product, "%s", name ? name : "Joystick");
}

int CountControllers(void) { return JoysticksReady() ? std::max(SDL_NumJoysticks(), 0) : 0; }

bool DescribeController(int index, ControllerInfo *info) {
    if (!JoysticksReady() || index < 0 || index >= SDL_NumJoysticks()) return false;
    SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(index);
    if (id < 0) return false;
    *info = ControllerInfo{};
    info->serial = SerialOf(id);
    if (HeldJoystick *h = Held(info->serial)) {
        Describe(h->joystick, info);
        return true;
    }
    SDL_Joystick *joystick = SDL_JoystickOpen(index);
    if (!joystick) return false;
    Describe(joystick, info);
    SDL_JoystickClose(joystick);
    return true;
}

bool DescribeJoystickId(uint32_t id, ControllerInfo *info) {
    return DescribeController(static_cast<int>(id), info);
}

bool OpenController(uint32_t serial) {
    if (!JoysticksReady()) return false;
    if (HeldJoystick *h = Held(serial)) {
        h->references++;
        return true;
    }
    for (int index = 0; index < SDL_NumJoysticks(); index++) {
        if (SerialOf(SDL_JoystickGetDeviceInstanceID(index)) != serial) continue;
        for (HeldJoystick &h : held) {
            if (h.joystick) continue;
            h.joystick = SDL_JoystickOpen(index);
            if (!h.joystick) return false;
            h.serial = serial;
            h.references = 1;
            return true;
        }
        return false;
    }
    return false;
}

void CloseController(uint32_t serial) {
    HeldJoystick *h = Held(serial);
    if (!h || !SDL_WasInit(SDL_INIT_JOYSTICK)) return;
    if (--h->references > 0) return;
    SDL_JoystickClose(h->joystick);
    *h = HeldJoystick{};
}

void UpdateControllers(void) {
    if (SDL_WasInit(SDL_INIT_JOYSTICK)) SDL_JoystickUpdate();
}

bool ReadController(uint32_t serial, ControllerReading *reading) {
    if (!SDL_WasInit(SDL_INIT_JOYSTICK)) return false;
    HeldJoystick *h = Held(serial);
    if (!h || !SDL_JoystickGetAttached(h->joystick)) return false;
    *reading = ControllerReading{};
    int axes = std::min(SDL_JoystickNumAxes(h->joystick), ControllerAxesMax);
    for (int i = 0; i < axes; i++) reading->axes[i] = SDL_JoystickGetAxis(h->joystick, i);
    int buttons = std::min(SDL_JoystickNumButtons(h->joystick), 32);
    for (int i = 0; i < buttons; i++)
        if (SDL_JoystickGetButton(h->joystick, i)) reading->buttons |= uint32_t{1} << i;
    int hats = std::min(SDL_JoystickNumHats(h->joystick), ControllerHatsMax);
    for (int i = 0; i < hats; i++) reading->hats[i] = SDL_JoystickGetHat(h->joystick, i);
    return true;
}

void ReadKeyboard(uint8_t state[256]) { KitReadKeyboard(state); }

// The window's key state, by virtual key: the inverse of the translation table, so that both
// keyboard paths agree on every key the table names. A virtual key named twice (Enter) is down
// when either of its keys is. The lock keys carry their toggle in bit 0.
int ReadWindowsKeys(uint8_t state[256]) {
    uint8_t keys[256];
    KitReadKeyboard(keys);
    std::memset(state, 0, 256);
    for (const KeyTranslation &entry : virtualKeyScanTable) {
        if (entry.virtualKey > 0xFF || entry.scanCode > 0xFF) continue;    // the two marks
        state[entry.virtualKey] |= keys[entry.scanCode] & 0x80;
    }
    SDL_Keymod mods = SDL_GetModState();
    if (mods & KMOD_CAPS) state[0x14] |= 0x01;
    if (mods & KMOD_NUM) state[0x90] |= 0x01;
    if (mods & KMOD_SCROLL) state[0x91] |= 0x01;
    return ServiceOk;
}

bool WindowActive(void) { return IsWindowActive() != 0; }
void RaiseWindow(void *window) { SDL_RaiseWindow(static_cast<SDL_Window *>(window)); }

// The kit's clock, moved away from 0: read times start zeroed, and a read in the kit's first
// millisecond must not pass for one already made.
constexpr uint32_t InputClockOffset = 0x10000;
uint32_t Clock(void) { return ReadMillisecondClock() + InputClockOffset; }
std::thread::id ThreadId(void) { return std::this_thread::get_id(); }

}  // namespace

const InputBackend sdlInputBackend = {
    .countControllers = CountControllers,
    .describeController = DescribeController,
    .describeJoystickId = DescribeJoystickId,
    .openController = OpenController,
    .closeController = CloseController,
    .updateControllers = UpdateControllers,
    .readController = ReadController,
    .readKeyboard = ReadKeyboard,
    .readWindowsKeys = ReadWindowsKeys,
    .windowActive = WindowActive,
    .raiseWindow = RaiseWindow,
    .clock = Clock,
    .threadId = ThreadId,
    .polledControllers = true,
    .keyboardSignals = true,
    .refusal = nullptr,
    .record = nullptr,
};

//------------------------------------------------------------------------------------------
// Virtual joysticks (input_fake.h)
//------------------------------------------------------------------------------------------
namespace {

SDL_Joystick *VirtualPad(int pad) {
    if (pad < 0 || pad >= static_cast<int>(virtualPads.size()) || !SDL_WasInit(SDL_INIT_JOYSTICK))
        return nullptr;
    return virtualPads[pad];
}

}  // namespace

int AttachVirtualPad(int axes, int buttons, int hats) {
    if (!JoysticksReady()) return -1;
    for (size_t pad = 0; pad < virtualPads.size(); pad++) {
        if (VirtualPad(static_cast<int>(pad))) continue;
        int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, axes, buttons, hats);
        if (index < 0) return -1;
        virtualPads[pad] = SDL_JoystickOpen(index);
        if (!virtualPads[pad]) {
            SDL_JoystickDetachVirtual(index);
            return -1;
        }
        return static_cast<int>(pad);
    }
    return -1;
}

int SetVirtualPadAxis(int pad, int axis, int16_t value) {
    SDL_Joystick *joystick = VirtualPad(pad);
    return joystick && SDL_JoystickSetVirtualAxis(joystick, axis, value) == 0 ? 0 : -1;
}

int SetVirtualPadButton(int pad, int button, bool down) {
    SDL_Joystick *joystick = VirtualPad(pad);
    Uint8 value = down ? SDL_PRESSED : SDL_RELEASED;
    return joystick && SDL_JoystickSetVirtualButton(joystick, button, value) == 0 ? 0 : -1;
}

int DetachVirtualPad(int pad) {
    SDL_Joystick *joystick = VirtualPad(pad);
    if (!joystick) return -1;
    SDL_JoystickID id = SDL_JoystickInstanceID(joystick);
    SDL_JoystickClose(joystick);
    virtualPads[pad] = nullptr;
    for (int index = 0; index < SDL_NumJoysticks(); index++)
        if (SDL_JoystickGetDeviceInstanceID(index) == id) return SDL_JoystickDetachVirtual(index);
    return -1;
}
