// keyboard.cpp - the key state: read from the keyboard device, or from the window's key
// state through virtualKeyScanTable. On the main thread the window's state also overrides
// the keys before the table's split, since it follows that thread's messages.
#include <cstring>

#include "input/input_state.h"
#include "platform/kit_host.h"

// Virtual key, key code; read in this order.
const std::array<KeyTranslation, KeyTableSize> virtualKeyScanTable = {{
    // Letters A to Z
    {0x41, 0x1E}, {0x42, 0x30}, {0x43, 0x2E}, {0x44, 0x20}, {0x45, 0x12}, {0x46, 0x21},
    {0x47, 0x22}, {0x48, 0x23}, {0x49, 0x17}, {0x4A, 0x24}, {0x4B, 0x25}, {0x4C, 0x26},
    {0x4D, 0x32}, {0x4E, 0x31}, {0x4F, 0x18}, {0x50, 0x19}, {0x51, 0x10}, {0x52, 0x13},
    {0x53, 0x1F}, {0x54, 0x14}, {0x55, 0x16}, {0x56, 0x2F}, {0x57, 0x11}, {0x58, 0x2D},
    {0x59, 0x15}, {0x5A, 0x2C},
    // Digits 0 to 9
    {0x30, 0x0B}, {0x31, 0x02}, {0x32, 0x03}, {0x33, 0x04}, {0x34, 0x05}, {0x35, 0x06},
    {0x36, 0x07}, {0x37, 0x08}, {0x38, 0x09}, {0x39, 0x0A},
    // Cursor keys: Left, Up, Right, Down
    {0x25, 0xCB}, {0x26, 0xC8}, {0x27, 0xCD}, {0x28, 0xD0},
    // Japanese-layout punctuation: ; + and : * and [ and ] and @ and \ _ and , and - = and
    // yen | and . and /
    {0xBB, 0x27}, {0xBA, 0x92}, {0xDB, 0x1A}, {0xDD, 0x1B}, {0xC0, 0x91}, {0xE2, 0x2B},
    {0xBC, 0x33}, {0xBD, 0x0C}, {0xDC, 0x7D}, {0xBE, 0x34}, {0xBF, 0x35},
    // Delete, Escape, Space, Backspace, Tab, Enter
    {0x2E, 0xD3}, {0x1B, 0x01}, {0x20, 0x39}, {0x08, 0x0E}, {0x09, 0x0F}, {0x0D, 0x1C},
    // Keypad 0 to 9, then * + - . /
    {0x60, 0x52}, {0x61, 0x4F}, {0x62, 0x50}, {0x63, 0x51}, {0x64, 0x4B}, {0x65, 0x4C},
    {0x66, 0x4D}, {0x67, 0x47}, {0x68, 0x48}, {0x69, 0x49},
    {0x6A, 0x37}, {0x6B, 0x4E}, {0x6D, 0x4A}, {0x6E, 0x53}, {0x6F, 0xB5},
    KeyTableSplit,
    // Enter again, as keypad Enter
    {0x0D, 0x9C},
    // Left and right Shift, left and right Ctrl
    {0xA0, 0x2A}, {0xA1, 0x36}, {0xA2, 0x1D}, {0xA3, 0x9D},
    // Page Up, Page Down, End, Home, Insert
    {0x21, 0xC9}, {0x22, 0xD1}, {0x23, 0xCF}, {0x24, 0xC7}, {0x2D, 0xD2},
    // Left and right Alt, Scroll Lock, Caps Lock, Pause
    {0xA4, 0x38}, {0xA5, 0xB8}, {0x91, 0x46}, {0x14, 0x3A}, {0x13, 0xC5},
    // F1 to F12
    {0x70, 0x3B}, {0x71, 0x3C}, {0x72, 0x3D}, {0x73, 0x3E}, {0x74, 0x3F}, {0x75, 0x40},
    {0x76, 0x41}, {0x77, 0x42}, {0x78, 0x43}, {0x79, 0x44}, {0x7A, 0x57}, {0x7B, 0x58},
    KeyTableEnd,
}};

namespace {

bool IsMark(const KeyTranslation &entry, const KeyTranslation &mark) {
    return entry.virtualKey == mark.virtualKey && entry.scanCode == mark.scanCode;
}

// The window's key state; all up when it cannot be read, rather than whatever the stack held.
void ReadWindowKeys(uint8_t keys[KeyStateSize]) {
    std::memset(keys, 0, KeyStateSize);
    ReadWindowsKeyState(keys);
}

int RefreshFromWindowKeys(void) {
    uint32_t t = ReadInputClock();
    if (t == InputState.keyboardReadTime) return 0;
    InputState.keyboardReadTime = t;
    uint8_t keys[KeyStateSize];
    ReadWindowKeys(keys);
    InputState.keyState.fill(0);
    for (const KeyTranslation &entry : virtualKeyScanTable) {
        if (IsMark(entry, KeyTableEnd)) break;
        if (IsMark(entry, KeyTableSplit)) continue;
        InputState.keyState[entry.scanCode] = keys[entry.virtualKey];
    }
    return 1;
}

int RefreshFromDevice(void) {
    InputDevice *keyboard = InputState.keyboardDevice;
    uint32_t t = ReadInputClock();
    if (t == InputState.keyboardReadTime && !IsEventSignalled(InputState.keyboardEvent)) return 0;
    // A failed read writes nothing, so the old key state stays when the device is gone for good.
    if (ReadDeviceState(keyboard, KeyStateSize, InputState.keyState.data()) != ServiceOk) {
        if (AcquireDevice(keyboard) != ServiceOk) return 0;
        if (ReadDeviceState(keyboard, KeyStateSize, InputState.keyState.data()) != ServiceOk)
            return 0;
    }
    InputState.keyboardReadTime = t;
    if (IsEventSignalled(InputState.keyboardEvent)) ResetEvent(InputState.keyboardEvent);
    if (CurrentThreadId() != KitMainThreadId()) return 1;
    uint8_t keys[KeyStateSize];
    ReadWindowKeys(keys);
    for (const KeyTranslation &entry : virtualKeyScanTable) {
        if (IsMark(entry, KeyTableSplit)) break;
        InputState.keyState[entry.scanCode] = keys[entry.virtualKey];
    }
    return 1;
}

}  // namespace

int RefreshKeyState(void) {
    if (InputState.fallbackMode == 1 || InputState.keyboardDevice == nullptr)
        return RefreshFromWindowKeys();
    return RefreshFromDevice();
}
