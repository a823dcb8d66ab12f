/*******************************************************************************************
 *
 *  kit_host.h - what the kit offers the input module and the file layer it hosts
 *
 *  Called by input/ and resfile/ only. Every caller already runs inside a kit entry (under
 *  the API lock) or inside the message pump, which also holds it.
 *
 *******************************************************************************************/
#pragma once

#include <sys/single_threaded.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <thread>

//------------------------------------------------------------------------------------------
// The API lock: one lock word taken by every public kit entry, re-entrant on its own thread
//------------------------------------------------------------------------------------------
// Each thread counts how deep it holds the lock: only the outermost enter and leave touch the
// word, and a nested entry touches nothing shared. The count is the thread's own, so reading
// it needs no ordering. The word is 0 when free, 1 when held, 2 when held while another
// thread may sleep on it. While the process has one thread nothing can contend, so the
// outermost enter and leave are plain stores, as in the C library's own mutex; a thread
// started later sees the word as its starter left it, and from then on both are atomic.
extern constinit thread_local int kitLockDepth;
extern constinit std::atomic<int> kitLockWord;
void WaitForKitLock(void);          // the outermost enter found the word held: sleeps for it
void WakeKitLockWaiter(void);       // the outermost leave found a thread asleep on it

inline void EnterKitLock(void) {
    if (kitLockDepth++ != 0) return;
    if (__libc_single_threaded && kitLockWord.load(std::memory_order_relaxed) == 0) {
        kitLockWord.store(1, std::memory_order_relaxed);
        return;
    }
    int free = 0;
    if (!kitLockWord.compare_exchange_strong(free, 1, std::memory_order_acquire)) WaitForKitLock();
}

inline void LeaveKitLock(void) {
    if (--kitLockDepth != 0) return;
    if (__libc_single_threaded) {
        kitLockWord.store(0, std::memory_order_relaxed);
        return;
    }
    if (kitLockWord.exchange(0, std::memory_order_release) == 2) WakeKitLockWaiter();
}

bool TryEnterKitLock(void);     // EnterKitLock unless another thread holds it: true if taken

// Holds the kit lock for one scope; the thin entries are written with it.
struct KitLockGuard {
    KitLockGuard() { EnterKitLock(); }
    ~KitLockGuard() { LeaveKitLock(); }
    KitLockGuard(const KitLockGuard &) = delete;
    KitLockGuard &operator=(const KitLockGuard &) = delete;
};

//------------------------------------------------------------------------------------------
// Window and message pump
//------------------------------------------------------------------------------------------
int PumpWindowMessages(void);       // one pump pass; non-zero once the program is quitting
int WaitWhileInactive(void);        // blocks, pumping, while inactive and told to wait; 0
void *FetchWindowHandle(void);      // the main window (an SDL_Window*), null when headless
int IsWindowActive(void);           // 1 while the window has the input focus
int IsWindowClosing(void);          // 1 once the window was asked to close
std::thread::id KitMainThreadId(void);  // the thread that ran StartKit
int RebuildDevices(void);           // the display was rebuilt: stop input, to restart lazily

//------------------------------------------------------------------------------------------
// Clock
//------------------------------------------------------------------------------------------
uint32_t ReadMillisecondClock(void);    // the same counter as ClockMilliseconds, without the lock

//------------------------------------------------------------------------------------------
// Kit log: "Log.txt" in the start directory, a millisecond stamp and tab indentation per
// line, "\n" written as CR LF. Silent after SetLogFileOutput(0).
//------------------------------------------------------------------------------------------
int WriteLog(const char *text);
int WriteLogFormatted(const char *format, ...) __attribute__((format(printf, 1, 2)));
int IndentLog(void);
int OutdentLog(void);

//------------------------------------------------------------------------------------------
// Words for the player, apart from the log (which the game turns off): one line each on
// standard error, "quorlin: " first
//------------------------------------------------------------------------------------------
void TellPlayer(const char *text);
// A picture, sound or text not loaded, named as a user types it ("res/x.png"). The first
// failure under a folder in a run is preceded by one line on what is wrong there, if known:
// neither "res.dat" nor "res/", or a "res.dat" the archive reader refuses, and why.
void ReportFailedLoad(const char *kind, const char *path);

//------------------------------------------------------------------------------------------
// Fatal path: logs the text and a newline, shuts the kit's systems down, exits with -1
//------------------------------------------------------------------------------------------
[[noreturn]] void AbortWithLog(const char *text);

//------------------------------------------------------------------------------------------
// Tracked allocator: every block is remembered and whatever is left is freed by EndKit
//------------------------------------------------------------------------------------------
void *KitAlloc(size_t size);        // null when out of memory
void *KitAllocUncleared(size_t size);   // the same, for a block the caller fills whole
void KitFree(void *block);          // null is ignored
size_t KitLiveAllocations(void);    // blocks not yet freed

//------------------------------------------------------------------------------------------
// Keyboard as the window sees it, for the input module's keyboard device
//------------------------------------------------------------------------------------------
void KitReadKeyboard(uint8_t state[256]);   // indexed by key code (input/input.h); 0x80 while down
