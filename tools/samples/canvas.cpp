// canvas.cpp - the sample pictures' RGB canvas: shapes, gradients, bitmap text, PNG output.
// Depends on: libpng's simplified writer.
#include "tools/samples/canvas.h"

#include <png.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

// The cast to size_t before multiplying keeps width × height × 3 out of int arithmetic, so a large
// canvas cannot overflow the size. A zero width or height gives an empty pixel vector, and the
// fill loop then does nothing. Each step of 3 writes one RGB triplet, matching the row-by-row
// layout that GetPixel, SetPixel and SaveCanvasPng index.
Canvas::Canvas(int w, int h, Colour fill) : width(w), height(h), pixels(size_t(w) * h * 3) {
    for (size_t i = 0; i < pixels.size(); i += 3) {
        pixels[i] = fill.r;
        pixels[i + 1] = fill.g;
        pixels[i + 2] = fill.b;
    }
}

//------------------------------------------------------------------------------------------
// Colours
//------------------------------------------------------------------------------------------
Colour Mix(Colour a, Colour b, int t) {
    // The clamp makes a t outside 0..255 behave like the nearest end, which is why BlendPixel can
    // pass any alpha. The +127 rounds to nearest. For example a = 0, b = 255, t = 128 gives (0 +
    // 32640 + 127) / 255 = 128. At t = 0 the result is exactly a, and at t = 255 it is exactly b,
    // because 127 / 255 truncates to 0.
    t = std::clamp(t, 0, 255);
    auto mix = [t](int x, int y) { return uint8_t((x * (255 - t) + y * t + 127) / 255); };
    return {mix(a.r, b.r), mix(a.g, b.g), mix(a.b, b.b)};
}

Colour Scale(Colour c, int percent) {
    // Integer division truncates before the clamp. So 200 at 72 percent gives 144, and 200 at 150
    // percent gives 300, which clamps to 255.
    auto scale = [percent](int x) { return uint8_t(std::clamp(x * percent / 100, 0, 255)); };
    return {scale(c.r), scale(c.g), scale(c.b)};
}

// Only an exact (0, 0, 0) counts. OutlineSprite and the portrait dimming use this as the
// transparency test, so a pixel that is merely dark still counts as visible.
bool IsBlack(Colour c) { return c.r == 0 && c.g == 0 && c.b == 0; }

//------------------------------------------------------------------------------------------
// Pixels and fills
//------------------------------------------------------------------------------------------
static bool Inside(const Canvas &c, int x, int y) {
    // The bounds are half-open: x runs over 0..width-1 and y over 0..height-1.
    return x >= 0 && y >= 0 && x < c.width && y < c.height;
}

// Reading outside the canvas returns Black rather than failing. OutlineSprite therefore treats
// anything past the edge as transparent.
Colour GetPixel(const Canvas &c, int x, int y) {
    if (!Inside(c, x, y)) return Black;
    const uint8_t *p = &c.pixels[(size_t(y) * c.width + x) * 3];
    return {p[0], p[1], p[2]};
}

// Out-of-canvas writes are dropped here. This is the single point where every painter's clipping
// happens.
void SetPixel(Canvas &c, int x, int y, Colour col) {
    if (!Inside(c, x, y)) return;
    uint8_t *p = &c.pixels[(size_t(y) * c.width + x) * 3];
    p[0] = col.r;
    p[1] = col.g;
    p[2] = col.b;
}

// The result depends on what is already in the pixel, so the order of draws matters for blended
// shapes. An alpha of zero or below leaves the pixel untouched. An alpha above 255 ends up as a
// plain overwrite, through the clamp in Mix.
void BlendPixel(Canvas &c, int x, int y, Colour col, int alpha) {
    if (!Inside(c, x, y) || alpha <= 0) return;
    SetPixel(c, x, y, Mix(GetPixel(c, x, y), col, alpha));
}

