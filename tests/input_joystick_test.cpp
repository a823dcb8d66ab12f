// Pads: discovery in both modes and its refusals, the axis scaling and dead zone, polling
// once per millisecond, recovery of a lost pad.
#include "tests/support/input_fixture.h"

namespace {

using JoystickTest = InputTest;

// Reads the pad word for an input type. The default type 1 asks for the first pad alone, with no
// keyboard bits.
PadWord Word(int type = 1) { return static_cast<PadWord>(ReadPadBits(type)); }

// Refusing both creation versions with ServiceUnavailable makes Start use the fallback path, which
// the fallback tests confirm through CurrentInputMode().
void RefuseBothVersions() {
    FakeRefuse("CreateInputObject 7", ServiceUnavailable);
    FakeRefuse("CreateInputObject 8", ServiceUnavailable);
}

// Raw values are centred on 0x8000 and scaled to -1000..1000, so 0x3000 gives -500 and 0xD000
// gives 500. The dead zone spans raw 0x5FE8..0xA018, with 0x5FE7 as the first -1 and 0xA019 as the
// first 1. Raw values above 0xFFFF clamp to 1000.
TEST(PadAxisScale, SimpleJoystickValues) {
    struct {
        uint32_t raw;
        int32_t scaled;
    } const cases[] = {
        {0, -1000},    {0x3000, -500}, {0x5FE7, -1},  {0x5FE8, 0},    {0x5FFF, 0},
        {0x6000, 0},   {0x7FFF, 0},    {0x8000, 0},   {0xA000, 0},    {0xA001, 0},
        {0xA018, 0},   {0xA019, 1},    {0xD000, 500}, {0xFFFE, 999},  {0xFFFF, 1000},
        {0x10000, 1000}, {0xFFFFFFFF, 1000},   // wider devices: clamped, no overflow
    };
    for (const auto &c : cases) EXPECT_EQ(ScalePadAxis(c.raw), c.scaled) << std::hex << c.raw;
}

// Covers all 65536 raw values. Subtracting 32768 gives the signed device value, so raw 0x8000
// becomes 0 and raw 0 becomes -32768. The device conversion, with range ±PadAxisMax and
// PadDeadZone, must agree with ScalePadAxis exactly. ASSERT stops at the first mismatch instead of
// reporting thousands.
TEST(PadAxisScale, DeviceConversionEqualsTheSimpleScalingOnEveryRawValue) {
    for (uint32_t raw = 0; raw <= 0xFFFF; raw++) {
        int32_t device = ConvertAxisValue(static_cast<int32_t>(raw) - 32768, -PadAxisMax,
                                          PadAxisMax, PadDeadZone);
        ASSERT_EQ(device, ScalePadAxis(raw)) << std::hex << raw;
    }
}

TEST_F(JoystickTest, DirectDiscoverySetsUpEachPadInOrder) {
    uint32_t serial = FakeAttachPad(MakeFakePad(4, 8, true));
    ASSERT_EQ(Start(), 0);
    ASSERT_EQ(InputState.padCount, 1);
    const PadRecord &r = InputState.pads[0];
    EXPECT_NE(r.device, nullptr);
    EXPECT_NE(r.sineEffect, nullptr);
    EXPECT_NE(r.constantEffect, nullptr);
    EXPECT_NE(r.event, nullptr);
    // A newly set up pad starts with its vibration power at the reset value.
    EXPECT_EQ(r.vibrationPower, VibrationPowerReset);
    (void)serial;
    // Only pad1's calls are kept, so the mouse and keyboard setup interleaved in the log do not
    // affect the expected order.
    std::vector<std::string> padCalls;
    for (const std::string &line : FakeCalls())
        if (line.find("pad1") != std::string::npos) padCalls.push_back(line);
    // Range and dead zone are each set four times, and acquiring comes last, after both effects
    // and the event notification.
    EXPECT_EQ(padCalls, (std::vector<std::string>{
                            "CreateInputDeviceEx pad1", "ReadDeviceInfo pad1",
                            "SetDeviceDataFormat pad1", "SetDeviceCooperativeLevel pad1 0x500",
                            "SetDeviceRange pad1 0", "SetDeviceRange pad1 4",
                            "SetDeviceRange pad1 8", "SetDeviceRange pad1 20",
                            "SetDeviceDeadZone pad1 0", "SetDeviceDeadZone pad1 4",
                            "SetDeviceDeadZone pad1 8", "SetDeviceDeadZone pad1 20",
                            "CreateDeviceEffect pad1 sine", "CreateDeviceEffect pad1 constant",
                            "SetDeviceEventNotification pad1 event", "AcquireDevice pad1"}));
}

// Each case starts two identical pads and refuses one of pad1's steps. When kept is false, pad1 is
// dropped and the second pad takes record 0, so padCount is 1. When kept is true the step is
// optional and both stay; for example, refusing range 8 keeps the pad but refusing range 4 drops
// it.
TEST_F(JoystickTest, ARefusedStepDropsThePadAndTheNextTakesItsRecord) {
    struct {
        const char *refused;
        bool kept;
    } const cases[] = {
        {"CreateInputDeviceEx pad1", false},
        {"SetDeviceDataFormat pad1", false},
        {"SetDeviceCooperativeLevel pad1", false},
        {"SetDeviceRange pad1 0", false},
        {"SetDeviceRange pad1 4", false},
        {"SetDeviceRange pad1 8", true},
        {"SetDeviceRange pad1 20", true},
        {"SetDeviceDeadZone pad1 0", false},
        {"SetDeviceDeadZone pad1 4", false},
        {"SetDeviceDeadZone pad1 20", true},
        {"CreateDeviceEffect pad1 sine", true},
        {"CreateDeviceEffect pad1 constant", true},
        {"CreateManualResetEvent", true},      // no event: the pad is polled
        {"SetDeviceEventNotification pad1", false},
        {"AcquireDevice pad1", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.refused);
        // Resetting the fake keeps one case's refusal and live counts from leaking into the next.
        ResetFakeInput();
        FakeAttachPad(MakeFakePad(4, 8, true));
        FakeAttachPad(MakeFakePad(4, 8, true));
        FakeRefuse(c.refused, ServiceFailed);
        ASSERT_EQ(Start(), 0);
        ASSERT_EQ(InputState.padCount, c.kept ? 2 : 1);
        EXPECT_EQ(InputState.pads[0].device != nullptr, true);
        LiveInputRecords live = FakeLiveRecords();
        // The live device count must equal the pads plus the mouse and keyboard, so a dropped
        // pad's device has to be released.
        EXPECT_EQ(live.devices, InputState.padCount + 2) << "the pads, the mouse, the keyboard";
        // Expected events are the keyboard's plus one per pad record with an event. A refused
        // CreateManualResetEvent leaves a kept pad with a null event.
        int events = 1;     // the keyboard's
        for (int i = 0; i < InputState.padCount; i++) events += InputState.pads[i].event != nullptr;
        EXPECT_EQ(live.events, events);
        int effects = 0;
        for (int i = 0; i < InputState.padCount; i++)
            effects += (InputState.pads[i].sineEffect != nullptr) +
                       (InputState.pads[i].constantEffect != nullptr);
        EXPECT_EQ(live.effects, effects);
        // After EndInput nothing may remain live, including anything left by the dropped pad.
        EndInput();
        live = FakeLiveRecords();
        EXPECT_EQ(live.objects + live.devices + live.effects + live.events, 0);
        EXPECT_EQ(live.openControllers, 0);
    }
}

// Ten pads are attached but only PadCountMax are kept, and pad9 is never created.
TEST_F(JoystickTest, EightPadsAtMost) {
    for (int i = 0; i < 10; i++) FakeAttachPad(MakeFakePad());
    ASSERT_EQ(Start(), 0);
    EXPECT_EQ(InputState.padCount, PadCountMax);
    EXPECT_EQ(FakeCountCalls("CreateInputDeviceEx pad9"), 0) << "the enumeration stopped";

    // Calling AddPadDevice directly with the table full returns 0 and makes no service call at
    // all.
    DeviceInstance ninth{};
    ninth.size = sizeof ninth;
    ninth.instance = {DeviceKindController, 9};
    FakeClearCalls();
    EXPECT_EQ(AddPadDevice(&ninth, nullptr), 0);
    EXPECT_EQ(InputState.padCount, PadCountMax);
    EXPECT_TRUE(FakeCalls().empty()) << "nothing made for a ninth pad";
}

// The raw values are signed. 0x5FE8-0x8000 is -8216, the last value still at rest; -8217 is the
// first to set PadLeft. Likewise 8216 rests and 8217 sets PadRight.
TEST_F(JoystickTest, StickThroughTheDeadZoneAndButtons) {
    uint32_t serial = FakeAttachPad(MakeFakePad(2, 4));
    ASSERT_EQ(Start(), 0);
    FakePad &pad = FakePadOf(serial);
    struct {
        int32_t rawX, rawY;     // raw -32768..32767
        PadWord bits;
    } const cases[] = {
        {0, 0, 0},
        {0x5FE8 - 0x8000, 0, 0},            // the last value inside the dead zone
        {0x5FE7 - 0x8000, 0, PadLeft},      // the first past it
        {0xA018 - 0x8000, 0, 0},
        {0xA019 - 0x8000, 0, PadRight},
        {0, -32768, PadUp},
        {0, 32767, PadDown},
        {32767, 32767, PadRight | PadDown},
        {-8000, 8000, 0},                   // a quarter deflection rests inside
    };
    for (const auto &c : cases) {
        pad.reading.axes[0] = c.rawX;
        pad.reading.axes[1] = c.rawY;
        // Advancing one millisecond per case forces a fresh read; otherwise the stored reading
        // would be returned.
        FakeAdvanceClock(1);
        EXPECT_EQ(Word(), c.bits) << c.rawX << "," << c.rawY;
    }
    pad.reading.axes[0] = pad.reading.axes[1] = 0;
    // Buttons 0x3 sets bits 0 and 1, which map to PadButton1 and PadButton2.
    pad.reading.buttons = 0x3;
    FakeAdvanceClock(1);
    EXPECT_EQ(Word(), PadButton1 | PadButton2);
}

// The pad is read at most once per millisecond. The second Word returns the stored 0 even though a
// button is now down. Signalling the pad's event forces one extra read in the same millisecond,
// and the poll resets the event, so the third Word reads nothing new: two reads in total. Pad
// indexes outside 0..PadCountMax-1 return -1.
TEST_F(JoystickTest, OnePollPerMillisecondUnlessSignalled) {
    uint32_t serial = FakeAttachPad(MakeFakePad());
    ASSERT_EQ(Start(), 0);
    FakeClearCalls();
    EXPECT_EQ(Word(), 0u);
    FakePadOf(serial).reading.buttons = 1;
    EXPECT_EQ(Word(), 0u) << "same millisecond: the stored reading";
    EXPECT_EQ(FakeCountCalls("ReadDeviceState pad1"), 1);
    ASSERT_EQ(FakeSignalDevice("pad1"), 0);
    EXPECT_EQ(Word(), PadButton1);
    EXPECT_EQ(IsEventSignalled(InputState.pads[0].event), 0);
    EXPECT_EQ(Word(), PadButton1);
    EXPECT_EQ(FakeCountCalls("ReadDeviceState pad1"), 2);
    EXPECT_EQ(PollPad(PadCountMax), -1);
    EXPECT_EQ(PollPad(-1), -1);
}

// With the window inactive, the read fails and acquiring fails too. The pad is read once, acquired
// once, and keeps PadRight. Once active again, a single poll does PollDevice, a failed read, an
// acquire and a second read, so PadLeft shows at once.
TEST_F(JoystickTest, ALostPadKeepsItsReadingAndIsRegainedInTheSamePoll) {
    uint32_t serial = FakeAttachPad(MakeFakePad());
    ASSERT_EQ(Start(), 0);
    FakePad &pad = FakePadOf(serial);
    pad.reading.axes[0] = 32767;
    EXPECT_EQ(Word(), PadRight);

    FakeSetWindowActive(0);     // exclusive foreground: lost in the background
    pad.reading.axes[0] = -32768;
    FakeAdvanceClock(1);
    FakeClearCalls();
    EXPECT_EQ(Word(), PadRight) << "the last reading stays";
    EXPECT_EQ(FakeCountCalls("ReadDeviceState pad1"), 1) << "not read again: acquiring failed";
    EXPECT_EQ(FakeCountCalls("AcquireDevice pad1"), 1);

    FakeSetWindowActive(1);
    FakeAdvanceClock(1);
    FakeClearCalls();
    EXPECT_EQ(Word(), PadLeft);
    std::vector<std::string> padCalls;
    for (const std::string &line : FakeCalls())
        if (line.find("pad1") != std::string::npos) padCalls.push_back(line);
    EXPECT_EQ(padCalls, (std::vector<std::string>{"PollDevice pad1", "ReadDeviceState pad1",
                                                  "AcquireDevice pad1", "ReadDeviceState pad1"}));
}

// The read is refused as input-lost, so recovery runs a pump pass. That pass reads the keyboard,
// whose hook rebuilds the devices and ends input. The poll must then return 0 and never name pad1
// again after releasing it.
TEST_F(JoystickTest, APumpPassThatEndsInputLeavesThePadAlone) {
    uint32_t serial = FakeAttachPad(MakeFakePad());
    ASSERT_EQ(Start(), 0);
    FakePadOf(serial).reading.axes[0] = 32767;
    EXPECT_EQ(Word(), PadRight);
    FakeAdvanceClock(1);
    FakeRefuse("ReadDeviceState pad1", ServiceInputLost);
    // The recovery's pump pass refreshes the keyboard; the display is rebuilt meanwhile.
    FakeOnCall("ReadDeviceState keyboard", [] { RebuildDevices(); });
    FakeClearCalls();
    EXPECT_EQ(Word(InputKeyboardPad1), 0u);
    EXPECT_EQ(CurrentInputMode(), InputMode::NotStarted);
    auto released = std::find(FakeCalls().begin(), FakeCalls().end(), "ReleaseDevice pad1");
    ASSERT_NE(released, FakeCalls().end());
    for (auto it = released + 1; it != FakeCalls().end(); ++it)
        EXPECT_EQ(it->find("pad1"), std::string::npos) << "used after release: " << *it;
}

// The four pads answer to ids 0 to 3. Detaching the pad behind id 2 stops discovery there, so the
// fourth pad is never counted. The first pad's four axes give hasZAndR 1; the two-axis pad gives
// 0. Fallback records hold no device.
TEST_F(JoystickTest, FallbackDiscoveryStopsAtTheFirstMissingId) {
    RefuseBothVersions();
    FakeAttachPad(MakeFakePad(4, 4));
    FakeAttachPad(MakeFakePad(2, 4));
    FakeAttachPad(MakeFakePad(2, 4));
    FakeAttachPad(MakeFakePad(3, 4));
    FakePadOf(3).attached = false;      // ids 0 and 1 answer, 2 does not
    ASSERT_EQ(Start(), 0);
    ASSERT_EQ(CurrentInputMode(), InputMode::Fallback);
    EXPECT_EQ(InputState.padCount, 2);
    EXPECT_EQ(InputState.pads[0].hasZAndR, 1);
    EXPECT_EQ(InputState.pads[1].hasZAndR, 0);
    EXPECT_EQ(InputState.pads[0].device, nullptr);
    EXPECT_NE(Log().find("パッドの数は 2 個です"), std::string::npos);
}

// The fallback position gives x 500 from 0xD000, y -500 from 0x3000, z -1000 from 0 and rz 1000
// from 0xFFFF. In the button word 0x80000001, bit 0 sets PadButton1 and bit 31 is dropped. The
// three-axis pad leaves z and rz at 0. A failed read clears the reading and is not retried within
// the millisecond, so there are two reads in total.
TEST_F(JoystickTest, FallbackPollingScalesAndClearsOnAFailedRead) {
    RefuseBothVersions();
    uint32_t withZ = FakeAttachPad(MakeFakePad(4, 32));
    uint32_t withoutR = FakeAttachPad(MakeFakePad(3, 32));
    ASSERT_EQ(Start(), 0);
    for (uint32_t serial : {withZ, withoutR}) {
        FakePad &pad = FakePadOf(serial);
        pad.reading.hasPosition = true;
        pad.reading.position = {0xD000, 0x3000, 0, 0xFFFF, 0, 0, 0x80000001u, 0};
    }
    FakeClearCalls();
    EXPECT_EQ(Word(1), PadRight | PadUp | PadButton1);
    EXPECT_EQ(Word(1), PadRight | PadUp | PadButton1);
    EXPECT_EQ(FakeCountCalls("ReadJoystickPosition 0"), 1) << "once per millisecond";
    const JoystickState &a = InputState.pads[0].state;
    EXPECT_EQ(a.x, 500);
    EXPECT_EQ(a.y, -500);
    EXPECT_EQ(a.z, -1000);
    EXPECT_EQ(a.rz, 1000);
    EXPECT_EQ(a.buttons[31], 0) << "button 31 is not copied";

    EXPECT_EQ(Word(2), PadRight | PadUp | PadButton1);
    EXPECT_EQ(InputState.pads[1].state.z, 0) << "no R axis: z and rz stay 0";
    EXPECT_EQ(InputState.pads[1].state.rz, 0);

    FakeAdvanceClock(1);
    FakeRefuse("ReadJoystickPosition 0", ServiceNotFound);
    EXPECT_EQ(Word(1), 0u) << "a failed read clears the reading";
    EXPECT_EQ(Word(1), 0u) << "and is not retried this millisecond";
    EXPECT_EQ(FakeCountCalls("ReadJoystickPosition 0"), 2);
}

}  // namespace
