/*******************************************************************************************
 *
 *  kit_draw.cpp - the back buffer and everything drawn into it but text
 *
 *  Depends on: the image table (kit_image.cpp), the kit lock.
 *  Notes: every draw is clipped to the back buffer on every edge, and an image draw also
 *  to its own picture, so no pixel outside either is ever read or written. The field's
 *  repaint draws 120,000 opaque 2 x 2 blocks through DrawImagePart, so that path stays a
 *  lookup, a clip and a row copy: no allocation, no log, no indirect call per pixel.
 *
 *******************************************************************************************/
#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/headless.h"
#include "platform/kit_graphics.h"
#include "platform/kit_host.h"

uint16_t kitBackBuffer[KitScreenWidth * KitScreenHeight];

int kitBlendMode = BlendModeNone;
int kitBlendParam = 255;

namespace {

// One row of an image draw: count pixels from src (stepping +1, or -1 when mirrored).
void DrawSpan(uint16_t *dst, const uint16_t *src, const uint8_t *alpha, int count, int step,
              bool transparent, uint32_t opacity) {
    if (alpha == nullptr && opacity == 255) {
        if (!transparent && step == 1) {
            std::memcpy(dst, src, size_t(count) * sizeof *dst);
            return;
        }
        for (int i = 0; i < count; ++i, src += step) {
            if (!transparent || *src != 0) dst[i] = *src;
        }
        return;
    }
    for (int i = 0; i < count; ++i, src += step) {
        uint32_t a = opacity;
        if (alpha != nullptr) {
            a = (uint32_t(*alpha) * opacity + 127) / 255;
            alpha += step;
        } else if (transparent && *src == 0) {
            continue;
        }
        PutPixel(dst + i, *src, a);
    }
}

// Draws the rectangle (sx, sy, w, h) of an image, in image coordinates, at (x, y).
void DrawImageRect(const KitImage &image, int x, int y, int sx, int sy, int w, int h,
                   bool transparent, bool mirror) {
    if (w <= 0 || h <= 0) return;
    const ImageSheet &sheet = *image.sheet;
    // The request and the part of it that exists, in sheet coordinates.
    int64_t rx0 = int64_t(image.x) + sx, rx1 = rx0 + w;
    int64_t ry0 = int64_t(image.y) + sy, ry1 = ry0 + h;
    int64_t vx0 = std::max({rx0, int64_t(image.x), int64_t(0)});
    int64_t vx1 = std::min({rx1, int64_t(image.x) + image.width, int64_t(sheet.width)});
    int64_t vy0 = std::max({ry0, int64_t(image.y), int64_t(0)});
    int64_t vy1 = std::min({ry1, int64_t(image.y) + image.height, int64_t(sheet.height)});
    if (vx0 >= vx1 || vy0 >= vy1) return;
    // Where that part lands; a mirrored draw puts the request's right edge at x.
    int64_t dx0 = mirror ? x + (rx1 - vx1) : x + (vx0 - rx0);
    int64_t dx1 = dx0 + (vx1 - vx0);
    int64_t dy0 = y + (vy0 - ry0);
    int64_t dy1 = dy0 + (vy1 - vy0);
    int64_t cx0 = std::max<int64_t>(dx0, 0), cx1 = std::min<int64_t>(dx1, KitScreenWidth);
    int64_t cy0 = std::max<int64_t>(dy0, 0), cy1 = std::min<int64_t>(dy1, KitScreenHeight);
    if (cx0 >= cx1 || cy0 >= cy1) return;

    int step = mirror ? -1 : 1;
    int64_t firstColumn = mirror ? vx1 - 1 - (cx0 - dx0) : vx0 + (cx0 - dx0);
    int64_t firstRow = vy0 + (cy0 - dy0);
    int count = static_cast<int>(cx1 - cx0);
    uint32_t opacity = BlendOpacity();
    if (opacity == 0) return;
    const uint8_t *alpha = sheet.hasAlpha ? sheet.alpha.data() : nullptr;
    for (int64_t row = cy0; row < cy1; ++row) {
        size_t source = size_t(firstRow + (row - cy0)) * size_t(sheet.width) + size_t(firstColumn);
        DrawSpan(kitBackBuffer + row * KitScreenWidth + cx0, sheet.colour.data() + source,
                 alpha != nullptr ? alpha + source : nullptr, count, step, transparent, opacity);
    }
}

// The field repaint's draw: opaque, unmirrored, unblended, every pixel inside both the
// picture and the screen. False when the draw is anything else.
inline bool DrawPlainInside(const KitImage &image, int x, int y, int sx, int sy, int w, int h,
                            bool transparent, bool mirror) {
    if (transparent || mirror || image.plainOrigin == nullptr ||
        (kitBlendMode == BlendModeAlpha && kitBlendParam != 255))
        return false;
    if (w <= 0 || h <= 0 || sx < 0 || sy < 0 || sx > image.width - w || sy > image.height - h ||
        x < 0 || y < 0 || x > KitScreenWidth - w || y > KitScreenHeight - h)
        return false;
    const int stride = image.stride;
    const uint16_t *src = image.plainOrigin + sy * stride + sx;
    uint16_t *dst = kitBackBuffer + y * KitScreenWidth + x;
    if (w == 2) {
        for (int row = 0; row < h; ++row, src += stride, dst += KitScreenWidth) {
            dst[0] = src[0];
            dst[1] = src[1];
        }
        return true;
    }
    for (int row = 0; row < h; ++row, src += stride, dst += KitScreenWidth)
        std::memcpy(dst, src, size_t(w) * sizeof *dst);
    return true;
}

// Nearest-neighbour inverse mapping over the turned picture's bounding box.
void DrawImageTurned(const KitImage &image, int x, int y, double scale, double angle,
                     bool transparent, bool mirror) {
    if (!(scale > 0) || !std::isfinite(scale) || !std::isfinite(angle)) return;
    uint32_t opacity = BlendOpacity();
    if (opacity == 0) return;
    const ImageSheet &sheet = *image.sheet;
    double c = std::cos(angle), s = std::sin(angle);
    double halfW = image.width * scale / 2, halfH = image.height * scale / 2;
    double extentX = std::fabs(c) * halfW + std::fabs(s) * halfH;
    double extentY = std::fabs(s) * halfW + std::fabs(c) * halfH;
    double left = std::max(std::floor(x - extentX) - 1, 0.0);
    double right = std::min(std::ceil(x + extentX) + 1, double(KitScreenWidth));
    double top = std::max(std::floor(y - extentY) - 1, 0.0);
    double bottom = std::min(std::ceil(y + extentY) + 1, double(KitScreenHeight));
    if (left >= right || top >= bottom) return;
    // A hair added before flooring keeps sines like cos(pi / 2) ~ 6e-17 from tipping
    // exact pixel boundaries the wrong way.
    constexpr double Nudge = 1e-7;
    const uint8_t *alpha = sheet.hasAlpha ? sheet.alpha.data() : nullptr;
    for (int py = int(top); py < int(bottom); ++py) {
        double dy = py + 0.5 - y;
        uint16_t *dst = kitBackBuffer + py * KitScreenWidth;
        for (int px = int(left); px < int(right); ++px) {
            double dx = px + 0.5 - x;
            double u = std::floor((c * dx + s * dy) / scale + image.width / 2.0 + Nudge);
            double v = std::floor((-s * dx + c * dy) / scale + image.height / 2.0 + Nudge);
            if (u < 0 || u >= image.width || v < 0 || v >= image.height) continue;
            int column = mirror ? image.width - 1 - int(u) : int(u);
            int sheetX = image.x + column, sheetY = image.y + int(v);
            if (sheetX < 0 || sheetX >= sheet.width || sheetY < 0 || sheetY >= sheet.height) continue;
            size_t at = size_t(sheetY) * size_t(sheet.width) + size_t(sheetX);
            uint32_t colour = sheet.colour[at];
            uint32_t a = opacity;
            if (alpha != nullptr) a = (uint32_t(alpha[at]) * opacity + 127) / 255;
            else if (transparent && colour == 0) continue;
            PutPixel(dst + px, colour, a);
        }
    }
}

// Fills [x0, x1) x [y0, y1), already clipped.
void FillBox(int64_t x0, int64_t y0, int64_t x1, int64_t y1, uint16_t colour) {
    x0 = std::max<int64_t>(x0, 0), x1 = std::min<int64_t>(x1, KitScreenWidth);
    y0 = std::max<int64_t>(y0, 0), y1 = std::min<int64_t>(y1, KitScreenHeight);
    if (x0 >= x1 || y0 >= y1) return;
    uint32_t opacity = BlendOpacity();
    for (int64_t row = y0; row < y1; ++row) {
        uint16_t *dst = kitBackBuffer + row * KitScreenWidth;
        if (opacity == 255) {
            std::fill(dst + x0, dst + x1, colour);
        } else {
            for (int64_t i = x0; i < x1; ++i) PutPixel(dst + i, colour, opacity);
        }
    }
}

}  // namespace

