/*******************************************************************************************
 *
 *  score.h - the score file, the side panel and the clear bonus
 *
 *  .\score.dat holds exactly 8 bytes: highScore and gameCleared as little-endian int32.
 *
 *******************************************************************************************/
#pragma once

#include <cstdint>

void LoadScoreFile(void);       // both words, or nothing from a short or missing file
void SaveScoreFile(void);       // both words; the old file survives a failed write
