// joystick.cpp - pads: discovery through the input object or the simple joystick functions,
// and polling at most once per millisecond (or on the device's signal). A pad reads
// -1000..1000 on each axis with a quarter of each half as dead zone, in both modes.
#include <algorithm>
#include <cstring>

#include "input/input_state.h"
#include "platform/kit_host.h"

namespace {

// Axes and directions copied into both effect setups; both effects act on the X and Y axes.
struct PadEffectParameters {
    int sineAxes[2];
    int32_t sineDirection[2];
    int constantAxes[2];
    int32_t constantDirection[2];
    int32_t constantMagnitude;
};

constexpr PadEffectParameters padEffectParameters = {
    {AxisOffsetX, AxisOffsetY}, {0, 0},     // sine: axes, direction
    {AxisOffsetX, AxisOffsetY}, {0, 0},     // constant force: axes, direction
    10000,                                  // constant force: magnitude
};

// A polar sine effect on X and Y with no end time and no trigger button. Its envelope ramps it in
// over the attack time and out over the fade time. AddPadDevice creates one for each pad.
EffectSetup SineSetup(void) {
    EffectSetup setup{};
    setup.flags = EffectPolar | EffectObjectOffsets;
    setup.duration = EffectInfinite;
    setup.gain = 10000;
    setup.triggerButton = EffectNoTrigger;
    setup.axisCount = 2;
    std::copy_n(padEffectParameters.sineAxes, 2, setup.axes);
    std::copy_n(padEffectParameters.sineDirection, 2, setup.direction);
    setup.hasEnvelope = true;
    setup.attackTime = 500000;
    setup.fadeTime = 1000000;
    setup.magnitude = 10000;
    setup.period = 1500000;
    return setup;
}

// A cartesian constant-force effect on X and Y with no end time and no envelope. Its magnitude
// comes from padEffectParameters.
EffectSetup ConstantSetup(void) {
    EffectSetup setup{};
    setup.flags = EffectCartesian | EffectObjectOffsets;
    setup.duration = EffectInfinite;
    setup.gain = 10000;
    setup.triggerButton = EffectNoTrigger;
    setup.axisCount = 2;
    std::copy_n(padEffectParameters.constantAxes, 2, setup.axes);
    std::copy_n(padEffectParameters.constantDirection, 2, setup.direction);
    setup.magnitude = padEffectParameters.constantMagnitude;
    return setup;
}

// Releases a device that failed its set-up, with whatever was made for it, and logs why.
int DropPad(InputDevice *device, PadRecord &r, const char *why) {
    // Effects are released before their device, and the record's pointers are cleared so it never
    // keeps released effects. The return of 1 is the value AddPadDevice gives for going on to the
    // next device.
    ReleaseDeviceEffect(r.sineEffect);
    ReleaseDeviceEffect(r.constantEffect);
    r.sineEffect = nullptr;
    r.constantEffect = nullptr;
    ReleaseDevice(device);
    WriteLog(why);
    return 1;
}

// The pad's device, still held after a pump pass that may have ended input.
bool StillHeld(const PadRecord &r, InputDevice *device) {
    // False outside DirectInput mode, or once the record holds another device or none.
    return CurrentInputMode() == InputMode::DirectInput && r.device == device;
}

}  // namespace