// The rectangle is clipped to the canvas before looping, so a huge or far-off rectangle costs only
// its visible part. A zero or negative width or height leaves x1 <= x0 or y1 <= y0, and nothing is
// drawn.
void FillRect(Canvas &c, int x, int y, int w, int h, Colour col) {
    int x0 = std::max(x, 0), x1 = std::min(x + w, c.width);
    int y0 = std::max(y, 0), y1 = std::min(y + h, c.height);
    for (int yy = y0; yy < y1; ++yy)
        for (int xx = x0; xx < x1; ++xx) SetPixel(c, xx, yy, col);
}

// The loop runs over the whole unclipped rectangle and leaves the clipping to BlendPixel, one
// pixel at a time.
void BlendRect(Canvas &c, int x, int y, int w, int h, Colour col, int alpha) {
    for (int yy = y; yy < y + h; ++yy)
        for (int xx = x; xx < x + w; ++xx) BlendPixel(c, xx, yy, col, alpha);
}

// The frame is drawn as four bands: top, bottom, left and right, in that order. The corners are
// painted twice with the same opaque colour. For example, w = 10, h = 6, thickness 2 fills rows
// y..y+1 and y+4..y+5, and columns x..x+1 and x+8..x+9.
void FrameRect(Canvas &c, int x, int y, int w, int h, int thickness, Colour col) {
    FillRect(c, x, y, w, thickness, col);
    FillRect(c, x, y + h - thickness, w, thickness, col);
    FillRect(c, x, y, thickness, h, col);
    FillRect(c, x + w - thickness, y, thickness, h, col);
}

// The radius is capped at half the shorter side. Then a tall and a wide rectangle cover everything
// except the four corners, and a circle centred radius in from each corner rounds them off. For
// example, w = 40, h = 20, radius 18 becomes radius 10. The wide rectangle then has height 0, and
// the circles supply the rounded ends.
void FillRoundRect(Canvas &c, int x, int y, int w, int h, int radius, Colour col) {
    radius = std::min({radius, w / 2, h / 2});
    FillRect(c, x + radius, y, w - 2 * radius, h, col);
    FillRect(c, x, y + radius, w, h - 2 * radius, col);
    double r = radius;
    FillCircle(c, x + r, y + r, r, col);
    FillCircle(c, x + w - r, y + r, r, col);
    FillCircle(c, x + r, y + h - r, r, col);
    FillCircle(c, x + w - r, y + h - r, r, col);
}

// Each row gets one Mix step of i × 255 / (h − 1), so the first row is exactly top and the last
// exactly bottom. For example, h = 5 gives t = 0, 63, 127, 191, 255. A single row (h = 1) takes
// the top colour, which avoids a division by zero.
void VerticalGradient(Canvas &c, int x, int y, int w, int h, Colour top, Colour bottom) {
    for (int i = 0; i < h; ++i)
        FillRect(c, x, y + i, w, 1, Mix(top, bottom, h > 1 ? i * 255 / (h - 1) : 0));
}

// This is the same stepping as VerticalGradient, one column at a time. A single column takes the
// left colour.
void HorizontalGradient(Canvas &c, int x, int y, int w, int h, Colour left, Colour right) {
    for (int i = 0; i < w; ++i)
        FillRect(c, x + i, y, 1, h, Mix(left, right, w > 1 ? i * 255 / (w - 1) : 0));
}

//------------------------------------------------------------------------------------------
// Shapes: a pixel belongs to a shape when its centre does.
//------------------------------------------------------------------------------------------
struct Box {
    // Both corners are inclusive, so the shape loops use <=. An empty box, with x0 > x1, makes
    // those loops skip entirely.
    int x0, y0, x1, y1;  // inclusive, clipped to the canvas
};

// The minimum edges are floored and the maximum edges ceiled. This makes the box cover every pixel
// whose centre might fall inside the shape, and the result is then clipped to the canvas. A shape
// wholly off the canvas yields an inverted box, so it draws nothing.
static Box ClipBox(const Canvas &c, double minX, double minY, double maxX, double maxY) {
    return {std::max(0, int(std::floor(minX))), std::max(0, int(std::floor(minY))),
            std::min(c.width - 1, int(std::ceil(maxX))),
            std::min(c.height - 1, int(std::ceil(maxY)))};
}

