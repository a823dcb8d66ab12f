/*******************************************************************************************
 *
 *  play.h - the play frame and the stage timers
 *
 *  Depends on: the field, the player, items, enemies, bullets, the side panel, sound, the
 *  pad word.
 *
 *  One frame, in a fixed order others rely on: music; the 1000 ms stage clock and the
 *  200 ms tick; hurry levels; the respawn point; the draws (frame, dirty cells, items,
 *  player, enemies, bullets, panel); the clear test; the updates (player, enemies, bullets,
 *  item expiry). A capture made by this frame's player update is seen by the next frame's
 *  panel, so a clear is found one frame after the line that reached it.
 *
 *******************************************************************************************/
#pragma once

#include <cstdint>

// One frame of ScenePlay at now, the clock value the main loop read at the start of the pass;
// the frame's own timers never read the clock again.
void RunPlayFrame(uint32_t now);