//------------------------------------------------------------------------------------------
// Kit entries
//------------------------------------------------------------------------------------------
int SetDrawTarget(int target) {
    KitLockGuard lock;
    return target == DrawTargetBack ? 0 : -1;
}

int ClearTarget(void) {
    KitLockGuard lock;
    std::fill(std::begin(kitBackBuffer), std::end(kitBackBuffer), uint16_t(0));
    return 0;
}

KitColor MakeColor(int red, int green, int blue) {
    uint32_t r = uint32_t(std::clamp(red, 0, 255)), g = uint32_t(std::clamp(green, 0, 255));
    uint32_t b = uint32_t(std::clamp(blue, 0, 255));
    return (r >> 3) << 11 | (g >> 2) << 5 | (b >> 3);
}

int DrawRectangle(int x1, int y1, int x2, int y2, KitColor colour, int fill) {
    KitLockGuard lock;
    int64_t left = std::min(x1, x2), right = std::max(x1, x2);
    int64_t top = std::min(y1, y2), bottom = std::max(y1, y2);
    if (left == right || top == bottom) return 0;
    uint16_t pixel = static_cast<uint16_t>(colour);
    if (fill) {
        FillBox(left, top, right, bottom, pixel);
        return 0;
    }
    FillBox(left, top, right, top + 1, pixel);
    if (bottom - 1 > top) FillBox(left, bottom - 1, right, bottom, pixel);
    FillBox(left, top + 1, left + 1, bottom - 1, pixel);
    if (right - 1 > left) FillBox(right - 1, top + 1, right, bottom - 1, pixel);
    return 0;
}

