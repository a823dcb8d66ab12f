// kit_core_test.cpp - the kit's core: life, clock, random, keyboard, window, log, allocator,
// title conversion, and the real face over SDL's dummy video driver.
#include <SDL.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "input/input.h"
#include "platform/headless.h"
#include "platform/kit.h"
#include "platform/kit_host.h"
#include "tests/support/test_support.h"

namespace {

// The game's window title in code page 932.
constexpr char titleShiftJis[] =
    "QuorlinBrisvane\x81\x40\x81\x60Quorlin\x92\x65\x96\x8b\x90\x77\x8e\xe6\x82\xe8\x97\x56\x8b"
    "\x59\x81\x60";
// The text SetWindowTitle must produce from titleShiftJis, checked in the headless face and again
// in the real window.
constexpr char titleUtf8[] = "QuorlinBrisvane　～Quorlin弾幕陣取り遊戯～";

// Every test starts in the headless face with log file output off. TearDown ends the kit and
// restores both, so a test that switches to the real face or turns logging on cannot affect the
// next one.
class KitCore : public ::testing::Test {
protected:
    void SetUp() override {
        KitUseHeadless(true);
        SetLogFileOutput(0);
    }
    void TearDown() override {
        EndKit();
        KitUseHeadless(true);
        SetLogFileOutput(0);
    }
};

// Five full cycles show that a start after an end works. Headless, the window handle is null, the
// window is active and the main thread is the caller; the 16-byte block left allocated is freed by
// EndKit.
TEST_F(KitCore, StartsEndsAndStartsAgain) {
    for (int run = 0; run < 5; ++run) {
        ASSERT_EQ(StartKit(), 0) << "run " << run;
        EXPECT_EQ(StartKit(), 0) << "a second start changes nothing";
        EXPECT_EQ(ProcessMessage(), 0);
        EXPECT_EQ(PresentScreen(), 0);
        EXPECT_EQ(FetchWindowHandle(), nullptr);
        EXPECT_EQ(IsWindowActive(), 1);
        EXPECT_EQ(KitMainThreadId(), std::this_thread::get_id());
        KitAlloc(16);
        EXPECT_EQ(EndKit(), 0);
        EXPECT_EQ(KitLiveAllocations(), 0u) << "EndKit frees what is left";
    }
    EXPECT_EQ(EndKit(), 0) << "ending a kit not started is harmless";
    EXPECT_EQ(ProcessMessage(), -1) << "no window before StartKit";
}

TEST_F(KitCore, FailedStartIsExactlyMinusOneAndLeavesNothingRunning) {
    HeadlessFailNextStart();
    EXPECT_EQ(StartKit(), -1);
    EXPECT_EQ(ProcessMessage(), -1);
    EXPECT_EQ(StartKit(), 0) << "the failure is for one start only";
    EndKit();

    // The real face with a video driver that does not exist.
    KitUseHeadless(false);
    // SDL picks its video driver from SDL_VIDEODRIVER, so an unknown name makes the real face's
    // start fail. The variable is set back to dummy right after, so later real-face tests can
    // start.
    setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
    EXPECT_EQ(StartKit(), -1);
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    EXPECT_EQ(ProcessMessage(), -1);
}

TEST_F(KitCore, SetUpEntries) {
    // 1024 by 768 at 16 bits and 60 returns 0, while 800 by 600 and 1024 by 600 return -1, so a
    // wrong height alone is enough to refuse.
    EXPECT_EQ(SetScreenMode(1024, 768, 16, 60), 0);
    EXPECT_EQ(SetScreenMode(800, 600, 16, 60), -1);
    EXPECT_EQ(SetScreenMode(1024, 600, 16, 60), -1);
    EXPECT_EQ(ChangeWindowMode(1), 0);
    EXPECT_EQ(ChangeWindowMode(0), -1) << "full screen is not offered";
    EXPECT_EQ(SetKeepRunningInactive(1), 0);
    EXPECT_EQ(SetWindowTitle(nullptr), -1);
}

TEST_F(KitCore, HeadlessClockMovesOnlyWhenSetOrWaited) {
    // The clock set before StartKit carries into the start and moves only through advances and
    // waits. WaitMilliseconds(24) takes it from 1005 to 1029, and the total waited becomes 24.
    HeadlessSetClock(1000);
    ASSERT_EQ(StartKit(), 0);
    EXPECT_EQ(ClockMilliseconds(0), 1000u);
    HeadlessAdvanceClock(5);
    EXPECT_EQ(ClockMilliseconds(123), 1005u) << "the argument is ignored";
    EXPECT_EQ(WaitMilliseconds(24), 0);
    EXPECT_EQ(ReadMillisecondClock(), 1029u);
    EXPECT_EQ(WaitMilliseconds(0), 0);
    EXPECT_EQ(WaitMilliseconds(-7), 0);
    EXPECT_EQ(ClockMilliseconds(0), 1029u) << "no wait for ms <= 0";
    EXPECT_EQ(HeadlessTotalWaited(), 24u);

    // The counter wraps; differences stay right as int32_t(a - b).
    HeadlessSetClock(0xFFFFFFF0u);
    // From 0xFFFFFFF0, a wait of 0x20 wraps the counter to 0x10. The unsigned difference 0x10 -
    // 0xFFFFFFF0 is 0x20 modulo 2^32, and the int32_t cast keeps it positive.
    const uint32_t before = ClockMilliseconds(0);
    WaitMilliseconds(0x20);
    EXPECT_EQ(ClockMilliseconds(0), 0x10u);
    EXPECT_EQ(static_cast<int32_t>(ClockMilliseconds(0) - before), 0x20);

    EndKit();
    EXPECT_EQ(ClockMilliseconds(0), 0u) << "EndKit sets the clock back";
    ASSERT_EQ(StartKit(), 0);
    // The total restarts at StartKit, so the 24 + 0x20 ms waited in the last run no longer count.
    EXPECT_EQ(HeadlessTotalWaited(), 0u) << "counted from StartKit";
}

TEST_F(KitCore, RandomIsMt19937ScaledOntoZeroToNInclusive) {
    ASSERT_EQ(StartKit(), 0);
    // Seed 5489 draws 3499211612 first; scaled onto 0..INT_MAX that is its upper 31 bits.
    SeedRandom(5489);
    std::mt19937 reference(5489);
    EXPECT_EQ(RandomUpTo(INT_MAX), static_cast<int>(reference() >> 1));

    struct Case {
        int n;
        int low, high;
    };
    // Each case gives the lowest and highest values that 20000 draws must reach. An n of -5 or 0
    // yields only 0; a positive n must hit both 0 and n.
    const Case cases[] = {{-5, 0, 0}, {0, 0, 0}, {1, 0, 1}, {2, 0, 2}, {359, 0, 359}};
    for (const Case &c : cases) {
        int seenLow = INT_MAX, seenHigh = INT_MIN;
        // For n = 359 each value has a 1 in 360 chance per draw. A uniform generator therefore
        // misses an end with probability about (359/360)^20000, near e^-55.
        for (int i = 0; i < 20000; ++i) {
            const int v = RandomUpTo(c.n);
            seenLow = std::min(seenLow, v);
            seenHigh = std::max(seenHigh, v);
        }
        EXPECT_EQ(seenLow, c.low) << "n = " << c.n;
        EXPECT_EQ(seenHigh, c.high) << "n = " << c.n << ": n itself must come up";
    }
}

TEST_F(KitCore, SeededRunsRepeat) {
    // Fifty draws on 0..359, taken as a fingerprint of the generator's state.
    auto draws = [] {
        std::vector<int> values;
        for (int i = 0; i < 50; ++i) values.push_back(RandomUpTo(359));
        return values;
    };
    ASSERT_EQ(StartKit(), 0);
    const std::vector<int> seedZero = draws();
    EndKit();
    ASSERT_EQ(StartKit(), 0);
    EXPECT_EQ(draws(), seedZero) << "headless starts with seed 0";
    // Reseeding while running changes what follows, and the same seed set before the next StartKit
    // reproduces those draws.
    HeadlessSeedRandom(42);
    const std::vector<int> seed42 = draws();
    EXPECT_NE(seed42, seedZero);
    EndKit();
    HeadlessSeedRandom(42);
    ASSERT_EQ(StartKit(), 0);
    EXPECT_EQ(draws(), seed42) << "a seed set before StartKit holds for that start";
}

TEST_F(KitCore, ScriptedDrawsComeFirstAndCheckTheirN) {
    // Each entry is {expected n, value}. The two entries set before StartKit survive it, and the
    // one added after is appended, leaving 3 to be used in order.
    HeadlessScriptRandom({{359, 7}, {-1, 3}});
    ASSERT_EQ(StartKit(), 0);
    HeadlessScriptRandom({{10, 4}});
    EXPECT_EQ(HeadlessScriptedLeft(), 3u);
    EXPECT_EQ(RandomUpTo(359), 7);
    EXPECT_EQ(RandomUpTo(5), 3) << "expectedN -1 accepts any n";
    EXPECT_EQ(RandomUpTo(11), 4) << "a mismatch still returns the scripted value";
    EXPECT_EQ(HeadlessScriptedLeft(), 0u);
    // A mismatch is recorded as text naming the n asked for and the n expected. The -1 entry
    // records nothing.
    EXPECT_EQ(HeadlessRandomMismatches(), std::vector<std::string>{"asked 11, expected 10"});
    EXPECT_TRUE(HeadlessRandomMismatches().empty()) << "cleared by reading";
    // With the script used up, draws come from the generator again and stay within 0..n.
    const int next = RandomUpTo(3);
    EXPECT_GE(next, 0);
    EXPECT_LE(next, 3);

    HeadlessScriptRandom({{1, 1}});
    EndKit();
    EXPECT_EQ(HeadlessScriptedLeft(), 0u) << "EndKit drops the script";
}

// Each pad bit maps to one arrow key, Z or X. Combined bits press each of their keys and nothing
// else, and ReadPadBits for keyboard pad 1 turns the keys back into the same pad word.
TEST_F(KitCore, HeadlessPadAndKeysReachTheKeyboardAndThePadWord) {
    ASSERT_EQ(StartKit(), 0);
    struct Case {
        PadWord pad;
        std::vector<int> keysDown;
    };
    const Case cases[] = {
        {PadDown, {KeyCodeDown}},
        {PadLeft, {KeyCodeLeft}},
        {PadRight, {KeyCodeRight}},
        {PadUp, {KeyCodeUp}},
        {PadButton1, {KeyCodeZ}},
        {PadButton2, {KeyCodeX}},
        {PadLeft | PadUp | PadButton1, {KeyCodeLeft, KeyCodeUp, KeyCodeZ}},
        {0, {}},
    };
    for (const Case &c : cases) {
        HeadlessSetPad(c.pad);
        ProcessMessage();
        uint8_t state[256];
        KitReadKeyboard(state);
        int down = 0;
        // Counts every key with its 0x80 bit set, so a stray key pressed by the pad word fails the
        // case.
        for (int code = 0; code < 256; ++code) down += (state[code] & 0x80) ? 1 : 0;
        EXPECT_EQ(down, static_cast<int>(c.keysDown.size())) << "pad " << c.pad;
        for (int code : c.keysDown) {
            EXPECT_EQ(state[code], 0x80) << "pad " << c.pad << " key " << code;
            EXPECT_EQ(IsKeyPressed(code), 1) << "pad " << c.pad << " key " << code;
        }
        EXPECT_EQ(static_cast<PadWord>(ReadPadBits(InputKeyboardPad1)), c.pad);
    }

    // Keys set one at a time also feed the pad word: Numpad2 alone sets PadDown.
    HeadlessSetKey(KeyCodeNumpad2, true);
    HeadlessSetKey(KeyCodeEscape, true);
    HeadlessSetKey(300, true);  // out of range: ignored
    EXPECT_EQ(static_cast<PadWord>(ReadPadBits(InputKeyboardPad1)) & PadDown, PadDown);
    EXPECT_EQ(IsKeyPressed(KeyCodeEscape), 1);
    // Setting a pad word replaces the whole key set, so Numpad2, which was set on its own, is
    // released.
    HeadlessSetPad(PadRight);
    EXPECT_EQ(IsKeyPressed(KeyCodeNumpad2), 0) << "the pad word is exact";
    HeadlessReleaseAllKeys();
    EXPECT_EQ(IsKeyPressed(KeyCodeRight), 0);
    EXPECT_EQ(ReadPadBits(InputKeyboardPad1), 0);

    HeadlessSetKey(KeyCodeZ, true);
    EndKit();
    ASSERT_EQ(StartKit(), 0);
    EXPECT_EQ(IsKeyPressed(KeyCodeZ), 0) << "EndKit releases the keys";
}

// Closing is seen only by the next pump. IsWindowClosing stays 0 until ProcessMessage runs, and
// ProcessMessage then returns -1 on every pass; PumpWindowMessages returns 1 for the closed
// window.
TEST_F(KitCore, ClosedWindowIsReportedFromTheNextPassOn) {
    ASSERT_EQ(StartKit(), 0);
    EXPECT_EQ(ProcessMessage(), 0);
    HeadlessCloseWindow();
    EXPECT_EQ(IsWindowClosing(), 0) << "until the pump has seen it";
    EXPECT_EQ(ProcessMessage(), -1);
    EXPECT_EQ(ProcessMessage(), -1) << "and it stays closed";
    EXPECT_EQ(PumpWindowMessages(), 1);
    EXPECT_EQ(IsWindowClosing(), 1);
    EndKit();
    ASSERT_EQ(StartKit(), 0);
    EXPECT_EQ(ProcessMessage(), 0) << "a new start has a new window";
}

TEST_F(KitCore, WindowActivationAndWaitWhileInactive) {
    ASSERT_EQ(StartKit(), 0);
    HeadlessSetWindowActive(false);
    EXPECT_EQ(IsWindowActive(), 0);
    EXPECT_EQ(WaitWhileInactive(), 0) << "headless never blocks";
    HeadlessSetWindowActive(true);
    EXPECT_EQ(IsWindowActive(), 1);
}

TEST_F(KitCore, LogLinesAreStampedIndentedAndEndInCrLf) {
    TempDir dir;
    ScopedCurrentDir here(dir.path);
    SetLogFileOutput(1);
    // Stamps count milliseconds from StartKit. The clock is 100 at the start and 125 when writing,
    // so each line reads 25.
    HeadlessSetClock(100);
    ASSERT_EQ(StartKit(), 0);
    const std::string started = ReadWholeFile(dir.path / "Log.txt");  // the input module's lines
    HeadlessAdvanceClock(25);
    WriteLog("first\n");
    IndentLog();
    WriteLog("a");
    WriteLog("b\nc\n");
    IndentLog();
    WriteLogFormatted("%d-%s\n", 7, "x");
    OutdentLog();
    OutdentLog();
    OutdentLog();  // never below 0
    WriteLog("last\n");
    const std::string expected =
        started + "25: first\r\n25: \tab\r\n25: \tc\r\n25: \t\t7-x\r\n25: last\r\n";
    EXPECT_EQ(ReadWholeFile(dir.path / "Log.txt"), expected);

    SetLogFileOutput(0);
    WriteLog("silent\n");
    WriteLogFormatted("%s\n", "silent");
    // With output off, neither writer touches the file.
    EXPECT_EQ(ReadWholeFile(dir.path / "Log.txt"), expected);
    EndKit();

    SetLogFileOutput(1);
    ASSERT_EQ(StartKit(), 0);
    WriteLog("again\n");
    // The new start rewrites the file: it holds the start's own lines again, then a line stamped 0
    // because EndKit set the clock back.
    EXPECT_EQ(ReadWholeFile(dir.path / "Log.txt"), started + "0: again\r\n")
        << "a new run starts afresh";
}

TEST_F(KitCore, AbortWithLogWritesEndsTheKitAndExitsMinusOne) {
    TempDir dir;
    ScopedCurrentDir here(dir.path);
    // AbortWithLog finishes the open line "partial " with its own text and exits with -1, which
    // the parent sees as status 255.
    EXPECT_EXIT(
        {
            SetLogFileOutput(1);
            StartKit();
            WriteLog("partial ");
            AbortWithLog("fatal");
        },
        ::testing::ExitedWithCode(255), "");
    // Among the input module's lines of its start and end.
    EXPECT_NE(ReadWholeFile(dir.path / "Log.txt").find("\r\n0: partial fatal\r\n"),
              std::string::npos);
}

TEST_F(KitCore, TrackedAllocator) {
    ASSERT_EQ(StartKit(), 0);
    const size_t before = KitLiveAllocations();
    // KitAlloc(0) still returns a non-null block, counted as live like the 10-byte one.
    void *a = KitAlloc(10);
    void *b = KitAlloc(0);
    int notOurs = 0;
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(static_cast<unsigned char *>(a)[9], 0) << "blocks start zeroed";
    EXPECT_EQ(KitLiveAllocations(), before + 2);
    KitFree(a);
    KitFree(a);         // already freed: ignored
    KitFree(nullptr);
    KitFree(&notOurs);  // never issued: ignored
    // Of the four frees only the first counts, so the live count drops from before + 2 to before +
    // 1.
    EXPECT_EQ(KitLiveAllocations(), before + 1);
    EndKit();
    // EndKit frees the zero-size block left over.
    EXPECT_EQ(KitLiveAllocations(), 0u);
}

TEST_F(KitCore, TitleIsConvertedFromCodePage932) {
    struct Case {
        const char *shiftJis;
        std::string utf8;
    };
    // Bytes that form no valid pair become '?': a lead byte at the end, a lead byte whose next
    // byte is out of range (the space is then read on its own), and 0xFF. An empty title stays
    // empty.
    const Case cases[] = {
        {titleShiftJis, titleUtf8},
        {"plain", "plain"},
        {"A\x81", "A?"},          // a lead byte with no trail byte
        {"A\x81\x20" "B", "A? B"},  // a trail byte out of range
        {"\xff" "C", "?C"},
        {"", ""},
    };
    for (const Case &c : cases) {
        ASSERT_EQ(SetWindowTitle(c.shiftJis), 0);
        EXPECT_EQ(KitWindowTitle(), c.utf8);
    }
}

TEST_F(KitCore, RealFaceRunsOnTheDummyVideoDriver) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    // A title set before StartKit is kept for the real window, which shows the converted text in
    // each of the three runs.
    KitUseHeadless(false);
    SetWindowTitle(titleShiftJis);
    for (int run = 0; run < 3; ++run) {
        ASSERT_EQ(StartKit(), 0) << "run " << run;
        EXPECT_NE(FetchWindowHandle(), nullptr);
        EXPECT_EQ(KitWindowTitle(), titleUtf8) << "the window shows the converted title";
        EXPECT_EQ(ProcessMessage(), 0);
        EXPECT_EQ(PresentScreen(), 0);
        EXPECT_EQ(PresentScreen(), 0);
        const uint32_t start = ClockMilliseconds(0);
        // In the real face waits take real time, so the clock must advance at least the 20 ms
        // asked for.
        EXPECT_EQ(WaitMilliseconds(20), 0);
        EXPECT_GE(static_cast<int32_t>(ClockMilliseconds(0) - start), 20);
        EXPECT_EQ(ProcessMessage(), 0);
        EXPECT_EQ(EndKit(), 0);
        EXPECT_EQ(FetchWindowHandle(), nullptr);
    }
}

