// input_services.cpp - the input services over a backend: objects, devices, effects and
// events in fixed pools; data formats, cooperative levels, ranges and dead zones applied here.
// The backend (input_backend.h) only says what is attached and what it reads.
#include <algorithm>
#include <array>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/input_backend.h"

//------------------------------------------------------------------------------------------
// Records
//------------------------------------------------------------------------------------------
struct InputObject {
    // A record counts as taken while used is true; TakeRecord zeroes the whole record before
    // setting it, so a reused slot keeps nothing from its last owner.
    bool used;
    // The value passed to CreateInputObject, 7 or 8; InitializeInputObject succeeds only when
    // asked for that same value.
    int version;
};

// One opened keyboard, mouse or controller. Callers hold pointers into the device pool, and a
// released record is handed to the next create, so effects compare generations to tell the old
// device from the new one.
struct InputDevice {
    bool used;
    uint32_t generation;            // told apart from a later device in the same record
    DeviceGuid guid;
    ControllerInfo info;            // controllers only
    // AcquireDevice and ReadDeviceState answer ServiceBadArgument until SetDeviceDataFormat sets
    // this.
    bool formatSet;
    DataFormat format;
    uint32_t coop;                  // 0 until set
    // Cleared by UnacquireDevice, and by ReadDeviceState on focus loss under exclusive foreground
    // or when the controller stops reading; the data format and the notification event can change
    // only while this is false.
    bool acquired;
    // Not owned: CloseEvent clears this link, while ReleaseDevice leaves the event open.
    InputEvent *event;
    // Per-axis scaling, indexed by data-format offset / 4. While rangeSet[i] is false,
    // BuildJoystickState reports the raw value shifted to 0..0xFFFF instead of calling
    // ConvertAxisValue.
    std::array<bool, ControllerAxesMax> rangeSet;
    std::array<int32_t, ControllerAxesMax> rangeMin;
    std::array<int32_t, ControllerAxesMax> rangeMax;
    // In ten-thousandths of half the axis travel, 0..10000.
    std::array<int32_t, ControllerAxesMax> deadZone;
    uint32_t bufferSize;
    // IsEventSignalled compares a fresh keyboard read against this copy to decide whether a linked
    // event fires.
    std::array<uint8_t, KeyboardFormatSize> lastKeys;   // the keyboard at its last read
};

// A force-feedback effect tied to a device record; it goes dead, as EffectLive checks, once that
// record is released or taken by another device.
struct InputEffect {
    bool used;
    InputDevice *device;
    // The device's generation when the effect was made; a later device given the same record has a
    // higher generation and so never matches.
    uint32_t deviceGeneration;
    EffectKind kind;
    // Set by StartDeviceEffect and cleared by StopDeviceEffect; read back only through
    // IsEffectPlaying.
    bool playing;
};

// Manual reset: signalled stays set through any number of IsEventSignalled calls until ResetEvent
// clears it.
struct InputEvent {
    bool used;
    bool signalled;
};

