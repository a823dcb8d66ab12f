// input_life.cpp - the input state block and its life: start (input object version 7, then
// 8, then the fallback without one), end, regaining the devices on activation, and the pads'
// vibration, which nothing in the game switches on but the kit drives every pump pass.
#include <cstdint>

#include "input/input_state.h"
#include "platform/kit_host.h"

InputStateBlock InputState;

// The marker is a pointer with every bit set, so it differs from null and can be compared against
// directInput; it is only compared, never called through.
InputObject *FallbackInputMarker(void) { return reinterpret_cast<InputObject *>(~uintptr_t{0}); }

InputMode CurrentInputMode(void) {
    // Null is tested first, so a cleared block always reads as not started, whatever the marker's
    // value.
    if (InputState.directInput == nullptr) return InputMode::NotStarted;
    if (InputState.directInput == FallbackInputMarker()) return InputMode::Fallback;
    return InputMode::DirectInput;
}

InputObject *RunningInputObject(void) {
    return CurrentInputMode() == InputMode::DirectInput ? InputState.directInput : nullptr;
}

namespace {

// The object of one version, made and initialised, or null.
InputObject *MakeInputObject(int version) {
    // Any failure returns null, so StartInput can try the next version; an object that fails
    // initialisation is released first, so only fully initialised objects come back.
    InputObject *object = nullptr;
    int made = CreateInputObject(version, &object);
    if (made != ServiceOk) {
        // Only the version 7 attempt also logs the service's error code.
        if (version == 7) {
            WriteLog("取得に失敗。\n");
            WriteLogFormatted("エラーコード 0x%x\n", static_cast<unsigned>(made));
        } else {
            WriteLog("取得に失敗。");
        }
        return nullptr;
    }
    WriteLog("成功\n");
    WriteLog("引き続き初期化処理... ");
    if (InitializeInputObject(object, version) != ServiceOk) {
        WriteLog("初期化に失敗。");
        ReleaseInputObject(object);
        return nullptr;
    }
    WriteLog("初期化成功\n");
    return object;
}

// Releases whatever start had made and clears each pointer before aborting, so the block reads as
// NotStarted; RunningInputObject yields null in fallback mode, so the marker is never passed to
// ReleaseInputObject.
[[noreturn]] void FailStart(const char *text) {
    ReleaseDevice(InputState.mouseDevice);
    InputState.mouseDevice = nullptr;
    ReleaseDevice(InputState.keyboardDevice);
    InputState.keyboardDevice = nullptr;
    ReleaseInputObject(RunningInputObject());
    InputState.directInput = nullptr;
    AbortWithLog(text);
}

InputDevice *MakeSystemDevice(DeviceGuid guid) {
    InputDevice *device = nullptr;
    // Version 8 objects make their devices with CreateInputDevice, version 7 ones with
    // CreateInputDeviceEx; any result other than ServiceOk gives null.
    int made = InputState.useVersion8 ? CreateInputDevice(InputState.directInput, guid, &device)
                                      : CreateInputDeviceEx(InputState.directInput, guid, &device);
    return made == ServiceOk ? device : nullptr;
}

// The mouse is set up for non-exclusive background use but is never acquired or read; any failed
// step ends the process through FailStart.
void StartMouse(void) {
    WriteLog("マウスデバイスの初期化... ");
    InputState.mouseDevice = MakeSystemDevice(SystemMouseGuid);
    if (!InputState.mouseDevice) FailStart("マウスデバイスの取得に失敗しました");
    if (SetDeviceDataFormat(InputState.mouseDevice, DataFormat::Mouse) != ServiceOk)
        FailStart("マウスデバイスのデータ形式の設定に失敗しました");
    if (SetDeviceCooperativeLevel(InputState.mouseDevice, FetchWindowHandle(),
                                  CoopNonExclusive | CoopBackground) != ServiceOk)
        FailStart("マウスデバイスの協調レベルの設定に失敗しました");
    WriteLog("初期化成功\n");
}

// 0, or 1 when the keyboard refused event notification (it is then acquired on its first read).
int StartKeyboard(void) {
    WriteLog("キーボードデバイスの初期化... ");
    InputState.keyboardDevice = MakeSystemDevice(SystemKeyboardGuid);
    InputDevice *keyboard = InputState.keyboardDevice;
    if (!keyboard) FailStart("キーボードデバイスの取得に失敗しました");
    if (SetDeviceDataFormat(keyboard, DataFormat::Keyboard) != ServiceOk)
        FailStart("キーボードデバイスのデータ形式の設定に失敗しました");
    if (SetDeviceCooperativeLevel(keyboard, FetchWindowHandle(),
                                  CoopNonExclusive | CoopBackground) != ServiceOk)
        FailStart("キーボードデバイスの協調レベルの設定に失敗しました");
    // A refused buffer size is only logged; start carries on.
    if (SetDeviceBufferSize(keyboard, KeyboardBufferItems) != ServiceOk)
        WriteLog("キーボードのプロパティ設定に失敗しました\n");
    InputEvent *event = CreateManualResetEvent();
    int notified = SetDeviceEventNotification(keyboard, event);
    // ServicePolledDevice counts as success, like ServiceOk.
    if (notified != ServiceOk && notified != ServicePolledDevice) {
        WriteLog("キーボードイベントのセットアップが失敗しました\n");
        CloseEvent(event);  // nothing would ever close it otherwise
        // On this path keyboardEvent stays null and the keyboard is not acquired here.
        return 1;
    }
    InputState.keyboardEvent = event;
    // A second acquire is tried only when the first fails; only two failures end the process.
    if (AcquireDevice(keyboard) != ServiceOk && AcquireDevice(keyboard) != ServiceOk)
        FailStart("キーボードデバイスの取得に失敗しました");
    WriteLog("初期化成功\n");
    return 0;
}

void StartFallback(void) {
    FindPadsFallback();
    // The marker is set only after discovery, so CurrentInputMode reads Fallback once the pads are
    // known.
    InputState.directInput = FallbackInputMarker();
    WriteLog("入力関連の初期化をしました\n");
}

// Stops only effects that exist and are playing, but clears both flags either way, so
// SyncPadEffects starts them again once the window is active.
void StopPadEffects(PadRecord &r) {
    if (r.constantEffect && r.constantPlaying) StopDeviceEffect(r.constantEffect);
    if (r.sineEffect && r.sinePlaying) StopDeviceEffect(r.sineEffect);
    r.constantPlaying = 0;
    r.sinePlaying = 0;
}

}  // namespace