// A zero or negative radius on either axis draws nothing. Each pixel's centre (x + 0.5, y + 0.5)
// is normalised by the radii, and the pixel is filled when it lands inside the unit circle.
void FillEllipse(Canvas &c, double cx, double cy, double rx, double ry, Colour col) {
    if (rx <= 0 || ry <= 0) return;
    Box b = ClipBox(c, cx - rx, cy - ry, cx + rx, cy + ry);
    for (int y = b.y0; y <= b.y1; ++y) {
        // The vertical term depends only on the row, so it is computed once per row.
        double dy = (y + 0.5 - cy) / ry;
        for (int x = b.x0; x <= b.x1; ++x) {
            double dx = (x + 0.5 - cx) / rx;
            if (dx * dx + dy * dy <= 1.0) SetPixel(c, x, y, col);
        }
    }
}

void FillCircle(Canvas &c, double cx, double cy, double r, Colour col) {
    FillEllipse(c, cx, cy, r, r, col);
}

// The pixel-centre test matches FillEllipse's. Each pixel inside is blended rather than
// overwritten.
void BlendCircle(Canvas &c, double cx, double cy, double r, Colour col, int alpha) {
    Box b = ClipBox(c, cx - r, cy - r, cx + r, cy + r);
    for (int y = b.y0; y <= b.y1; ++y)
        for (int x = b.x0; x <= b.x1; ++x)
            if (std::hypot(x + 0.5 - cx, y + 0.5 - cy) <= r) BlendPixel(c, x, y, col, alpha);
}

// Alpha falls linearly from the given value at the centre to zero at the rim. For example, alpha
// 150 at half the radius blends at 75. Pixels at distance r or beyond are skipped.
void GlowCircle(Canvas &c, double cx, double cy, double r, Colour col, int alpha) {
    Box b = ClipBox(c, cx - r, cy - r, cx + r, cy + r);
    for (int y = b.y0; y <= b.y1; ++y)
        for (int x = b.x0; x <= b.x1; ++x) {
            double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
            if (d < r) BlendPixel(c, x, y, col, int(alpha * (1.0 - d / r)));
        }
}

// The ring is the band of the given thickness centred on radius r. For example, r = 47 with
// thickness 3 fills pixel centres from 45.5 to 48.5 away.
void RingCircle(Canvas &c, double cx, double cy, double r, double thickness, Colour col) {
    double outer = r + thickness / 2, inner = r - thickness / 2;
    Box b = ClipBox(c, cx - outer, cy - outer, cx + outer, cy + outer);
    for (int y = b.y0; y <= b.y1; ++y)
        for (int x = b.x0; x <= b.x1; ++x) {
            double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
            if (d <= outer && d >= inner) SetPixel(c, x, y, col);
        }
}

// Each pixel centre is tested against the three edge functions. The point is inside when all three
// agree in sign, so either winding of the corners works. Centres lying exactly on an edge give 0
// and are filled.
void FillTriangle(Canvas &c, double ax, double ay, double bx, double by, double cx, double cy,
                  Colour col) {
    Box b = ClipBox(c, std::min({ax, bx, cx}), std::min({ay, by, cy}), std::max({ax, bx, cx}),
                    std::max({ay, by, cy}));
    // This is the cross product of the edge vector p→q with the vector p→point. Its sign tells
    // which side of the line through p and q the point lies on.
    auto edge = [](double px, double py, double qx, double qy, double x, double y) {
        return (qx - px) * (y - py) - (qy - py) * (x - px);
    };
    for (int y = b.y0; y <= b.y1; ++y)
        for (int x = b.x0; x <= b.x1; ++x) {
            double px = x + 0.5, py = y + 0.5;
            double e0 = edge(ax, ay, bx, by, px, py);
            double e1 = edge(bx, by, cx, cy, px, py);
            double e2 = edge(cx, cy, ax, ay, px, py);
            // The first group accepts one winding order of a, b, c and the second group accepts
            // the other.
            if ((e0 >= 0 && e1 >= 0 && e2 >= 0) || (e0 <= 0 && e1 <= 0 && e2 <= 0))
                SetPixel(c, x, y, col);
        }
}

