/*******************************************************************************************
 *
 *  score_file.cpp - .\score.dat: the high score and the flag that the ending was seen
 *
 *  Eight bytes, two little-endian int32 words, no header. Read once after the kit starts,
 *  written once after the loop. Plain standard-library files: the score never comes from an
 *  archive.
 *
 *******************************************************************************************/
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

// Written to a temporary file and renamed over the old one, so a failed write (a full
// disk, a read-only folder) leaves the stored high score as it was.
void SaveScoreFile(void) {
    scoreFileBuffer = {highScore, gameCleared};
    unsigned char bytes[8];
    EncodeWord(scoreFileBuffer[0], bytes);
    EncodeWord(scoreFileBuffer[1], bytes + 4);

    std::FILE *scoreFile = std::fopen(ScoreFileTempPath, "wb");
    if (!scoreFile) return;
    bool written = std::fwrite(bytes, 4, 2, scoreFile) == 2;
    bool closed = std::fclose(scoreFile) == 0;
    if (written && closed && std::rename(ScoreFileTempPath, ScoreFilePath) == 0) return;
    std::remove(ScoreFileTempPath);
}
