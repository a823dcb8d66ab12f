/*******************************************************************************************
 *
 *  kit_log.cpp - the kit log, words for the player, the fatal path and the tracked allocator
 *
 *  Depends on: kit_core.cpp (the lock, the clock, EndKitSystems).
 *
 *  Notes:
 *    - Log.txt lives in the directory StartKit found current; the first line of a run
 *      empties it. Each line starts with the milliseconds since StartKit and ": ", then one
 *      tab per IndentLog level. A text may end mid-line; the next one continues that line.
 *    - The allocator remembers every block, so EndKit can free what the input module and
 *      the file layer left, and a pointer it does not know is ignored rather than freed.
 *    - What the player must know (no window, no sound, a resource that would not load) goes
 *      to standard error whether or not the log is on: the game turns the log off.
 *
 *******************************************************************************************/
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unordered_set>

#include <fcntl.h>
#include <unistd.h>

#include "platform/kit_host.h"
#include "platform/kit_internal.h"

namespace {

//------------------------------------------------------------------------------------------
// Log state
//------------------------------------------------------------------------------------------
bool logEnabled = true;         // SetLogFileOutput
std::string logDirectory;       // the start directory; empty before StartKit: the current one
std::FILE *logFile;             // open from the first line of a run to EndKit
bool logEmptyFirst = true;      // the next open starts the file afresh
bool logAtLineStart = true;     // the next byte begins a line: stamp and indentation first
int logIndent;                  // IndentLog level
uint32_t logStartClock;         // the stamp counts from here

std::FILE *OpenLog() {
    if (logFile != nullptr) return logFile;
    const std::string path = logDirectory.empty() ? "Log.txt" : logDirectory + "/Log.txt";
    logFile = std::fopen(path.c_str(), logEmptyFirst ? "wb" : "ab");
    if (logFile != nullptr) logEmptyFirst = false;
    return logFile;
}

int WriteLogText(const char *text) {
    if (!logEnabled || text == nullptr || *text == '\0') return 0;
    std::FILE *file = OpenLog();
    if (file == nullptr) return -1;
    for (const char *p = text; *p != '\0'; ++p) {
        if (logAtLineStart) {
            std::fprintf(file, "%u: ", static_cast<unsigned>(ReadMillisecondClock() - logStartClock));
            for (int i = 0; i < logIndent; ++i) std::fputc('\t', file);
            logAtLineStart = false;
        }
        if (*p == '\n') {
            std::fputs("\r\n", file);
            logAtLineStart = true;
        } else {
            std::fputc(*p, file);
        }
    }
    std::fflush(file);
    return 0;
}

//------------------------------------------------------------------------------------------
// Allocator state
//------------------------------------------------------------------------------------------
std::unordered_set<void *> liveBlocks;

}  // namespace

//------------------------------------------------------------------------------------------
// Life, from the core
//------------------------------------------------------------------------------------------
void KitLogStart(const std::string &directory) {
    if (logFile != nullptr) std::fclose(logFile);
    logFile = nullptr;
    logDirectory = directory;
    logEmptyFirst = true;
    logAtLineStart = true;
    logIndent = 0;
    logStartClock = ReadMillisecondClock();
}

void KitLogEnd(void) {
    if (logFile != nullptr) std::fclose(logFile);
    logFile = nullptr;
    logDirectory.clear();
    logAtLineStart = true;
    logIndent = 0;
}

void KitLogSetEnabled(bool enabled) { logEnabled = enabled; }

void KitFreeAllAllocations(void) {
    for (void *block : liveBlocks) std::free(block);
    liveBlocks.clear();
}

//------------------------------------------------------------------------------------------
// Log entries
//------------------------------------------------------------------------------------------
int WriteLog(const char *text) {
    KitLockGuard lock;
    return WriteLogText(text);
}

int WriteLogFormatted(const char *format, ...) {
    KitLockGuard lock;
    if (!logEnabled || format == nullptr) return 0;
    va_list args;
    va_start(args, format);
    va_list again;
    va_copy(again, args);
    const int length = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    std::string text(length > 0 ? static_cast<size_t>(length) : 0u, '\0');
    if (length > 0) std::vsnprintf(text.data(), text.size() + 1, format, again);
    va_end(again);
    return WriteLogText(text.c_str());
}

int IndentLog(void) {
    KitLockGuard lock;
    ++logIndent;
    return 0;
}

int OutdentLog(void) {
    KitLockGuard lock;
    if (logIndent > 0) --logIndent;
    return 0;
}

//------------------------------------------------------------------------------------------
// Fatal path
//------------------------------------------------------------------------------------------
void AbortWithLog(const char *text) {
    EnterKitLock();  // held to the end: nothing else runs a kit call while the process goes
    WriteLogText(text);
    WriteLogText("\n");
    EndKitSystems();
    std::exit(-1);
}

//------------------------------------------------------------------------------------------
// Words for the player
//------------------------------------------------------------------------------------------
void TellPlayer(const char *text) { std::fprintf(stderr, "quorlin: %s\n", text); }

void ReportFailedLoad(const char *kind, const char *path) {
    const std::string name = KitShiftJisToUtf8(path != nullptr ? path : "");
    std::fprintf(stderr, "quorlin: could not load the %s %s\n", kind, name.c_str());
}

int HushStandardError(void) {
    std::fflush(stderr);
    const int saved = dup(STDERR_FILENO);
    if (saved < 0) return -1;
    const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (null < 0 || dup2(null, STDERR_FILENO) < 0) {
        if (null >= 0) close(null);
        close(saved);
        return -1;
    }
    close(null);
    return saved;
}

void UnhushStandardError(int saved) {
    if (saved < 0) return;
    std::fflush(stderr);
    dup2(saved, STDERR_FILENO);
    close(saved);
}

//------------------------------------------------------------------------------------------
// Tracked allocator
//------------------------------------------------------------------------------------------
namespace {

void *TrackBlock(void *block) {
    if (block == nullptr) return nullptr;
    try {
        liveBlocks.insert(block);
    } catch (...) {
        std::free(block);
        return nullptr;
    }
    return block;
}

}  // namespace

void *KitAlloc(size_t size) {
    KitLockGuard lock;
    return TrackBlock(std::calloc(1, size != 0 ? size : 1));
}

void *KitAllocUncleared(size_t size) {
    KitLockGuard lock;
    return TrackBlock(std::malloc(size != 0 ? size : 1));
}

void KitFree(void *block) {
    KitLockGuard lock;
    if (block != nullptr && liveBlocks.erase(block) != 0) std::free(block);
}

size_t KitLiveAllocations(void) {
    KitLockGuard lock;
    return liveBlocks.size();
}
