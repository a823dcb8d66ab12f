/*******************************************************************************************
 *
 *  kit.h - the game kit: window, back buffer, drawing, images, fonts, sound, clock, random
 *
 *  The game draws into a 1024 x 768 back buffer of 16-bit (RGB565) pixels kept in memory;
 *  PresentScreen shows it and keeps its content, so nothing is ever cleared behind the
 *  game's back. Two faces share every line of drawing code:
 *    - the real face: an SDL2 window, SDL2 audio, the keyboard and joysticks;
 *    - the headless face (platform/headless.h): no window and no audio device, a clock the
 *      test sets, a scripted random source and keyboard, and a log of kit calls.
 *
 *  Conventions:
 *    - Every public entry takes the kit's API lock (re-entrant on its thread) around one internal
 *      routine, so the pump-keeper thread never runs inside a game call.
 *    - Failures are -1 (handles, loads, entries that can fail); 0 means success.
 *    - Handle -1, or any value never issued, draws and deletes nothing. Handle 0 is never
 *      issued.
 *    - Every text is Shift-JIS (code page 932); it is converted only where it is rendered.
 *    - Whether a picture has alpha is decided by its files' format, never by the values in
 *      them: a PNG with an alpha channel (grey + alpha or RGBA) or a transparency chunk has
 *      alpha, and so has any picture whose "_a" mask file loads (the mask's alpha then
 *      replaces the PNG's). A picture with alpha is drawn by it, pixel by pixel, and the
 *      transparent flag of the image draws does nothing to it: an alpha of 255 everywhere
 *      draws every pixel, black included. A picture without alpha (an RGB, grey or palette
 *      PNG without a transparency chunk, a JPEG) is opaque, and under the flag its black
 *      pixels (RGB565 0) are not drawn.
 *    - Files are opened through the file function table (resfile/file_table.h), never
 *      directly, so images and sounds may come from archives.
 *
 *******************************************************************************************/
#pragma once

#include <cstdint>

//------------------------------------------------------------------------------------------
// Defines
//------------------------------------------------------------------------------------------
constexpr int DrawTargetBack = -2;      // SetDrawTarget: the back buffer

constexpr int BlendModeNone = 0;        // SetBlend: plain copy
constexpr int BlendModeAlpha = 1;       // SetBlend: mix by param / 255

constexpr int PlayTypeNormal = 0;       // sound: play to the end, wait for it
constexpr int PlayTypeBackground = 1;   // sound: play to the end, return at once
constexpr int PlayTypeLoop = 3;         // sound: loop until replaced or stopped

constexpr int KitScreenWidth = 1024;    // the back buffer's size; fixed, whatever SetScreenMode asks
constexpr int KitScreenHeight = 768;

using KitColor = uint32_t;              // a packed RGB565 pixel value from MakeColor

//------------------------------------------------------------------------------------------
// Set-up: called before StartKit
//------------------------------------------------------------------------------------------
int SetWindowTitle(const char *title);                      // Shift-JIS window title
int SetLogFileOutput(int enabled);                          // 0: the kit log writes nothing
int SetScreenMode(int width, int height, int colourBits, int refreshRate);  // 0, or -1 when not 1024x768
int ChangeWindowMode(int windowed);                         // 1: windowed (the only mode offered)
int SetKeepRunningInactive(int keepRunning);                // 1: never wait while the window is inactive

//------------------------------------------------------------------------------------------
// Kit life and the message pump
//------------------------------------------------------------------------------------------
int StartKit(void);                                         // opens window, audio, input, files: 0, or -1
int EndKit(void);                                           // closes all that StartKit opened: 0
int ProcessMessage(void);                                   // one pump pass: 0 while the window lives, -1 once closed