namespace {

// Fixed pools: handles are pointers into these arrays, so records never move, and a full pool
// makes its create call fail with ServiceOutOfSlots or a null.
std::array<InputObject, 4> objects;
std::array<InputDevice, 32> devices;
std::array<InputEffect, 40> effects;
std::array<InputEvent, 48> events;
// Raised once per created device; its new value becomes that device's generation, so the first
// device gets 1.
uint32_t deviceGenerations = 0;

// The simple joystick functions keep controller n open while it answers as id n.
constexpr uint32_t SimpleJoystickIds = 8;
// The serial held open for each simple id, 0 for none.
std::array<uint32_t, SimpleJoystickIds> simpleOpen{};

// The device name used in every logged call line; a controller with serial 3 gives "pad3", and a
// null device gives "null".
void DeviceLabel(const InputDevice *device, char *out, size_t size) {
    if (!device) {
        std::snprintf(out, size, "null");
    } else if (device->guid.kind == DeviceKindKeyboard) {
        std::snprintf(out, size, "keyboard");
    } else if (device->guid.kind == DeviceKindMouse) {
        std::snprintf(out, size, "mouse");
    } else {
        std::snprintf(out, size, "pad%u", static_cast<unsigned>(device->guid.serial));
    }
}

// Records the call for the fake and returns its refusal (ServiceOk: go on). The real backend
// records nothing and refuses nothing.
int Enter(const char *format, ...) __attribute__((format(printf, 1, 2)));
int Enter(const char *format, ...) {
    const InputBackend &backend = ActiveInputBackend();
    if (!backend.record) return ServiceOk;
    char line[160];
    va_list args;
    va_start(args, format);
    // Lines longer than 159 characters are cut, and the refusal prefix is matched against the cut
    // line.
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    // The refusal is asked before anything is logged, so a refused call appears once, with its
    // result appended: a queued -5 on AcquireDevice pad1 logs "AcquireDevice pad1 -> -5".
    int refused = backend.refusal(line);
    if (refused == ServiceOk) {
        backend.record(line);
        return ServiceOk;
    }
    char shown[200];
    std::snprintf(shown, sizeof shown, "%s -> %d", line, refused);
    backend.record(shown);
    return refused;
}

// A released handle fails here, but a handle whose record was taken again by a later create
// passes.
bool Live(const InputDevice *device) { return device && device->used; }

// Records a device call; the fake's refusal, ServiceBadArgument for a dead handle, or ServiceOk.
int EnterDevice(const char *call, const InputDevice *device, const char *detail = "") {
    // The label is built even for a null or dead device, so the log also shows calls the service
    // then rejects.
    char label[24];
    DeviceLabel(device, label, sizeof label);
    // A queued refusal is returned before the dead-handle check, so it applies even to a null
    // device.
    if (int refused = Enter("%s %s%s", call, label, detail)) return refused;
    return Live(device) ? ServiceOk : ServiceBadArgument;
}

// Takes the first free record of any pool, resets it to its zero state with used set, and returns
// a null pointer of the pool's element type when every record is taken.
template <typename Pool>
auto *TakeRecord(Pool &pool) {
    for (auto &record : pool)
        if (!record.used) {
            record = {};
            record.used = true;
            return &record;
        }
    // The cast gives the null the same type as &record, so both returns deduce one pointer type.
    return static_cast<decltype(&pool[0])>(nullptr);
}

// Axis offsets are byte offsets of 4-byte fields: offset 8 gives axis 2, while 6, -4 or
// ControllerAxesMax * 4 give -1.
int AxisIndex(int offset) {
    if (offset < 0 || offset % 4 != 0 || offset / 4 >= ControllerAxesMax) return -1;
    return offset / 4;
}

// Only a device set both exclusive and foreground depends on window focus; every other pair
// acquires and reads while the window is inactive.
bool ExclusiveForeground(const InputDevice *device) {
    return (device->coop & CoopExclusive) && (device->coop & CoopForeground);
}

// Hat bits become a POV angle in hundredths of a degree clockwise from up; centred, or any other
// bit mix such as up and down together, reads as 0xFFFFFFFF.
uint32_t HatToPov(uint8_t hat) {
    switch (hat) {
        case HatUp: return 0;
        case HatUp | HatRight: return 4500;
        case HatRight: return 9000;
        case HatDown | HatRight: return 13500;
        case HatDown: return 18000;
        case HatDown | HatLeft: return 22500;
        case HatLeft: return 27000;
        case HatUp | HatLeft: return 31500;
        default: return 0xFFFFFFFF;
    }
}

void BuildJoystickState(const InputDevice *device, const ControllerReading &reading,
                        JoystickState *out) {
    // A reading that carries a whole state is copied as is, with no ranges or dead zones applied.
    if (reading.whole) {
        *out = reading.state;
        return;
    }
    JoystickState state{};
    // Backend axis i fills these fields in order, so the third axis is z and the seventh and
    // eighth are the sliders.
    int32_t *axes[ControllerAxesMax] = {&state.x,  &state.y,  &state.z,          &state.rx,
                                        &state.ry, &state.rz, &state.sliders[0], &state.sliders[1]};
    // Without a range, raw -32768..32767 becomes 0..65535: raw 0 reads 32768, raw -32768 reads 0.
    for (int i = 0; i < device->info.axes && i < ControllerAxesMax; i++) {
        int32_t raw = reading.axes[i];
        *axes[i] = device->rangeSet[i] ? ConvertAxisValue(raw, device->rangeMin[i],
                                                          device->rangeMax[i], device->deadZone[i])
                                       : std::clamp(raw, -32768, 32767) + 32768;
    }
    // Hats beyond the device's count read as centred.
    for (int i = 0; i < ControllerHatsMax; i++)
        state.povs[i] = i < device->info.hats ? HatToPov(reading.hats[i]) : 0xFFFFFFFF;
    // Bit i of the button mask becomes 0x80 in byte i; bytes past the device's button count stay
    // 0.
    for (int i = 0; i < 32 && i < device->info.buttons; i++)
        state.buttons[i] = (reading.buttons >> i) & 1 ? 0x80 : 0;
    *out = state;
}

// Serves both create calls: it logs with a label built from the guid alone, as no record exists
// yet, then checks the object, finds and opens a controller, and takes a record only after all of
// these succeed.
int MakeDevice(const char *call, InputObject *object, DeviceGuid guid, InputDevice **out) {
    if (!out) return ServiceBadArgument;
    *out = nullptr;
    char label[24];
    InputDevice probe{};
    probe.guid = guid;
    DeviceLabel(&probe, label, sizeof label);
    if (int refused = Enter("%s %s", call, label)) return refused;
    if (!object || !object->used) return ServiceBadArgument;
    const InputBackend &backend = ActiveInputBackend();
    ControllerInfo info{};
    if (guid.kind == DeviceKindController) {
        // The serial is matched among the controllers the backend lists now, so a guid for an
        // unplugged pad answers ServiceNotFound.
        bool found = false;
        int count = backend.countControllers();
        for (int i = 0; i < count && !found; i++)
            found = backend.describeController(i, &info) && info.serial == guid.serial;
        if (!found || !backend.openController(guid.serial)) return ServiceNotFound;
    } else if (guid.kind != DeviceKindKeyboard && guid.kind != DeviceKindMouse) {
        return ServiceNotFound;
    }
    InputDevice *device = TakeRecord(devices);
    if (!device) {
        // The controller was opened above; closing it again keeps its open count balanced when the
        // pool is full.
        if (guid.kind == DeviceKindController) backend.closeController(guid.serial);
        return ServiceOutOfSlots;
    }
    // Set after TakeRecord zeroed the record, so every live device has a generation of at least 1.
    device->generation = ++deviceGenerations;
    device->guid = guid;
    device->info = info;
    *out = device;
    return ServiceOk;
}

}  // namespace

