/*******************************************************************************************
 *
 *  capture.h - the flood fill and the area capture at a line closing
 *
 *  Depends on: the field grids, the boss (enemies[0]), the items and the score.
 *
 *  When a line of two or more cells reaches the border, everything not connected to the
 *  boss is claimed at once. The boss's side is found by a scan-line flood fill from the
 *  cell under its hitbox; a second fill from the first other empty cell only decides that
 *  something was enclosed. The fill's seed stack is a fixed array: seeds that find it full
 *  are dropped, and the cells only they would have reached are captured too.
 *
 *******************************************************************************************/
#pragma once

#include <array>
#include <cstdint>

#include "game/state.h"

//------------------------------------------------------------------------------------------
// The seed stack
//------------------------------------------------------------------------------------------
struct FillSeed {
    int32_t x;          // cell column
    int32_t y;          // cell row
    int8_t state;       // negative: free record; 0: pending
};

constexpr int8_t FillSeedFree = -1;
constexpr int8_t FillSeedPending = 0;

extern std::array<FillSeed, FillSeedCapacity> fillSeeds;

//------------------------------------------------------------------------------------------
// Operations
//------------------------------------------------------------------------------------------
int32_t FindFreeSeed(int32_t hint);     // hint + 1 when free, else the lowest free; -1 when full
void FloodFill(int32_t x, int32_t y, int32_t mark);  // marks the empty cells of scratchGrid it reaches
int32_t CaptureArea(void);              // 0: captured; -1: nothing enclosed, field unchanged
void ClaimCapturedArea(void);           // kills enemies and collects items under captured cells
void EraseTrail(void);                  // every trail cell becomes empty (a hit)
