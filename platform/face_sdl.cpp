/*******************************************************************************************
 *
 *  face_sdl.cpp - the kit's real face: an SDL2 window showing the back buffer, its events
 *                 and its keyboard
 *
 *  Depends on: SDL2 (video and events; audio and joysticks belong to the sound system and
 *  the input module), kit_core.cpp (key state, window flags), kitBackBuffer.
 *
 *  Notes:
 *    - The back buffer is RGB565 in memory; PresentScreen converts it onto the window's own
 *      surface (shared memory on X11), so the buffer itself is never touched and keeps its
 *      content. SDL is told not to put that surface on a GL texture: the GL stack (with a
 *      software rasteriser, LLVM) would cost some 70 MB to show one picture a frame. Only a
 *      video driver without window surfaces gets a renderer and a streaming texture.
 *    - Called only by kit_core.cpp, under the API lock, and events only on the main thread.
 *    - Works with SDL_VIDEODRIVER=dummy.
 *
 *******************************************************************************************/
#include <SDL.h>

#include <array>
#include <cstring>
#include <string>

#include "input/input.h"
#include "platform/kit_host.h"
#include "platform/kit_internal.h"

namespace {

SDL_Window *window;
SDL_Surface *backSurface;       // kitBackBuffer seen as an SDL surface, blitted to the window's
SDL_Renderer *renderer;         // with screenTexture, only where the window has no surface
SDL_Texture *screenTexture;     // KitScreenWidth x KitScreenHeight, RGB565, streaming

//------------------------------------------------------------------------------------------
// SDL scancodes to our key codes: PC set-1 make codes, 0x80 added for E0-prefixed keys
//------------------------------------------------------------------------------------------
struct ScancodeKey {
    SDL_Scancode scancode;
    uint8_t code;
};

constexpr auto scancodeKeys = std::to_array<ScancodeKey>({
    {SDL_SCANCODE_ESCAPE, 0x01},
    {SDL_SCANCODE_1, 0x02},
    {SDL_SCANCODE_2, 0x03},
    {SDL_SCANCODE_3, 0x04},
    {SDL_SCANCODE_4, 0x05},
    {SDL_SCANCODE_5, 0x06},
    {SDL_SCANCODE_6, 0x07},
    {SDL_SCANCODE_7, 0x08},
    {SDL_SCANCODE_8, 0x09},
    {SDL_SCANCODE_9, 0x0A},
    {SDL_SCANCODE_0, 0x0B},
    {SDL_SCANCODE_MINUS, 0x0C},
    {SDL_SCANCODE_EQUALS, 0x0D},
    {SDL_SCANCODE_BACKSPACE, 0x0E},
    {SDL_SCANCODE_TAB, 0x0F},
    {SDL_SCANCODE_Q, 0x10},
    {SDL_SCANCODE_W, 0x11},
    {SDL_SCANCODE_E, 0x12},
    {SDL_SCANCODE_R, 0x13},
    {SDL_SCANCODE_T, 0x14},
    {SDL_SCANCODE_Y, 0x15},
    {SDL_SCANCODE_U, 0x16},
    {SDL_SCANCODE_I, 0x17},
    {SDL_SCANCODE_O, 0x18},
    {SDL_SCANCODE_P, 0x19},
    {SDL_SCANCODE_LEFTBRACKET, 0x1A},
    {SDL_SCANCODE_RIGHTBRACKET, 0x1B},
    {SDL_SCANCODE_RETURN, 0x1C},
    {SDL_SCANCODE_LCTRL, 0x1D},
    {SDL_SCANCODE_A, 0x1E},
    {SDL_SCANCODE_S, 0x1F},
    {SDL_SCANCODE_D, 0x20},
    {SDL_SCANCODE_F, 0x21},
    {SDL_SCANCODE_G, 0x22},
    {SDL_SCANCODE_H, 0x23},
    {SDL_SCANCODE_J, 0x24},
    {SDL_SCANCODE_K, 0x25},
    {SDL_SCANCODE_L, 0x26},
    {SDL_SCANCODE_SEMICOLON, 0x27},
    {SDL_SCANCODE_APOSTROPHE, 0x28},
    {SDL_SCANCODE_GRAVE, 0x29},
    {SDL_SCANCODE_LSHIFT, 0x2A},
    {SDL_SCANCODE_BACKSLASH, 0x2B},
    {SDL_SCANCODE_Z, 0x2C},
    {SDL_SCANCODE_X, 0x2D},
    {SDL_SCANCODE_C, 0x2E},
    {SDL_SCANCODE_V, 0x2F},
    {SDL_SCANCODE_B, 0x30},
    {SDL_SCANCODE_N, 0x31},
    {SDL_SCANCODE_M, 0x32},
    {SDL_SCANCODE_COMMA, 0x33},
    {SDL_SCANCODE_PERIOD, 0x34},
    {SDL_SCANCODE_SLASH, 0x35},
    {SDL_SCANCODE_RSHIFT, 0x36},
    {SDL_SCANCODE_KP_MULTIPLY, 0x37},
    {SDL_SCANCODE_LALT, 0x38},
    {SDL_SCANCODE_SPACE, 0x39},
    {SDL_SCANCODE_CAPSLOCK, 0x3A},
    {SDL_SCANCODE_F1, 0x3B},
    {SDL_SCANCODE_F2, 0x3C},
    {SDL_SCANCODE_F3, 0x3D},
    {SDL_SCANCODE_F4, 0x3E},
    {SDL_SCANCODE_F5, 0x3F},
    {SDL_SCANCODE_F6, 0x40},
    {SDL_SCANCODE_F7, 0x41},
    {SDL_SCANCODE_F8, 0x42},
    {SDL_SCANCODE_F9, 0x43},
    {SDL_SCANCODE_F10, 0x44},
    {SDL_SCANCODE_NUMLOCKCLEAR, 0x45},
    {SDL_SCANCODE_SCROLLLOCK, 0x46},
    {SDL_SCANCODE_KP_7, 0x47},
    {SDL_SCANCODE_KP_8, 0x48},
    {SDL_SCANCODE_KP_9, 0x49},
    {SDL_SCANCODE_KP_MINUS, 0x4A},
    {SDL_SCANCODE_KP_4, 0x4B},
    {SDL_SCANCODE_KP_5, 0x4C},
    {SDL_SCANCODE_KP_6, 0x4D},
    {SDL_SCANCODE_KP_PLUS, 0x4E},
    {SDL_SCANCODE_KP_1, 0x4F},
    {SDL_SCANCODE_KP_2, 0x50},
    {SDL_SCANCODE_KP_3, 0x51},
    {SDL_SCANCODE_KP_0, 0x52},
    {SDL_SCANCODE_KP_PERIOD, 0x53},
    {SDL_SCANCODE_NONUSBACKSLASH, 0x56},
    {SDL_SCANCODE_F11, 0x57},
    {SDL_SCANCODE_F12, 0x58},
    {SDL_SCANCODE_F13, 0x64},
    {SDL_SCANCODE_F14, 0x65},
    {SDL_SCANCODE_F15, 0x66},
    {SDL_SCANCODE_INTERNATIONAL2, 0x70},    // kana
    {SDL_SCANCODE_INTERNATIONAL1, 0x73},    // ro
    {SDL_SCANCODE_INTERNATIONAL4, 0x79},    // convert
    {SDL_SCANCODE_INTERNATIONAL5, 0x7B},    // no convert
    {SDL_SCANCODE_INTERNATIONAL3, 0x7D},    // yen
    {SDL_SCANCODE_KP_EQUALS, 0x8D},
    {SDL_SCANCODE_KP_ENTER, 0x9C},
    {SDL_SCANCODE_RCTRL, 0x9D},
    {SDL_SCANCODE_MUTE, 0xA0},
    {SDL_SCANCODE_VOLUMEDOWN, 0xAE},
    {SDL_SCANCODE_VOLUMEUP, 0xB0},
    {SDL_SCANCODE_KP_DIVIDE, 0xB5},
    {SDL_SCANCODE_PRINTSCREEN, 0xB7},
    {SDL_SCANCODE_RALT, 0xB8},
    {SDL_SCANCODE_PAUSE, 0xC5},
    {SDL_SCANCODE_HOME, 0xC7},
    {SDL_SCANCODE_UP, 0xC8},
    {SDL_SCANCODE_PAGEUP, 0xC9},
    {SDL_SCANCODE_LEFT, 0xCB},
    {SDL_SCANCODE_RIGHT, 0xCD},
    {SDL_SCANCODE_END, 0xCF},
    {SDL_SCANCODE_DOWN, 0xD0},
    {SDL_SCANCODE_PAGEDOWN, 0xD1},
    {SDL_SCANCODE_INSERT, 0xD2},
    {SDL_SCANCODE_DELETE, 0xD3},
    {SDL_SCANCODE_LGUI, 0xDB},
    {SDL_SCANCODE_RGUI, 0xDC},
    {SDL_SCANCODE_APPLICATION, 0xDD},
    {SDL_SCANCODE_POWER, 0xDE},
});

// Every key code and every scancode appears once.
constexpr bool RowsAreUnique() {
    for (size_t i = 0; i < scancodeKeys.size(); ++i)
        for (size_t j = i + 1; j < scancodeKeys.size(); ++j)
            if (scancodeKeys[i].code == scancodeKeys[j].code ||
                scancodeKeys[i].scancode == scancodeKeys[j].scancode)
                return false;
    return true;
}
static_assert(RowsAreUnique(), "scancodeKeys: a key code or scancode appears twice");

void DestroyWindow() {
    if (screenTexture != nullptr) SDL_DestroyTexture(screenTexture);
    if (renderer != nullptr) SDL_DestroyRenderer(renderer);
    if (backSurface != nullptr) SDL_FreeSurface(backSurface);
    if (window != nullptr) SDL_DestroyWindow(window);
    screenTexture = nullptr;
    backSurface = nullptr;
    renderer = nullptr;
    window = nullptr;
}

int FailStart(const char *what) {
    WriteLogFormatted("%s: %s\n", what, SDL_GetError());
    TellPlayer(("could not open a window: " + std::string(SDL_GetError())).c_str());
    DestroyWindow();
    SDL_Quit();
    return -1;
}

void MarkClosed() {
    if (kitWindowClosed) return;
    kitWindowClosed = true;
    if (window != nullptr) SDL_HideWindow(window);
}

// With no display to reach SDL settles for a driver that shows nothing, and the game would
// play on unseen for ever; such a driver is only right when asked for by name (tests).
bool WindowUnseen() {
    const char *asked = SDL_getenv("SDL_VIDEODRIVER");
    if (asked != nullptr && *asked != 0) return false;
    const char *driver = SDL_GetCurrentVideoDriver();
    if (driver != nullptr && std::strcmp(driver, "offscreen") != 0 &&
        std::strcmp(driver, "dummy") != 0)
        return false;
    const char *display = SDL_getenv("DISPLAY");
    if (display == nullptr || *display == 0) SDL_SetError("DISPLAY is not set");
    else SDL_SetError("no X server answers at DISPLAY=%s", display);
    return true;
}

// A renderer and streaming texture for a video driver that offers no window surface.
int StartRenderer() {
    renderer = SDL_CreateRenderer(window, -1, 0);
    if (renderer == nullptr) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (renderer == nullptr) return FailStart("SDL_CreateRenderer");
    screenTexture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB565,
                                      SDL_TEXTUREACCESS_STREAMING, KitScreenWidth, KitScreenHeight);
    if (screenTexture == nullptr) return FailStart("SDL_CreateTexture");
    return 0;
}

}  // namespace

