/*******************************************************************************************
 *
 *  kit_core.cpp - the kit's core: API lock, set-up, start and end, message pump, clock,
 *                 random numbers, host services and the call log
 *
 *  Depends on: the two faces (face_sdl.cpp, face_headless.cpp), the drawing side
 *  (StartGraphics), the sound system (sound.h), the input module (input.h) and the file
 *  layer (file_table.h), which StartKit starts in that order and EndKit ends in reverse.
 *
 *  Notes:
 *    - Every public entry is a thin one: it takes the API lock and runs one internal routine.
 *    - SDL events are pumped on the main thread only. The pump-keeper thread, started with
 *      the real face, ticks pad vibration and refills streamed sound every 17 ms under the
 *      lock; it only tries the lock, so that EndKit, which holds it, can stop and join it.
 *
 *******************************************************************************************/
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "input/input.h"
#include "platform/headless.h"
#include "platform/kit.h"
#include "platform/kit_host.h"
#include "platform/kit_internal.h"
#include "platform/sound.h"
#include "resfile/file_table.h"

//------------------------------------------------------------------------------------------
// Core state shared with the faces
//------------------------------------------------------------------------------------------
uint8_t kitKeyState[256];       // the keyboard as the window sees it
bool kitWindowClosed;           // set by a close event; cleared by StartKit

