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

#include <array>
#include <cstdio>
#include <string>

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

// Writes the two words and closes the file; true when every step succeeded.
bool FinishScoreFile(std::FILE *file, const unsigned char *bytes, const struct stat *keepMode) {
    bool written = std::fwrite(bytes, 4, 2, file) == 2;
    if (keepMode != nullptr) written = fchmod(fileno(file), keepMode->st_mode & 07777) == 0 && written;
    return std::fclose(file) == 0 && written;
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
        if (probe < 0) return false;
        close(probe);
    }
    std::FILE *temp = std::fopen(ScoreFileTempPath, "wb");
    if (!temp) {
        std::FILE *direct = std::fopen(ScoreFilePath, "wb");
        return direct != nullptr && FinishScoreFile(direct, bytes, nullptr);
    }
    if (FinishScoreFile(temp, bytes, exists ? &old : nullptr) && std::rename(ScoreFileTempPath, ScoreFilePath) == 0)
        return true;
    std::remove(ScoreFileTempPath);
    return false;
}