// The window shows exactly the back buffer: its surface, taken back to RGB565, matches it.
TEST_F(KitCore, RealFacePresentsTheBackBufferIntoTheWindow) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    KitUseHeadless(false);
    ASSERT_EQ(StartKit(), 0);
    const struct {
        int x1, y1, x2, y2, red, green, blue;
    } boxes[] = {
        {0, 0, KitScreenWidth, KitScreenHeight, 8, 16, 24},
        {0, 0, 1, 1, 255, 255, 255},
        {KitScreenWidth - 3, KitScreenHeight - 2, KitScreenWidth, KitScreenHeight, 255, 0, 0},
        {100, 200, 357, 311, 0, 252, 0},
        {500, 10, 501, 700, 0, 0, 248},
        {7, 600, 900, 601, 123, 45, 67},
    };
    for (const auto &box : boxes)
        DrawRectangle(box.x1, box.y1, box.x2, box.y2, MakeColor(box.red, box.green, box.blue), 1);
    // The box drawn at the end of the first pass is checked by the second present, so a present
    // must carry new drawing into the window, not only the first frame.
    for (int pass = 0; pass < 2; ++pass) {
        ASSERT_EQ(PresentScreen(), 0);
        SDL_Surface *shown = SDL_GetWindowSurface(static_cast<SDL_Window *>(FetchWindowHandle()));
        ASSERT_NE(shown, nullptr);
        ASSERT_EQ(shown->w, KitScreenWidth);
        ASSERT_EQ(shown->h, KitScreenHeight);
        // SDL chooses the window surface's format, so the surface is converted to RGB565 and
        // compared word for word with the back buffer.
        SDL_Surface *back = SDL_ConvertSurfaceFormat(shown, SDL_PIXELFORMAT_RGB565, 0);
        ASSERT_NE(back, nullptr);
        int mismatches = 0;
        for (int y = 0; y < KitScreenHeight; ++y) {
            // Rows are reached through pitch, since a surface row may be longer than its pixels.
            const auto *row = reinterpret_cast<const uint16_t *>(
                static_cast<const uint8_t *>(back->pixels) + y * back->pitch);
            for (int x = 0; x < KitScreenWidth; ++x)
                mismatches += row[x] != KitBackBuffer()[y * KitScreenWidth + x];
        }
        SDL_FreeSurface(back);
        EXPECT_EQ(mismatches, 0) << "pass " << pass;
        DrawRectangle(300, 300, 310, 305, MakeColor(0, 255, 255), 1);
    }
}

