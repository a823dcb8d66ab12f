/*******************************************************************************************
 *
 *  startup.h - entry point, start-up, main loop and exit; the images held for the whole run
 *
 *  WinMain is GameStartUp, then GameRunPass while GameLoopShouldRun, then GameShutDown.
 *  Tests drive the same pieces one pass at a time through the headless kit.
 *
 *******************************************************************************************/
#pragma once

#include <array>
#include <cstdint>

//------------------------------------------------------------------------------------------
// Image and font handles loaded at start-up (-1 when a load failed; never tested)
//------------------------------------------------------------------------------------------
extern std::array<int32_t, 6> commonImages;     // portraits, message window, player, continue overlay and box, item icon
extern std::array<int32_t, 3> itemImages;       // collected item of type 1..3
extern std::array<int32_t, 15> hudImages;       // digits 0..9, point, per cent, seconds, life star, speed star
extern std::array<int32_t, 6> panelLabelImages; // high score, score, lives, speed, percentage, time
extern std::array<int32_t, 4> enemyImages;      // enemy kinds 0..3
extern std::array<int32_t, 11> bulletImages;    // bullet kinds 0..3 and 8..10; 4..7 stay 0
extern std::array<int32_t, 6> bulletTiles4;     // kind 4: 6 tiles of 16 x 16
extern std::array<int32_t, 6> bulletTiles5;     // kind 5: 6 tiles of 9 x 16
extern std::array<int32_t, 6> bulletTiles6;     // kind 6: 6 tiles of 30 x 30
extern std::array<int32_t, 3> bulletTiles7;     // kind 7: 3 tiles of 16 x 18
extern int32_t uncapturedPicture;               // stage picture under unclaimed cells
extern int32_t capturedPicture;                 // stage picture under claimed cells
extern int32_t bossImage;
extern int32_t yesNoImage;                      // continue screen's yes and no cells
extern int32_t gameFont;                        // the 18-pixel font of dialogue and ending rows

extern const char windowTitle[];                // Shift-JIS

//------------------------------------------------------------------------------------------
// Entry point and its pieces
//------------------------------------------------------------------------------------------
int WinMain(void *module, void *previous, char *commandLine, int showFlag);  // -1, or 0 after the loop

int GameStartUp(void);          // kit set-up, score file, images, font, first scene: 0, or -1
bool GameLoopShouldRun(void);   // the loop test: window alive, no quit, no Escape
void GameRunPass(void);         // one frame: scene, present, pacing wait
void GameShutDown(void);        // score file, ending text, kit end
void RunSceneFrame(uint32_t now);   // the current scene's frame routine; now: the pass's clock
int32_t FrameWaitMs(uint32_t start, uint32_t now);  // what a pass started at start waits at now
