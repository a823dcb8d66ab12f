// The keyboard refresh: translation table, once per millisecond, the window's override on the
// main thread, recovery of the device.
#include <set>

#include "tests/support/input_fixture.h"

namespace {

using KeyboardTest = InputTest;

// Entry KeyTableOverridden holds the split mark and the last entry holds the end mark. Every other
// entry has a virtual key and a key code below 256, and no key code appears twice: 99 codes.
// Virtual key 0x0D appears in two entries, one for each Enter code.
TEST(KeyTable, SplitEndAndNoKeyCodeTwice) {
    EXPECT_EQ(virtualKeyScanTable[KeyTableOverridden].virtualKey, KeyTableSplit.virtualKey);
    EXPECT_EQ(virtualKeyScanTable[KeyTableSize - 1].virtualKey, KeyTableEnd.virtualKey);
    std::set<int> codes;
    int enter = 0;
    for (int i = 0; i < KeyTableSize; i++) {
        const KeyTranslation &e = virtualKeyScanTable[i];
        if (i == KeyTableOverridden || i == KeyTableSize - 1) continue;
        EXPECT_LT(e.virtualKey, 256) << "entry " << i;
        EXPECT_LT(e.scanCode, 256) << "entry " << i;
        EXPECT_TRUE(codes.insert(e.scanCode).second) << "key code twice: " << e.scanCode;
        if (e.virtualKey == 0x0D) enter++;
    }
    EXPECT_EQ(codes.size(), 99u);
    EXPECT_EQ(enter, 2) << "Enter feeds both Enter key codes";
}

// The first refresh reads and returns 1. A second refresh in the same millisecond returns 0 and
// misses the Shift change. Signalling the keyboard's event allows one more read within that
// millisecond and resets the event. A new millisecond reads again, for three reads in total. A
// held key is stored as 0x80.
TEST_F(KeyboardTest, OneReadPerMillisecondUnlessTheDeviceSignals) {
    ASSERT_EQ(Start(), 0);
    FakeClearCalls();
    EXPECT_EQ(RefreshKeyState(), 1);
    FakeSetKey(0x2A, true);     // left Shift: the device's own, not overridden
    EXPECT_EQ(RefreshKeyState(), 0) << "same millisecond";
    EXPECT_EQ(InputState.keyState[0x2A], 0);
    EXPECT_EQ(FakeCountCalls("ReadDeviceState keyboard"), 1);

    ASSERT_EQ(FakeSignalDevice("keyboard"), 0);
    EXPECT_EQ(RefreshKeyState(), 1) << "new input within the millisecond";
    EXPECT_EQ(InputState.keyState[0x2A], 0x80);
    EXPECT_EQ(IsEventSignalled(InputState.keyboardEvent), 0) << "reset after the read";
    EXPECT_EQ(RefreshKeyState(), 0);
    FakeAdvanceClock(1);
    EXPECT_EQ(RefreshKeyState(), 1);
    EXPECT_EQ(FakeCountCalls("ReadDeviceState keyboard"), 3);
}

// The device reports every key down. On the main thread, the window's all-up state overrides the
// entries before the split, so only their codes read 0. Setting an empty thread id stands for
// another thread: no override is applied and every code stays 0x80.
TEST_F(KeyboardTest, TheWindowOverridesTheKeysBeforeTheSplitOnTheMainThreadOnly) {
    ASSERT_EQ(Start(), 0);
    for (int code = 0; code < 256; code++) FakeSetKey(code, true);   // the device: all down
    EXPECT_EQ(RefreshKeyState(), 1);                                  // the window: all up
    std::set<int> overridden;
    for (int i = 0; i < KeyTableOverridden; i++) overridden.insert(virtualKeyScanTable[i].scanCode);
    for (int code = 0; code < 256; code++)
        EXPECT_EQ(InputState.keyState[code], overridden.count(code) ? 0 : 0x80) << "code " << code;

    FakeSetThreadId(std::thread::id());    // the pump-keeper thread
    FakeAdvanceClock(1);
    EXPECT_EQ(RefreshKeyState(), 1);
    for (int code = 0; code < 256; code++)
        EXPECT_EQ(InputState.keyState[code], 0x80) << "off the main thread, code " << code;
}

// With fallbackMode 1, key state comes only from the window's key bytes. Each table key, held
// alone, lands on its key code; entries above 0xFF are the marks and are skipped.
TEST_F(KeyboardTest, WindowsPathTranslatesTheWholeTable) {
    InputState.fallbackMode = 1;
    ASSERT_EQ(Start(), 0);
    for (const KeyTranslation &e : virtualKeyScanTable) {
        if (e.virtualKey > 0xFF) continue;
        FakeSetWindowsKey(e.virtualKey, 0x80);
        FakeAdvanceClock(1);
        ASSERT_EQ(RefreshKeyState(), 1);
        EXPECT_EQ(InputState.keyState[e.scanCode], 0x80) << "virtual key " << e.virtualKey;
        FakeSetWindowsKey(e.virtualKey, 0);
    }
    FakeSetWindowsKey(0x0D, 0x80);      // Enter
    // 0x01 is the toggle bit with bit 7 clear. It is stored as it is but does not count as
    // pressed.
    FakeSetWindowsKey(0x14, 0x01);      // Caps Lock toggled, not held
    for (int vk = 0; vk < 256; vk++)
        if (vk != 0x0D && vk != 0x14) FakeSetWindowsKey(vk, vk == 0xE2 ? 0 : 0x80);
    FakeAdvanceClock(1);
    ASSERT_EQ(RefreshKeyState(), 1);
    EXPECT_EQ(InputState.keyState[KeyCodeEnter], 0x80);
    EXPECT_EQ(InputState.keyState[KeyCodeNumpadEnter], 0x80);
    EXPECT_EQ(InputState.keyState[KeyCodeCapsLock], 0x01);
    EXPECT_EQ(IsKeyPressed(KeyCodeCapsLock), 0);
    EXPECT_EQ(InputState.keyState[0x56], 0) << "not in the table: always up";
    EXPECT_EQ(RefreshKeyState(), 0) << "same millisecond";
}

// When the window's state cannot be read, every key reads up, even one held just before.
TEST_F(KeyboardTest, AnUnreadableWindowStateReadsAllUp) {
    InputState.fallbackMode = 1;
    ASSERT_EQ(Start(), 0);
    FakeSetWindowsKey(0x1B, 0x80);
    EXPECT_EQ(IsKeyPressed(KeyCodeEscape), 1);
    FakeRefuse("ReadWindowsKeyState", ServiceFailed);
    FakeAdvanceClock(1);
    EXPECT_EQ(IsKeyPressed(KeyCodeEscape), 0);
}

// An input-lost read is followed by acquiring and a second read, then the window's key state is
// applied. The refresh still returns 1 with fresh data.
TEST_F(KeyboardTest, AFailedReadIsRetriedAfterAcquiring) {
    ASSERT_EQ(Start(), 0);
    FakeSetKey(0x2A, true);
    FakeRefuse("ReadDeviceState keyboard", ServiceInputLost);
    FakeClearCalls();
    EXPECT_EQ(RefreshKeyState(), 1);
    EXPECT_EQ(InputState.keyState[0x2A], 0x80);
    EXPECT_EQ(FakeCalls(), (std::vector<std::string>{"ReadDeviceState keyboard -> -6",
                                                     "AcquireDevice keyboard",
                                                     "ReadDeviceState keyboard",
                                                     "ReadWindowsKeyState"}));
}

// When both the read and acquiring fail, the refresh returns 0, the old state stays and
// keyboardReadTime is unchanged. Because the time is unchanged, the next call in the same
// millisecond tries again. With two refused reads, acquiring succeeds but the second read fails;
// the third call succeeds.
TEST_F(KeyboardTest, AKeyboardThatCannotBeRecoveredKeepsItsOldStateAndTriesAgain) {
    ASSERT_EQ(Start(), 0);
    FakeSetKey(0x2A, true);
    ASSERT_EQ(RefreshKeyState(), 1);
    uint32_t readTime = InputState.keyboardReadTime;
    FakeSetKey(0x2A, false);
    FakeAdvanceClock(1);
    FakeRefuse("ReadDeviceState keyboard", ServiceInputLost);
    FakeRefuse("AcquireDevice keyboard", ServiceFailed);
    EXPECT_EQ(RefreshKeyState(), 0);
    EXPECT_EQ(InputState.keyState[0x2A], 0x80) << "the last reading stays";
    EXPECT_EQ(InputState.keyboardReadTime, readTime);

    FakeRefuse("ReadDeviceState keyboard", ServiceInputLost, 2);
    EXPECT_EQ(RefreshKeyState(), 0) << "acquired, but the second read fails too";
    EXPECT_EQ(RefreshKeyState(), 1) << "same millisecond: tried again";
    EXPECT_EQ(InputState.keyState[0x2A], 0);
}

// Each pass of the kit's message pump refreshes the keyboard once.
TEST_F(KeyboardTest, TheKitsPumpRefreshesOnTheMainThread) {
    ASSERT_EQ(Start(), 0);
    FakeClearCalls();
    ProcessMessage();
    EXPECT_EQ(FakeCountCalls("ReadDeviceState keyboard"), 1);
}

}  // namespace