int StartInput(void) {
    // An existing start in either mode is kept as it is; EndInput must run before a fresh start.
    if (InputState.directInput != nullptr) return 0;
    // The block is cleared except fallbackMode, so once fallback has been chosen every later start
    // skips the object attempts.
    int32_t fallbackMode = InputState.fallbackMode;
    InputState = InputStateBlock{};
    InputState.fallbackMode = fallbackMode;
    if (InputState.fallbackMode == 1) {
        StartFallback();
        return 0;
    }

    WriteLog("DirectInput関係初期化処理\n");
    WriteLog("DirectInput7 の取得中... ");
    // Version 7 is tried first; useVersion8 is set only when version 8 succeeds, and
    // MakeSystemDevice reads it.
    InputObject *object = MakeInputObject(7);
    if (!object) {
        WriteLog("DirectInput8 の取得を試みます...");
        object = MakeInputObject(8);
        if (object) InputState.useVersion8 = 1;
    }
    if (!object) {
        WriteLog("DirectInput を使用しません。\n");
        // Setting fallbackMode makes later restarts go straight to fallback.
        InputState.fallbackMode = 1;
        StartFallback();
        return 0;
    }
    InputState.directInput = object;

    // A pump pass may end input (the display rebuilt): then this start is over, and the next
    // query starts afresh.
    BringWindowToTop(FetchWindowHandle());
    PumpWindowMessages();
    if (InputState.directInput != object) return 0;

    WriteLog("ジョイパッドの初期化... \n");
    FindPadsDirect();
    WriteLog("ジョイパッドの初期化は正常に終了しました\n");

    StartMouse();
    // The stamp is taken before the keyboard starts and again after it; the refused-notification
    // return keeps the first one.
    InputState.keyboardReadTime = ReadInputClock();
    if (StartKeyboard() != 0) return 1;
    InputState.keyboardReadTime = ReadInputClock();
    WriteLog("DirectInput 関連の初期化は正常に終了しました\n");
    return 0;
}

// Stops an effect, releases it and forgets it; nothing for an effect never made.
static void StopAndReleaseEffect(InputEffect *&effect) {
    if (!effect) return;
    StopDeviceEffect(effect);
    ReleaseDeviceEffect(effect);
    effect = nullptr;
}

int EndInput(void) {
    InputMode mode = CurrentInputMode();
    if (mode == InputMode::NotStarted) return 0;
    // Fallback mode made no devices, so clearing the marker is all that ending it takes.
    if (mode == InputMode::Fallback) {
        WriteLog("入力関連の終了処理... 完了\n");
        InputState.directInput = nullptr;
        return 0;
    }
    WriteLog("DirectInput 関連の終了処理... 完了\n");
    // For each pad, notification is cleared before its event is closed, and both effects go before
    // the device is released.
    for (int i = 0; i < InputState.padCount; i++) {
        PadRecord &r = InputState.pads[i];
        UnacquireDevice(r.device);
        SetDeviceEventNotification(r.device, nullptr);
        StopAndReleaseEffect(r.constantEffect);
        StopAndReleaseEffect(r.sineEffect);
        ReleaseDevice(r.device);
        r.device = nullptr;
        CloseEvent(r.event);
        r.event = nullptr;
    }
    if (InputState.keyboardDevice) {
        UnacquireDevice(InputState.keyboardDevice);
        ReleaseDevice(InputState.keyboardDevice);
        InputState.keyboardDevice = nullptr;
        CloseEvent(InputState.keyboardEvent);
        InputState.keyboardEvent = nullptr;
    }
    if (InputState.mouseDevice) {
        UnacquireDevice(InputState.mouseDevice);
        ReleaseDevice(InputState.mouseDevice);
        InputState.mouseDevice = nullptr;
    }
    // The object is released last, after every device made from it.
    ReleaseInputObject(InputState.directInput);
    InputState.directInput = nullptr;
    return 0;
}