TEST_F(KitCore, RealFaceWaitEndsEarlyWhenTheWindowCloses) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    KitUseHeadless(false);
    ASSERT_EQ(StartKit(), 0);
    HeadlessCloseWindow();
    const uint32_t start = ClockMilliseconds(0);
    // Closing the window during a 5000 ms wait must end the wait with -1 well inside 4000 ms.
    EXPECT_EQ(WaitMilliseconds(5000), -1);
    EXPECT_LT(static_cast<int32_t>(ClockMilliseconds(0) - start), 4000) << "the wait ended early";
    EXPECT_EQ(IsWindowClosing(), 1);
    EXPECT_EQ(ProcessMessage(), -1);
    EXPECT_EQ(PresentScreen(), 0) << "presenting to a closed window is harmless";
    EXPECT_EQ(EndKit(), 0);
    ASSERT_EQ(StartKit(), 0);
    EXPECT_EQ(ProcessMessage(), 0) << "no quit left over from the last run";
}

//------------------------------------------------------------------------------------------
// The API lock
//------------------------------------------------------------------------------------------

// Runs body on a thread of its own; a deadlock fails the test instead of hanging it.
template <typename Body>
void FinishesWithoutDeadlock(const char *what, Body body) {
    // std::launch::async runs body on a new thread. On timeout the process exits at once, because
    // the future that std::async returns would block in its destructor until the stuck thread
    // finished.
    auto done = std::async(std::launch::async, body);
    if (done.wait_for(std::chrono::seconds(30)) == std::future_status::timeout) {
        ADD_FAILURE() << what << ": deadlocked";
        std::_Exit(1);    // the stuck thread cannot be joined
    }
    // get rethrows any exception the body threw on its thread.
    done.get();
}

