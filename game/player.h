/*******************************************************************************************
 *
 *  player.h - the player: walking the border, cutting lines, closing them, being hit
 *
 *  Depends on: the field (grids, cell queries, redraw marks), the capture (CaptureArea,
 *  ClaimCapturedArea, EraseTrail), sound effects, the kit's DrawImagePart.
 *
 *  The player's state is in the shared variables of state.h (playerX, playerY, playerMode,
 *  playerFacing, walkCounter, the pending move, the respawn point). A frame runs a number of
 *  sub-steps by heroine and speed level; each sub-step either makes one decision
 *  (StepPlayer) or walks one pixel of the pending 2-pixel move.
 *
 *******************************************************************************************/
#pragma once

#include <cstdint>

#include "input/input.h"

//------------------------------------------------------------------------------------------
// Modes and directions
//------------------------------------------------------------------------------------------
enum PlayerMode : int32_t {
    PlayerModeOnBorder = 0,     // walking the border; safe unless hurryLevel is HurryLevelTimeUp
    PlayerModeCutHeld = 1,      // on the border with button 1 held: a step into the field cuts
    PlayerModeDrawing = 2,      // drawing a line; can be hit
    PlayerModeHit = 3,          // hit this frame; HandlePlayerHit is pending
};

// The code of a move, also stored as the value of the trail cell entered by it.
enum Direction : int32_t {
    DirectionUp = 3,            // y - 1 per pixel
    DirectionDown = 4,          // y + 1
    DirectionLeft = 5,          // x - 1
    DirectionRight = 6,         // x + 1
};

//------------------------------------------------------------------------------------------
// Variables of the player alone
//------------------------------------------------------------------------------------------
extern int32_t trailLength;     // trail cells of the line being drawn
extern int32_t borderStep;      // 2: pixels of one step along the border
extern int32_t drawStep;        // 2: pixels of one drawing step

constexpr int32_t PlayerMoveLength = 2;     // every pending move, whatever the steps hold

//------------------------------------------------------------------------------------------
// Operations
//------------------------------------------------------------------------------------------
int32_t PlayerSubSteps(void);   // sub-steps of this frame, by heroine, mode and speed level
void UpdatePlayer(PadWord pad); // once per play frame, with the frame's pad word
int32_t StepPlayer(PadWord pad);    // one decision; only in ScenePlay; result unused (0)
void DrawPlayer(void);          // the sprite, by facing and walk animation
void PlacePlayerAtStart(void);  // middle of the bottom border, on the border, no hurry
void HandlePlayerHit(void);     // back to the respawn point, trail erased, one life less
