// input_fixture.h - a headless kit over the fake input services, with input stopped so
// that each test scripts the fake and then starts input itself.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "input/input_state.h"
#include "platform/headless.h"
#include "platform/input_fake.h"
#include "platform/kit.h"
#include "platform/kit_host.h"
#include "tests/support/test_support.h"

class InputTest : public ::testing::Test {
protected:
    TempDir dir;                            // Log.txt is written here
    ScopedCurrentDir inDir{dir.path};

    void SetUp() override {
        KitUseHeadless(true);
        UseFakeInputServices(true);
        ResetFakeInput();
        InputState.fallbackMode = 0;
        ASSERT_EQ(StartKit(), 0);
        HeadlessSetClock(5000);
        EndInput();
        InputState.fallbackMode = 0;
        FakeClearCalls();
    }

    void TearDown() override {
        EndKit();
        InputState.fallbackMode = 0;
        UseFakeInputServices(false);
    }

    // Starts input (the fake as scripted) and moves the clock past the start's millisecond.
    int Start() {
        int result = StartInput();
        FakeAdvanceClock(1);
        return result;
    }

    // Holds a key in both key paths: the keyboard device and the window's key state.
    static void HoldKey(int code, bool down = true) {
        FakeSetKey(code, down);
        for (const KeyTranslation &entry : virtualKeyScanTable)
            if (entry.scanCode == code && entry.virtualKey < 256)
                FakeSetWindowsKey(entry.virtualKey, down ? 0x80 : 0);
    }

    std::string Log() { return ReadWholeFile(dir.path / "Log.txt"); }

    static bool HasLine(const std::string &prefix) { return FakeCountCalls(prefix) > 0; }
};