// Called once for each enumerated device. The slot pads[padCount] is only counted by the increment
// at the end, so a device that fails set-up leaves the slot free for the next one. Returning 0
// stops the enumeration.
int AddPadDevice(const DeviceInstance *instance, void *context) {
    (void)context;
    // Eight pads fill the table: a ninth is refused even if the enumeration goes on.
    if (InputState.padCount >= PadCountMax) return 0;
    InputObject *object = RunningInputObject();
    if (!object || !instance) return 0;
    PadRecord &r = InputState.pads[InputState.padCount];
    WriteLog("入力装置を見つけました\n");

    InputDevice *device = nullptr;
    // useVersion8 picks which of the two creation calls is used; both fill device.
    int made = InputState.useVersion8 ? CreateInputDevice(object, instance->instance, &device)
                                      : CreateInputDeviceEx(object, instance->instance, &device);
    if (made != ServiceOk) {
        WriteLog("入力装置の取得に失敗しました\n");
        // Nothing was made, so nothing is released; going on with 1 lets the next device try the
        // same slot.
        return 1;
    }

    DeviceInstance info{};
    info.size = sizeof info;
    ReadDeviceInfo(device, &info);
    IndentLog();
    WriteLogFormatted("デバイスの登録名:%s", info.instanceName);
    WriteLogFormatted("デバイスの製品登録名:%s", info.productName);
    OutdentLog();

    if (SetDeviceDataFormat(device, DataFormat::Joystick) != ServiceOk)
        return DropPad(device, r, "ジョイパッドデバイスではありませんでした、又は設定に失敗しました\n");
    if (SetDeviceCooperativeLevel(device, FetchWindowHandle(), CoopExclusive | CoopForeground) !=
        ServiceOk)
        return DropPad(device, r, "ジョイパッドデバイスの協調レベルの設定に失敗しました\n");

    if (SetDeviceRange(device, AxisOffsetX, -PadAxisMax, PadAxisMax) != ServiceOk)
        return DropPad(device, r, "ジョイパッドデバイスのＸ軸関係の設定に失敗しました\n");
    if (SetDeviceRange(device, AxisOffsetY, -PadAxisMax, PadAxisMax) != ServiceOk)
        return DropPad(device, r, "ジョイパッドデバイスのＹ軸関係の設定に失敗しました\n");
    // The Z and Rz results are not checked, so a pad without these axes is still added.
    SetDeviceRange(device, AxisOffsetZ, -PadAxisMax, PadAxisMax);
    SetDeviceRange(device, AxisOffsetRz, -PadAxisMax, PadAxisMax);

    if (SetDeviceDeadZone(device, AxisOffsetX, PadDeadZone) != ServiceOk)
        return DropPad(device, r, "ジョイパッドデバイスのＸ軸の無効ゾーンの設定に失敗しました\n");
    if (SetDeviceDeadZone(device, AxisOffsetY, PadDeadZone) != ServiceOk)
        return DropPad(device, r, "ジョイパッドデバイスのＹ軸の無効ゾーンの設定に失敗しました\n");
    SetDeviceDeadZone(device, AxisOffsetZ, PadDeadZone);
    SetDeviceDeadZone(device, AxisOffsetRz, PadDeadZone);

    // A failed effect is only logged; the pad is still added with a null effect pointer.
    r.sineEffect = nullptr;
    EffectSetup sine = SineSetup();
    if (CreateDeviceEffect(device, EffectKind::Sine, &sine, &r.sineEffect) != ServiceOk)
        WriteLog("振動エフェクトの作成に失敗しました\n");
    r.constantEffect = nullptr;
    EffectSetup constant = ConstantSetup();
    if (CreateDeviceEffect(device, EffectKind::ConstantForce, &constant, &r.constantEffect) !=
        ServiceOk)
        WriteLog("振動エフェクトの作成に失敗しました\n");

    r.vibrationOn = 0;
    r.vibrationPower = VibrationPowerReset;
    r.constantPlaying = 0;
    r.sinePlaying = 0;

    InputEvent *event = CreateManualResetEvent();
    int notified = SetDeviceEventNotification(device, event);
    // A device that must be polled is accepted too. Its event may never be signalled, and
    // PollDirect then reads once per clock tick instead.
    if (notified != ServiceOk && notified != ServicePolledDevice) {
        CloseEvent(event);
        return DropPad(device, r, "ジョイパッドイベントのセットアップが失敗しました\n");
    }

    AcquireDevice(device);     // fails while the window is inactive; PollPad acquires it later

    r.event = event;
    r.device = device;
    r.state = JoystickState{};
    InputState.padCount++;
    WriteLog("ジョイパッドの追加は正常に終了しました\n");
    // Returns 0 once the eighth pad is added, so the enumeration stops.
    return InputState.padCount == PadCountMax ? 0 : 1;
}

void FindPadsDirect(void) {
    // The count is reset so the enumeration refills the table from slot 0.
    InputState.padCount = 0;
    EnumerateControllers(RunningInputObject(), AddPadDevice, nullptr);
}