//------------------------------------------------------------------------------------------
// Input object
//------------------------------------------------------------------------------------------
int CreateInputObject(int version, InputObject **object) {
    // The out pointer is nulled before anything else, so even a refused call leaves no stale
    // handle behind.
    if (object) *object = nullptr;
    if (int refused = Enter("CreateInputObject %d", version)) return refused;
    if (!object) return ServiceBadArgument;
    // Any version other than 7 or 8 is unavailable.
    if (version != 7 && version != 8) return ServiceUnavailable;
    InputObject *made = TakeRecord(objects);
    if (!made) return ServiceOutOfSlots;
    made->version = version;
    *object = made;
    return ServiceOk;
}

int InitializeInputObject(InputObject *object, int version) {
    if (int refused = Enter("InitializeInputObject %d", version)) return refused;
    if (!object || !object->used) return ServiceBadArgument;
    return version == object->version ? ServiceOk : ServiceUnavailable;
}

void ReleaseInputObject(InputObject *object) {
    // A null or already released object returns before logging, so a second release leaves no line
    // in the call log; devices made from the object stay alive.
    if (!object || !object->used) return;
    Enter("ReleaseInputObject %d", object->version);
    object->used = false;
}

// Each controller the backend lists is passed to the callback as a device instance, and a return
// of 0 from the callback stops the walk early; controllers that cannot be described are skipped,
// and the call answers ServiceOk even when none were passed.
int EnumerateControllers(InputObject *object, ControllerCallback callback, void *context) {
    if (int refused = Enter("EnumerateControllers")) return refused;
    if (!object || !object->used || !callback) return ServiceBadArgument;
    const InputBackend &backend = ActiveInputBackend();
    int count = backend.countControllers();
    for (int i = 0; i < count; i++) {
        ControllerInfo info{};
        if (!backend.describeController(i, &info)) continue;
        DeviceInstance instance{};
        instance.size = sizeof instance;
        instance.instance = {DeviceKindController, info.serial};
        // Every controller reports the same product guid, with serial 0.
        instance.product = {DeviceKindController, 0};
        instance.type = DeviceTypeController;
        std::snprintf(instance.instanceName, DeviceNameSize, "%s", info.name);
        std::snprintf(instance.productName, DeviceNameSize, "%s", info.product);
        if (callback(&instance, context) == 0) break;
    }
    return ServiceOk;
}

