/*******************************************************************************************
 *
 *  kit_internal.h - what the kit's own files share; nothing outside platform/ includes it
 *
 *  kit_core.cpp: lock, set-up, life, pump, clock, random, host flags, call log, keyboard.
 *  face_sdl.cpp, face_headless.cpp: the two faces. kit_log.cpp: log, fatal path, allocator.
 *  sjis.cpp: Shift-JIS to UTF-8.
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
int EndKitSystems(void);                    // EndKit's body, also run by the fatal path: 0
std::string KitShiftJisToUtf8(const char *text);  // code page 932 to UTF-8; bad bytes become '?'

//------------------------------------------------------------------------------------------
// Core state the two faces write (kit_core.cpp owns it; every access is under the API lock)
//------------------------------------------------------------------------------------------
extern uint8_t kitKeyState[256];            // by key code, 0x80 while down
extern bool kitWindowClosed;                // the window was closed; ProcessMessage says -1 from now on
void KitWindowActivation(bool active);      // focus change: flag, RegainInputDevices, SyncPadEffects

//------------------------------------------------------------------------------------------
// Real face (face_sdl.cpp): SDL2 window, renderer and streaming RGB565 texture
//------------------------------------------------------------------------------------------
int SdlFaceStart(const char *titleUtf8);    // SDL, window, renderer, texture: 0, or -1, SDL shut again
void SdlFaceEnd(void);                      // texture, renderer and window down
void SdlFaceQuit(void);                     // SDL_Quit, the last step of EndKit
void SdlFacePumpEvents(void);               // main thread only: window events, then the key state
int SdlFacePresent(void);                   // kitBackBuffer to the window: 0, or -1
void SdlFacePostQuit(void);                 // queues a quit event, as a window manager's close
void SdlFaceSetTitle(const char *titleUtf8);
std::string SdlFaceTitle(void);             // the title the window shows, UTF-8
void *SdlFaceWindow(void);                  // the SDL_Window*, null when down
uint32_t SdlFaceTicks(void);                // SDL_GetTicks
void SdlFaceDelay(uint32_t ms);             // SDL_Delay

//------------------------------------------------------------------------------------------
// Headless face (face_headless.cpp): its clock, scripted random draws and window events
//------------------------------------------------------------------------------------------
void HeadlessFaceStart(void);               // StartKit: resets the waited total and the mismatches
void HeadlessFaceEnd(void);                 // EndKit: clock 0, seed 0, script and keys cleared
bool HeadlessTakeFailStart(void);           // true once after HeadlessFailNextStart
uint32_t HeadlessSeed(void);                // the seed StartKit uses
uint32_t HeadlessClock(void);
void HeadlessWait(uint32_t ms);             // WaitMilliseconds: the clock moves, nothing sleeps
bool HeadlessTakeScripted(int n, int *value);  // a queued draw for RandomUpTo(n), if any
void HeadlessFacePumpEvents(void);          // a pending close becomes kitWindowClosed

//------------------------------------------------------------------------------------------
// Log and allocator life (kit_log.cpp)
//------------------------------------------------------------------------------------------
void KitLogStart(const std::string &directory);  // StartKit: Log.txt there, emptied by its first line
void KitLogEnd(void);                       // EndKit: file closed, indentation back to 0
void KitLogSetEnabled(bool enabled);        // SetLogFileOutput
void KitFreeAllAllocations(void);           // EndKit: frees every block still tracked

// Libraries under SDL (sound servers, ALSA, the display clients) print their own complaints
// on standard error while SDL tries them one by one; they mean nothing to a player, and the
// kit says in its own words what failed. Hush sends file 2 to /dev/null and returns what
// Unhush needs to put it back (-1: nothing was changed).
int HushStandardError(void);
void UnhushStandardError(int saved);