namespace {

constexpr int PumpKeeperPeriodMs = 17;      // one keeper pass per period
constexpr int StartDirectorySize = 1024;    // getDirectory writes at least 256 bytes

//------------------------------------------------------------------------------------------
// Settings made before StartKit; they hold for every later start
//------------------------------------------------------------------------------------------
std::string windowTitleShiftJis;            // as given, converted where it is shown
bool keepRunningInactive;                   // SetKeepRunningInactive(1)
std::atomic<bool> headlessSelected;         // KitUseHeadless

//------------------------------------------------------------------------------------------
// One run of the kit, from StartKit to EndKit
//------------------------------------------------------------------------------------------
std::atomic<bool> kitStarted;               // from the window's start to EndKit
std::atomic<bool> headlessChosen;           // the face this run uses
std::thread::id mainThreadId;               // the thread that ran StartKit
bool windowActive = true;                   // the window has the input focus
char startDirectory[StartDirectorySize];    // restored by EndKit
std::mt19937 randomSource;
std::vector<std::string> callLog;

//------------------------------------------------------------------------------------------
// The pump-keeper thread (real face)
//------------------------------------------------------------------------------------------
std::mutex keeperMutex;
std::condition_variable keeperWake;
std::atomic<bool> keeperStop;

void StopKeeper();

// Stops a keeper still running when the process ends without EndKit; a joinable thread
// left to its destructor would end the process through std::terminate.
struct KeeperThread {
    std::thread thread;
    ~KeeperThread() { StopKeeper(); }
} keeper;

void KeeperLoop() {
    for (;;) {
        {
            std::unique_lock<std::mutex> hold(keeperMutex);
            if (keeperWake.wait_for(hold, std::chrono::milliseconds(PumpKeeperPeriodMs),
                                    [] { return keeperStop.load(); }))
                return;
        }
        // Never block on the lock: EndKit joins this thread while holding it.
        while (!keeperStop.load()) {
            if (TryEnterKitLock()) {
                PumpWindowMessages();
                LeaveKitLock();
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
}

void StartKeeper() {
    keeperStop = false;
    keeper.thread = std::thread(KeeperLoop);
}

void StopKeeper() {
    if (!keeper.thread.joinable()) return;
    {
        std::lock_guard<std::mutex> hold(keeperMutex);
        keeperStop = true;
    }
    keeperWake.notify_all();
    // The fatal path may run on the keeper itself, which cannot join itself.
    if (keeper.thread.get_id() == std::this_thread::get_id())
        keeper.thread.detach();
    else
        keeper.thread.join();
}

bool OnMainThread() { return std::this_thread::get_id() == mainThreadId; }

uint32_t TimeSeed() {
    auto now = std::chrono::system_clock::now().time_since_epoch();
    return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::microseconds>(now).count());
}

//------------------------------------------------------------------------------------------
// Start and end
//------------------------------------------------------------------------------------------

// Undoes the file layer's start when a later step of StartKit fails.
int FailStart() {
    EndArchiveModule();
    KitLogEnd();
    return -1;
}

int StartKitSystems() {
    if (kitStarted) return 0;
    const bool headless = headlessSelected;
    headlessChosen = headless;
    mainThreadId = std::this_thread::get_id();
    kitWindowClosed = false;
    windowActive = true;
    callLog.clear();
    if (!headless) std::memset(kitKeyState, 0, sizeof kitKeyState);

    ClearArchiveModule();
    InstallFileFunctions(nullptr);
    std::memset(startDirectory, 0, sizeof startDirectory);
    CallGetDirectory(startDirectory);
    std::error_code error;
    KitLogStart(std::filesystem::current_path(error).string());

    if (headless) {
        HeadlessFaceStart();
        if (HeadlessTakeFailStart()) return FailStart();
    } else if (SdlFaceStart(KitShiftJisToUtf8(windowTitleShiftJis.c_str()).c_str()) != 0) {
        return FailStart();
    }
    // From here the window is up: the pump works for the systems that start next, and the
    // fatal path can end the run.
    kitStarted = true;
    if (StartGraphics() != 0) {
        kitStarted = false;
        if (!headless) {
            SdlFaceEnd();
            SdlFaceQuit();
        }
        return FailStart();
    }
    StartSound();
    StartInput();
    randomSource.seed(headless ? HeadlessSeed() : TimeSeed());
    if (!headless) StartKeeper();
    return 0;
}

}  // namespace

int EndKitSystems(void) {
    if (!kitStarted) return 0;
    StopKeeper();
    EndInput();
    EndSound();
    EndGraphics();
    const bool headless = headlessChosen;
    if (headless)
        HeadlessFaceEnd();
    else
        SdlFaceEnd();
    if (startDirectory[0] != 0) CallSetDirectory(startDirectory);   // empty: not known whole
    EndArchiveModule();
    KitFreeAllAllocations();
    KitLogEnd();
    std::memset(kitKeyState, 0, sizeof kitKeyState);
    kitStarted = false;
    if (!headless) SdlFaceQuit();
    return 0;
}

namespace {

//------------------------------------------------------------------------------------------
// Message pump and waiting
//------------------------------------------------------------------------------------------
int PumpPass() {
    if (!kitStarted) return 1;
    if (OnMainThread()) {
        if (headlessChosen)
            HeadlessFacePumpEvents();
        else
            SdlFacePumpEvents();
        RefreshKeyState();
    }
    TickPadVibration();
    PumpSound();
    return kitWindowClosed ? 1 : 0;
}

int WaitInternal(int ms) {
    if (ms <= 0) return 0;
    if (KitHeadlessFace()) {
        HeadlessWait(static_cast<uint32_t>(ms));
        return 0;
    }
    if (!kitStarted) {
        SdlFaceDelay(static_cast<uint32_t>(ms));
        return 0;
    }
    const uint32_t start = SdlFaceTicks();
    for (;;) {
        if (PumpPass() != 0) return -1;
        const int32_t left = ms - static_cast<int32_t>(SdlFaceTicks() - start);
        if (left <= 0) return 0;
        SdlFaceDelay(left < 2 ? static_cast<uint32_t>(left) : 2u);
    }
}

int WaitInactiveInternal() {
    // Headless, nothing can activate the window while this thread holds the lock.
    if (keepRunningInactive || !kitStarted || headlessChosen) return 0;
    while (!windowActive && !kitWindowClosed) {
        PumpPass();
        SdlFaceDelay(5);
    }
    return 0;
}

//------------------------------------------------------------------------------------------
// Random numbers
//------------------------------------------------------------------------------------------
int RandomInternal(int n) {
    int scripted = 0;
    if (KitHeadlessFace() && HeadlessTakeScripted(n, &scripted)) return scripted;
    if (n <= 0) return 0;
    // Scales the 32-bit draw onto 0..n: the same value for the same seed on every platform.
    const uint64_t draw = randomSource();
    return static_cast<int>((draw * (static_cast<uint64_t>(n) + 1)) >> 32);
}

}  // namespace

//------------------------------------------------------------------------------------------
// Internal contract
//------------------------------------------------------------------------------------------
bool KitHeadlessFace(void) { return kitStarted ? headlessChosen.load() : headlessSelected.load(); }

void KitRecordCall(const std::string &line) {
    KitLockGuard lock;
    callLog.push_back(line);
}

void *KitWindow(void) { return KitHeadlessFace() ? nullptr : SdlFaceWindow(); }

void KitWindowActivation(bool active) {
    windowActive = active;
    if (active) RegainInputDevices();
    SyncPadEffects();
}

//------------------------------------------------------------------------------------------
// Set-up entries
//------------------------------------------------------------------------------------------
int SetWindowTitle(const char *title) {
    KitLockGuard lock;
    if (title == nullptr) return -1;
    windowTitleShiftJis = title;
    if (kitStarted && !headlessChosen) SdlFaceSetTitle(KitShiftJisToUtf8(title).c_str());
    return 0;
}

int SetLogFileOutput(int enabled) {
    KitLockGuard lock;
    KitLogSetEnabled(enabled != 0);
    return 0;
}

int SetScreenMode(int width, int height, int, int) {
    KitLockGuard lock;
    return (width == KitScreenWidth && height == KitScreenHeight) ? 0 : -1;
}

int ChangeWindowMode(int windowed) {
    KitLockGuard lock;
    return windowed == 1 ? 0 : -1;
}

int SetKeepRunningInactive(int keepRunning) {
    KitLockGuard lock;
    keepRunningInactive = keepRunning != 0;
    return 0;
}

//------------------------------------------------------------------------------------------
// Kit life and the message pump
//------------------------------------------------------------------------------------------
int StartKit(void) {
    KitLockGuard lock;
    return StartKitSystems();
}

int EndKit(void) {
    KitLockGuard lock;
    return EndKitSystems();
}

int ProcessMessage(void) {
    KitLockGuard lock;
    return PumpPass() != 0 ? -1 : 0;
}

int PresentScreen(void) {
    KitLockGuard lock;
    if (!kitStarted) return -1;
    return headlessChosen ? 0 : SdlFacePresent();
}

//------------------------------------------------------------------------------------------
// Clock and random numbers
//------------------------------------------------------------------------------------------
uint32_t ClockMilliseconds(int) {
    KitLockGuard lock;
    return ReadMillisecondClock();
}

uint32_t ReadMillisecondClock(void) { return KitHeadlessFace() ? HeadlessClock() : SdlFaceTicks(); }

int WaitMilliseconds(int ms) {
    KitLockGuard lock;
    return WaitInternal(ms);
}

int RandomUpTo(int n) {
    KitLockGuard lock;
    return RandomInternal(n);
}

int SeedRandom(uint32_t seed) {
    KitLockGuard lock;
    randomSource.seed(seed);
    return 0;
}

//------------------------------------------------------------------------------------------
// Host services
//------------------------------------------------------------------------------------------
constinit thread_local int kitLockDepth = 0;
constinit std::atomic<int> kitLockWord{0};

void WaitForKitLock(void) {
    // Marks the word as waited on before sleeping, so that the holder's leave wakes a thread.
    while (kitLockWord.exchange(2, std::memory_order_acquire) != 0)
        kitLockWord.wait(2, std::memory_order_relaxed);
}

void WakeKitLockWaiter(void) { kitLockWord.notify_one(); }

bool TryEnterKitLock(void) {
    if (kitLockDepth == 0) {
        int free = 0;
        if (!kitLockWord.compare_exchange_strong(free, 1, std::memory_order_acquire)) return false;
    }
    ++kitLockDepth;
    return true;
}

int PumpWindowMessages(void) {
    KitLockGuard lock;
    return PumpPass();
}

int WaitWhileInactive(void) {
    KitLockGuard lock;
    return WaitInactiveInternal();
}

void *FetchWindowHandle(void) {
    KitLockGuard lock;
    return KitWindow();
}

int IsWindowActive(void) {
    KitLockGuard lock;
    return windowActive ? 1 : 0;
}

int IsWindowClosing(void) {
    KitLockGuard lock;
    return kitWindowClosed ? 1 : 0;
}

std::thread::id KitMainThreadId(void) {
    KitLockGuard lock;
    return mainThreadId;
}

int RebuildDevices(void) {
    KitLockGuard lock;
    return EndInput();
}

void KitReadKeyboard(uint8_t state[256]) {
    KitLockGuard lock;
    std::memcpy(state, kitKeyState, sizeof kitKeyState);
}

//------------------------------------------------------------------------------------------
// Face selection, window title and call log (headless.h)
//------------------------------------------------------------------------------------------
void KitUseHeadless(bool headless) {
    KitLockGuard lock;
    headlessSelected = headless;
}

bool KitIsHeadless(void) { return headlessSelected; }

std::string KitWindowTitle(void) {
    KitLockGuard lock;
    if (kitStarted && !headlessChosen) return SdlFaceTitle();
    return KitShiftJisToUtf8(windowTitleShiftJis.c_str());
}

const std::vector<std::string> &KitCallLog(void) { return callLog; }

void KitClearCallLog(void) {
    KitLockGuard lock;
    callLog.clear();
}