int CreateInputDevice(InputObject *object, DeviceGuid guid, InputDevice **device) {
    return MakeDevice("CreateInputDevice", object, guid, device);
}

int CreateInputDeviceEx(InputObject *object, DeviceGuid guid, InputDevice **device) {
    return MakeDevice("CreateInputDeviceEx", object, guid, device);
}

//------------------------------------------------------------------------------------------
// Devices
//------------------------------------------------------------------------------------------
int ReadDeviceInfo(InputDevice *device, DeviceInstance *info) {
    if (int result = EnterDevice("ReadDeviceInfo", device)) return result;
    // The caller must set size to the full structure size before calling.
    if (!info || info->size != sizeof(DeviceInstance)) return ServiceBadArgument;
    DeviceInstance made{};
    made.size = sizeof made;
    made.instance = device->guid;
    made.product = {device->guid.kind, 0};
    // Keyboard and mouse report type 0.
    made.type = device->guid.kind == DeviceKindController ? DeviceTypeController : 0;
    const char *name = device->guid.kind == DeviceKindKeyboard ? "Keyboard"
                       : device->guid.kind == DeviceKindMouse  ? "Mouse"
                                                               : device->info.name;
    std::snprintf(made.instanceName, DeviceNameSize, "%s", name);
    std::snprintf(made.productName, DeviceNameSize, "%s",
                  device->guid.kind == DeviceKindController ? device->info.product : name);
    *info = made;
    return ServiceOk;
}

int SetDeviceDataFormat(InputDevice *device, DataFormat format) {
    if (int result = EnterDevice("SetDeviceDataFormat", device)) return result;
    // The format cannot change while the device is acquired.
    if (device->acquired) return ServiceFailed;
    // Each format fits exactly one device kind, so a joystick format on the keyboard is refused.
    bool fits = (format == DataFormat::Keyboard && device->guid.kind == DeviceKindKeyboard) ||
                (format == DataFormat::Mouse && device->guid.kind == DeviceKindMouse) ||
                (format == DataFormat::Joystick && device->guid.kind == DeviceKindController);
    if (!fits) return ServiceBadArgument;
    device->format = format;
    device->formatSet = true;
    return ServiceOk;
}

int SetDeviceCooperativeLevel(InputDevice *device, void *window, uint32_t flags) {
    char detail[16];
    std::snprintf(detail, sizeof detail, " %#x", flags);
    if (int result = EnterDevice("SetDeviceCooperativeLevel", device, detail)) return result;
    // Exactly one of exclusive and non-exclusive, and one of foreground and background, must be
    // set; flags with both exclusive bits, or with neither ground bit, are refused.
    bool oneMode = ((flags & CoopExclusive) != 0) != ((flags & CoopNonExclusive) != 0);
    bool oneGround = ((flags & CoopForeground) != 0) != ((flags & CoopBackground) != 0);
    if (!oneMode || !oneGround) return ServiceBadArgument;
    (void)window;   // the kit has one window; a headless kit has none and that is fine
    // Unlike the data format, this may change while acquired; it is checked again at each acquire
    // and each read.
    device->coop = flags;
    return ServiceOk;
}

int SetDeviceBufferSize(InputDevice *device, uint32_t items) {
    char detail[16];
    std::snprintf(detail, sizeof detail, " %u", items);
    if (int result = EnterDevice("SetDeviceBufferSize", device, detail)) return result;
    device->bufferSize = items;
    return ServiceOk;
}

int SetDeviceRange(InputDevice *device, int axisOffset, int32_t minimum, int32_t maximum) {
    char detail[16];
    std::snprintf(detail, sizeof detail, " %d", axisOffset);
    if (int result = EnterDevice("SetDeviceRange", device, detail)) return result;
    int axis = AxisIndex(axisOffset);
    // Only axes the controller has can take a range; keyboard and mouse devices answer
    // ServiceNotFound.
    if (device->guid.kind != DeviceKindController || axis < 0 || axis >= device->info.axes)
        return ServiceNotFound;
    // Equal bounds count as empty and are refused along with inverted ones.
    if (minimum >= maximum) return ServiceBadArgument;
    device->rangeSet[axis] = true;
    device->rangeMin[axis] = minimum;
    device->rangeMax[axis] = maximum;
    return ServiceOk;
}

