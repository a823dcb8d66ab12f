// canvas.h - a tiny RGB canvas for the sample pictures: fills, shapes, gradients, 5x7 text,
// PNG output through libpng.
//
// Notes: everything clips at the canvas edge, so painters may draw past it freely. Black
// (0, 0, 0) is the transparent colour of the game's sprite draws; sprite painters keep
// visible dark parts at SpriteDark or brighter and end with SnapNearBlack.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

struct Colour {
    uint8_t r = 0, g = 0, b = 0;
};

constexpr Colour Black{0, 0, 0};
constexpr Colour White{255, 255, 255};
constexpr Colour SpriteDark{8, 8, 8};  // the darkest visible sprite colour: survives RGB565

struct Canvas {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;  // RGB, row by row, no padding

    Canvas(int w, int h, Colour fill = Black);
};

//------------------------------------------------------------------------------------------
// Colours
//------------------------------------------------------------------------------------------
Colour Mix(Colour a, Colour b, int t);  // t 0..255: 0 gives a, 255 gives b
Colour Scale(Colour c, int percent);    // brighter above 100, darker below, clamped
bool IsBlack(Colour c);

//------------------------------------------------------------------------------------------
// Pixels and fills
//------------------------------------------------------------------------------------------
Colour GetPixel(const Canvas &c, int x, int y);  // black outside
void SetPixel(Canvas &c, int x, int y, Colour col);
void BlendPixel(Canvas &c, int x, int y, Colour col, int alpha);  // alpha 0..255
void FillRect(Canvas &c, int x, int y, int w, int h, Colour col);
void BlendRect(Canvas &c, int x, int y, int w, int h, Colour col, int alpha);
void FrameRect(Canvas &c, int x, int y, int w, int h, int thickness, Colour col);
void FillRoundRect(Canvas &c, int x, int y, int w, int h, int radius, Colour col);
void VerticalGradient(Canvas &c, int x, int y, int w, int h, Colour top, Colour bottom);
void HorizontalGradient(Canvas &c, int x, int y, int w, int h, Colour left, Colour right);

//------------------------------------------------------------------------------------------
// Shapes (centres and radii in pixels, doubles where halves matter)
//------------------------------------------------------------------------------------------
void FillEllipse(Canvas &c, double cx, double cy, double rx, double ry, Colour col);
void FillCircle(Canvas &c, double cx, double cy, double r, Colour col);
void BlendCircle(Canvas &c, double cx, double cy, double r, Colour col, int alpha);
void GlowCircle(Canvas &c, double cx, double cy, double r, Colour col, int alpha);  // fades out
void RingCircle(Canvas &c, double cx, double cy, double r, double thickness, Colour col);
void FillTriangle(Canvas &c, double ax, double ay, double bx, double by, double cx, double cy,
                  Colour col);
void FillStar(Canvas &c, double cx, double cy, double outer, double inner, int points,
              double turnDegrees, Colour col);
void DrawLine(Canvas &c, double x0, double y0, double x1, double y1, double thickness, Colour col);

//------------------------------------------------------------------------------------------
// Text: a 5x7 bitmap font (A-Z, 0-9 and a little punctuation; lower case is drawn upper)
//------------------------------------------------------------------------------------------
int TextWidth(std::string_view text, int scale);  // advance of 6 x scale per character
void DrawText(Canvas &c, int x, int y, std::string_view text, int scale, Colour col);
void DrawTextCentred(Canvas &c, int cx, int y, std::string_view text, int scale, Colour col);
// Text with a one-pixel-per-scale shadow down and right.
void DrawShadowText(Canvas &c, int x, int y, std::string_view text, int scale, Colour col,
                    Colour shadow);

//------------------------------------------------------------------------------------------
// Sprites
//------------------------------------------------------------------------------------------
// Black pixels of the box that touch a visible one become the outline colour.
void OutlineSprite(Canvas &c, int x, int y, int w, int h, Colour outline);
// Pixels that RGB565 would turn into black become black, so transparency is decided here.
void SnapNearBlack(Canvas &c);
void MirrorBox(Canvas &c, int srcX, int srcY, int w, int h, int dstX, int dstY);  // left-right

//------------------------------------------------------------------------------------------
// Output
//------------------------------------------------------------------------------------------
bool SaveCanvasPng(const Canvas &c, const std::filesystem::path &path);  // 8-bit RGB