// The star has points × 2 corners, alternating between the outer and inner radius and spaced 180 /
// points degrees apart. It is filled as a fan of triangles from the centre. With turnDegrees 0 the
// first corner sits at −90°, straight up on a canvas whose y grows downward. For example, points =
// 5 gives 10 corners 36° apart.
void FillStar(Canvas &c, double cx, double cy, double outer, double inner, int points,
              double turnDegrees, Colour col) {
    int corners = points * 2;
    auto corner = [&](int i, double &x, double &y) {
        double a = (turnDegrees - 90.0 + 180.0 * i / points) * std::numbers::pi / 180.0;
        double r = i % 2 == 0 ? outer : inner;
        x = cx + r * std::cos(a);
        y = cy + r * std::sin(a);
    };
    for (int i = 0; i < corners; ++i) {
        double x0, y0, x1, y1;
        corner(i, x0, y0);
        // The modulo wraps the last corner back to the first, which closes the fan.
        corner((i + 1) % corners, x1, y1);
        FillTriangle(c, cx, cy, x0, y0, x1, y1, col);
    }
}

// Each pixel centre is projected onto the segment, and the projection t is clamped to 0..1. The
// pixel is filled when its distance to that nearest point is at most half the thickness. The clamp
// gives both ends round caps.
void DrawLine(Canvas &c, double x0, double y0, double x1, double y1, double thickness, Colour col) {
    double half = thickness / 2;
    Box b = ClipBox(c, std::min(x0, x1) - half, std::min(y0, y1) - half, std::max(x0, x1) + half,
                    std::max(y0, y1) + half);
    double dx = x1 - x0, dy = y1 - y0, len2 = dx * dx + dy * dy;
    for (int y = b.y0; y <= b.y1; ++y)
        for (int x = b.x0; x <= b.x1; ++x) {
            double px = x + 0.5 - x0, py = y + 0.5 - y0;
            // A zero-length segment keeps t at 0, which avoids dividing by zero. The line then
            // becomes a disc of radius thickness / 2 at (x0, y0).
            double t = len2 > 0 ? std::clamp((px * dx + py * dy) / len2, 0.0, 1.0) : 0.0;
            if (std::hypot(px - t * dx, py - t * dy) <= half) SetPixel(c, x, y, col);
        }
}

