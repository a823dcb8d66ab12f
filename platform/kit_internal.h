/*******************************************************************************************
 *
 *  kit_internal.h - what the kit's own files share; nothing outside platform/ includes it
 *
 *  kit_core.cpp: faces, life, pump, clock, random, log, allocator, call log, keyboard.
 *  kit_draw.cpp and friends: back buffer, drawing, images, text.
 *  sound*.cpp: sound and music.
 *
 *******************************************************************************************/
#pragma once

#include <cstdint>
#include <string>

#include "platform/kit.h"

//------------------------------------------------------------------------------------------
// Back buffer (drawing side): KitScreenWidth x KitScreenHeight RGB565, row-major
//------------------------------------------------------------------------------------------
extern uint16_t kitBackBuffer[KitScreenWidth * KitScreenHeight];

int StartGraphics(void);        // StartKit: image and font tables ready: 0, or -1
int EndGraphics(void);          // EndKit: frees every image and font

//------------------------------------------------------------------------------------------
// Core side
//------------------------------------------------------------------------------------------
bool KitHeadlessFace(void);                 // the face StartKit chose
void KitRecordCall(const std::string &line);  // appends to the call log (kept with either face)
void *KitWindow(void);                      // the SDL_Window*, null when headless