// Probes joystick ids from 0 upward and stops at the first one whose caps cannot be read, so pads
// after a gap are not counted. A pad gets hasZAndR only when it reports both Z and R.
void FindPadsFallback(void) {
    int count = 0;
    while (count < PadCountMax) {
        JoystickCaps caps{};
        if (ReadJoystickCaps(static_cast<uint32_t>(count), &caps) != ServiceOk) break;
        bool zAndR = (caps.caps & JoystickHasZ) && (caps.caps & JoystickHasR);
        InputState.pads[count].hasZAndR = zAndR ? 1 : 0;
        count++;
    }
    InputState.padCount = count;
    WriteLogFormatted("パッドの数は %d 個です\n", count);
}

// Maps a raw 0..0xFFFF reading onto -PadAxisMax..PadAxisMax, with zero for readings inside the
// dead band. Both halves divide by PadRawDeadBandLow. For example, raw 0 gives -(Low * Max / Low)
// = -PadAxisMax, and 0xFFFF returns PadAxisMax directly.
int32_t ScalePadAxis(uint32_t raw) {
    // 64-bit and clamped: wider devices report values above 0xFFFF.
    int64_t v = std::min<int64_t>(raw, 0xFFFF);
    if (v == 0xFFFF) return PadAxisMax;
    if (v < PadRawDeadBandLow)
        return static_cast<int32_t>(-((PadRawDeadBandLow - v) * PadAxisMax / PadRawDeadBandLow));
    if (v > PadRawDeadBandHigh)
        return static_cast<int32_t>((v - PadRawDeadBandHigh) * PadAxisMax / PadRawDeadBandLow);
    return 0;
}

namespace {

// Reads at most once per clock value. A failed read clears the state, so axes read centred and
// buttons up. Always returns 0.
int PollFallback(int n, PadRecord &r) {
    uint32_t t = ReadInputClock();
    if (t == r.pollTime) return 0;
    r.pollTime = t;     // before the read: a failing read is not repeated this millisecond
    JoystickPosition position{};
    if (ReadJoystickPosition(static_cast<uint32_t>(n), &position) != ServiceOk) {
        r.state = JoystickState{};
        return 0;
    }
    r.state.x = ScalePadAxis(position.x);
    r.state.y = ScalePadAxis(position.y);
    // Without both Z and R, both of these axes stay at 0.
    r.state.z = r.hasZAndR ? ScalePadAxis(position.z) : 0;
    r.state.rz = r.hasZAndR ? ScalePadAxis(position.r) : 0;
    for (int i = 0; i < PadMappedButtons; i++)
        r.state.buttons[i] = (position.buttons >> i) & 1 ? 0x80 : 0;
    return 0;
}

int PollDirect(PadRecord &r) {
    InputDevice *device = r.device;
    uint32_t t = ReadInputClock();
    // Reads only on a new clock value or when the device has signalled new data.
    if (t == r.pollTime && !IsEventSignalled(r.event)) return 0;
    r.pollTime = t;
    // Read into a local first: a failed read leaves the last reading in place.
    JoystickState reading;
    PollDevice(device);
    bool read = ReadDeviceState(device, sizeof reading, &reading) == ServiceOk;
    if (!read) {
        // A pump pass may end input and release this pad. The -1 leaves the record untouched, and
        // the re-acquire is tried only while the same device is still held.
        if (PumpWindowMessages() != 0 || !StillHeld(r, device)) return -1;
        bool acquired = AcquireDevice(device) == ServiceOk;
        if (acquired) {
            if (PumpWindowMessages() != 0 || !StillHeld(r, device)) return -1;
            read = ReadDeviceState(device, sizeof reading, &reading) == ServiceOk;
        }
    }
    if (read) r.state = reading;
    // The event resets by hand only, so it is cleared here; otherwise every later call would read
    // again.
    if (IsEventSignalled(r.event)) ResetEvent(r.event);
    return 0;
}

}  // namespace

// Returns -1 for an n outside the table, or in DirectInput mode for a pad that holds no device. n
// is checked against PadCountMax, not padCount.
int PollPad(int n) {
    if (n < 0 || n >= PadCountMax) return -1;
    PadRecord &r = InputState.pads[n];
    if (InputState.fallbackMode == 1) return PollFallback(n, r);
    // In fallback mode the pad is read without any device check.
    if (!StillHeld(r, r.device) || r.device == nullptr) return -1;
    return PollDirect(r);
}
