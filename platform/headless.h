/*******************************************************************************************
 *
 *  headless.h - the kit's headless face, for tests and tools
 *
 *  Selected before StartKit. No window and no audio device; the clock moves only when a
 *  test sets it or the kit waits; the random source is seeded or scripted; the keyboard is
 *  a 256-byte key state the test writes. Everything else (drawing, images, fonts, files,
 *  the game) runs the same code as the real face. The back buffer, readable with either
 *  face, can be saved as PNG.
 *
 *  What a run keeps: settings made before StartKit (clock, seed, script, keys) hold for the
 *  next start. StartKit empties the call log and the random mismatches and zeroes the waited
 *  total; EndKit sets the clock and the seed back to 0 and drops the script and the keys,
 *  so every test starts from the same state.
 *
 *******************************************************************************************/
#pragma once

#include <cstdint>
#include <string>
#include <vector>

//------------------------------------------------------------------------------------------
// Face selection
//------------------------------------------------------------------------------------------
void KitUseHeadless(bool headless);     // before StartKit; true also for every later start
bool KitIsHeadless(void);

//------------------------------------------------------------------------------------------
// Clock: only the test and WaitMilliseconds move it
//------------------------------------------------------------------------------------------
void HeadlessSetClock(uint32_t ms);
void HeadlessAdvanceClock(uint32_t ms);
uint32_t HeadlessTotalWaited(void);     // milliseconds WaitMilliseconds has waited since StartKit

//------------------------------------------------------------------------------------------
// Random source: RandomUpTo uses MT19937 with the seed, unless a script is queued. A
// scripted draw checks the n it is asked for; a mismatch is recorded, not fatal.
//------------------------------------------------------------------------------------------
struct ScriptedRandom {
    int expectedN;      // the n RandomUpTo must be asked for; -1 accepts any
    int value;          // what it returns
};
void HeadlessSeedRandom(uint32_t seed);
void HeadlessScriptRandom(const std::vector<ScriptedRandom> &draws);  // appended to the queue
size_t HeadlessScriptedLeft(void);
std::vector<std::string> HeadlessRandomMismatches(void);  // "asked N, expected M"; cleared by reading

//------------------------------------------------------------------------------------------
// Input: the headless keyboard and window
//------------------------------------------------------------------------------------------
void HeadlessSetKey(int keyCode, bool down);    // key codes as in input/input.h (0x01 Escape ...)
void HeadlessReleaseAllKeys(void);
void HeadlessSetPad(uint32_t padWord);          // presses the keys that give this pad word
void HeadlessCloseWindow(void);                 // the next pump pass sees the window gone (either face)
void HeadlessSetWindowActive(bool active);

//------------------------------------------------------------------------------------------
// Window title, with either face
//------------------------------------------------------------------------------------------
std::string KitWindowTitle(void);               // UTF-8: the real window's, else the converted setting

//------------------------------------------------------------------------------------------
// Failure injection
//------------------------------------------------------------------------------------------
void HeadlessFailNextStart(void);               // the next StartKit returns -1

//------------------------------------------------------------------------------------------
// Call log: one line per notable kit call, e.g. "LoadImageFile .\res\title.png -> 7",
// "DeleteImage 7", "DrawText 129,667 <utf-8 text>", "PlayEffectFile .\res\select.mp3 1",
// "PlayMusicFile .\res\main.mp3 3", "StopEffectFile", "OpenFile .\res\text.txt -> ok".
//------------------------------------------------------------------------------------------
const std::vector<std::string> &KitCallLog(void);
void KitClearCallLog(void);

//------------------------------------------------------------------------------------------
// Back buffer, with either face
//------------------------------------------------------------------------------------------
const uint16_t *KitBackBuffer(void);            // 1024 x 768 RGB565, row-major
uint16_t KitReadPixel(int x, int y);            // 0 outside the buffer
int KitSaveBackBufferPng(const char *path);     // 0, or -1
uint32_t KitBackBufferChecksum(void);           // FNV-1a of the pixels
