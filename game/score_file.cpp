/*******************************************************************************************
 *
 *  score_file.cpp - .\score.dat: the high score and the flag that the ending was seen
 *
 *  Eight bytes, two little-endian int32 words, no header. Read once after the kit starts,
 *  written once after the loop. Plain standard-library files: the score never comes from an
 *  archive.
 *
 *******************************************************************************************/
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>

#include "game/score.h"
#include "game/state.h"

namespace {

constexpr const char *ScoreFilePath = "score.dat";
constexpr const char *TempSuffix = ".tmp";
constexpr int LinkHopsMax = 40;             // as many as the system follows
constexpr int NotARegularFile = -2;         // a save's error besides errno values

std::array<int32_t, 2> scoreFileBuffer = {};

void EncodeWord(int32_t value, unsigned char *out) {
    uint32_t v = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; i++) out[i] = static_cast<unsigned char>(v >> (8 * i));
}

int32_t DecodeWord(const unsigned char *in) {
    uint32_t v = 0;
    for (int i = 0; i < 4; i++) v |= static_cast<uint32_t>(in[i]) << (8 * i);
    return static_cast<int32_t>(v);
}

// The whole buffer at `at`, retried over short writes; the count written before a failure,
// with errno saying why.
size_t WriteAt(int fd, const unsigned char *bytes, size_t size, off_t at) {
    size_t done = 0;
    while (done < size) {
        ssize_t n = pwrite(fd, bytes + done, size - done, at + static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) continue;
        if (n == 0) errno = ENOSPC;
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    return done;
}

// Tells the player that the high score was not kept, with the reason; false for the caller.
bool SaveFailed(int error) {
    std::fprintf(stderr, "quorlin: could not save the high score to %s: %s\n", ScoreFilePath,
                 error == NotARegularFile ? "it is not a regular file" : std::strerror(error));
    return false;
}

// The file score.dat stands for. A player may keep the score elsewhere and link score.dat
// to it: the save then replaces that file, beside it, and the link stays. A relative link
// counts from its own folder. False with errno set when the chain is too long or a path
// would not fit; a name that is not a link (or cannot be read as one) ends the chain.
bool ResolveScoreFile(char (&path)[PATH_MAX]) {
    std::strcpy(path, ScoreFilePath);
    for (int hop = 0; hop < LinkHopsMax; ++hop) {
        char link[PATH_MAX];
        const ssize_t n = readlink(path, link, sizeof link);
        if (n < 0) return true;
        const char *slash = link[0] == '/' ? nullptr : std::strrchr(path, '/');
        const size_t folder = slash != nullptr ? size_t(slash - path) + 1 : 0;
        if (size_t(n) >= sizeof link || folder + size_t(n) >= sizeof path) {
            errno = ENAMETOOLONG;
            return false;
        }
        std::memcpy(path + folder, link, size_t(n));
        path[folder + size_t(n)] = 0;
    }
    errno = ELOOP;
    return false;
}

// Flushes the folder holding path, so that a rename in it reaches the disk.
void SyncFolderOf(const char *path) {
    char folder[PATH_MAX];
    const char *slash = std::strrchr(path, '/');
    if (slash == nullptr) std::strcpy(folder, ".");
    else if (slash == path) std::strcpy(folder, "/");
    else std::snprintf(folder, sizeof folder, "%.*s", int(slash - path), path);
    int fd = open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        fsync(fd);
        close(fd);
    }
}

// The new words to a fresh temporary file, on the disk before it is renamed over the score
// file: a power cut then leaves the old file or the new one, never an empty one. -1 when the
// temporary file cannot be made (a name that is taken by anything but a regular file counts
// as that: a pipe there would hold the save), else the errno of the failed step (0 for success).
int ReplaceScoreFile(const char *path, const char *temp, const unsigned char *bytes, const struct stat *old) {
    int fd = open(temp, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0666);
    if (fd < 0) return -1;
    struct stat made;
    if (fstat(fd, &made) != 0 || !S_ISREG(made.st_mode)) {
        close(fd);
        return -1;
    }
    int error = 0;
    if (WriteAt(fd, bytes, 8, 0) != 8) error = errno;
    else if (old != nullptr && fchmod(fd, old->st_mode & 07777) != 0) error = errno;
    else if (fsync(fd) != 0) error = errno;
    if (close(fd) != 0 && error == 0) error = errno;
    if (error == 0 && std::rename(temp, path) != 0) error = errno;
    if (error != 0) {
        unlink(temp);
        return error;
    }
    SyncFolderOf(path);
    return 0;
}