int SetDeviceDeadZone(InputDevice *device, int axisOffset, int32_t tenThousandths) {
    char detail[16];
    std::snprintf(detail, sizeof detail, " %d", axisOffset);
    if (int result = EnterDevice("SetDeviceDeadZone", device, detail)) return result;
    int axis = AxisIndex(axisOffset);
    if (device->guid.kind != DeviceKindController || axis < 0 || axis >= device->info.axes)
        return ServiceNotFound;
    if (tenThousandths < 0 || tenThousandths > 10000) return ServiceBadArgument;
    device->deadZone[axis] = tenThousandths;
    // A dead zone on an axis without a range makes the axis ranged at 0..0xFFFF, so the dead zone
    // applies at once on the unsigned scale.
    if (!device->rangeSet[axis]) {
        device->rangeSet[axis] = true;
        device->rangeMin[axis] = 0;
        device->rangeMax[axis] = 0xFFFF;
    }
    return ServiceOk;
}

int SetDeviceEventNotification(InputDevice *device, InputEvent *event) {
    const char *detail = event ? " event" : " none";
    if (int result = EnterDevice("SetDeviceEventNotification", device, detail)) return result;
    if (device->acquired) return ServiceFailed;
    // A closed event cannot be linked; a null event unlinks the current one.
    if (event && !event->used) return ServiceBadArgument;
    // Stored before the polled check below, so the link holds even when the call answers
    // ServicePolledDevice.
    device->event = event;
    // Real controllers signal nothing: they are read once per millisecond instead.
    if (event && device->guid.kind == DeviceKindController &&
        ActiveInputBackend().polledControllers)
        return ServicePolledDevice;
    return ServiceOk;
}

int AcquireDevice(InputDevice *device) {
    if (int result = EnterDevice("AcquireDevice", device)) return result;
    // A format is needed to acquire; under exclusive foreground the window must also be active at
    // this moment, or ServiceFailed comes back.
    if (!device->formatSet) return ServiceBadArgument;
    if (ExclusiveForeground(device) && !ActiveInputBackend().windowActive()) return ServiceFailed;
    device->acquired = true;
    return ServiceOk;
}

int UnacquireDevice(InputDevice *device) {
    if (int result = EnterDevice("UnacquireDevice", device)) return result;
    device->acquired = false;
    return ServiceOk;
}

int PollDevice(InputDevice *device) {
    if (int result = EnterDevice("PollDevice", device)) return result;
    if (!device->acquired) return ServiceNotAcquired;
    // Only controllers are refreshed here; the keyboard is read afresh by each ReadDeviceState.
    if (device->guid.kind == DeviceKindController) ActiveInputBackend().updateControllers();
    return ServiceOk;
}

int ReadDeviceState(InputDevice *device, uint32_t size, void *state) {
    if (int result = EnterDevice("ReadDeviceState", device)) return result;
    // The argument and format checks come before the acquired check, so an unformatted, unacquired
    // device answers ServiceBadArgument.
    if (!state || !device->formatSet) return ServiceBadArgument;
    const InputBackend &backend = ActiveInputBackend();
    if (!device->acquired) return ServiceNotAcquired;
    // Focus loss under exclusive foreground drops the acquisition, and the caller must acquire
    // again, which fails until the window is active.
    if (ExclusiveForeground(device) && !backend.windowActive()) {
        device->acquired = false;
        return ServiceInputLost;
    }
    switch (device->format) {
        case DataFormat::Keyboard: {
            if (size != KeyboardFormatSize) return ServiceBadArgument;
            // The read lands in lastKeys first, so IsEventSignalled later compares against exactly
            // what this caller was given.
            backend.readKeyboard(device->lastKeys.data());
            std::memcpy(state, device->lastKeys.data(), KeyboardFormatSize);
            return ServiceOk;
        }
        case DataFormat::Mouse:
            if (size != MouseFormatSize) return ServiceBadArgument;
            // The mouse always reads as all zero.
            std::memset(state, 0, MouseFormatSize);
            return ServiceOk;
        case DataFormat::Joystick: {
            if (size != JoystickFormatSize) return ServiceBadArgument;
            ControllerReading reading{};
            // A controller that no longer reads, such as an unplugged one, drops the acquisition
            // just as focus loss does.
            if (!backend.readController(device->guid.serial, &reading)) {
                device->acquired = false;
                return ServiceInputLost;
            }
            JoystickState joystick;
            BuildJoystickState(device, reading, &joystick);
            std::memcpy(state, &joystick, sizeof joystick);
            return ServiceOk;
        }
    }
    // Reached only if format holds a value outside the three handled cases.
    return ServiceBadArgument;
}