// Tries the lock from a fresh thread and leaves it at once if it got in. The result tells whether
// the lock is free to anyone but the current holder, and get waits for that answer.
bool TryFromOtherThread() {
    return std::async(std::launch::async, [] {
               if (!TryEnterKitLock()) return false;
               LeaveKitLock();
               return true;
           }).get();
}

// However deep one thread holds the lock, another gets in only after its last leave; the
// holder itself always gets in again, by either entry.
TEST(KitLock, NestedHoldKeepsOtherThreadsOutUntilTheLastLeave) {
    // Trace for depth 3: three enters and one try make four levels. One leave plus two more leave
    // one level held, which keeps out both a trying thread and the blocking waiter until the final
    // leave.
    for (int depth : {1, 2, 3, 8}) {
        for (int i = 0; i < depth; ++i) EnterKitLock();
        EXPECT_FALSE(TryFromOtherThread()) << "depth " << depth;
        ASSERT_TRUE(TryEnterKitLock()) << "the holder enters again, depth " << depth;
        EXPECT_EQ(IsWindowActive(), 1) << "a kit entry inside the held lock, depth " << depth;
        LeaveKitLock();
        for (int i = 1; i < depth; ++i) LeaveKitLock();
        EXPECT_FALSE(TryFromOtherThread()) << "one level still held, depth " << depth;
        std::atomic<bool> entered{false};
        std::thread waiter([&] {
            KitLockGuard lock;
            entered = true;
        });
        // Twenty milliseconds gives the waiter time to reach its blocking enter; entered still
        // being false shows it did not get past it.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_FALSE(entered) << "a blocking enter waits for the holder, depth " << depth;
        LeaveKitLock();
        waiter.join();
        EXPECT_TRUE(entered);
        EXPECT_TRUE(TryFromOtherThread()) << "free again after depth " << depth;
    }
}

