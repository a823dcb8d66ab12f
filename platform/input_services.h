/*******************************************************************************************
 *
 *  input_services.h - the input services the input module is written against
 *
 *  An input object (version 7 or 8) that enumerates game controllers and makes devices;
 *  devices with a data format, a cooperative level, properties by object offset, event
 *  notification, acquisition and whole-state reads; force-feedback effects; the window's
 *  key state by virtual key; the simple joystick functions by id; manual-reset events;
 *  the thread id and the millisecond clock.
 *
 *  Called by input/ only, always under the kit's API lock. Two backends sit behind it:
 *    - the real one (input_sdl.cpp): the keyboard as the kit sees it, SDL joysticks
 *      (virtual ones too), no force feedback;
 *    - a scriptable fake for tests (input_fake.h).
 *  Every result is ServiceOk (0), ServicePolledDevice (1, event notification only), or a
 *  negative Service* code. A failed read writes nothing.
 *
 *******************************************************************************************/
#pragma once

#include <cstdint>
#include <thread>

//------------------------------------------------------------------------------------------
// Result codes
//------------------------------------------------------------------------------------------
constexpr int ServiceOk = 0;
constexpr int ServicePolledDevice = 1;      // event notification accepted, but nothing will signal
constexpr int ServiceFailed = -1;           // refused, reason unspecified
constexpr int ServiceUnavailable = -2;      // this object version cannot be made
constexpr int ServiceNotFound = -3;         // no such device or object offset
constexpr int ServiceBadArgument = -4;      // null handle, wrong format or size
constexpr int ServiceNotAcquired = -5;      // read before Acquire
constexpr int ServiceInputLost = -6;        // the device was taken away (window inactive, unplugged)
constexpr int ServiceUnsupported = -7;      // no force feedback
constexpr int ServiceOutOfSlots = -8;       // the fixed pools are full

//------------------------------------------------------------------------------------------
// Handles (opaque records of fixed pools) and identifiers
//------------------------------------------------------------------------------------------
struct InputObject;
struct InputDevice;
struct InputEffect;
struct InputEvent;

struct DeviceGuid {
    uint32_t kind;          // DeviceKind*
    uint32_t serial;        // the controller's instance id; 0 for the system devices
};
constexpr uint32_t DeviceKindKeyboard = 0x4B42;
constexpr uint32_t DeviceKindMouse = 0x4D53;
constexpr uint32_t DeviceKindController = 0x4A53;
constexpr DeviceGuid SystemKeyboardGuid = {DeviceKindKeyboard, 0};
constexpr DeviceGuid SystemMouseGuid = {DeviceKindMouse, 0};

constexpr int DeviceNameSize = 260;
struct DeviceInstance {
    uint32_t size;                      // set by the caller to sizeof(DeviceInstance)
    DeviceGuid instance;
    DeviceGuid product;
    uint32_t type;                      // DeviceTypeController for game controllers
    char instanceName[DeviceNameSize];
    char productName[DeviceNameSize];
};
constexpr uint32_t DeviceTypeController = 4;

// The whole-state layout of the joystick data format: 80 bytes, axes first, buttons last.
struct JoystickState {
    int32_t x, y, z;            // offsets 0, 4, 8
    int32_t rx, ry, rz;         // offsets 12, 16, 20
    int32_t sliders[2];         // offsets 24, 28
    uint32_t povs[4];           // hundredths of a degree clockwise from up; 0xFFFFFFFF centred
    uint8_t buttons[32];        // 0x80 while held
};
static_assert(sizeof(JoystickState) == 80);
constexpr int AxisOffsetX = 0;
constexpr int AxisOffsetY = 4;
constexpr int AxisOffsetZ = 8;
constexpr int AxisOffsetRz = 20;

enum class DataFormat { Keyboard, Mouse, Joystick };    // 256, 20 and 80 bytes
constexpr uint32_t KeyboardFormatSize = 256;
constexpr uint32_t MouseFormatSize = 20;
constexpr uint32_t JoystickFormatSize = 80;

// Cooperative level: one of exclusive/non-exclusive with one of foreground/background.
constexpr uint32_t CoopExclusive = 0x100;
constexpr uint32_t CoopNonExclusive = 0x200;
constexpr uint32_t CoopForeground = 0x400;
constexpr uint32_t CoopBackground = 0x800;

//------------------------------------------------------------------------------------------
// Force-feedback effects
//------------------------------------------------------------------------------------------
enum class EffectKind { Sine, ConstantForce };
constexpr uint32_t EffectPolar = 0x1;
constexpr uint32_t EffectCartesian = 0x2;
constexpr uint32_t EffectObjectOffsets = 0x4;
constexpr uint32_t EffectInfinite = 0xFFFFFFFF;     // duration
constexpr uint32_t EffectNoTrigger = 0xFFFFFFFF;    // trigger button

