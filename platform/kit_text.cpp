/*******************************************************************************************
 *
 *  kit_text.cpp - fonts and text: Shift-JIS text rendered with SDL2_ttf into the back buffer
 *
 *  Depends on: SDL2_ttf, fontconfig (to find a Japanese font), iconv, the call log.
 *  Notes: text arrives as Shift-JIS (code page 932) and becomes UTF-8 only here. A lone
 *  lead byte at the end is dropped and bytes that are no character are skipped, so no
 *  text can make the converter read past its end. Rendered strings are kept as coverage
 *  maps in a small cache: the dialogue draws the same rows frame after frame.
 *
 *******************************************************************************************/
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>
#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/kit_graphics.h"
#include "platform/kit_host.h"
#include "resfile/file_table.h"

namespace {

// Used when no size or a size of zero or less is given, and for the lazily opened default font of
// DrawTextFormatted.
constexpr int DefaultFontSize = 16;         // DrawTextFormatted's font, and size -1
constexpr int FontSlotMax = 64;
constexpr int TextCacheMax = 64;
constexpr size_t FormattedTextSize = 1024;  // DrawTextFormatted's bound
constexpr const char *DefaultFace = "IPAGothic";

struct KitFont {
    // A handle is never 0 once assigned, because its low bits hold slot + 1, so 0 can mark a slot
    // as free.
    int handle = 0;                 // 0: free slot
    TTF_Font *font = nullptr;
    TTF_Font *edge = nullptr;       // the same face with an outline, when edgeSize > 0
};

// One rendered string: 8-bit coverage, row-major.
struct RenderedText {
    const TTF_Font *font = nullptr;
    std::string text;               // UTF-8
    int width = 0;
    int height = 0;
    std::vector<uint8_t> coverage;
    uint64_t lastUse = 0;
};

std::array<KitFont, FontSlotMax> kitFonts;
uint32_t nextFontSerial = 0;
KitFont defaultFont;                // DrawTextFormatted's, opened on first use
// Pointers into this vector stay valid only until the next RenderText, DropCachedText or clear,
// because erase and push_back can move its elements.
std::vector<RenderedText> textCache;
uint64_t textCacheClock = 0;
bool ttfStarted = false;

//------------------------------------------------------------------------------------------
// Shift-JIS to UTF-8
//------------------------------------------------------------------------------------------
std::string ShiftJisToUtf8(const char *text) {
    static iconv_t converter = iconv_open("UTF-8", "CP932");
    std::string out;
    if (text == nullptr || converter == iconv_t(-1)) return out;
    // Whole characters only: a lead byte whose trail would be the terminator is dropped.
    std::string in;
    for (const unsigned char *p = reinterpret_cast<const unsigned char *>(text); *p != 0; ++p) {
        if (IsShiftJisLead(*p)) {
            // A lead byte followed by the terminator is dropped, so a text cut in mid-character,
            // such as a truncated DrawTextFormatted buffer, still converts.
            if (p[1] == 0) break;
            in.push_back(static_cast<char>(*p++));
        }
        in.push_back(static_cast<char>(*p));
    }
    iconv(converter, nullptr, nullptr, nullptr, nullptr);
    // Each CP932 byte, or pair of bytes, becomes at most three UTF-8 bytes, so four per input byte
    // leaves room to spare.
    out.resize(in.size() * 4 + 4);
    char *src = in.data();
    size_t srcLeft = in.size();
    char *dst = out.data();
    size_t dstLeft = out.size();
    while (srcLeft > 0) {
        if (iconv(converter, &src, &srcLeft, &dst, &dstLeft) != size_t(-1)) break;
        if (errno != EILSEQ) break;  // incomplete or no room: stop with what is converted
        // A byte pair that is no character: skip it whole, or the single byte.
        size_t skip = IsShiftJisLead(static_cast<unsigned char>(*src)) && srcLeft >= 2 ? 2 : 1;
        src += skip;
        srcLeft -= skip;
    }
    // Trims the buffer to what iconv wrote: the size minus the room still left.
    out.resize(out.size() - dstLeft);
    return out;
}

//------------------------------------------------------------------------------------------
// Fonts
//------------------------------------------------------------------------------------------
bool StartTtf() {
    // Success is remembered, but a failed TTF_Init is tried again on the next call.
    if (!ttfStarted) ttfStarted = TTF_Init() == 0;
    return ttfStarted;
}

// The file fontconfig offers for a face (UTF-8), asked for Japanese.
std::string FindFontFile(const std::string &face) {
    std::string file;
    FcPattern *pattern = FcPatternCreate();
    if (pattern == nullptr) return file;
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8 *>(face.c_str()));
    FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8 *>("ja"));
    // These substitutions fill in fontconfig's defaults, so the match may be a different face from
    // the one asked for, as long as it suits Japanese.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern *match = FcFontMatch(nullptr, pattern, &result);
    FcChar8 *path = nullptr;
    if (match != nullptr && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch)
        file = reinterpret_cast<const char *>(path);
    if (match != nullptr) FcPatternDestroy(match);
    FcPatternDestroy(pattern);
    return file;
}