void ReleaseDevice(InputDevice *device) {
    // Effects made on this device are not freed here; EffectLive treats them as dead once used is
    // cleared.
    if (!Live(device)) return;
    char label[24];
    DeviceLabel(device, label, sizeof label);
    Enter("ReleaseDevice %s", label);
    // Balances the open done by MakeDevice.
    if (device->guid.kind == DeviceKindController)
        ActiveInputBackend().closeController(device->guid.serial);
    device->used = false;
}

int CreateDeviceEffect(InputDevice *device, EffectKind kind, const EffectSetup *setup,
                       InputEffect **effect) {
    if (effect) *effect = nullptr;
    // Any kind other than Sine is logged as constant.
    const char *detail = kind == EffectKind::Sine ? " sine" : " constant";
    if (int result = EnterDevice("CreateDeviceEffect", device, detail)) return result;
    // The setup must name one or two axes, and a null out pointer is refused as well.
    if (!setup || !effect || setup->axisCount < 1 || setup->axisCount > 2)
        return ServiceBadArgument;
    // Only a controller whose info reports force feedback can take effects.
    if (device->guid.kind != DeviceKindController || !device->info.forceFeedback)
        return ServiceUnsupported;
    InputEffect *made = TakeRecord(effects);
    if (!made) return ServiceOutOfSlots;
    made->device = device;
    made->deviceGeneration = device->generation;
    made->kind = kind;
    *effect = made;
    return ServiceOk;
}

namespace {

// Live only while the effect's record is in use and its device record is still in use at the same
// generation; releasing the device, or the device record going to another device, kills the
// effect.
bool EffectLive(const InputEffect *effect) {
    return effect && effect->used && effect->device->used &&
           effect->device->generation == effect->deviceGeneration;
}

// A null or released effect logs as "null"; a released one still shows its kind, a null one shows
// none.
int EnterEffect(const char *call, const InputEffect *effect) {
    char label[24] = "null";
    if (effect && effect->used) DeviceLabel(effect->device, label, sizeof label);
    const char *kind = !effect ? "" : effect->kind == EffectKind::Sine ? " sine" : " constant";
    return Enter("%s %s%s", call, label, kind);
}

}  // namespace

int StartDeviceEffect(InputEffect *effect, uint32_t iterations, uint32_t flags) {
    if (int refused = EnterEffect("StartDeviceEffect", effect)) return refused;
    (void)flags;
    // Zero iterations are refused; flags are not used.
    if (!EffectLive(effect) || iterations == 0) return ServiceBadArgument;
    // The device must be acquired to start an effect, though unacquiring it later does not stop
    // the effect.
    if (!effect->device->acquired) return ServiceNotAcquired;
    effect->playing = true;
    return ServiceOk;
}

int StopDeviceEffect(InputEffect *effect) {
    if (int refused = EnterEffect("StopDeviceEffect", effect)) return refused;
    if (!EffectLive(effect)) return ServiceBadArgument;
    effect->playing = false;
    return ServiceOk;
}

// Release leaves playing as it was, but IsEffectPlaying only looks at live effects.
void ReleaseDeviceEffect(InputEffect *effect) {
    if (!effect || !effect->used) return;
    EnterEffect("ReleaseDeviceEffect", effect);
    effect->used = false;
}

// Maps a raw axis value onto minimum..maximum through a dead band around the centre, with the two
// sides scaled separately.
int32_t ConvertAxisValue(int32_t raw, int32_t minimum, int32_t maximum, int32_t deadZone) {
    int64_t u = int64_t{std::clamp(raw, -32768, 32767)} + 32768;   // 0..0xFFFF, centre 0x8000
    // Full travel lands exactly on maximum; the formula below would stop one short, as 0xFFFF is
    // only 0x7FFF above the centre.
    if (u >= 0xFFFF) return maximum;
    // band is half the dead zone's width in unsigned units: deadZone 1000 gives 0x8000 * 1000 /
    // 10000 = 3276.
    int64_t band = int64_t{0x8000} * std::clamp(deadZone, 0, 10000) / 10000;
    int64_t low = 0x8000 - band;
    int64_t high = 0x8000 + band;
    int64_t span = 0x8000 - band;
    int64_t centre = (int64_t{minimum} + maximum) / 2;
    // A dead zone of 10000 makes band 0x8000 and span 0, so every value short of full travel reads
    // centre.
    if (span <= 0) return static_cast<int32_t>(centre);
    // With range 0..0xFFFF and no dead zone, centre is 32767 and span 32768; raw -32768 gives u 0
    // and 32767 - 32768 * 32767 / 32768 = 0.
    if (u < low) return static_cast<int32_t>(centre - (low - u) * (centre - minimum) / span);
    // Same range: raw 16384 gives u 49152 and 32767 + 16384 * 32768 / 32768 = 49151.
    if (u > high) return static_cast<int32_t>(centre + (u - high) * (maximum - centre) / span);
    return static_cast<int32_t>(centre);
}

