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
#include <cstdio>
#include <cstring>

#include "game/score.h"
#include "game/state.h"

namespace {

constexpr const char *ScoreFilePath = "score.dat";
constexpr const char *ScoreFileTempPath = "score.dat.tmp";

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
                 std::strerror(error));
    return false;
}

// The new words to a fresh temporary file, on the disk before it is renamed over score.dat:
// a power cut then leaves the old file or the new one, never an empty one. -1 when the
// temporary file cannot be made, else the errno of the failed step (0 for success).
int ReplaceScoreFile(const unsigned char *bytes, const struct stat *old) {
    int fd = open(ScoreFileTempPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd < 0) return -1;
    int error = 0;
    if (WriteAt(fd, bytes, 8, 0) != 8) error = errno;
    else if (old != nullptr && fchmod(fd, old->st_mode & 07777) != 0) error = errno;
    else if (fsync(fd) != 0) error = errno;
    if (close(fd) != 0 && error == 0) error = errno;
    if (error == 0 && std::rename(ScoreFileTempPath, ScoreFilePath) != 0) error = errno;
    if (error != 0) {
        unlink(ScoreFileTempPath);
        return error;
    }
    // The rename itself reaches the disk with the folder.
    int folder = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        fsync(folder);
        close(folder);
    }
    return 0;
}

// Where no temporary file can be made (a read-only folder holding a writable score.dat):
// the words written over the old ones without emptying the file first, and the old bytes put
// back when the write stops short, so a full disk keeps the old score whole.
int WriteScoreFileInPlace(const unsigned char *bytes, bool exists) {
    int fd = open(ScoreFilePath, O_RDWR | O_CLOEXEC | O_NONBLOCK | (exists ? 0 : O_CREAT | O_EXCL), 0666);
    if (fd < 0) return errno;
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
        // Only the bytes just written are put back: that never reaches past where the write did.
        // Nothing more can be done when this fails too.
        WriteAt(fd, old, std::min(written, static_cast<size_t>(kept)), 0);
        if (static_cast<size_t>(kept) < written && ftruncate(fd, kept) != 0) {
            // the old bytes are back in front; only the new tail could not be cut off
        }
    } else if (ftruncate(fd, 8) != 0 || fsync(fd) != 0) {
        error = errno;
    }
    if (close(fd) != 0 && error == 0) error = errno;
    if (error != 0 && !exists) unlink(ScoreFilePath);
    return error;
}

}  // namespace

void LoadScoreFile(void) {
    std::FILE *scoreFile = std::fopen(ScoreFilePath, "rb");
    if (!scoreFile) return;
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
// made (read-only) may still hold a writable score.dat: that is then written in place. A
// score.dat that cannot be written is never replaced: it keeps its content and its mode.
// A save that fails says so on standard error: the player would otherwise learn of the lost
// score only on the next run.
bool SaveScoreFile(void) {
    scoreFileBuffer = {highScore, gameCleared};
    unsigned char bytes[8];
    EncodeWord(scoreFileBuffer[0], bytes);
    EncodeWord(scoreFileBuffer[1], bytes + 4);

    struct stat old;
    const bool exists = stat(ScoreFilePath, &old) == 0;
    if (exists) {
        // Non-blocking, so that a FIFO of that name answers at once.
        int probe = open(ScoreFilePath, O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (probe < 0) return SaveFailed(errno);
        close(probe);
    }
    int error = ReplaceScoreFile(bytes, exists ? &old : nullptr);
    if (error < 0) error = WriteScoreFileInPlace(bytes, exists);
    return error == 0 || SaveFailed(error);
}
