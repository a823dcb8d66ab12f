/*******************************************************************************************
 *
 *  kit_draw.cpp - the back buffer and everything drawn into it but text
 *
 *  Depends on: the image table (kit_image.cpp), the kit lock.
 *  Notes: every draw is clipped to the back buffer on every edge, and an image draw also
 *  to its own picture, so no pixel outside either is ever read or written. The field is
 *  drawn through DrawImagePart in opaque blocks of like cells: a whole repaint is a few
 *  large copies, but a frame's changed cells come as many small ones, down to single
 *  2 x 2 cells, so that path stays a lookup, a clip and a row copy: no allocation, no log,
 *  no indirect call per pixel.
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

// Eight pixels at once; the compiler maps these onto the machine's vector registers.
using Pixels8 = uint16_t __attribute__((vector_size(16)));

inline Pixels8 Load8(const uint16_t *from) {
    Pixels8 v;
    std::memcpy(&v, from, sizeof v);
    return v;
}

inline void Store8(uint16_t *to, Pixels8 v) { std::memcpy(to, &v, sizeof v); }

// Copies count pixels but black ones.
void CopyKeyed(uint16_t *dst, const uint16_t *src, int count) {
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        Pixels8 s = Load8(src + i), d = Load8(dst + i);
        Pixels8 black = reinterpret_cast<Pixels8>(s == 0);
        Store8(dst + i, (s & ~black) | (d & black));
    }
    for (; i < count; ++i) {
        if (src[i] != 0) dst[i] = src[i];
    }
}

// x / 255, rounded down, for x below 65535.
inline Pixels8 Div255(Pixels8 x) { return (x + 1 + (x >> 8)) >> 8; }

// src over dst by a / 255 per channel, rounded exactly as Mix565: the sums stay below 2^14.
inline Pixels8 Mix8(Pixels8 s, Pixels8 d, uint16_t a) {
    const uint16_t ia = static_cast<uint16_t>(255 - a);
    Pixels8 r = Div255((s >> 11) * a + (d >> 11) * ia + 127);
    Pixels8 g = Div255(((s >> 5) & 63) * a + ((d >> 5) & 63) * ia + 127);
    Pixels8 b = Div255((s & 31) * a + (d & 31) * ia + 127);
    return r << 11 | g << 5 | b;
}

// count pixels of src over dst at opacity a (1..254); black ones left out when keyed.
void BlendRow(uint16_t *dst, const uint16_t *src, int count, bool keyed, uint32_t a) {
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        Pixels8 s = Load8(src + i), d = Load8(dst + i);
        Pixels8 mixed = Mix8(s, d, uint16_t(a));
        if (keyed) {
            Pixels8 black = reinterpret_cast<Pixels8>(s == 0);
            mixed = (mixed & ~black) | (d & black);
        }
        Store8(dst + i, mixed);
    }
    for (; i < count; ++i) {
        if (!keyed || src[i] != 0) dst[i] = Mix565(src[i], dst[i], a);
    }
}

// One colour into count pixels.
void Fill(uint16_t *dst, uint16_t colour, int count) {
    const Pixels8 s = Pixels8{} + colour;
    int i = 0;
    for (; i + 8 <= count; i += 8) Store8(dst + i, s);
    for (; i < count; ++i) dst[i] = colour;
}

// One colour over count pixels at opacity a (1..254).
void BlendFill(uint16_t *dst, uint16_t colour, int count, uint32_t a) {
    Pixels8 s = Pixels8{} + colour;
    int i = 0;
    for (; i + 8 <= count; i += 8) Store8(dst + i, Mix8(s, Load8(dst + i), uint16_t(a)));
    for (; i < count; ++i) dst[i] = Mix565(colour, dst[i], a);
}

// One row of an image draw: count pixels from src (stepping +1, or -1 when mirrored).
void DrawSpan(uint16_t *dst, const uint16_t *src, const uint8_t *alpha, int count, int step,
              bool transparent, uint32_t opacity) {
    if (alpha == nullptr && opacity == 255) {
        if (step == 1) {
            if (transparent) CopyKeyed(dst, src, count);
            else std::memcpy(dst, src, size_t(count) * sizeof *dst);
            return;
        }
        for (int i = 0; i < count; ++i, src += step) {
            if (!transparent || *src != 0) dst[i] = *src;
        }
        return;
    }
    if (alpha == nullptr && step == 1) {
        BlendRow(dst, src, count, transparent, opacity);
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

// True when [at, at + size) lies inside [0, limit), for size >= 0 and limit >= 0; a negative
// at or size fails, as either turns into a number no limit reaches.
inline bool FitsInside(int at, int size, int limit) {
    return uint64_t(uint32_t(at)) + uint32_t(size) <= uint32_t(limit);
}

// The field repaint's draw: opaque, unmirrored, unblended, every pixel inside both the
// picture and the screen. False when the draw is anything else.
inline bool DrawPlainInside(const KitImage &image, int x, int y, int sx, int sy, int w, int h,
                            int transparent, int mirror) {
    if ((transparent | mirror) != 0 || image.plainOrigin == nullptr ||
        (kitBlendMode == BlendModeAlpha && kitBlendParam != 255))
        return false;
    if (!FitsInside(sx, w, image.width) || !FitsInside(sy, h, image.height) ||
        !FitsInside(x, w, KitScreenWidth) || !FitsInside(y, h, KitScreenHeight))
        return false;
    const int stride = image.stride;
    const uint16_t *src = image.plainOrigin + sy * stride + sx;
    uint16_t *dst = kitBackBuffer + y * KitScreenWidth + x;
    if (w == 2 && h == 2) {
        std::memcpy(dst, src, 2 * sizeof *dst);
        std::memcpy(dst + KitScreenWidth, src + stride, 2 * sizeof *dst);
        return true;
    }
    for (int row = 0; row < h; ++row, src += stride, dst += KitScreenWidth)
        std::memcpy(dst, src, size_t(w) * sizeof *dst);
    return true;
}

// The rotated draw's mapping works in 1/2^17 of a source pixel, so the offset of a screen
// pixel's centre (half a pixel) stays a whole number: see DrawImageRotated in kit.h.
constexpr int TurnBits = 17;
constexpr int64_t TurnOne = int64_t(1) << TurnBits;
constexpr double TurnScaleMin = 1.0 / (1 << 24);  // below it the picture is under a pixel
constexpr double TurnScaleWhole = 16384;          // above it the box is the whole screen

int64_t FloorDiv(int64_t n, int64_t d) {  // d > 0
    int64_t q = n / d;
    return q - (n % d < 0);
}

// One edge of a row's visible span: the first column p0 + q whose f(px) = f0 + k (px - p0),
// k > 0, reaches a bound, q = ceil((bound - f0) / k) kept as bound - f0 = q k - r with
// 0 <= r < k. From row to row f0 grows by a fixed step and q follows without a division.
struct SpanEdge {
    int64_t q = 0, r = 0, k = 1, rowQ = 0, rowR = 0;

    void Start(int64_t n, int64_t step, int64_t rowStep) {
        k = step;
        q = -FloorDiv(-n, k);
        r = q * k - n;
        rowQ = FloorDiv(rowStep, k);
        rowR = rowStep - rowQ * k;
    }
    void NextRow() {  // n falls by rowStep = rowQ k + rowR
        q -= rowQ;
        r += rowR;
        if (r >= k) {
            r -= k;
            --q;
        }
    }
};

// The columns of each row where lo <= f < hi for a mapping f that moves by kx a column and
// by ky a row, starting with f0 at column p0 of the first row.
struct SpanLimit {
    bool constant = false;  // kx == 0: the whole row or none of it
    int64_t f = 0, ky = 0, lo = 0, hi = 0;
    SpanEdge first, end;

    void Start(int64_t f0, int64_t kx, int64_t rowStep, int64_t low, int64_t high) {
        if (kx < 0) {  // lo <= f < hi exactly when -hi <= -f - 1 < -lo
            f0 = -f0 - 1;
            kx = -kx;
            rowStep = -rowStep;
            std::swap(low, high);
            low = -low;
            high = -high;
        }
        constant = kx == 0;
        f = f0, ky = rowStep, lo = low, hi = high;
        if (!constant) {
            first.Start(low - f0, kx, rowStep);
            end.Start(high - f0, kx, rowStep);
        }
    }
    void Narrow(int64_t p0, int64_t &from, int64_t &to) const {
        if (constant) {
            if (f < lo || f >= hi) to = from;
            return;
        }
        from = std::max(from, p0 + first.q);
        to = std::min(to, p0 + end.q);
    }
    void NextRow() {
        if (constant) {
            f += ky;
            return;
        }
        first.NextRow();
        end.NextRow();
    }
};

enum class TurnMode { Copy, Keyed, Blended };

// A rotated draw's rows as DrawImageTurned sets them out: the box, the mapping at its
// top-left pixel and its steps (picture pixels times 2^17), the picture's columns and rows
// that exist, and where its pixels are.
struct TurnedRows {
    int64_t x0, x1, y0, y1;
    int64_t col, row, colStepX, colStepY, rowStepX, rowStepY;
    int64_t colLo, colHi, rowLo, rowHi;
    const uint16_t *colour;
    const uint8_t *alpha;           // null without an alpha plane
    int64_t origin, stride;         // the picture's first pixel in the sheet, the sheet's width
    bool transparent;
    uint32_t opacity;
};

// Each row's span is found, then stepped through the mapping: every pixel of it lies inside
// the picture and its sheet.
template <TurnMode Mode>
void DrawTurnedRows(TurnedRows t) {
    SpanLimit colLimit, rowLimit;
    colLimit.Start(t.col, t.colStepX, t.colStepY, t.colLo, t.colHi);
    rowLimit.Start(t.row, t.rowStepX, t.rowStepY, t.rowLo, t.rowHi);
    for (int64_t py = t.y0; py < t.y1; ++py) {
        int64_t from = t.x0, to = t.x1;
        colLimit.Narrow(t.x0, from, to);
        rowLimit.Narrow(t.x0, from, to);
        // An empty span's edges can lie far off the box (with a step of a unit or two, as
        // many columns as the mapping's offset, up to 2^53), where the products below would
        // overflow; a span that is not empty lies in the box, from - x0 < 1024, and they stay
        // under 2^51.
        if (from < to) {
            uint16_t *dst = kitBackBuffer + py * KitScreenWidth;
            int64_t col = t.col + t.colStepX * (from - t.x0);
            int64_t row = t.row + t.rowStepX * (from - t.x0);
            for (int64_t px = from; px < to; ++px, col += t.colStepX, row += t.rowStepX) {
                size_t at = size_t(t.origin + (row >> TurnBits) * t.stride + (col >> TurnBits));
                uint16_t pixel = t.colour[at];
                if constexpr (Mode == TurnMode::Copy) {
                    dst[px] = pixel;
                } else if constexpr (Mode == TurnMode::Keyed) {
                    dst[px] = pixel != 0 ? pixel : dst[px];
                } else {
                    uint32_t a = t.opacity;
                    if (t.alpha != nullptr) a = (uint32_t(t.alpha[at]) * t.opacity + 127) / 255;
                    else if (t.transparent && pixel == 0) continue;
                    PutPixel(dst + px, pixel, a);
                }
            }
        }
        t.col += t.colStepY;
        t.row += t.rowStepY;
        colLimit.NextRow();
        rowLimit.NextRow();
    }
}

// The rotated draw: every screen row's visible span is found first, then stepped through
// the inverse mapping; quarter turns at scale 1 copy rows or columns of the picture.
void DrawImageTurned(const KitImage &image, int x, int y, double scale, double angle,
                     bool transparent, bool mirror) {
    if (!(scale >= TurnScaleMin) || !std::isfinite(scale) || !std::isfinite(angle)) return;
    uint32_t opacity = BlendOpacity();
    if (opacity == 0) return;
    const ImageSheet &sheet = *image.sheet;
    const double c = std::cos(angle), s = std::sin(angle);
    const int64_t ux = std::llround(65536 * c / scale), uy = std::llround(65536 * s / scale);
    const int64_t vx = -uy, vy = ux;

    // A box sure to hold every pixel drawn: the exact turn's, widened for the rounding of
    // the steps. fmin also turns the NaN of 0 * infinity into the cap.
    const double halfW = image.width * scale / 2, halfH = image.height * scale / 2;
    const double extentX = std::fmin(std::fabs(c) * halfW + std::fabs(s) * halfH, 1e15);
    const double extentY = std::fmin(std::fabs(s) * halfW + std::fabs(c) * halfH, 1e15);
    const double margin = 1 + (extentX + extentY + 2) * scale / TurnScaleWhole;
    double left = 0, right = KitScreenWidth, top = 0, bottom = KitScreenHeight;
    if (scale <= TurnScaleWhole) {
        left = std::max(std::floor(x - extentX - margin), left);
        right = std::min(std::ceil(x + extentX + margin), right);
        top = std::max(std::floor(y - extentY - margin), top);
        bottom = std::min(std::ceil(y + extentY + margin), bottom);
    }
    if (left >= right || top >= bottom) return;
    const int64_t x0 = int64_t(left), x1 = int64_t(right), y0 = int64_t(top), y1 = int64_t(bottom);

    // The picture's columns and rows that lie in its sheet, times 2^17.
    const int64_t w = image.width, h = image.height;
    const int64_t colLo = std::max<int64_t>(0, -int64_t(image.x)) * TurnOne;
    const int64_t colHi = std::min<int64_t>(w, int64_t(sheet.width) - image.x) * TurnOne;
    const int64_t rowLo = std::max<int64_t>(0, -int64_t(image.y)) * TurnOne;
    const int64_t rowHi = std::min<int64_t>(h, int64_t(sheet.height) - image.y) * TurnOne;
    if (colLo >= colHi || rowLo >= rowHi) return;

    // The mapping at the box's top-left pixel and its steps; a mirrored draw takes column
    // w - 1 - u, which is floor((w * 2^17 - 1 - U) / 2^17).
    // Magnitudes, so that no sum or product here or in the row stepping leaves 64 bits:
    // scale >= 2^-24 keeps |ux|, |uy| <= 2^40, and a picture under 2^31 pixels a side keeps
    // w * 2^16 and the bounds colLo..rowHi under 2^48. Up to scale 2^14 the box lies within
    // 1.5 (w + h) scale + 4 of (x, y), so |ux (2 (x0 - x) + 1)| <= 3 * 2^16 (w + h)
    // + 9 * 2^16 / scale + 1.5 (w + h) scale + 5 < 2^50; above it |ux| <= 4 and
    // |x0 - x| < 2^32. So col and row start under 2^52 and, moving at most 2^41 a row over
    // at most 768 rows, stay under 2^53; each span edge's quotient, found from them, stays
    // under 2^54.
    int64_t col = ux * (2 * (x0 - x) + 1) + uy * (2 * (y0 - y) + 1) + w * 65536;
    int64_t row = vx * (2 * (x0 - x) + 1) + vy * (2 * (y0 - y) + 1) + h * 65536;
    int64_t colStepX = 2 * ux, colStepY = 2 * uy;
    const int64_t rowStepX = 2 * vx, rowStepY = 2 * vy;
    if (mirror) {
        col = w * TurnOne - 1 - col;
        colStepX = -colStepX;
        colStepY = -colStepY;
    }

    const int64_t stride = sheet.width;
    const int64_t origin = int64_t(image.y) * stride + image.x;
    const uint16_t *colour = sheet.colour.data();
    const uint8_t *alpha = sheet.hasAlpha ? sheet.alpha.data() : nullptr;
    if ((ux == 0 || uy == 0) && std::abs(ux) + std::abs(uy) == 65536) {
        // A quarter turn at scale 1: one mapping runs along the screen's rows, the other down
        // its columns, so the pixels drawn form a rectangle of whole rows or columns of the
        // picture, each a span of pixels a fixed step apart.
        const bool rowsAlong = colStepX != 0;
        SpanLimit along, down;
        along.Start(rowsAlong ? col : row, rowsAlong ? colStepX : rowStepX, 0,
                    rowsAlong ? colLo : rowLo, rowsAlong ? colHi : rowHi);
        down.Start(rowsAlong ? row : col, rowsAlong ? rowStepY : colStepY, 0,
                   rowsAlong ? rowLo : colLo, rowsAlong ? rowHi : colHi);
        int64_t from = x0, to = x1, first = y0, last = y1;
        along.Narrow(x0, from, to);
        down.Narrow(y0, first, last);
        if (from >= to || first >= last) return;
        const int64_t c = col + colStepX * (from - x0) + colStepY * (first - y0);
        const int64_t r = row + rowStepX * (from - x0) + rowStepY * (first - y0);
        int64_t at = origin + (r >> TurnBits) * stride + (c >> TurnBits);
        const int stepX = int(colStepX / (2 * 65536) + rowStepX / (2 * 65536) * stride);
        const int64_t stepY = colStepY / (2 * 65536) + rowStepY / (2 * 65536) * stride;
        for (int64_t py = first; py < last; ++py, at += stepY) {
            DrawSpan(kitBackBuffer + py * KitScreenWidth + from, colour + at,
                     alpha != nullptr ? alpha + at : nullptr, int(to - from), stepX, transparent,
                     opacity);
        }
        return;
    }

    const TurnedRows rows{x0,     x1,     y0,     y1,     col,    row,    colStepX, colStepY,
                          rowStepX, rowStepY, colLo, colHi, rowLo, rowHi, colour, alpha,
                          origin, stride, transparent, opacity};
    if (alpha != nullptr || opacity != 255) DrawTurnedRows<TurnMode::Blended>(rows);
    else if (transparent) DrawTurnedRows<TurnMode::Keyed>(rows);
    else DrawTurnedRows<TurnMode::Copy>(rows);
}

// Fills [x0, x1) x [y0, y1), already clipped.
void FillBox(int64_t x0, int64_t y0, int64_t x1, int64_t y1, uint16_t colour) {
    x0 = std::max<int64_t>(x0, 0), x1 = std::min<int64_t>(x1, KitScreenWidth);
    y0 = std::max<int64_t>(y0, 0), y1 = std::min<int64_t>(y1, KitScreenHeight);
    if (x0 >= x1 || y0 >= y1) return;
    uint32_t opacity = BlendOpacity();
    if (opacity == 0) return;
    for (int64_t row = y0; row < y1; ++row) {
        uint16_t *dst = kitBackBuffer + row * KitScreenWidth;
        if (opacity == 255) Fill(dst + x0, colour, int(x1 - x0));
        else BlendFill(dst + x0, colour, int(x1 - x0), opacity);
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
    DrawImageRect(*found, x, y, 0, 0, found->width, found->height, KeysBlack(*found, transparent),
                  false);
    return 0;
}

int DrawImagePart(int x, int y, int srcX, int srcY, int width, int height, int image,
                  int transparent, int mirror) {
    KitLockGuard lock;
    const KitImage *found = FindImage(image);
    if (found == nullptr) return -1;
    const bool keyed = KeysBlack(*found, transparent);
    if (!DrawPlainInside(*found, x, y, srcX, srcY, width, height, keyed, mirror))
        DrawImageRect(*found, x, y, srcX, srcY, width, height, keyed, mirror != 0);
    return 0;
}

int DrawImageRotated(int x, int y, double scale, double angle, int image, int transparent,
                     int mirror) {
    KitLockGuard lock;
    const KitImage *found = FindImage(image);
    if (found == nullptr) return -1;
    DrawImageTurned(*found, x, y, scale, angle, KeysBlack(*found, transparent), mirror != 0);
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