int SdlFaceStart(const char *titleUtf8) {
    // The window's surface stays in memory we blit to; SDL_FRAMEBUFFER_ACCELERATION in the
    // environment still overrides this.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    const int hushed = HushStandardError();
    const int started = SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER);
    UnhushStandardError(hushed);
    if (started != 0) return FailStart("SDL_Init");
    if (WindowUnseen()) return FailStart("video driver");
    window = SDL_CreateWindow(titleUtf8, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                              KitScreenWidth, KitScreenHeight, SDL_WINDOW_SHOWN);
    if (window == nullptr) return FailStart("SDL_CreateWindow");
    backSurface = SDL_CreateRGBSurfaceWithFormatFrom(
        kitBackBuffer, KitScreenWidth, KitScreenHeight, 16,
        KitScreenWidth * static_cast<int>(sizeof kitBackBuffer[0]), SDL_PIXELFORMAT_RGB565);
    if (backSurface == nullptr) return FailStart("SDL_CreateRGBSurfaceWithFormatFrom");
    if (SDL_GetWindowSurface(window) != nullptr) return 0;
    return StartRenderer();
}

void SdlFaceEnd(void) { DestroyWindow(); }

void SdlFaceQuit(void) { SDL_Quit(); }

void SdlFacePumpEvents(void) {
    // A key pressed and released again between two passes still counts as down for one pass.
    std::array<bool, SDL_NUM_SCANCODES> tapped{};
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_KEYDOWN) {
            const SDL_Scancode scancode = event.key.keysym.scancode;
            if (scancode >= 0 && scancode < SDL_NUM_SCANCODES) tapped[scancode] = true;
        } else if (event.type == SDL_QUIT) {
            MarkClosed();
        } else if (event.type == SDL_WINDOWEVENT && window != nullptr &&
                   event.window.windowID == SDL_GetWindowID(window)) {
            switch (event.window.event) {
                case SDL_WINDOWEVENT_CLOSE: MarkClosed(); break;
                case SDL_WINDOWEVENT_FOCUS_GAINED: KitWindowActivation(true); break;
                case SDL_WINDOWEVENT_FOCUS_LOST: KitWindowActivation(false); break;
                default: break;
            }
        }
    }
    int count = 0;
    const Uint8 *keys = SDL_GetKeyboardState(&count);
    std::memset(kitKeyState, 0, sizeof kitKeyState);
    for (const ScancodeKey &key : scancodeKeys)
        if ((key.scancode < count && keys[key.scancode]) || tapped[key.scancode])
            kitKeyState[key.code] = 0x80;
}

