/*******************************************************************************************
 *
 *  input_backend.h - what the input services ask of a backend; nothing outside platform/
 *
 *  input_services.cpp keeps the objects, devices, effects and events in fixed pools and
 *  applies data formats, cooperative levels, ranges and dead zones itself. A backend only
 *  says which controllers are attached and what they read, what the keyboard holds, and
 *  (the fake) which calls to refuse and where to record them.
 *    - input_sdl.cpp: the real backend.
 *    - input_fake.cpp: the scriptable fake of input_fake.h.
 *
 *******************************************************************************************/
#pragma once

#include <cstdint>
#include <thread>

#include "platform/input_services.h"

constexpr int ControllerAxesMax = 8;    // x, y, z, rx, ry, rz, two sliders
constexpr int ControllerHatsMax = 4;

struct ControllerInfo {
    uint32_t serial;                    // stable while attached; never 0
    char name[64];
    char product[64];
    int axes;                           // 0..ControllerAxesMax
    int buttons;                        // 0..32
    int hats;                           // 0..ControllerHatsMax
    bool forceFeedback;
};

struct ControllerReading {
    bool whole;                         // true: state is the reading as it stands
    JoystickState state;
    int32_t axes[ControllerAxesMax];    // raw -32768..32767
    uint32_t buttons;                   // bit i: button i held
    uint8_t hats[ControllerHatsMax];    // HatUp | HatRight | HatDown | HatLeft
    bool hasPosition;                   // true: position is what the simple functions read
    JoystickPosition position;
};
constexpr uint8_t HatUp = 0x1;
constexpr uint8_t HatRight = 0x2;
constexpr uint8_t HatDown = 0x4;
constexpr uint8_t HatLeft = 0x8;

struct InputBackend {
    int (*countControllers)(void);                          // attached controllers
    bool (*describeController)(int index, ControllerInfo *info);    // in enumeration order
    bool (*describeJoystickId)(uint32_t id, ControllerInfo *info);  // simple joystick id 0..7
    bool (*openController)(uint32_t serial);                // false once detached
    void (*closeController)(uint32_t serial);
    void (*updateControllers)(void);                        // before a poll: fetch new values
    bool (*readController)(uint32_t serial, ControllerReading *reading);   // false once detached
    void (*readKeyboard)(uint8_t state[256]);               // by key code, 0x80 while down
    int (*readWindowsKeys)(uint8_t state[256]);             // by virtual key; 0 or a failure
    bool (*windowActive)(void);                             // exclusive foreground devices need it
    void (*raiseWindow)(void *window);                      // the kit's window, never null
    uint32_t (*clock)(void);
    std::thread::id (*threadId)(void);
    bool polledControllers;     // controllers answer notification with ServicePolledDevice
    bool keyboardSignals;       // the keyboard's event is signalled whenever its keys change
                                // (the fake leaves all signals to the test)
    // The fake only (null in the real backend): the result to give instead of running the
    // call described by line, or ServiceOk to run it; and the call log.
    int (*refusal)(const char *line);
    void (*record)(const char *line);
};

extern const InputBackend sdlInputBackend;
extern const InputBackend fakeInputBackend;
const InputBackend &ActiveInputBackend(void);

//------------------------------------------------------------------------------------------
// Kept by input_services.cpp, for the backends and the fake
//------------------------------------------------------------------------------------------
InputEvent *DeviceEventOf(uint32_t kind, uint32_t serial);  // the device's event, or null
void CountLiveInputRecords(int *objects, int *devices, int *effects, int *events);
bool IsEffectPlaying(uint32_t serial, EffectKind kind);
void ForgetSimpleJoysticks(void);   // closes what the simple joystick functions hold open