//------------------------------------------------------------------------------------------
// Text
//------------------------------------------------------------------------------------------
namespace {

struct Glyph {
    char ch;
    std::array<uint8_t, 7> rows;  // bit 4 is the leftmost column
};

// The table holds 56 glyphs of seven 5-bit rows each. FindGlyph scans it in order, so a character
// listed twice would always use its first entry.
constexpr std::array<Glyph, 56> font = {{
    {'A', {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}},
    {'B', {0x1E, 0x11, 0x11, 0x1E, 0x11, 0x11, 0x1E}},
    {'C', {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E}},
    {'D', {0x1E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x1E}},
    {'E', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F}},
    {'F', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x10}},
    {'G', {0x0E, 0x11, 0x10, 0x17, 0x11, 0x11, 0x0F}},
    {'H', {0x11, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}},
    {'I', {0x0E, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E}},
    {'J', {0x07, 0x02, 0x02, 0x02, 0x02, 0x12, 0x0C}},
    {'K', {0x11, 0x12, 0x14, 0x18, 0x14, 0x12, 0x11}},
    {'L', {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F}},
    {'M', {0x11, 0x1B, 0x15, 0x15, 0x11, 0x11, 0x11}},
    {'N', {0x11, 0x11, 0x19, 0x15, 0x13, 0x11, 0x11}},
    {'O', {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}},
    {'P', {0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10}},
    {'Q', {0x0E, 0x11, 0x11, 0x11, 0x15, 0x12, 0x0D}},
    {'R', {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11}},
    {'S', {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E}},
    {'T', {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04}},
    {'U', {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}},
    {'V', {0x11, 0x11, 0x11, 0x11, 0x11, 0x0A, 0x04}},
    {'W', {0x11, 0x11, 0x11, 0x15, 0x15, 0x15, 0x0A}},
    {'X', {0x11, 0x11, 0x0A, 0x04, 0x0A, 0x11, 0x11}},
    {'Y', {0x11, 0x11, 0x0A, 0x04, 0x04, 0x04, 0x04}},
    {'Z', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x10, 0x1F}},
    {'0', {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}},
    {'1', {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E}},
    {'2', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}},
    {'3', {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E}},
    {'4', {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}},
    {'5', {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E}},
    {'6', {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}},
    {'7', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08}},
    {'8', {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}},
    {'9', {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C}},
    {' ', {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
    {'.', {0x00, 0x00, 0x00, 0x00, 0x00, 0x0C, 0x0C}},
    {',', {0x00, 0x00, 0x00, 0x00, 0x0C, 0x04, 0x08}},
    {'!', {0x04, 0x04, 0x04, 0x04, 0x04, 0x00, 0x04}},
    {'?', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x00, 0x04}},
    {':', {0x00, 0x0C, 0x0C, 0x00, 0x0C, 0x0C, 0x00}},
    {'-', {0x00, 0x00, 0x00, 0x1F, 0x00, 0x00, 0x00}},
    {'/', {0x01, 0x01, 0x02, 0x04, 0x08, 0x10, 0x10}},
    {'%', {0x18, 0x19, 0x02, 0x04, 0x08, 0x13, 0x03}},
    {'\'', {0x04, 0x04, 0x08, 0x00, 0x00, 0x00, 0x00}},
    {'&', {0x0C, 0x12, 0x14, 0x08, 0x15, 0x12, 0x0D}},
    {'+', {0x00, 0x04, 0x04, 0x1F, 0x04, 0x04, 0x00}},
    {'(', {0x02, 0x04, 0x08, 0x08, 0x08, 0x04, 0x02}},
    {')', {0x08, 0x04, 0x02, 0x02, 0x02, 0x04, 0x08}},
    {'*', {0x00, 0x04, 0x15, 0x0E, 0x15, 0x04, 0x00}},
    {'<', {0x02, 0x04, 0x08, 0x10, 0x08, 0x04, 0x02}},
    {'>', {0x08, 0x04, 0x02, 0x01, 0x02, 0x04, 0x08}},
    {'=', {0x00, 0x00, 0x1F, 0x00, 0x1F, 0x00, 0x00}},
    {'"', {0x0A, 0x0A, 0x00, 0x00, 0x00, 0x00, 0x00}},
    {'#', {0x0A, 0x0A, 0x1F, 0x0A, 0x1F, 0x0A, 0x0A}},
}};

// Lower-case ASCII letters are folded to upper case before a linear search. Any character not in
// the table returns null, and DrawText then leaves a blank cell for it.
const Glyph *FindGlyph(char ch) {
    if (ch >= 'a' && ch <= 'z') ch = char(ch - 'a' + 'A');
    for (const Glyph &g : font)
        if (g.ch == ch) return &g;
    return nullptr;
}

}  // namespace

// Each character advances 6 × scale: five glyph columns plus one gap column. The final gap is
// dropped. For example, "AB" at scale 2 is 2 × 12 − 2 = 22 pixels wide.
int TextWidth(std::string_view text, int scale) {
    return text.empty() ? 0 : int(text.size()) * 6 * scale - scale;
}

// Every set bit of a glyph row becomes a scale × scale square. Characters without a glyph, such as
// a newline, draw nothing but still take their advance. Nothing wraps, and the canvas clipping
// cuts off text that runs past the edge.
void DrawText(Canvas &c, int x, int y, std::string_view text, int scale, Colour col) {
    for (char ch : text) {
        if (const Glyph *g = FindGlyph(ch))
            for (int row = 0; row < 7; ++row)
                for (int column = 0; column < 5; ++column)
                    if (g->rows[row] & (0x10 >> column))
                        FillRect(c, x + column * scale, y + row * scale, scale, scale, col);
        // The advance happens for every character, found or not. This keeps positions consistent
        // with TextWidth.
        x += 6 * scale;
    }
}

