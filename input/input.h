/*******************************************************************************************
 *
 *  input.h - the input module: pad word, key test, and the hooks the kit calls
 *
 *  The game reads every control through ReadPadBits(InputKeyboardPad1) and quits through
 *  IsKeyPressed(KeyCodeEscape). The kit starts and ends the module and drives its refresh
 *  from the message pump and the window's activation changes.
 *
 *******************************************************************************************/
#pragma once

#include <cstdint>

//------------------------------------------------------------------------------------------
// Pad word bits
//------------------------------------------------------------------------------------------
using PadWord = uint32_t;
constexpr PadWord PadDown = 0x1;
constexpr PadWord PadLeft = 0x2;
constexpr PadWord PadRight = 0x4;
constexpr PadWord PadUp = 0x8;
constexpr PadWord PadButton1 = 0x10;        // Z, joystick button 0: confirm, cut
constexpr PadWord PadButton2 = 0x20;        // X, button 1: cancel, skip
constexpr PadWord PadButton3 = 0x40;        // C, button 2
constexpr PadWord PadButton4 = 0x80;        // A, button 3
constexpr PadWord PadButton5 = 0x100;       // S, button 4
constexpr PadWord PadButton6 = 0x200;       // D, button 5
constexpr PadWord PadButton7 = 0x400;       // Q, button 6
constexpr PadWord PadButton8 = 0x800;       // W, button 7
constexpr PadWord PadButton9 = 0x1000;      // Escape, button 8
constexpr PadWord PadButton10 = 0x2000;     // Space, button 9
constexpr PadWord PadButton24 = 0x8000000;  // button 23; buttons 10..23 set 0x4000..0x8000000
constexpr int PadMappedButtons = 24;        // joystick button i sets PadButton1 << i

constexpr int InputKeyboard = 0x1000;       // input type bit: merge the keyboard
constexpr int InputKeyboardPad1 = 0x1001;   // the keyboard and the first joystick

//------------------------------------------------------------------------------------------
// Key codes: PC set-1 make codes, 0x80 added for the E0-prefixed keys
//------------------------------------------------------------------------------------------
constexpr int KeyCodeEscape = 0x01;
constexpr int KeyCodeEnter = 0x1C;
constexpr int KeyCodeLeftShift = 0x2A;
constexpr int KeyCodeCapsLock = 0x3A;
constexpr int KeyCodeNumpadEnter = 0x9C;
constexpr int KeyCodeQ = 0x10;
constexpr int KeyCodeW = 0x11;
constexpr int KeyCodeA = 0x1E;
constexpr int KeyCodeS = 0x1F;
constexpr int KeyCodeD = 0x20;
constexpr int KeyCodeZ = 0x2C;
constexpr int KeyCodeX = 0x2D;
constexpr int KeyCodeC = 0x2E;
constexpr int KeyCodeSpace = 0x39;
constexpr int KeyCodeNumpad8 = 0x48;
constexpr int KeyCodeNumpad4 = 0x4B;
constexpr int KeyCodeNumpad6 = 0x4D;
constexpr int KeyCodeNumpad2 = 0x50;
constexpr int KeyCodeUp = 0xC8;
constexpr int KeyCodeLeft = 0xCB;
constexpr int KeyCodeRight = 0xCD;
constexpr int KeyCodeDown = 0xD0;

//------------------------------------------------------------------------------------------
// Kit entries (take the kit's API lock)
//------------------------------------------------------------------------------------------
int IsKeyPressed(int code);     // 1 while the key is down; 0 for codes outside 0..255
int ReadPadBits(int type);      // the pad word of the input type

//------------------------------------------------------------------------------------------
// Hooks the kit calls
//------------------------------------------------------------------------------------------
int StartInput(void);           // StartKit: 0 (1 when keyboard notification was refused)
                                // ends the process (-1) when the mouse or keyboard fails
int EndInput(void);             // EndKit and RebuildDevices: 0
int RefreshKeyState(void);      // each pump pass on the main thread
int TickPadVibration(void);     // each pump pass, on whichever thread pumps: 0
int RegainInputDevices(void);   // the window became active: 0
int SyncPadEffects(void);       // after every activation change: 0