//------------------------------------------------------------------------------------------
// Back buffer and drawing
//------------------------------------------------------------------------------------------
int SetDrawTarget(int target);                              // DrawTargetBack: 0; anything else -1
int ClearTarget(void);                                      // fill the back buffer with black
int PresentScreen(void);                                    // show the back buffer; its content stays
KitColor MakeColor(int red, int green, int blue);           // 0..255 each to RGB565
int DrawRectangle(int x1, int y1, int x2, int y2, KitColor colour, int fill);  // right, bottom edges excluded
int SetBlend(int mode, int param);                          // BlendModeNone or BlendModeAlpha with 0..255
int DrawImage(int x, int y, int image, int transparent);    // transparent 1: a picture without alpha leaves black undrawn
int DrawImagePart(int x, int y, int srcX, int srcY, int width, int height,
                  int image, int transparent, int mirror);  // a rectangle of the image, clipped both sides
int DrawImageRotated(int x, int y, double scale, double angle,
                     int image, int transparent, int mirror);  // centred on (x, y), clockwise radians

// DrawImageRotated's sampling, exactly. For a picture of w x h pixels the inverse mapping's
// steps, in 1/65536 of a picture pixel per screen pixel, are
//     ux = round(65536 * cos(angle) / scale),  uy = round(65536 * sin(angle) / scale)
// (doubles evaluated left to right, halves rounded away from zero), vx = -uy, vy = ux.
// Screen pixel (px, py), with dx = px - x and dy = py - y, takes picture column u and row v:
//     u = floor((ux * (2 dx + 1) + uy * (2 dy + 1) + w * 65536) / 131072)
//     v = floor((vx * (2 dx + 1) + vy * (2 dy + 1) + h * 65536) / 131072)
// (exact integers), column w - 1 - u when mirrored, and is drawn when 0 <= u < w, 0 <= v < h
// and that pixel lies inside the picture's sheet. A scale below 2^-24 or not finite, or an
// angle not finite, draws nothing. At scale 1 and quarter turns the steps are 0 and 65536,
// so the picture is copied pixel for pixel; unturned, its top-left lands on x - w / 2 and
// y - h / 2, rounded down.

//------------------------------------------------------------------------------------------
// Images
//------------------------------------------------------------------------------------------
int LoadImageFile(const char *path);                        // PNG or JPEG (plus its "_a" mask): handle or -1
int LoadImageTiles(const char *path, int total, int across, int down,
                   int tileWidth, int tileHeight, int *handles);  // row by row; failure: every slot -1, result -1
int DeleteImage(int image, int logFlag);                    // 0, or -1 for a handle not issued
int GetImageSize(int image, int *width, int *height);       // 0, or -1 for a handle not issued

//------------------------------------------------------------------------------------------
// Text
//------------------------------------------------------------------------------------------
int CreateFontToHandle(const char *face, int size, int thickness, int type, int charSet,
                       int edgeSize, int italic, int handle, int check);  // -1 selects defaults; handle or -1
int DeleteFont(int font);                                   // 0, or -1 for a handle not issued
int DrawTextFormatted(int x, int y, KitColor colour, const char *format, ...)
    __attribute__((format(printf, 4, 5)));                  // printf-style, the default 16-pixel font
int DrawTextWithFont(int x, int y, const char *text, KitColor colour, int font,
                     KitColor edgeColour, int vertical);    // Shift-JIS text in a font of CreateFontToHandle

//------------------------------------------------------------------------------------------
// Sound: MP3, Ogg Vorbis or PCM WAV files, streamed. Each play is -1 for a file that cannot
// be opened or decoded (nothing plays), else 0; with no audio device nothing plays and
// every entry answers 0.
//------------------------------------------------------------------------------------------
int PlayEffectFile(const char *path, int playType);         // the one file-played sound, from its start; a new one ends the old
int StopEffectFile(void);                                   // stops that sound, never the music
int PlayMusicFile(const char *path, int playType);          // replaces the music, from its beginning
int StopMusicFile(void);                                    // stops the music

//------------------------------------------------------------------------------------------
// Clock and random numbers
//------------------------------------------------------------------------------------------
uint32_t ClockMilliseconds(int unused);                     // millisecond counter; the argument is ignored
int WaitMilliseconds(int ms);                               // waits, pumping messages; early when the window closes
int RandomUpTo(int n);                                      // MT19937: 0..n inclusive
int SeedRandom(uint32_t seed);                              // restarts the random sequence