int RegainInputDevices(void) {
    // Only DirectInput mode has devices; the mouse is skipped because it is never acquired, and
    // acquire results are ignored.
    if (CurrentInputMode() != InputMode::DirectInput) return 0;
    for (int i = 0; i < InputState.padCount; i++) {
        InputDevice *device = InputState.pads[i].device;
        if (!device) continue;
        UnacquireDevice(device);
        AcquireDevice(device);
    }
    if (InputState.keyboardDevice) {
        UnacquireDevice(InputState.keyboardDevice);
        AcquireDevice(InputState.keyboardDevice);
    }
    return 0;
}

int EndPadVibration(int type) {
    // The type maps to a pad index; for example type 1 gives pad 0, type 0x1001 also pad 0.
    int n = PadNumberOf(type);
    WaitWhileInactive();
    // When input is not started and the window is not closing, the call only starts input and
    // returns; nothing is stopped.
    if (CurrentInputMode() == InputMode::NotStarted && !IsWindowClosing()) {
        StartInput();
        return 0;   // as the queries: a refused keyboard notification is no result for the caller
    }
    if (n < 0 || n >= InputState.padCount) return 0;
    PadRecord &r = InputState.pads[n];
    // Nothing to stop unless the pad has a device, a constant effect and vibration on.
    if (!r.device || !r.constantEffect || r.vibrationOn == 0) return 0;
    r.vibrationOn = 0;
    r.vibrationPower = VibrationPowerReset;
    // With vibrationOn 0, the sync stops both the constant and the sine effect.
    SyncPadEffects();
    return 0;
}

int TickPadVibration(void) {
    if (CurrentInputMode() != InputMode::DirectInput) return 0;
    uint32_t now = ReadMillisecondClock();
    for (int i = 0; i < InputState.padCount; i++) {
        PadRecord &r = InputState.pads[i];
        // A negative length vibrates until stopped, so it is never timed out; an unchanged clock
        // adds nothing.
        if (r.vibrationOn == 0 || !r.device || r.vibrationLength < 0 || now == r.vibrationTickTime)
            continue;
        // If the clock reads earlier than the stored tick, the reference is reset to now and adds
        // 0. Unsigned subtraction spans a clock wrap: tick 0xFFFFFFF0 and now 0x10 give 32 ms.
        if (static_cast<int32_t>(now - r.vibrationTickTime) < 0) r.vibrationTickTime = now;
        r.vibrationElapsed += static_cast<int32_t>(now - r.vibrationTickTime);
        r.vibrationTickTime = now;
        // Pad index i is passed as type i + 1, which PadNumberOf maps back to index i.
        if (r.vibrationElapsed >= r.vibrationLength) EndPadVibration(i + 1);
    }
    SyncPadEffects();
    return 0;
}

int SyncPadEffects(void) {
    if (CurrentInputMode() != InputMode::DirectInput) return 0;
    // While the window is inactive every pad's effects are stopped; they are restarted on a later
    // call once it is active.
    bool active = IsWindowActive() == 1;
    for (int i = 0; i < InputState.padCount; i++) {
        PadRecord &r = InputState.pads[i];
        if (!r.device) continue;
        if (!active) {
            StopPadEffects(r);
            continue;
        }
        // Device calls are made only when the playing flag differs from the wanted state, so
        // repeated calls each pump pass cost nothing.
        if (r.constantEffect && r.constantPlaying != r.vibrationOn) {
            if (r.vibrationOn == 1) {
                StartDeviceEffect(r.constantEffect, 1, 0);
            } else {
                StopDeviceEffect(r.constantEffect);
            }
            r.constantPlaying = r.vibrationOn;
        }
        // The sine effect plays only above the threshold: power 10000 plays it, power 5000 does
        // not.
        int32_t want = r.vibrationOn == 1 && r.vibrationPower > VibrationSineThreshold ? 1 : 0;
        if (r.sineEffect && want != r.sinePlaying) {
            if (want == 1) {
                StartDeviceEffect(r.sineEffect, 1, 0);
            } else {
                StopDeviceEffect(r.sineEffect);
            }
            r.sinePlaying = want;
        }
    }
    return 0;
}