bool OpenFont(KitFont &font, const char *face, int size, int thickness, int edgeSize, int italic) {
    if (!StartTtf()) return false;
    std::string name = face != nullptr && face[0] != 0 ? ShiftJisToUtf8(face) : std::string();
    if (name.empty()) name = DefaultFace;
    std::string file = FindFontFile(name);
    if (file.empty()) return false;
    if (size <= 0) size = DefaultFontSize;
    font.font = TTF_OpenFont(file.c_str(), size);
    if (font.font == nullptr) return false;
    // A thickness above 6 selects bold, so DrawTextFormatted's 6 gives regular weight.
    int style = (italic > 0 ? TTF_STYLE_ITALIC : 0) | (thickness > 6 ? TTF_STYLE_BOLD : 0);
    TTF_SetFontStyle(font.font, style);
    if (edgeSize > 0) {
        // The outline needs a second TTF_Font of the same file and size. If this open fails, the
        // font still succeeds with no edge.
        font.edge = TTF_OpenFont(file.c_str(), size);
        if (font.edge != nullptr) {
            TTF_SetFontStyle(font.edge, style);
            TTF_SetFontOutline(font.edge, edgeSize);
        }
    }
    return true;
}

void DropCachedText(const TTF_Font *font) {
    std::erase_if(textCache, [font](const RenderedText &r) { return r.font == font; });
}

void CloseFont(KitFont &font) {
    // Cached renderings are keyed by font pointer, so they are dropped before the font closes;
    // otherwise a new font opened at the same address could match them.
    if (font.font != nullptr) DropCachedText(font.font), TTF_CloseFont(font.font);
    if (font.edge != nullptr) DropCachedText(font.edge), TTF_CloseFont(font.edge);
    font = KitFont{};
}

KitFont *FindFont(int handle) {
    if (handle <= 0) return nullptr;
    int slot = (handle & ((1 << HandleSlotBits) - 1)) - 1;
    if (slot < 0 || slot >= FontSlotMax) return nullptr;
    KitFont &font = kitFonts[size_t(slot)];
    return font.handle == handle ? &font : nullptr;
}

//------------------------------------------------------------------------------------------
// Rendering
//------------------------------------------------------------------------------------------
const RenderedText *RenderText(TTF_Font *font, const std::string &text) {
    // Each lookup advances the clock, so lastUse orders entries by how recently they were last
    // used.
    ++textCacheClock;
    for (RenderedText &r : textCache) {
        if (r.font == font && r.text == text) {
            r.lastUse = textCacheClock;
            return &r;
        }
    }
    // The text is rendered in white so that only its alpha matters; the colour is applied per
    // pixel in BlitCoverage.
    SDL_Surface *surface = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255});
    if (surface == nullptr) return nullptr;
    SDL_Surface *argb = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(surface);
    if (argb == nullptr) return nullptr;
    RenderedText rendered;
    rendered.font = font;
    rendered.text = text;
    rendered.width = argb->w;
    rendered.height = argb->h;
    rendered.coverage.resize(size_t(argb->w) * size_t(argb->h));
    rendered.lastUse = textCacheClock;
    SDL_LockSurface(argb);
    for (int y = 0; y < argb->h; ++y) {
        const auto *row = reinterpret_cast<const uint8_t *>(argb->pixels) + size_t(y) * argb->pitch;
        for (int x = 0; x < argb->w; ++x) {
            uint32_t pixel;
            std::memcpy(&pixel, row + size_t(x) * 4, 4);
            // An ARGB8888 pixel read as a native uint32 has its alpha in the top byte on either
            // byte order.
            rendered.coverage[size_t(y) * argb->w + x] = static_cast<uint8_t>(pixel >> 24);
        }
    }
    SDL_UnlockSurface(argb);
    SDL_FreeSurface(argb);
    // When the cache is full, the entry with the smallest lastUse, the one unused the longest, is
    // evicted before the new one is added.
    if (textCache.size() >= TextCacheMax) {
        auto oldest = std::min_element(textCache.begin(), textCache.end(),
                                       [](const RenderedText &a, const RenderedText &b) {
                                           return a.lastUse < b.lastUse;
                                       });
        textCache.erase(oldest);
    }
    textCache.push_back(std::move(rendered));
    return &textCache.back();
}