//------------------------------------------------------------------------------------------
// Window key state, simple joystick functions, events, thread, clock
//------------------------------------------------------------------------------------------
int ReadWindowsKeyState(uint8_t state[256]) {
    if (int refused = Enter("ReadWindowsKeyState")) return refused;
    if (!state) return ServiceBadArgument;
    uint8_t keys[256];
    // Read into a local so that a failing backend leaves the caller's array untouched.
    int result = ActiveInputBackend().readWindowsKeys(keys);
    if (result == ServiceOk) std::memcpy(state, keys, sizeof keys);
    return result;
}

namespace {

// The controller answering as simple joystick id, kept open for reading.
bool SimpleJoystick(uint32_t id, ControllerInfo *info) {
    // The id is described afresh on every call; when a different serial now answers as that id,
    // the old one is closed and the new one opened, so after pad 2 replaces pad 1 at id 0, serial
    // 1 is closed and serial 2 opened.
    const InputBackend &backend = ActiveInputBackend();
    if (id >= SimpleJoystickIds || !backend.describeJoystickId(id, info)) return false;
    if (simpleOpen[id] != info->serial) {
        if (simpleOpen[id] != 0) backend.closeController(simpleOpen[id]);
        // Cleared before opening, so a failed open leaves no serial to be closed a second time.
        simpleOpen[id] = 0;
        if (!backend.openController(info->serial)) return false;
        simpleOpen[id] = info->serial;
    }
    return true;
}

// Simple positions use the unsigned 0..65535 scale with 32768 at rest and ignore any device range.
uint32_t RawToPosition(int32_t raw) {
    return static_cast<uint32_t>(std::clamp(raw, -32768, 32767) + 32768);
}

}  // namespace

int ReadJoystickCaps(uint32_t id, JoystickCaps *caps) {
    if (int refused = Enter("ReadJoystickCaps %u", id)) return refused;
    if (!caps) return ServiceBadArgument;
    ControllerInfo info{};
    if (!SimpleJoystick(id, &info)) return ServiceNotFound;
    JoystickCaps made{};
    made.axes = static_cast<uint32_t>(info.axes);
    made.buttons = static_cast<uint32_t>(info.buttons);
    // Z is reported from three axes on, R from four on.
    if (info.axes >= 3) made.caps |= JoystickHasZ;
    if (info.axes >= 4) made.caps |= JoystickHasR;
    *caps = made;
    return ServiceOk;
}

int ReadJoystickPosition(uint32_t id, JoystickPosition *position) {
    if (int refused = Enter("ReadJoystickPosition %u", id)) return refused;
    if (!position) return ServiceBadArgument;
    const InputBackend &backend = ActiveInputBackend();
    ControllerInfo info{};
    if (!SimpleJoystick(id, &info)) return ServiceNotFound;
    // All controllers are refreshed before the read, as the simple calls have no poll step.
    backend.updateControllers();
    ControllerReading reading{};
    if (!backend.readController(info.serial, &reading)) return ServiceNotFound;
    // A reading that brings its own position is returned unchanged.
    if (reading.hasPosition) {
        *position = reading.position;
        return ServiceOk;
    }
    JoystickPosition made{};
    uint32_t *axes[6] = {&made.x, &made.y, &made.z, &made.r, &made.u, &made.v};
    // Axes the device lacks read centred at 0x8000.
    for (int i = 0; i < 6; i++) *axes[i] = i < info.axes ? RawToPosition(reading.axes[i]) : 0x8000;
    made.buttons = reading.buttons;
    // Without a hat, pov reads 0xFFFF; a centred hat reads 0xFFFFFFFF through HatToPov.
    made.pov = info.hats > 0 ? HatToPov(reading.hats[0]) : 0xFFFF;
    *position = made;
    return ServiceOk;
}

