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
 *    - A failed load names its file as a user types it ("res/x.png"). The first failure
 *      under a folder in a run first says what is wrong with that folder's resources, when
 *      something is: neither archive nor folder there, or an archive the file layer refuses.
 *
 *******************************************************************************************/
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <unordered_set>

#include <fcntl.h>
#include <unistd.h>

#include "platform/kit_host.h"
#include "platform/kit_internal.h"
#include "resfile/archive.h"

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

//------------------------------------------------------------------------------------------
// Failed loads
//------------------------------------------------------------------------------------------
std::set<std::string> diagnosedFolders;  // folders whose resources were looked at this run

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// The first folder of a path in its own bytes; empty for a path from the root, a file in the
// current folder, or a path that climbs out of it. A Shift-JIS trail byte is no separator.
std::string FirstFolder(const char *path) {
    const char *p = path;
    while (p[0] == '.' && IsSeparator(p[1])) p += 2;
    std::string folder;
    for (; *p != '\0'; ++p) {
        if (IsSeparator(*p)) return folder == ".." ? std::string() : folder;
        folder += *p;
        if (IsShiftJisLead(static_cast<unsigned char>(*p)) && p[1] != '\0') folder += *++p;
    }
    return std::string();
}

// The path as a user of this system would type it: '/' between names, no leading "./".
// In UTF-8 a '\' byte is always the character itself, never part of another.
std::string ShownPath(const char *path) {
    std::string shown = KitShiftJisToUtf8(path);
    for (char &c : shown)
        if (c == '\\') c = '/';
    while (shown.rfind("./", 0) == 0) shown.erase(0, 2);
    return shown;
}

// Once per folder and run, before the line of its first failed load: the folder's archive
// is refused, or neither it nor the folder is there. An archive that opens, or a folder
// alone, gets nothing: the load's own line says all that is known.
void TellWhatIsWrongWith(const std::string &folder) {
    if (folder.empty() || !diagnosedFolders.insert(folder).second) return;
    const std::string archive = folder + "." + CurrentArchiveExtension();
    const std::string shownFolder = KitShiftJisToUtf8(folder.c_str());
    const std::string shownArchive = KitShiftJisToUtf8(archive.c_str());
    std::error_code error;
    const bool hasArchive = std::filesystem::exists(archive, error);
    const bool hasFolder = std::filesystem::is_directory(folder, error);
    if (!hasArchive && !hasFolder) {
        const std::string here = std::filesystem::current_path(error).string();
        const std::string text = "no " + shownArchive + " and no " + shownFolder + "/ folder in " +
                                 here + ", so no picture, sound or text can load; scripts/play in "
                                 "the source tree packs the sample resources into run/res.dat "
                                 "and plays from run/";
        TellPlayer(text.c_str());
        return;
    }
    const char *refusal = hasArchive ? ArchiveRefusal(archive.c_str()) : nullptr;
    if (refusal == nullptr) return;
    // The play command packs the archive again only when it is older than its tools.
    std::string text = shownArchive + " is damaged: " + refusal;
    if (hasFolder) text += "; the " + shownFolder + "/ folder is read instead";
    text += "; delete " + shownArchive +
            " and run scripts/play in the source tree to pack it again";
    TellPlayer(text.c_str());
}

}  // namespace

//------------------------------------------------------------------------------------------
// Life, from the core
//------------------------------------------------------------------------------------------
void KitLogStart(const std::string &directory) {
    diagnosedFolders.clear();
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
    KitLockGuard lock;
    if (path == nullptr) path = "";
    TellWhatIsWrongWith(FirstFolder(path));
    std::fprintf(stderr, "quorlin: could not load the %s %s\n", kind, ShownPath(path).c_str());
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
