// The pad word and the key test: key table, joystick bits, input types, lazy start.
#include <climits>

#include "tests/support/input_fixture.h"

namespace {

using PadWordTest = InputTest;

// One row of the key-to-bit table: a key code and the single pad bit it sets.
struct KeyRow {
    int key;
    PadWord bit;
};

// Each direction has two keys, one on the arrows and one on the numpad, while the buttons have one
// key each.
constexpr KeyRow keyRows[] = {
    {KeyCodeNumpad2, PadDown}, {KeyCodeDown, PadDown},   {KeyCodeNumpad4, PadLeft},
    {KeyCodeLeft, PadLeft},    {KeyCodeNumpad6, PadRight}, {KeyCodeRight, PadRight},
    {KeyCodeNumpad8, PadUp},   {KeyCodeUp, PadUp},       {KeyCodeZ, PadButton1},
    {KeyCodeX, PadButton2},    {KeyCodeC, PadButton3},   {KeyCodeA, PadButton4},
    {KeyCodeS, PadButton5},    {KeyCodeD, PadButton6},   {KeyCodeQ, PadButton7},
    {KeyCodeW, PadButton8},    {KeyCodeEscape, PadButton9}, {KeyCodeSpace, PadButton10},
};

// The default type combines the keyboard with the first pad.
PadWord Word(int type = InputKeyboardPad1) { return static_cast<PadWord>(ReadPadBits(type)); }

// Each key sets only its own bit, both with and without the pad, and type 0 gives nothing. Holding
// Down, Numpad2, Left and Right together sets Down once and sets both Left and Right, because
// opposite directions are not resolved.
TEST_F(PadWordTest, EveryKeyOfTheTableSetsItsBitAloneAndReadsDown) {
    ASSERT_EQ(Start(), 0);
    for (const KeyRow &row : keyRows) {
        HoldKey(row.key);
        FakeAdvanceClock(1);
        EXPECT_EQ(Word(), row.bit) << "key " << row.key;
        EXPECT_EQ(Word(InputKeyboard), row.bit) << "keyboard alone, key " << row.key;
        EXPECT_EQ(Word(0), 0u) << "no keyboard, no pad";
        EXPECT_EQ(IsKeyPressed(row.key), 1) << "key " << row.key;
        HoldKey(row.key, false);
        FakeAdvanceClock(1);
        EXPECT_EQ(IsKeyPressed(row.key), 0) << "key " << row.key;
    }
    HoldKey(KeyCodeDown);
    HoldKey(KeyCodeNumpad2);
    HoldKey(KeyCodeLeft);
    HoldKey(KeyCodeRight);
    FakeAdvanceClock(1);
    EXPECT_EQ(Word(), PadDown | PadLeft | PadRight) << "one bit per direction, no arbitration";
}

// The pad's bits are ORed with the keys' bits. Type 2 names a pad that does not exist, so it gives
// 0, while 0x1002 still gives the keys. Pad buttons below PadMappedButtons map to consecutive bits
// from PadButton1; higher buttons set nothing.
TEST_F(PadWordTest, StickAndButtonsOfTheFirstPadOrWithTheKeys) {
    uint32_t serial = FakeAttachPad(MakeFakePad(2, 32));
    ASSERT_EQ(Start(), 0);
    FakePad &pad = FakePadOf(serial);
    pad.reading.axes[0] = 32767;        // right
    pad.reading.axes[1] = -32768;       // up
    HoldKey(KeyCodeLeft);
    EXPECT_EQ(Word(), PadRight | PadUp | PadLeft);
    EXPECT_EQ(Word(1), PadRight | PadUp) << "the pad alone";
    EXPECT_EQ(Word(2), 0u) << "a second pad that does not exist";
    EXPECT_EQ(Word(0x1002), PadLeft) << "keys with a missing pad";

    pad.reading.axes[0] = pad.reading.axes[1] = 0;
    for (int i = 0; i < 32; i++) {
        pad.reading.buttons = uint32_t{1} << i;
        FakeAdvanceClock(1);
        PadWord expected = i < PadMappedButtons ? PadButton1 << i : 0;
        EXPECT_EQ(Word(1), expected) << "button " << i;
    }
    EXPECT_EQ(PadButton1 << 23, PadButton24);
}

// A whole reading is used with z, rx, rz, a slider, two hats and buttons 24 and 31 set. Only x, y
// and the mapped buttons reach the word, so it stays 0.
TEST_F(PadWordTest, HatsAndTheOtherAxesSetNothing) {
    uint32_t serial = FakeAttachPad(MakeFakePad(8, 32));
    ASSERT_EQ(Start(), 0);
    FakePad &pad = FakePadOf(serial);
    pad.reading.whole = true;
    pad.reading.state.z = pad.reading.state.rx = pad.reading.state.rz = 1000;
    pad.reading.state.sliders[0] = -1000;
    pad.reading.state.povs[0] = 9000;
    pad.reading.state.povs[1] = 18000;
    pad.reading.state.buttons[24] = 0x80;
    pad.reading.state.buttons[31] = 0x80;
    EXPECT_EQ(Word(), 0u);
}

// No type here selects an existing pad, so no pad is ever read. Only types with the InputKeyboard
// bit report Z as PadButton1; this includes INT_MIN combined with that bit.
TEST_F(PadWordTest, PadNumbersOutOfRangePollNothing) {
    FakeAttachPad(MakeFakePad());
    ASSERT_EQ(Start(), 0);
    HoldKey(KeyCodeZ);
    for (int type : {0, 2, 9, 0x1009, -1, INT_MIN, INT_MAX, INT_MIN | InputKeyboard}) {
        FakeClearCalls();
        FakeAdvanceClock(1);
        PadWord expected = (type & InputKeyboard) ? PadButton1 : 0;
        EXPECT_EQ(Word(type), expected) << "type " << type;
        EXPECT_EQ(FakeCountCalls("ReadDeviceState pad"), 0) << "type " << type;
    }
}

// Codes outside 0..255 read up even with every key held.
TEST_F(PadWordTest, KeyCodesOutsideTheKeyStateReadUp) {
    ASSERT_EQ(Start(), 0);
    for (int code = 0; code < 256; code++) FakeSetKey(code, true);
    for (int code : {-1, 256, 257, INT_MIN, INT_MAX}) EXPECT_EQ(IsKeyPressed(code), 0) << code;
}

// The toggle bit 0x01 and the low bits in 0x7F do not count; 0x80 and 0x81 do.
TEST_F(PadWordTest, OnlyBitSevenOfTheWindowsByteCounts) {
    InputState.fallbackMode = 1;        // the window's key state alone
    ASSERT_EQ(Start(), 0);
    struct {
        uint8_t byte;
        int pressed;
    } const cases[] = {{0x00, 0}, {0x01, 0}, {0x80, 1}, {0x81, 1}, {0x7F, 0}};
    for (const auto &c : cases) {
        FakeSetWindowsKey(0x1B, c.byte);    // Escape
        FakeAdvanceClock(1);
        EXPECT_EQ(IsKeyPressed(KeyCodeEscape), c.pressed) << "byte " << int{c.byte};
    }
}

// The first query starts input and reports 0 even with keys held; the next millisecond reports
// them. After EndInput, the next IsKeyPressed starts input again, so it returns 0 first as well.
TEST_F(PadWordTest, TheQueryThatStartsInputReportsNothing) {
    FakeAttachPad(MakeFakePad());
    HoldKey(KeyCodeEscape);
    HoldKey(KeyCodeDown);
    ASSERT_EQ(CurrentInputMode(), InputMode::NotStarted);
    EXPECT_EQ(Word(), 0u);
    EXPECT_EQ(CurrentInputMode(), InputMode::DirectInput);
    FakeAdvanceClock(1);
    EXPECT_EQ(Word(), PadDown | PadButton9);

    EndInput();
    EXPECT_EQ(IsKeyPressed(KeyCodeEscape), 0);
    FakeAdvanceClock(1);
    EXPECT_EQ(IsKeyPressed(KeyCodeEscape), 1);
}

TEST_F(PadWordTest, ARefusedKeyboardNotificationIsNoKeyAndNoBit) {
    // Refusing the keyboard notification twice makes the start fail. The queries must still return
    // 0 rather than the start's result, and a later StartInput returns 0 because input is already
    // running.
    FakeRefuse("SetDeviceEventNotification keyboard event", ServiceFailed, 2);
    EXPECT_EQ(IsKeyPressed(KeyCodeZ), 0) << "the start's 1 would read as a key held";
    EndInput();
    EXPECT_EQ(Word(), 0u) << "the start's 1 would read as PadDown";
    EXPECT_EQ(StartInput(), 0) << "already running";
}

// Once the window is closing, ending input blocks any restart. Queries return 0 without creating
// an input object or reading or polling a pad, and padCount stays 1.
TEST_F(PadWordTest, StoppedWhileTheWindowClosesNoStartAndNoStaleDevice) {
    uint32_t serial = FakeAttachPad(MakeFakePad());
    ASSERT_EQ(Start(), 0);
    FakePadOf(serial).reading.axes[0] = 32767;
    EXPECT_EQ(Word(), PadRight);
    HeadlessCloseWindow();
    ProcessMessage();
    ASSERT_EQ(IsWindowClosing(), 1);
    EndInput();
    FakeClearCalls();
    FakeAdvanceClock(1);
    EXPECT_EQ(InputState.padCount, 1) << "kept until the next start";
    EXPECT_EQ(Word(), 0u);
    EXPECT_EQ(IsKeyPressed(KeyCodeZ), 0);
    EXPECT_EQ(CurrentInputMode(), InputMode::NotStarted);
    EXPECT_EQ(FakeCountCalls("CreateInputObject"), 0);
    EXPECT_EQ(FakeCountCalls("ReadDeviceState pad"), 0);
    EXPECT_EQ(FakeCountCalls("PollDevice"), 0);
}

}  // namespace