int SetBlend(int mode, int param) {
    KitLockGuard lock;
    if (mode != BlendModeNone && mode != BlendModeAlpha) return -1;
    kitBlendMode = mode;
    kitBlendParam = std::clamp(param, 0, 255);
    return 0;
}

int DrawImage(int x, int y, int image, int transparent) {
    KitLockGuard lock;
    const KitImage *found = FindImage(image);
    if (found == nullptr) return -1;
    DrawImageRect(*found, x, y, 0, 0, found->width, found->height, transparent != 0, false);
    return 0;
}

int DrawImagePart(int x, int y, int srcX, int srcY, int width, int height, int image,
                  int transparent, int mirror) {
    KitLockGuard lock;
    const KitImage *found = FindImage(image);
    if (found == nullptr) return -1;
    if (!DrawPlainInside(*found, x, y, srcX, srcY, width, height, transparent != 0, mirror != 0))
        DrawImageRect(*found, x, y, srcX, srcY, width, height, transparent != 0, mirror != 0);
    return 0;
}

int DrawImageRotated(int x, int y, double scale, double angle, int image, int transparent,
                     int mirror) {
    KitLockGuard lock;
    const KitImage *found = FindImage(image);
    if (found == nullptr) return -1;
    DrawImageTurned(*found, x, y, scale, angle, transparent != 0, mirror != 0);
    return 0;
}

//------------------------------------------------------------------------------------------
// Back buffer access, with either face
//------------------------------------------------------------------------------------------
const uint16_t *KitBackBuffer(void) { return kitBackBuffer; }

uint16_t KitReadPixel(int x, int y) {
    if (x < 0 || y < 0 || x >= KitScreenWidth || y >= KitScreenHeight) return 0;
    return kitBackBuffer[y * KitScreenWidth + x];
}

uint32_t KitBackBufferChecksum(void) {
    uint32_t hash = 2166136261u;
    for (uint16_t pixel : kitBackBuffer) {
        hash = (hash ^ (pixel & 0xFFu)) * 16777619u;
        hash = (hash ^ (pixel >> 8)) * 16777619u;
    }
    return hash;
}