void BlitCoverage(const RenderedText &r, int x, int y, uint16_t colour) {
    uint32_t opacity = BlendOpacity();
    // Clips to the screen using 64-bit arithmetic so that x + width cannot overflow. For x = -5
    // and width 20, x0 = 0 and x1 = 15, and column 0 reads coverage index 5.
    int64_t x0 = std::max<int64_t>(x, 0), x1 = std::min<int64_t>(int64_t(x) + r.width, KitScreenWidth);
    int64_t y0 = std::max<int64_t>(y, 0), y1 = std::min<int64_t>(int64_t(y) + r.height, KitScreenHeight);
    for (int64_t row = y0; row < y1; ++row) {
        const uint8_t *cover = r.coverage.data() + size_t(row - y) * r.width;
        uint16_t *dst = kitBackBuffer + row * KitScreenWidth;
        for (int64_t col = x0; col < x1; ++col) {
            // Scales coverage by the blend opacity with rounding: coverage 255 at opacity 128
            // gives (32640 + 127) / 255 = 128.
            uint32_t a = (uint32_t(cover[col - x]) * opacity + 127) / 255;
            PutPixel(dst + col, colour, a);
        }
    }
}

int DrawUtf8(int x, int y, const std::string &text, KitColor colour, KitFont &font,
             KitColor edgeColour) {
    // The call is recorded before the empty check, so the log also holds draws of empty text.
    KitRecordCall("DrawText " + std::to_string(x) + "," + std::to_string(y) + " " + text);
    if (text.empty()) return 0;
    if (font.edge != nullptr) {
        // The outlined glyphs are larger by the edge on every side.
        int edge = TTF_GetFontOutline(font.edge);
        if (const RenderedText *r = RenderText(font.edge, text))
            BlitCoverage(*r, x - edge, y - edge, static_cast<uint16_t>(edgeColour));
    }
    // The plain glyphs are drawn after the outline so they land on top of it.
    if (const RenderedText *r = RenderText(font.font, text))
        BlitCoverage(*r, x, y, static_cast<uint16_t>(colour));
    return 0;
}

}  // namespace

void ReleaseAllFonts(void) {
    // Closing a free slot only resets it, so every slot can be closed without checking it.
    for (KitFont &font : kitFonts) CloseFont(font);
    CloseFont(defaultFont);
    textCache.clear();
    // Fonts are closed before TTF_Quit, because closing them afterwards would use a stopped
    // library.
    if (ttfStarted) TTF_Quit();
    ttfStarted = false;
}

//------------------------------------------------------------------------------------------
// Kit entries
//------------------------------------------------------------------------------------------
int CreateFontToHandle(const char *face, int size, int thickness, int, int, int edgeSize,
                       int italic, int, int) {
    KitLockGuard lock;
    // The first free slot is taken. With all 64 slots in use the result is -1.
    for (int slot = 0; slot < FontSlotMax; ++slot) {
        KitFont &font = kitFonts[size_t(slot)];
        if (font.handle != 0) continue;
        if (!OpenFont(font, face, size, thickness, edgeSize, italic)) {
            // Clears whatever a partial open left behind, such as an opened face without a match,
            // so the slot stays free.
            CloseFont(font);
            return -1;
        }
        // The serial is masked to the bits above the slot field, so the shifted handle fits in a
        // positive int. Slot 2 with serial 5 gives (5 << HandleSlotBits) | 3.
        nextFontSerial = (nextFontSerial + 1) & ((1u << (31 - HandleSlotBits)) - 1);
        font.handle = static_cast<int>(nextFontSerial << HandleSlotBits) | (slot + 1);
        return font.handle;
    }
    return -1;
}

int DeleteFont(int font) {
    KitLockGuard lock;
    KitFont *found = FindFont(font);
    if (found == nullptr) return -1;
    CloseFont(*found);
    return 0;
}

int DrawTextFormatted(int x, int y, KitColor colour, const char *format, ...) {
    KitLockGuard lock;
    if (format == nullptr) return -1;
    char text[FormattedTextSize];
    va_list args;
    va_start(args, format);
    // Output longer than 1023 bytes is truncated; a lead byte left at the cut is dropped by
    // ShiftJisToUtf8.
    int written = std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    if (written < 0) return -1;
    // The default face is opened only on first use, at the default size with no edge; a failed
    // open is retried on the next call.
    if (defaultFont.font == nullptr && !OpenFont(defaultFont, nullptr, DefaultFontSize, 6, 0, 0)) {
        CloseFont(defaultFont);
        return -1;
    }
    // An edge colour of 0 has no effect, because the default font never has an outline face.
    return DrawUtf8(x, y, ShiftJisToUtf8(text), colour, defaultFont, 0);
}

int DrawTextWithFont(int x, int y, const char *text, KitColor colour, int font,
                     KitColor edgeColour, int) {
    KitLockGuard lock;
    KitFont *found = FindFont(font);
    // An unknown, deleted or stale handle fails with -1 before anything is drawn or recorded.
    if (found == nullptr || text == nullptr) return -1;
    return DrawUtf8(x, y, ShiftJisToUtf8(text), colour, *found, edgeColour);
}