InputEvent *CreateManualResetEvent(void) {
    // Null both when the call is refused and when the pool is full.
    if (Enter("CreateManualResetEvent")) return nullptr;
    return TakeRecord(events);
}

// Answers 1 or 0. Besides explicit signals, when the backend sets keyboardSignals an unsignalled
// event fires if any keyboard device linked to it now reads differently from its last
// ReadDeviceState.
int IsEventSignalled(InputEvent *event) {
    if (!event || !event->used) return 0;
    if (!event->signalled && ActiveInputBackend().keyboardSignals) {
        for (InputDevice &device : devices) {
            if (!device.used || device.event != event || device.guid.kind != DeviceKindKeyboard)
                continue;
            std::array<uint8_t, KeyboardFormatSize> keys;
            ActiveInputBackend().readKeyboard(keys.data());
            if (keys != device.lastKeys) event->signalled = true;
        }
    }
    return event->signalled ? 1 : 0;
}

int SignalEvent(InputEvent *event) {
    // Signalling a closed event is refused, and it stays signalled until ResetEvent.
    if (!event || !event->used) return ServiceBadArgument;
    event->signalled = true;
    return ServiceOk;
}

int ResetEvent(InputEvent *event) {
    if (!event || !event->used) return ServiceBadArgument;
    event->signalled = false;
    return ServiceOk;
}

// The event is unlinked from every device before its record is freed, so no device keeps a pointer
// to a closed event.
void CloseEvent(InputEvent *event) {
    if (!event || !event->used) return;
    Enter("CloseEvent");
    for (InputDevice &device : devices)
        if (device.used && device.event == event) device.event = nullptr;
    event->used = false;
}

int BringWindowToTop(void *window) {
    if (int refused = Enter("BringWindowToTop")) return refused;
    // A null window is accepted and raises nothing.
    if (window) ActiveInputBackend().raiseWindow(window);
    return ServiceOk;
}

// No log line and no refusal: the answer comes straight from the backend.
std::thread::id CurrentThreadId(void) { return ActiveInputBackend().threadId(); }

void TracePadWord(uint32_t word) {
    // The trace file is opened once, on the first call, for appending at the path in that
    // environment variable; an unset or empty variable turns tracing off for the whole process.
    static std::FILE *trace = [] {
        const char *path = std::getenv("QUORLIN_INPUT_TRACE");
        return path && *path ? std::fopen(path, "a") : nullptr;
    }();
    // Zero words are not written; every other word becomes one hex line, flushed at once.
    if (!trace || word == 0) return;
    std::fprintf(trace, "%x\n", static_cast<unsigned>(word));
    std::fflush(trace);
}
// Like CurrentThreadId, this is neither logged nor refusable.
uint32_t ReadInputClock(void) { return ActiveInputBackend().clock(); }

//------------------------------------------------------------------------------------------
// For the backends and the fake
//------------------------------------------------------------------------------------------
InputEvent *DeviceEventOf(uint32_t kind, uint32_t serial) {
    // Returns the event linked to the first in-use device of that kind, comparing serials only for
    // controllers; null when no device matches or the match has no event.
    for (InputDevice &device : devices)
        if (device.used && device.guid.kind == kind &&
            (kind != DeviceKindController || device.guid.serial == serial))
            return device.event;
    return nullptr;
}

// Counts used records in each pool; all four out pointers must be non-null.
void CountLiveInputRecords(int *objectCount, int *deviceCount, int *effectCount, int *eventCount) {
    auto count = [](const auto &pool) {
        return static_cast<int>(
            std::count_if(pool.begin(), pool.end(), [](const auto &r) { return r.used; }));
    };
    *objectCount = count(objects);
    *deviceCount = count(devices);
    *effectCount = count(effects);
    *eventCount = count(events);
}

// Only the first live effect of that pad and kind is looked at; a second effect of the same kind
// does not change the answer.
bool IsEffectPlaying(uint32_t serial, EffectKind kind) {
    for (const InputEffect &effect : effects)
        if (EffectLive(&effect) && effect.device->guid.serial == serial && effect.kind == kind)
            return effect.playing;
    return false;
}

// Closes every controller held open by a simple joystick id and clears every id, so the next
// simple call opens afresh.
void ForgetSimpleJoysticks(void) {
    const InputBackend &backend = ActiveInputBackend();
    for (uint32_t &serial : simpleOpen) {
        if (serial != 0) backend.closeController(serial);
        serial = 0;
    }
}