// Entered while the process has one thread, the lock keeps out a thread started afterwards,
// and the leave wakes it. Runs in a fresh process, which has a single thread until the test
// starts one; an alarm ends a child whose waiter is never woken.
TEST(KitLockDeathTest, HeldBeforeASecondThreadStartsKeepsItOut) {
    // The threadsafe style starts the child by re-running the test binary, so the child begins
    // with a single thread, which glibc's __libc_single_threaded confirms.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            alarm(10);
            if (!__libc_single_threaded) {
                // A child that already has another thread exits with 2, a status the expected 0
                // rejects.
                std::fputs("the child already has a second thread\n", stderr);
                std::_Exit(2);
            }
            EnterKitLock();
            std::atomic<bool> entered{false};
            std::thread waiter([&] {
                // Blocks here until the main thread's LeaveKitLock; entered being set afterwards
                // shows the leave woke it.
                KitLockGuard lock;
                entered = true;
            });
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            const bool early = entered || TryFromOtherThread();
            LeaveKitLock();
            waiter.join();
            if (early) std::fputs("a second thread got in while the lock was held\n", stderr);
            std::_Exit(early || !entered ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "");
}

// Threads entering at various depths, by blocking and by trying, are never inside together
// and lose no update of what the lock guards.
TEST(KitLock, ThreadsNeverOverlapInside) {
    // Depth cycles through 1, 2 and 3, and one round in four enters by spinning on
    // TryEnterKitLock. For thread 1 in round 3, 1 + (3 + 1) % 3 gives depth 2 and (3 + 1) % 4 is
    // 0, so it enters by trying.
    constexpr int Threads = 4, Rounds = 20000;
    // `inside` and `overlaps` are atomic so that the compiler keeps every store and the check
    // sees another thread inside; `total` is plain on purpose: only the lock orders it.
    std::atomic<int> inside{0}, overlaps{0};
    long total = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < Threads; ++t) {
        threads.emplace_back([&, t] {
            for (int round = 0; round < Rounds; ++round) {
                const int depth = 1 + (round + t) % 3;
                if ((round + t) % 4 == 0) {
                    while (!TryEnterKitLock()) std::this_thread::yield();
                } else {
                    EnterKitLock();
                }
                for (int i = 1; i < depth; ++i) EnterKitLock();
                // fetch_add returns the count from before this thread came in, so any value but 0
                // means another thread is inside at the same time.
                if (inside.fetch_add(1, std::memory_order_relaxed) != 0) overlaps.fetch_add(1);
                ++total;
                if (round % 16 == 0) std::this_thread::yield();  // held a while: others pile up
                inside.fetch_sub(1, std::memory_order_relaxed);
                for (int i = 0; i < depth; ++i) LeaveKitLock();
            }
        });
    }
    for (std::thread &thread : threads) thread.join();
    EnterKitLock();
    // Four threads of 20000 rounds must leave total at 80000; a lost increment would show as less.
    EXPECT_EQ(total, long(Threads) * Rounds);
    EXPECT_EQ(overlaps.load(), 0);
    LeaveKitLock();
}

