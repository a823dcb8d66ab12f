// Start and end of input: the choice of version, the fallback, the fatal failures, what is
// released, regaining devices on activation, and the idle vibration machinery.
#include "tests/support/input_fixture.h"

namespace {

using StartTest = InputTest;
using StartDeathTest = InputTest;

// Each case refuses some calls and checks where Start settles. With nothing refused, version 7
// stays and the keyboard comes from CreateInputDeviceEx. Refusing version 7 at either step moves
// to version 8 and CreateInputDevice. Losing version 8 as well ends in the fallback with no
// keyboard made.
TEST_F(StartTest, VersionSevenThenEightThenTheFallback) {
    struct {
        std::vector<const char *> refused;
        InputMode mode;
        int version8;
        const char *deviceCall;     // how the keyboard is made
        // Input objects created during Start, including those that failed to initialise and were
        // released.
        int objectsMade;
    } const cases[] = {
        {{}, InputMode::DirectInput, 0, "CreateInputDeviceEx keyboard", 1},
        {{"CreateInputObject 7"}, InputMode::DirectInput, 1, "CreateInputDevice keyboard", 1},
        {{"InitializeInputObject 7"}, InputMode::DirectInput, 1, "CreateInputDevice keyboard", 2},
        {{"CreateInputObject 7", "CreateInputObject 8"}, InputMode::Fallback, 0, nullptr, 0},
        {{"CreateInputObject 7", "InitializeInputObject 8"}, InputMode::Fallback, 0, nullptr, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.refused.empty() ? "none refused" : c.refused.back());
        ResetFakeInput();
        // The fallback flag outlives EndInput, as the next test shows by restarting straight into
        // it, so it is cleared here. Otherwise every case after the first fallback case would
        // start in the fallback, whatever it refuses.
        InputState.fallbackMode = 0;
        for (const char *call : c.refused) FakeRefuse(call, ServiceUnavailable);
        EXPECT_EQ(Start(), 0);
        EXPECT_EQ(CurrentInputMode(), c.mode);
        EXPECT_EQ(InputState.useVersion8, c.version8);
        EXPECT_EQ(InputState.fallbackMode, c.mode == InputMode::Fallback ? 1 : 0);
        if (c.deviceCall) {
            EXPECT_EQ(FakeCountCalls(c.deviceCall), 1);
        }
        // Every object made is released except the one left running. The third case makes two and
        // keeps one, so one release; the last makes one and keeps none, so one release; a case
        // that makes none releases none.
        EXPECT_EQ(FakeCountCalls("ReleaseInputObject"), c.objectsMade - (c.deviceCall ? 1 : 0))
            << "an object that failed to initialise is released";
        EXPECT_EQ(FakeLiveRecords().objects, c.deviceCall ? 1 : 0);
        EXPECT_EQ(RunningInputObject() != nullptr, c.mode == InputMode::DirectInput);
        EndInput();
        EXPECT_EQ(FakeLiveRecords().objects, 0);
    }
}

// Once the fallback is chosen, ending and regaining touch no device, and the next read restarts in
// the fallback without trying either version again.
TEST_F(StartTest, TheFallbackSurvivesARestartAndReleasesNothing) {
    FakeRefuse("CreateInputObject 7", ServiceUnavailable);
    FakeRefuse("CreateInputObject 8", ServiceUnavailable);
    ASSERT_EQ(Start(), 0);
    ASSERT_EQ(CurrentInputMode(), InputMode::Fallback);
    EXPECT_NE(Log().find("DirectInput を使用しません。\r\n"), std::string::npos);
    FakeClearCalls();
    EXPECT_EQ(EndInput(), 0);
    EXPECT_EQ(CurrentInputMode(), InputMode::NotStarted);
    EXPECT_TRUE(FakeCalls().empty());
    EXPECT_NE(Log().find("入力関連の終了処理... 完了\r\n"), std::string::npos);
    EXPECT_EQ(RegainInputDevices(), 0);
    // The read restarts input by itself and returns 0 because no key is down; the kept fallback
    // flag means no CreateInputObject call follows.
    EXPECT_EQ(ReadPadBits(InputKeyboardPad1), 0) << "the lazy restart";
    EXPECT_EQ(CurrentInputMode(), InputMode::Fallback);
    EXPECT_EQ(FakeCountCalls("CreateInputObject"), 0) << "straight to the fallback";
    FakeClearCalls();
    EXPECT_EQ(RegainInputDevices(), 0);
    EXPECT_EQ(TickPadVibration(), 0);
    EXPECT_EQ(SyncPadEffects(), 0);
    EXPECT_TRUE(FakeCalls().empty());
}

TEST_F(StartTest, ASecondStartChangesNothing) {
    FakeAttachPad(MakeFakePad());
    ASSERT_EQ(Start(), 0);
    InputObject *object = InputState.directInput;
    FakeClearCalls();
    EXPECT_EQ(StartInput(), 0);
    EXPECT_TRUE(FakeCalls().empty());
    EXPECT_EQ(InputState.directInput, object);
    EXPECT_EQ(InputState.padCount, 1);
}

TEST_F(StartTest, EndInputReleasesEveryObjectDeviceEffectAndEvent) {
    // The first pad has force feedback (the third argument) and the second has none; later the
    // first pad's constant and sine effects show up.
    FakeAttachPad(MakeFakePad(2, 4, true));
    FakeAttachPad(MakeFakePad(2, 4, false));
    ASSERT_EQ(Start(), 0);
    LiveInputRecords live = FakeLiveRecords();
    EXPECT_EQ(live.objects, 1);
    // Four devices: the keyboard, the mouse and the two pads. The two effects belong to the
    // force-feedback pad.
    EXPECT_EQ(live.devices, 4);
    EXPECT_EQ(live.effects, 2);
    EXPECT_EQ(live.events, 3);
    EXPECT_EQ(EndInput(), 0);
    live = FakeLiveRecords();
    EXPECT_EQ(live.objects + live.devices + live.effects + live.events + live.openControllers, 0);
    EXPECT_EQ(FakeCountCalls("AcquireDevice mouse"), 0) << "the mouse is never acquired";
    EXPECT_EQ(FakeCountCalls("ReadDeviceState mouse"), 0);
    EXPECT_EQ(InputState.padCount, 2) << "kept until the next start";
    EXPECT_EQ(InputState.pads[0].device, nullptr);
    EXPECT_EQ(EndInput(), 0) << "a second end does nothing";
}

// With keyboard notification refused, StartInput returns 1 but stays in DirectInput, closes the
// event and leaves the keyboard unacquired. The first key refresh acquires it once and reads the
// held key as 0x80.
TEST_F(StartTest, ARefusedKeyboardNotificationClosesItsEventAndAcquiresOnTheFirstRead) {
    FakeRefuse("SetDeviceEventNotification keyboard", ServiceFailed);
    EXPECT_EQ(StartInput(), 1);
    EXPECT_EQ(CurrentInputMode(), InputMode::DirectInput);
    EXPECT_EQ(InputState.keyboardEvent, nullptr);
    EXPECT_EQ(FakeLiveRecords().events, 0) << "the refused event is closed";
    EXPECT_EQ(FakeCountCalls("AcquireDevice keyboard"), 0);
    FakeSetKey(0x2A, true);
    FakeAdvanceClock(1);
    EXPECT_EQ(RefreshKeyState(), 1);
    EXPECT_EQ(InputState.keyState[0x2A], 0x80);
    EXPECT_EQ(FakeCountCalls("AcquireDevice keyboard"), 1);
}

// One refused keyboard acquire is retried and succeeds, which makes two calls. The refused buffer
// size only adds a log line, and Start still returns 0.
TEST_F(StartTest, KeyboardAcquiredOnTheSecondTryAndTheBufferSizeOnlyLogged) {
    FakeRefuse("AcquireDevice keyboard", ServiceFailed);
    FakeRefuse("SetDeviceBufferSize keyboard", ServiceFailed);
    EXPECT_EQ(Start(), 0);
    EXPECT_EQ(FakeCountCalls("AcquireDevice keyboard"), 2);
    EXPECT_NE(Log().find("キーボードのプロパティ設定に失敗しました"), std::string::npos);
}

TEST_F(StartTest, APumpPassThatEndsInputEndsTheStart) {
    // The start's pump pass refreshes the keys (no keyboard yet: the window's state), and the
    // display is rebuilt meanwhile.
    FakeOnCall("ReadWindowsKeyState", [] { RebuildDevices(); });
    // Rebuilding the devices inside the start's pump pass ends input at once. StartInput still
    // returns 0, but the mode is NotStarted, nothing stays live and no controller is enumerated,
    // so enumeration comes after that pass.
    EXPECT_EQ(StartInput(), 0);
    EXPECT_EQ(CurrentInputMode(), InputMode::NotStarted);
    LiveInputRecords live = FakeLiveRecords();
    EXPECT_EQ(live.objects + live.devices + live.events, 0);
    EXPECT_EQ(FakeCountCalls("EnumerateControllers"), 0);
}

// Losing activation with nothing vibrating makes no call. Regaining it unacquires and reacquires
// the pad, then the keyboard, in that order, and never touches the mouse.
TEST_F(StartTest, ActivationRegainsPadsAndKeyboardButNotTheMouse) {
    FakeAttachPad(MakeFakePad());
    ASSERT_EQ(Start(), 0);
    FakeClearCalls();
    HeadlessSetWindowActive(false);
    EXPECT_TRUE(FakeCalls().empty()) << "nothing vibrates: nothing to stop";
    HeadlessSetWindowActive(true);
    EXPECT_EQ(FakeCalls(), (std::vector<std::string>{"UnacquireDevice pad1", "AcquireDevice pad1",
                                                     "UnacquireDevice keyboard",
                                                     "AcquireDevice keyboard"}));
}

TEST_F(StartTest, IdleVibrationMakesNoDeviceCallAndDeactivationStopsPlayingEffects) {
    FakeAttachPad(MakeFakePad(2, 4, true));
    FakeAttachPad(MakeFakePad(2, 4, false));
    ASSERT_EQ(Start(), 0);
    FakeClearCalls();
    HeadlessAdvanceClock(50);
    EXPECT_EQ(TickPadVibration(), 0);
    EXPECT_EQ(ProcessMessage(), 0);
    EXPECT_EQ(FakeCountCalls("StartDeviceEffect") + FakeCountCalls("StopDeviceEffect"), 0);

    PadRecord &r = InputState.pads[0];
    r.constantPlaying = r.sinePlaying = 1;      // as if an effect had been left playing
    FakeClearCalls();
    // Deactivation stops each effect flagged as playing, constant before sine, and clears both
    // flags.
    HeadlessSetWindowActive(false);
    EXPECT_EQ(FakeCalls(), (std::vector<std::string>{"StopDeviceEffect pad1 constant",
                                                     "StopDeviceEffect pad1 sine"}));
    EXPECT_EQ(r.constantPlaying, 0);
    EXPECT_EQ(r.sinePlaying, 0);

    PadRecord &plain = InputState.pads[1];      // no force feedback
    plain.vibrationOn = 1;
    plain.vibrationPower = 7000;
    // Pad numbers start at 1, as in the fake's pad1, so 2 addresses pads[1]. Without a
    // constant-force effect it returns 0 and changes nothing.
    EXPECT_EQ(EndPadVibration(2), 0);
    EXPECT_EQ(plain.vibrationOn, 1) << "no constant-force effect: left as it was";
    EXPECT_EQ(plain.vibrationPower, 7000);
}

TEST_F(StartTest, AVibrationThatRunsItsLengthIsEnded) {
    FakeAttachPad(MakeFakePad(2, 4, true));
    ASSERT_EQ(Start(), 0);
    PadRecord &r = InputState.pads[0];
    r.vibrationOn = 1;
    r.vibrationLength = 100;
    r.vibrationTickTime = ReadMillisecondClock();
    // Syncing turns the on flag into playing constant and sine effects on pad 1.
    SyncPadEffects();
    EXPECT_TRUE(FakeEffectPlaying(1, EffectKind::ConstantForce));
    EXPECT_TRUE(FakeEffectPlaying(1, EffectKind::Sine));
    // Length 100 with the tick time set to now. After 60 ms the elapsed time is 60 and the
    // vibration runs on; after 40 more it reaches 100, so the tick turns it off and stops both
    // effects.
    HeadlessAdvanceClock(60);
    TickPadVibration();
    EXPECT_EQ(r.vibrationElapsed, 60);
    EXPECT_EQ(r.vibrationOn, 1);
    HeadlessAdvanceClock(40);
    TickPadVibration();
    EXPECT_EQ(r.vibrationOn, 0);
    EXPECT_FALSE(FakeEffectPlaying(1, EffectKind::ConstantForce));
    EXPECT_FALSE(FakeEffectPlaying(1, EffectKind::Sine));
}

// Counts occurrences of part in text. Each search resumes one character past the last match, so
// overlapping matches count too.
int Count(const std::string &text, const std::string &part) {
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) n++;
    return n;
}

