/*******************************************************************************************
 *
 *  score.h - the score file, the side panel and the clear bonus
 *
 *  .\score.dat holds exactly 8 bytes: highScore and gameCleared as little-endian int32.
 *
 *  score and highScore are int32 variables holding the bit pattern of an unsigned 32-bit
 *  count: points are added modulo 2^32, the panel shows them unsigned, the result screen
 *  signed.
 *
 *******************************************************************************************/
#pragma once

#include <cstdint>

//------------------------------------------------------------------------------------------
// Score file (score_file.cpp)
//------------------------------------------------------------------------------------------
void LoadScoreFile(void);       // both words, or nothing from a short or missing file
bool SaveScoreFile(void);       // both words; false when score.dat could not be written

//------------------------------------------------------------------------------------------
// Score, side panel and clear bonus (score.cpp)
//------------------------------------------------------------------------------------------
void AddScore(uint32_t points);     // score + points, modulo 2^32
int32_t ComputePerMille(void);      // claimed interior in per mille from capturedCount
void DrawSidePanel(void);           // raises highScore, sets perMille, draws the panel
void DrawPaddedNumber(int32_t x, int32_t y, uint32_t value,
                      int32_t digits);  // zero-padded, digits above the last `digits` dropped
int32_t ComputeClearBonus(void);    // bonus for the current perMille (800 and above)