// The real face's pump-keeper tries the lock every 17 ms while the game thread makes entries,
// holds the lock for several keeper periods, and ends the kit (joining the keeper) from inside
// a held lock.
TEST_F(KitCore, PumpKeeperContendsAndEndKitJoinsItUnderTheLock) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    KitUseHeadless(false);
    FinishesWithoutDeadlock("kit entries beside the keeper", [] {
        for (int run = 0; run < 3; ++run) {
            ASSERT_EQ(StartKit(), 0) << "run " << run;
            // For 120 ms the game thread draws, pumps and presents in a loop, about seven of the
            // keeper's 17 ms periods.
            const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(120);
            while (std::chrono::steady_clock::now() < end) {
                DrawRectangle(0, 0, 64, 64, MakeColor(run * 40, 0, 0), 1);
                EXPECT_EQ(ProcessMessage(), 0);
                EXPECT_EQ(PresentScreen(), 0);
            }
            // The guard holds the lock for the rest of the run, so EndKit runs inside it, and the
            // lock is released before the next StartKit.
            KitLockGuard held;
            std::this_thread::sleep_for(std::chrono::milliseconds(60));    // the keeper waits
            EXPECT_EQ(EndKit(), 0) << "run " << run;
            EXPECT_EQ(FetchWindowHandle(), nullptr);
        }
    });
    // The game thread's lock is whole again: another thread gets it.
    EXPECT_TRUE(TryFromOtherThread());
}

}  // namespace