// Each refused call makes StartInput end the process with status 255. The case's log line must
// appear exactly once more than before, and the count of 終了処理 in the log must not grow.
TEST_F(StartDeathTest, MouseAndKeyboardFailuresEndTheProcess) {
    struct {
        const char *refused;
        // How many calls in a row are refused. The keyboard acquire needs 2 because a single
        // failure is retried.
        int times;
        const char *text;
    } const cases[] = {
        {"CreateInputDeviceEx mouse", 1, "マウスデバイスの取得に失敗しました"},
        {"SetDeviceDataFormat mouse", 1, "マウスデバイスのデータ形式の設定に失敗しました"},
        {"SetDeviceCooperativeLevel mouse", 1, "マウスデバイスの協調レベルの設定に失敗しました"},
        {"CreateInputDeviceEx keyboard", 1, "キーボードデバイスの取得に失敗しました"},
        {"SetDeviceDataFormat keyboard", 1, "キーボードデバイスのデータ形式の設定に失敗しました"},
        {"SetDeviceCooperativeLevel keyboard", 1,
         "キーボードデバイスの協調レベルの設定に失敗しました"},
        {"AcquireDevice keyboard", 2, "キーボードデバイスの取得に失敗しました"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.refused);
        // The child shares the open Log.txt: its lines are appended to the parent's.
        const std::string before = Log();
        EXPECT_EXIT(
            {
                FakeRefuse(c.refused, ServiceFailed, c.times);
                StartInput();
            },
            ::testing::ExitedWithCode(255), "");
        const std::string after = Log();
        EXPECT_EQ(Count(after, std::string(c.text) + "\r\n"),
                  Count(before, std::string(c.text) + "\r\n") + 1);
        EXPECT_EQ(Count(after, "終了処理"), Count(before, "終了処理"))
            << "released before the kit's end, which then finds input stopped";
    }
}

}  // namespace
