// The real input backend under a headless kit: SDL virtual joysticks through the whole path,
// and the kit's keyboard through both key paths.
#include "tests/support/input_fixture.h"

namespace {

// Runs the real input services under the headless kit with one virtual pad attached before the kit
// starts. The clock is set to 10 so each test begins at a known millisecond.
class SdlInputTest : public ::testing::Test {
protected:
    // Members are built in declaration order, so dir must stay above inDir, which uses dir.path.
    TempDir dir;
    ScopedCurrentDir inDir{dir.path};
    int pad = -1;

    void SetUp() override {
        KitUseHeadless(true);
        UseFakeInputServices(false);
        InputState.fallbackMode = 0;
        pad = AttachVirtualPad(2, 4, 1);
        ASSERT_GE(pad, 0);
        ASSERT_EQ(StartKit(), 0);
        HeadlessSetClock(10);
    }

    // The kit is ended before the virtual pad is detached, and fallbackMode is cleared because one
    // test sets it.
    void TearDown() override {
        EndKit();
        DetachVirtualPad(pad);
        InputState.fallbackMode = 0;
    }

    // Advancing the clock before each read makes every call a fresh poll rather than the stored
    // reading.
    static PadWord Word(int type = InputKeyboardPad1) {
        HeadlessAdvanceClock(1);
        return static_cast<PadWord>(ReadPadBits(type));
    }
};

// These are the same dead-zone edges as in the fake tests, now through SDL. ±12000 lies outside
// the ±8216 rest band. Full right stores PadAxisMax in state.x. Z and pad button 0 both set
// PadButton1.
TEST_F(SdlInputTest, VirtualStickAndButtonsReachThePadWord) {
    ASSERT_EQ(CurrentInputMode(), InputMode::DirectInput);
    ASSERT_EQ(InputState.padCount, 1);
    struct {
        int16_t x, y;
        PadWord bits;
    } const cases[] = {
        {0, 0, 0},
        {0x5FE8 - 0x8000, 0, 0},            // inside the dead zone
        {0x5FE7 - 0x8000, 0, PadLeft},      // just past it
        {0xA018 - 0x8000, 0, 0},
        {0xA019 - 0x8000, 0, PadRight},
        {0, -32768, PadUp},
        {0, 32767, PadDown},
        {12000, -12000, PadRight | PadUp},
    };
    for (const auto &c : cases) {
        ASSERT_EQ(SetVirtualPadAxis(pad, 0, c.x), 0);
        ASSERT_EQ(SetVirtualPadAxis(pad, 1, c.y), 0);
        EXPECT_EQ(Word(), c.bits) << c.x << "," << c.y;
    }
    ASSERT_EQ(SetVirtualPadAxis(pad, 0, 32767), 0);
    ASSERT_EQ(SetVirtualPadAxis(pad, 1, 0), 0);
    EXPECT_EQ(Word(), PadRight);
    EXPECT_EQ(InputState.pads[0].state.x, PadAxisMax);

    ASSERT_EQ(SetVirtualPadAxis(pad, 0, 0), 0);
    ASSERT_EQ(SetVirtualPadButton(pad, 0, true), 0);
    EXPECT_EQ(Word(), PadButton1);
    ASSERT_EQ(SetVirtualPadButton(pad, 1, true), 0);
    EXPECT_EQ(Word(), PadButton1 | PadButton2);
    ASSERT_EQ(SetVirtualPadButton(pad, 0, false), 0);
    HeadlessSetKey(KeyCodeZ, true);
    EXPECT_EQ(Word(), PadButton1 | PadButton2) << "Z and button 0 share a bit";
    EXPECT_EQ(Word(InputKeyboard), PadButton1);
}

// While the window is in the background, the pad keeps its last reading; activating the window
// regains it on the next poll.
TEST_F(SdlInputTest, TheBackgroundLosesThePadAndActivationRegainsIt) {
    ASSERT_EQ(SetVirtualPadAxis(pad, 0, 32767), 0);
    EXPECT_EQ(Word(1), PadRight);
    HeadlessSetWindowActive(false);
    ASSERT_EQ(SetVirtualPadAxis(pad, 0, -32768), 0);
    EXPECT_EQ(Word(1), PadRight) << "the last reading stays while lost";
    HeadlessSetWindowActive(true);
    EXPECT_EQ(Word(1), PadLeft);
}

// On the direct path, each table key set in the kit shows bit 7 in the window's bytes and reads
// pressed.
TEST_F(SdlInputTest, BothKeyPathsAgreeOnEveryKeyOfTheTable) {
    for (const KeyTranslation &e : virtualKeyScanTable) {
        if (e.virtualKey > 0xFF) continue;     // the two marks
        HeadlessReleaseAllKeys();
        HeadlessSetKey(e.scanCode, true);
        uint8_t windowKeys[256] = {};
        ASSERT_EQ(ReadWindowsKeyState(windowKeys), ServiceOk);
        EXPECT_EQ(windowKeys[e.virtualKey] & 0x80, 0x80) << "key code " << e.scanCode;
        EXPECT_EQ(IsKeyPressed(e.scanCode), 1) << "key code " << e.scanCode;
    }
    HeadlessReleaseAllKeys();
    EXPECT_EQ(IsKeyPressed(KeyCodeNumpadEnter), 0);

    // In the window-only mode, entries with virtual key 0x0D are skipped because both Enter codes
    // share that key. Numpad Enter therefore reads back as the one Enter.
    EndInput();
    InputState.fallbackMode = 1;        // the window's key state alone
    EXPECT_EQ(IsKeyPressed(KeyCodeEscape), 0) << "the lazy start";
    for (const KeyTranslation &e : virtualKeyScanTable) {
        if (e.virtualKey > 0xFF || e.virtualKey == 0x0D) continue;
        HeadlessReleaseAllKeys();
        HeadlessSetKey(e.scanCode, true);
        HeadlessAdvanceClock(1);
        EXPECT_EQ(IsKeyPressed(e.scanCode), 1) << "key code " << e.scanCode;
    }
    HeadlessReleaseAllKeys();
    HeadlessSetKey(KeyCodeNumpadEnter, true);
    HeadlessAdvanceClock(1);
    EXPECT_EQ(IsKeyPressed(KeyCodeEnter), 1) << "one Enter in the window's key state";
}

TEST_F(SdlInputTest, AKeyChangeIsReadWithinTheSameMillisecond) {
    // The clock is never advanced here, so each change has to be picked up within one millisecond.
    EXPECT_EQ(IsKeyPressed(KeyCodeEscape), 0);
    HeadlessSetKey(KeyCodeEscape, true);
    EXPECT_EQ(IsKeyPressed(KeyCodeEscape), 1);
    HeadlessSetKey(KeyCodeEscape, false);
    EXPECT_EQ(IsKeyPressed(KeyCodeEscape), 0);
}

// The counts start at -1, so a call that fills nothing cannot make the sum 0.
TEST_F(SdlInputTest, EndKitReleasesEveryRecord) {
    EndKit();
    int objects = -1, devices = -1, effects = -1, events = -1;
    CountLiveInputRecords(&objects, &devices, &effects, &events);
    EXPECT_EQ(objects + devices + effects + events, 0);
}

}  // namespace