int SdlFacePresent(void) {
    if (renderer == nullptr) {
        // Asked afresh each time: SDL replaces the surface when the window changes.
        SDL_Surface *surface = window != nullptr ? SDL_GetWindowSurface(window) : nullptr;
        if (surface == nullptr || SDL_BlitSurface(backSurface, nullptr, surface, nullptr) != 0)
            return -1;
        return SDL_UpdateWindowSurface(window) == 0 ? 0 : -1;
    }
    if (screenTexture == nullptr) return -1;
    if (SDL_UpdateTexture(screenTexture, nullptr, kitBackBuffer,
                          KitScreenWidth * static_cast<int>(sizeof kitBackBuffer[0])) != 0)
        return -1;
    if (SDL_RenderCopy(renderer, screenTexture, nullptr, nullptr) != 0) return -1;
    SDL_RenderPresent(renderer);
    return 0;
}

void SdlFacePostQuit(void) {
    SDL_Event event{};
    event.type = SDL_QUIT;
    SDL_PushEvent(&event);
}

void SdlFaceSetTitle(const char *titleUtf8) {
    if (window != nullptr) SDL_SetWindowTitle(window, titleUtf8);
}

std::string SdlFaceTitle(void) { return window != nullptr ? SDL_GetWindowTitle(window) : ""; }

void *SdlFaceWindow(void) { return window; }

uint32_t SdlFaceTicks(void) { return SDL_GetTicks(); }

void SdlFaceDelay(uint32_t ms) { SDL_Delay(ms); }
