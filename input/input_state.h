/*******************************************************************************************
 *
 *  input_state.h - the input module's state block, tables and inner routines
 *
 *  pad_word.cpp: the two kit entries and their bodies.
 *  keyboard.cpp: the key translation table and the keyboard refresh.
 *  joystick.cpp: pad discovery, polling and the simple-joystick axis scaling.
 *  input_life.cpp: InputState, start, end, regain, vibration.
 *
 *  Everything here runs under the kit's API lock; the module has no lock of its own.
 *
 *******************************************************************************************/
#pragma once

#include <array>
#include <cstdint>

#include "input/input.h"
#include "platform/input_services.h"

//------------------------------------------------------------------------------------------
// Constants
//------------------------------------------------------------------------------------------
constexpr int KeyStateSize = 256;
constexpr uint32_t KeyboardBufferItems = 100;
constexpr int PadCountMax = 8;
constexpr int32_t PadAxisMax = 1000;            // axes run -PadAxisMax..PadAxisMax
constexpr int32_t PadDeadZone = 2500;           // ten-thousandths: 25 %
constexpr uint32_t PadRawDeadBandLow = 0x6000;  // simple joystick values that read as centred
constexpr uint32_t PadRawDeadBandHigh = 0xA000;
constexpr int32_t VibrationPowerReset = 10000;
constexpr int32_t VibrationSineThreshold = 5000;

//------------------------------------------------------------------------------------------
// Key translation: the window's key state (by virtual key) into key codes
//------------------------------------------------------------------------------------------
struct KeyTranslation {
    uint16_t virtualKey;
    uint16_t scanCode;      // the key code receiving the virtual key's byte
};
constexpr KeyTranslation KeyTableSplit = {0xFFFE, 0};   // the keys before it override DirectInput's
constexpr KeyTranslation KeyTableEnd = {0xFFFF, 0xFFFF};
constexpr int KeyTableSize = 101;                       // 72 keys, split, 27 keys, end
constexpr int KeyTableOverridden = 72;
extern const std::array<KeyTranslation, KeyTableSize> virtualKeyScanTable;

//------------------------------------------------------------------------------------------
// The state block
//------------------------------------------------------------------------------------------
struct PadRecord {
    InputDevice *device;            // null in fallback mode and after EndInput
    InputEffect *constantEffect;
    InputEffect *sineEffect;
    InputEvent *event;              // signalled on new input (DirectInput mode)
    JoystickState state;            // the last stored reading
    int32_t hasZAndR;               // fallback mode: the joystick reports a Z and an R axis
    uint32_t pollTime;              // clock at the last poll
    int32_t vibrationOn;            // nothing in this system sets it
    int32_t vibrationPower;
    int32_t vibrationLength;        // milliseconds; below 0: until stopped
    int32_t vibrationElapsed;
    uint32_t vibrationTickTime;
    int32_t constantPlaying;
    int32_t sinePlaying;
};

struct InputStateBlock {
    int32_t fallbackMode;           // 1: no input object; survives the clear of StartInput
    int32_t useVersion8;            // 1: devices are made with CreateInputDevice
    InputObject *directInput;       // null: not started; FallbackInputMarker(): fallback mode
    InputDevice *mouseDevice;       // made and set up, never acquired or read
    InputDevice *keyboardDevice;
    InputEvent *keyboardEvent;      // null when the keyboard refused notification
    uint32_t keyboardReadTime;      // clock at the last keyboard read
    std::array<uint8_t, KeyStateSize> keyState;     // by key code: 0x80 down (0x01 toggled)
    int32_t padCount;
    std::array<PadRecord, PadCountMax> pads;
};
extern InputStateBlock InputState;

// Three states, told by InputState.directInput. The fallback marker is never called through:
// every use of the object goes through RunningInputObject.
enum class InputMode { NotStarted, DirectInput, Fallback };
InputObject *FallbackInputMarker(void);
InputMode CurrentInputMode(void);
InputObject *RunningInputObject(void);      // the object in DirectInput mode, else null

//------------------------------------------------------------------------------------------
// Inner routines
//------------------------------------------------------------------------------------------
int TestKeyState(int code);                 // body of IsKeyPressed
int ComputePadWord(int type);               // body of ReadPadBits
int PadNumberOf(int type);                  // (type without InputKeyboard) - 1; -1 when none

int AddPadDevice(const DeviceInstance *instance, void *context);   // 1: go on, 0: stop
void FindPadsDirect(void);                  // DirectInput mode discovery
void FindPadsFallback(void);                // simple-joystick discovery
int PollPad(int n);                         // 0; -1 for n above 7 or when the pump says quit
int32_t ScalePadAxis(uint32_t raw);         // simple-joystick value to -1000..1000

int EndPadVibration(int type);