struct EffectSetup {
    uint32_t flags;             // EffectPolar or EffectCartesian, with EffectObjectOffsets
    uint32_t duration;          // microseconds or EffectInfinite
    uint32_t samplePeriod;
    uint32_t gain;              // 0..10000
    uint32_t triggerButton;
    uint32_t triggerRepeat;
    uint32_t startDelay;
    int axisCount;              // up to 2
    int axes[2];                // object offsets
    int32_t direction[2];
    bool hasEnvelope;
    uint32_t attackLevel, attackTime, fadeLevel, fadeTime;
    int32_t magnitude;          // constant force and sine
    int32_t offset, phase;      // sine
    uint32_t period;            // sine, microseconds
};

//------------------------------------------------------------------------------------------
// Input object
//------------------------------------------------------------------------------------------
int CreateInputObject(int version, InputObject **object);   // version 7 or 8; *object null on failure
int InitializeInputObject(InputObject *object, int version);
void ReleaseInputObject(InputObject *object);               // null is ignored

// Called once per attached game controller, in the backend's order; return 1 to go on, 0 to stop.
using ControllerCallback = int (*)(const DeviceInstance *instance, void *context);
int EnumerateControllers(InputObject *object, ControllerCallback callback, void *context);

int CreateInputDevice(InputObject *object, DeviceGuid guid, InputDevice **device);     // version 8
int CreateInputDeviceEx(InputObject *object, DeviceGuid guid, InputDevice **device);   // version 7

//------------------------------------------------------------------------------------------
// Devices
//------------------------------------------------------------------------------------------
int ReadDeviceInfo(InputDevice *device, DeviceInstance *info);   // info->size must be set
int SetDeviceDataFormat(InputDevice *device, DataFormat format);
int SetDeviceCooperativeLevel(InputDevice *device, void *window, uint32_t flags);
int SetDeviceBufferSize(InputDevice *device, uint32_t items);              // whole device
int SetDeviceRange(InputDevice *device, int axisOffset, int32_t minimum, int32_t maximum);
int SetDeviceDeadZone(InputDevice *device, int axisOffset, int32_t tenThousandths);
int SetDeviceEventNotification(InputDevice *device, InputEvent *event);  // null switches it off
int AcquireDevice(InputDevice *device);
int UnacquireDevice(InputDevice *device);
int PollDevice(InputDevice *device);
int ReadDeviceState(InputDevice *device, uint32_t size, void *state);    // size of the data format
void ReleaseDevice(InputDevice *device);                                 // null is ignored

int CreateDeviceEffect(InputDevice *device, EffectKind kind, const EffectSetup *setup,
                       InputEffect **effect);
int StartDeviceEffect(InputEffect *effect, uint32_t iterations, uint32_t flags);
int StopDeviceEffect(InputEffect *effect);
void ReleaseDeviceEffect(InputEffect *effect);                           // null is ignored

// The conversion devices apply to a raw axis value (-32768..32767) once a range and dead zone
// (ten-thousandths of the half range) are set: the dead band around the centre reads as the
// centre, the rest is scaled linearly from its edge, and the top raw value reads as maximum.
int32_t ConvertAxisValue(int32_t raw, int32_t minimum, int32_t maximum, int32_t deadZone);

//------------------------------------------------------------------------------------------
// The window's key state, the simple joystick functions, events, thread and clock
//------------------------------------------------------------------------------------------
int ReadWindowsKeyState(uint8_t state[256]);   // by virtual key: 0x80 down, 0x01 toggled; 0, or a failure

constexpr uint32_t JoystickHasZ = 0x10;
constexpr uint32_t JoystickHasR = 0x20;
struct JoystickCaps {
    uint32_t caps;          // JoystickHasZ, JoystickHasR
    uint32_t axes;
    uint32_t buttons;
};
struct JoystickPosition {
    uint32_t x, y, z, r, u, v;  // 0..0xFFFF, centre 0x8000
    uint32_t buttons;           // bit i: button i held
    uint32_t pov;
};
int ReadJoystickCaps(uint32_t id, JoystickCaps *caps);            // ids 0..7: 0, or ServiceNotFound
int ReadJoystickPosition(uint32_t id, JoystickPosition *position);

InputEvent *CreateManualResetEvent(void);     // unsignalled; null when the pool is full
int IsEventSignalled(InputEvent *event);      // 1 or 0; a zero-wait test
int SignalEvent(InputEvent *event);
int ResetEvent(InputEvent *event);
void CloseEvent(InputEvent *event);           // null is ignored

int BringWindowToTop(void *window);           // the kit's window (null when headless): 0
std::thread::id CurrentThreadId(void);
uint32_t ReadInputClock(void);                // the kit's millisecond clock

// For the real-window tests: when QUORLIN_INPUT_TRACE names a file, every non-zero pad word
// handed to the game is appended to it as a hex line. Nothing is written otherwise.
void TracePadWord(uint32_t word);