// Puts back the old bytes a failed write replaced (never further than the write reached, so
// a full disk can take them) and cuts off what it added past the old end. True when that
// worked; when it did not there is nothing left to try.
bool RestoreOldBytes(int fd, const unsigned char *old, size_t kept, size_t written) {
    const size_t back = std::min(written, kept);
    if (WriteAt(fd, old, back, 0) != back) return false;
    return kept >= written || ftruncate(fd, static_cast<off_t>(kept)) == 0;
}

// Where no temporary file can be made (a read-only folder holding a writable score file):
// the words written over the old ones without emptying the file first, and the old bytes put
// back when the write stops short, so a full disk keeps the old score whole.
int WriteScoreFileInPlace(const char *path, const unsigned char *bytes, bool exists) {
    int fd = open(path, O_RDWR | O_CLOEXEC | O_NONBLOCK | (exists ? 0 : O_CREAT | O_EXCL), 0666);
    if (fd < 0) return errno;
    struct stat info;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        return NotARegularFile;
    }
    unsigned char old[8];
    ssize_t kept = exists ? pread(fd, old, sizeof old, 0) : 0;
    if (kept < 0) {
        int error = errno;
        close(fd);
        return error;
    }
    int error = 0;
    const size_t written = WriteAt(fd, bytes, 8, 0);
    if (written != 8) {
        error = errno;
        // The save is told as failed whether or not the old bytes went back.
        RestoreOldBytes(fd, old, static_cast<size_t>(kept), written);
    } else if (ftruncate(fd, 8) != 0 || fsync(fd) != 0) {
        error = errno;
    }
    if (close(fd) != 0 && error == 0) error = errno;
    if (error != 0 && !exists) unlink(path);
    return error;
}

}  // namespace

// Anything but a regular file (a pipe would hold the start of the game) counts as no score.
void LoadScoreFile(void) {
    int fd = open(ScoreFilePath, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return;
    struct stat info;
    std::FILE *scoreFile = fstat(fd, &info) == 0 && S_ISREG(info.st_mode) ? fdopen(fd, "rb") : nullptr;
    if (!scoreFile) {
        close(fd);
        return;
    }
    unsigned char bytes[8];
    if (std::fread(bytes, 4, 2, scoreFile) == 2) {
        scoreFileBuffer = {DecodeWord(bytes), DecodeWord(bytes + 4)};
        highScore = scoreFileBuffer[0];
        gameCleared = scoreFileBuffer[1];
    }
    std::fclose(scoreFile);
}

// Written to a temporary file and renamed over the old one, so a failed write (a full disk)
// leaves the stored high score as it was. A run folder where the temporary file cannot be
// made (read-only) may still hold a writable score file: that is then written in place. A
// score file that cannot be written, or is not a regular file, is never replaced: it keeps
// its content and its mode. A linked score.dat is saved through to the file it names.
// A save that fails says so on standard error: the player would otherwise learn of the lost
// score only on the next run.
bool SaveScoreFile(void) {
    scoreFileBuffer = {highScore, gameCleared};
    unsigned char bytes[8];
    EncodeWord(scoreFileBuffer[0], bytes);
    EncodeWord(scoreFileBuffer[1], bytes + 4);

    char path[PATH_MAX], temp[PATH_MAX + 4];
    if (!ResolveScoreFile(path)) return SaveFailed(errno);
    std::snprintf(temp, sizeof temp, "%s%s", path, TempSuffix);
    struct stat old;
    const bool exists = stat(path, &old) == 0;
    if (exists) {
        if (!S_ISREG(old.st_mode)) return SaveFailed(NotARegularFile);
        int probe = open(path, O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (probe < 0) return SaveFailed(errno);
        close(probe);
    }
    int error = ReplaceScoreFile(path, temp, bytes, exists ? &old : nullptr);
    if (error < 0) error = WriteScoreFileInPlace(path, bytes, exists);
    return error == 0 || SaveFailed(error);
}