// The half width is truncated, so an odd width leaves the extra pixel on the right of cx.
void DrawTextCentred(Canvas &c, int cx, int y, std::string_view text, int scale, Colour col) {
    DrawText(c, cx - TextWidth(text, scale) / 2, y, text, scale, col);
}

// The shadow offset is half the scale, but at least one pixel. For example, scale 8 gives 4, and
// scales 1 and 2 give 1. The shadow is drawn first so that the text covers it.
void DrawShadowText(Canvas &c, int x, int y, std::string_view text, int scale, Colour col,
                    Colour shadow) {
    int offset = std::max(1, scale / 2);
    DrawText(c, x + offset, y + offset, text, scale, shadow);
    DrawText(c, x, y, text, scale, col);
}

//------------------------------------------------------------------------------------------
// Sprites
//------------------------------------------------------------------------------------------
void OutlineSprite(Canvas &c, int x, int y, int w, int h, Colour outline) {
    // The solid mask is captured before anything is drawn. Otherwise outline pixels written
    // earlier in the loop would count as solid, and the outline would spread outward across the
    // whole box.
    std::vector<uint8_t> solid(size_t(w) * h);
    for (int yy = 0; yy < h; ++yy)
        for (int xx = 0; xx < w; ++xx)
            solid[size_t(yy) * w + xx] = !IsBlack(GetPixel(c, x + xx, y + yy));
    // Neighbours outside the box count as not solid, so a shape touching the box edge gets no
    // outline beyond it.
    auto at = [&](int xx, int yy) {
        return xx >= 0 && yy >= 0 && xx < w && yy < h && solid[size_t(yy) * w + xx];
    };
    for (int yy = 0; yy < h; ++yy)
        for (int xx = 0; xx < w; ++xx)
            if (!at(xx, yy) &&
                (at(xx - 1, yy) || at(xx + 1, yy) || at(xx, yy - 1) || at(xx, yy + 1)))
                SetPixel(c, x + xx, y + yy, outline);
}

// RGB565 keeps 5 bits of red and blue (steps of 8) and 6 bits of green (steps of 4). So red or
// blue below 8 together with green below 4 all truncate to zero. Such pixels are forced to exact
// black, making them transparent here rather than by accident later. SpriteDark (8, 8, 8) stays
// visible.
void SnapNearBlack(Canvas &c) {
    for (size_t i = 0; i < c.pixels.size(); i += 3)
        if (c.pixels[i] < 8 && c.pixels[i + 1] < 4 && c.pixels[i + 2] < 8)
            c.pixels[i] = c.pixels[i + 1] = c.pixels[i + 2] = 0;
}

// Column xx of the source lands at column w − 1 − xx of the destination. Pixels are read and
// written in the same canvas one at a time, so the source and destination boxes must not overlap,
// or already-mirrored pixels would be read back.
void MirrorBox(Canvas &c, int srcX, int srcY, int w, int h, int dstX, int dstY) {
    for (int yy = 0; yy < h; ++yy)
        for (int xx = 0; xx < w; ++xx)
            SetPixel(c, dstX + w - 1 - xx, dstY + yy, GetPixel(c, srcX + xx, srcY + yy));
}

//------------------------------------------------------------------------------------------
// Output
//------------------------------------------------------------------------------------------
bool SaveCanvasPng(const Canvas &c, const std::filesystem::path &path) {
    // The libpng simplified API requires a zeroed png_image with its version field set before use.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(c.width);
    image.height = png_uint_32(c.height);
    image.format = PNG_FORMAT_RGB;
    image.flags = PNG_IMAGE_FLAG_FAST;  // large flat pictures: speed over a few bytes
    // A row stride of 0 tells libpng the rows are packed at width × 3 bytes. This matches the
    // pixel vector's unpadded layout. No colormap is needed for RGB.
    int ok = png_image_write_to_file(&image, path.c_str(), 0, c.pixels.data(), 0, nullptr);
    // This releases whatever libpng allocated inside the image structure, on success or failure
    // alike.
    png_image_free(&image);
    // png_image_write_to_file returns non-zero on success.
    return ok != 0;
}
