/*******************************************************************************************
 *
 *  kit_graphics.h - what the kit's drawing files share: the image table, the blend state
 *  and the pixel mix. Nothing outside platform/ includes it.
 *
 *  kit_draw.cpp: back buffer, boxes, image drawing, blend state.
 *  kit_image.cpp: image loading and the image table.
 *  kit_text.cpp: fonts and text.
 *
 *******************************************************************************************/
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/image_decode.h"
#include "platform/kit_internal.h"

//------------------------------------------------------------------------------------------
// Images: a sheet of pixels, shared by the image and every tile cut from it
//------------------------------------------------------------------------------------------
struct ImageSheet {
    int width = 0;
    int height = 0;
    bool hasAlpha = false;          // alpha holds a value per pixel; otherwise every pixel is opaque
    bool blackKeyed = true;         // the transparent flag leaves black undrawn: the picture has
                                    // no alpha by its format (no PNG alpha, no "_a" mask)
    PixelVector<uint16_t> colour;   // RGB565, row-major
    PixelVector<uint8_t> alpha;     // 0..255, row-major; empty unless hasAlpha
};

// One handle: a rectangle of a sheet. A tile may reach past its sheet; the part outside is
// never drawn.
struct KitImage {
    int handle = 0;                 // 0: free slot
    int x = 0;                      // the rectangle's top-left in the sheet
    int y = 0;
    int width = 0;
    int height = 0;
    // For the plain copy: the rectangle's first pixel when the whole rectangle lies inside
    // an opaque sheet (no alpha plane), else null; stride is the sheet's width.
    const uint16_t *plainOrigin = nullptr;
    int stride = 0;
    std::shared_ptr<const ImageSheet> sheet;
};

constexpr int ImageSlotMax = 4096;
constexpr int HandleSlotBits = 13;  // a handle is (serial << HandleSlotBits) | (slot + 1)

extern std::array<KitImage, ImageSlotMax> kitImages;

// The image of a handle; null for -1, 0 and any value not issued (or deleted).
inline const KitImage *FindImage(int handle) {
    if (handle <= 0) return nullptr;
    int slot = (handle & ((1 << HandleSlotBits) - 1)) - 1;
    if (slot < 0 || slot >= ImageSlotMax) return nullptr;
    const KitImage &image = kitImages[size_t(slot)];
    return image.handle == handle ? &image : nullptr;
}

// Whether a draw with the transparent flag leaves the image's black undrawn.
inline bool KeysBlack(const KitImage &image, int transparent) {
    return transparent != 0 && image.sheet->blackKeyed;
}

int IssueImage(std::shared_ptr<const ImageSheet> sheet, int x, int y, int width, int height);  // handle or -1
int ReleaseImage(int handle);       // 0, or -1 when not issued
void ReleaseAllImages(void);

//------------------------------------------------------------------------------------------
// Blend state and the pixel mix
//------------------------------------------------------------------------------------------
extern int kitBlendMode;            // BlendModeNone or BlendModeAlpha
extern int kitBlendParam;           // 0..255

// The opacity SetBlend gives every drawn pixel: 255 for plain copies.
inline uint32_t BlendOpacity(void) {
    return kitBlendMode == BlendModeAlpha ? uint32_t(kitBlendParam) : 255u;
}

// src over dst by a / 255, per RGB565 channel, rounded.
inline uint16_t Mix565(uint32_t src, uint32_t dst, uint32_t a) {
    uint32_t ia = 255 - a;
    uint32_t r = ((src >> 11) * a + (dst >> 11) * ia + 127) / 255;
    uint32_t g = (((src >> 5) & 63) * a + ((dst >> 5) & 63) * ia + 127) / 255;
    uint32_t b = ((src & 31) * a + (dst & 31) * ia + 127) / 255;
    return static_cast<uint16_t>(r << 11 | g << 5 | b);
}

// Puts one pixel with opacity a (0..255).
inline void PutPixel(uint16_t *dst, uint32_t colour, uint32_t a) {
    if (a == 255) *dst = static_cast<uint16_t>(colour);
    else if (a != 0) *dst = Mix565(colour, *dst, a);
}

//------------------------------------------------------------------------------------------
// Text side
//------------------------------------------------------------------------------------------
void ReleaseAllFonts(void);         // EndGraphics: every font and the rendered-text cache
