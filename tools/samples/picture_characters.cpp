// picture_characters.cpp - everyone with a face: the portrait sheet, the player's walking
// sheet, the bosses and the select screen's heroines.
// Depends on: the canvas.
//
// Notes: one look per character (hair, eyes, clothes, what sits on the head, what she
// carries) so that the same person is recognisable in the portrait, on the select screen,
// as a boss and, for the two heroines, in the 24 x 32 walking frames.
#include <array>
#include <cmath>
#include <numbers>
#include <string_view>

#include "tools/samples/painters.h"

namespace {

// DrawBackHair picks its drawing by this style. The two Long-haired characters share one branch.
enum class Hair { Short, Braid, Bun, Long, UnderCap };
// What each of them does in Brisvane decides the clothes, the headwear and the tools.
enum class Trade { ChartMaker, Courier, FerryPilot, Lamplighter, Glassblower, Gardener, Weaver };

// There is one Look per character, indexed by PortraitRow in looks below. Every bust, figure,
// walker and boss reads its colours and its branches from here.
struct Look {
    // PaintSelectCharacters draws this as the name on the select card. It is empty for row 0.
    std::string_view name;
    Colour hair;
    Colour eyes;
    Colour outfit;
    Colour trim;  // the frame of her portrait and boss ring, her name on the select card
    // This selects the DrawBackHair branch.
    Hair style;
    // This drives the headwear, the clothes, what is drawn behind, and the courier/non-courier
    // split in DrawFigure and DrawWalker.
    Trade trade;
};

// These shared colours are all well above the near-black range that SnapNearBlack clears, so skin,
// brass and cloth stay opaque in the sprites.
constexpr Colour Skin{252, 222, 196};
constexpr Colour SkinShade{232, 188, 160};
constexpr Colour Brass{214, 172, 70};
constexpr Colour BrassDark{150, 110, 40};
constexpr Colour Cream{248, 236, 206};
constexpr Colour Leather{120, 76, 44};
constexpr Colour Soot{108, 108, 116};
constexpr Colour Flame{255, 200, 80};
constexpr Colour Leaf{70, 150, 60};

// Indexed by PortraitRow; row 0 is nobody.
constexpr std::array<Look, 8> looks = {{
    {"", {}, {}, {}, {}, Hair::Short, Trade::ChartMaker},
    {"SAYLE", {138, 74, 42}, {60, 130, 110}, {28, 120, 122}, Brass, Hair::Short, Trade::ChartMaker},
    {"BRELKA",
     {226, 192, 120},
     {60, 130, 210},
     {238, 120, 36},
     {250, 226, 170},
     Hair::Braid,
     Trade::Courier},
    {"NOCTA", {50, 56, 100}, {130, 120, 230}, {64, 72, 46}, Flame, Hair::Long, Trade::FerryPilot},
    {"GLIMSY",
     {224, 118, 54},
     {196, 140, 40},
     {62, 98, 76},
     {190, 190, 196},
     Hair::UnderCap,
     Trade::Lamplighter},
    {"PUPELLE",
     {236, 124, 156},
     {50, 160, 110},
     {150, 92, 50},
     {90, 210, 200},
     Hair::Bun,
     Trade::Glassblower},
    {"HOLLIN",
     {84, 58, 46},
     {120, 90, 50},
     {110, 160, 90},
     {232, 200, 110},
     Hair::Long,
     Trade::Gardener},
    {"VEYRA",
     {210, 198, 232},
     {150, 70, 160},
     {110, 50, 110},
     {214, 70, 80},
     Hair::Long,
     Trade::Weaver},
}};

// The modulo folds any non-negative who back into the eight rows. For example, who = 9 gives
// Sayle's look, and who = 8 gives the empty row 0.
const Look &LookOf(int who) { return looks[size_t(who) % looks.size()]; }

// A four-cornered shape, corners in order round it.
void FillQuad(Canvas &c, double ax, double ay, double bx, double by, double cx, double cy,
              double dx, double dy, Colour col) {
    // The quad is split along the diagonal from corner a to corner c. That split matches the shape
    // only when the corners go round it in order and the quad is convex, as in the torso and coat
    // skirts below.
    FillTriangle(c, ax, ay, bx, by, cx, cy, col);
    FillTriangle(c, ax, ay, cx, cy, dx, dy, col);
}

}  // namespace

// The crossbar sits 30% of the half-height above the centre, so the upper part of the kite is
// shorter than the lower. The two colours alternate round the four triangles, so diagonally
// opposite quarters match. The sticks are drawn last, over the cloth, at least one pixel thick.
void DrawDiamondKite(Canvas &c, double cx, double cy, double hw, double hh, Colour a, Colour b) {
    double top = cy - hh, bottom = cy + hh, cross = cy - hh * 0.3;
    FillTriangle(c, cx, top, cx - hw, cross, cx, cross, a);
    FillTriangle(c, cx, top, cx + hw, cross, cx, cross, b);
    FillTriangle(c, cx, bottom, cx - hw, cross, cx, cross, b);
    FillTriangle(c, cx, bottom, cx + hw, cross, cx, cross, a);
    double stick = std::max(1.0, hw * 0.08);
    DrawLine(c, cx, top, cx, bottom, stick, {120, 80, 50});
    DrawLine(c, cx - hw, cross, cx + hw, cross, stick, {120, 80, 50});
}

namespace {

// The tail makes four segments down from (x, y). Each joint drifts sideways by lean × length / 4
// and zigzags ±8% of the length, and gets a bow of two triangles pointing left and right. For
// example, the first joint lies a quarter of the length down and (lean / 4 + 0.08) × length
// across.
void DrawKiteTail(Canvas &c, double x, double y, double length, double lean, Colour bow) {
    double px = x, py = y;
    for (int i = 1; i <= 4; ++i) {
        double nx = x + lean * length * i / 4 + (i % 2 ? 0.08 : -0.08) * length,
               ny = y + length * i / 4;
        DrawLine(c, px, py, nx, ny, std::max(1.0, length * 0.02), {240, 240, 240});
        FillTriangle(c, nx, ny, nx - length * 0.07, ny - length * 0.05, nx - length * 0.07,
                     ny + length * 0.05, bow);
        FillTriangle(c, nx, ny, nx + length * 0.07, ny - length * 0.05, nx + length * 0.07,
                     ny + length * 0.05, bow);
        // Each segment starts where the previous one ended, so the tail stays connected.
        px = nx;
        py = ny;
    }
}

//------------------------------------------------------------------------------------------
// Heads
//------------------------------------------------------------------------------------------
void DrawBackHair(Canvas &c, double cx, double cy, double r, const Look &look) {
    // The back hair is drawn before the face and clothes, which then cover most of it. Only the
    // edges and, for Long, the fall behind the shoulders down to 2.5r below the head centre stay
    // visible.
    switch (look.style) {
        case Hair::Short:  // cut at the jaw, a tuft at each side
            FillEllipse(c, cx, cy + 0.05 * r, 1.16 * r, 1.06 * r, look.hair);
            FillEllipse(c, cx - 0.95 * r, cy + 0.55 * r, 0.3 * r, 0.4 * r, look.hair);
            FillEllipse(c, cx + 0.95 * r, cy + 0.55 * r, 0.3 * r, 0.4 * r, look.hair);
            break;
        case Hair::Braid:
        case Hair::UnderCap:
            FillEllipse(c, cx, cy + 0.1 * r, 1.14 * r, 1.08 * r, look.hair);
            break;
        case Hair::Bun:
            FillEllipse(c, cx, cy + 0.05 * r, 1.14 * r, 1.06 * r, look.hair);
            // The bun sits above and slightly right of the head top. A paler highlight is blended
            // toward white at t = 90.
            FillCircle(c, cx + 0.15 * r, cy - 1.05 * r, 0.48 * r, look.hair);
            FillCircle(c, cx + 0.02 * r, cy - 1.2 * r, 0.18 * r, Mix(look.hair, White, 90));
            break;
        case Hair::Long:
            FillEllipse(c, cx, cy + 0.75 * r, 1.22 * r, 1.75 * r, look.hair);
            break;
    }
}

// Brelka's braid over her shoulder, in front of the body.
void DrawBraid(Canvas &c, double cx, double cy, double r, const Look &look) {
    // Five lobes run down the left side from 0.55r to 1.83r below the head centre, alternately
    // shaded at 85% and nudged ±0.06r to read as plaits. Then come a tie at about 2.05r and a
    // tapered tip reaching 2.5r.
    for (int i = 0; i < 5; ++i) {
        double x = cx - 0.92 * r + (i % 2 ? 0.06 : -0.06) * r, y = cy + 0.55 * r + i * 0.32 * r;
        FillEllipse(c, x, y, 0.24 * r, 0.2 * r, i % 2 ? Scale(look.hair, 85) : look.hair);
    }
    // The tie uses the same value as Brelka's outfit colour in looks.
    FillRect(c, int(cx - 1.08 * r), int(cy + 2.05 * r), int(0.32 * r) + 1, int(0.12 * r) + 1,
             {238, 120, 36});
    FillTriangle(c, cx - 1.1 * r, cy + 2.15 * r, cx - 0.74 * r, cy + 2.15 * r, cx - 0.92 * r,
                 cy + 2.5 * r, look.hair);
}

void DrawFringe(Canvas &c, double cx, double cy, double r, const Look &look) {
    // A cap of hair covers the upper face. Four triangular points hang from it to 0.12r below the
    // head centre, and a light streak is blended toward white at t = 110.
    FillEllipse(c, cx, cy - 0.45 * r, 1.1 * r, 0.68 * r, look.hair);
    for (double dx : {-0.7, -0.25, 0.25, 0.7})
        FillTriangle(c, cx + (dx - 0.3) * r, cy - 0.3 * r, cx + (dx + 0.3) * r, cy - 0.3 * r,
                     cx + dx * r, cy + 0.12 * r, look.hair);
    FillEllipse(c, cx - 0.3 * r, cy - 0.7 * r, 0.35 * r, 0.12 * r, Mix(look.hair, White, 110));
}

// What sits on or around the head, drawn over the hair.
void DrawHeadwear(Canvas &c, double cx, double cy, double r, const Look &look) {
    // The line width is at least one pixel, so rims and bands still show on small heads such as
    // the 24-pixel busts.
    double line = std::max(1.0, 0.07 * r);
    switch (look.trade) {
        case Trade::ChartMaker:  // round spectacles pushed up onto the hair
            for (double side : {-1.0, 1.0}) {
                // The lenses are blended at 130 so the hair shows through them. The solid brass
                // rims are drawn over the lens edges.
                BlendCircle(c, cx + side * 0.36 * r, cy - 0.8 * r, 0.22 * r, {200, 235, 250}, 130);
                RingCircle(c, cx + side * 0.36 * r, cy - 0.8 * r, 0.24 * r, line, Brass);
            }
            DrawLine(c, cx - 0.13 * r, cy - 0.84 * r, cx + 0.13 * r, cy - 0.84 * r, line, Brass);
            break;
        case Trade::Courier:  // flight goggles on the forehead
            DrawLine(c, cx - 1.08 * r, cy - 0.5 * r, cx + 1.08 * r, cy - 0.5 * r, 0.17 * r,
                     {110, 70, 44});
            for (double side : {-1.0, 1.0}) {
                FillCircle(c, cx + side * 0.38 * r, cy - 0.62 * r, 0.29 * r, {180, 110, 60});
                FillCircle(c, cx + side * 0.38 * r, cy - 0.62 * r, 0.2 * r, {250, 190, 80});
                FillCircle(c, cx + side * 0.38 * r - 0.07 * r, cy - 0.69 * r, 0.07 * r, White);
            }
            break;
        case Trade::FerryPilot:  // the oilskin hood up, framing the face
            FillEllipse(c, cx, cy - 0.72 * r, 1.2 * r, 0.5 * r, look.outfit);
            for (double side : {-1.0, 1.0})
                FillEllipse(c, cx + side * 1.08 * r, cy + 0.1 * r, 0.2 * r, 0.85 * r, look.outfit);
            DrawLine(c, cx - 0.7 * r, cy - 0.98 * r, cx + 0.2 * r, cy - 1.1 * r, line,
                     Mix(look.outfit, White, 90));
            break;
        case Trade::Lamplighter:  // a soot-grey cap with a short peak
            // The cap crown sits over the hair. The peak is a flatter, darker ellipse shifted to
            // the right, and a soot smudge is blended onto the cheek.
            FillEllipse(c, cx - 0.05 * r, cy - 0.68 * r, 1.16 * r, 0.58 * r, Soot);
            FillEllipse(c, cx + 0.3 * r, cy - 0.36 * r, 0.95 * r, 0.2 * r, Scale(Soot, 70));
            DrawLine(c, cx - 0.05 * r, cy - 1.22 * r, cx - 0.05 * r, cy - 0.45 * r, line,
                     Scale(Soot, 85));
            FillCircle(c, cx - 0.05 * r, cy - 1.22 * r, 0.1 * r, Scale(Soot, 80));
            BlendCircle(c, cx - 0.6 * r, cy + 0.5 * r, 0.13 * r, {90, 90, 96}, 120);  // soot
            break;
        case Trade::Glassblower:  // a glass bead pinned through the bun
            FillCircle(c, cx + 0.55 * r, cy - 1.2 * r, 0.14 * r, look.trim);
            break;
        case Trade::Gardener:  // a wide straw hat with a green band and a leaf
            // The wide brim is drawn first. The crown ellipse and rectangle are laid over it, then
            // the band, the straw lines on the brim and the leaf.
            FillEllipse(c, cx, cy - 0.62 * r, 1.9 * r, 0.36 * r, {226, 196, 110});
            FillEllipse(c, cx, cy - 0.95 * r, 0.9 * r, 0.5 * r, {236, 208, 124});
            FillRect(c, int(cx - 0.9 * r), int(cy - 0.95 * r), int(1.8 * r) + 1, int(0.3 * r),
                     {236, 208, 124});
            FillRect(c, int(cx - 0.9 * r), int(cy - 0.78 * r), int(1.8 * r) + 1, int(0.16 * r) + 1,
                     {70, 130, 60});
            for (double dx : {-1.4, -0.9, 0.9, 1.4})
                DrawLine(c, cx + dx * r, cy - 0.78 * r, cx + dx * 1.08 * r, cy - 0.5 * r,
                         std::max(1.0, 0.04 * r), {190, 156, 80});
            FillEllipse(c, cx + 0.65 * r, cy - 0.92 * r, 0.24 * r, 0.12 * r, Leaf);
            break;
        case Trade::Weaver:  // a woven band across the hair
            DrawLine(c, cx - 1.0 * r, cy - 0.55 * r, cx + 1.0 * r, cy - 0.55 * r, 0.14 * r,
                     look.trim);
            // The loop bound of 0.81 rather than 0.8 keeps the fifth bead after the floating-point
            // sum of 0.4 steps. This gives beads at −0.8, −0.4, 0, 0.4 and 0.8.
            for (double dx = -0.8; dx <= 0.81; dx += 0.4)
                FillCircle(c, cx + dx * r, cy - 0.55 * r, 0.05 * r, {250, 210, 100});
            break;
    }
}

// The face is layered in order: skin, then fringe, then each eye as white, iris, pupil at 35%
// brightness and highlight, then the blush and mouth. Headwear comes last, so spectacles, goggles
// and hats sit over the fringe. The eyes sit 0.22r below the head centre.
void DrawFace(Canvas &c, double cx, double cy, double r, const Look &look, bool speaking) {
    FillEllipse(c, cx, cy, r, 1.04 * r, Skin);
    DrawFringe(c, cx, cy, r, look);
    for (double side : {-1.0, 1.0}) {
        double ex = cx + side * 0.42 * r, ey = cy + 0.22 * r;
        FillEllipse(c, ex, ey, 0.22 * r, 0.28 * r, White);
        FillEllipse(c, ex, ey + 0.03 * r, 0.17 * r, 0.24 * r, look.eyes);
        FillEllipse(c, ex, ey + 0.06 * r, 0.08 * r, 0.12 * r, Scale(look.eyes, 35));
        FillCircle(c, ex - 0.06 * r, ey - 0.08 * r, 0.06 * r, White);
        BlendCircle(c, cx + side * 0.62 * r, cy + 0.55 * r, 0.14 * r, {250, 140, 150}, 110);
    }
    // A speaking face gets a small dark open mouth, and a listening one a thin closed line at the
    // same height. This is the difference between the portrait sheet's two columns.
    if (speaking)
        FillEllipse(c, cx, cy + 0.66 * r, 0.14 * r, 0.12 * r, {150, 40, 50});
    else
        DrawLine(c, cx - 0.12 * r, cy + 0.66 * r, cx + 0.12 * r, cy + 0.66 * r,
                 std::max(1.0, 0.05 * r), {150, 70, 70});
    DrawHeadwear(c, cx, cy, r, look);
}

//------------------------------------------------------------------------------------------
// Tools of the trade, placed by a hand point (x, y) and the head radius
//------------------------------------------------------------------------------------------
void DrawCompass(Canvas &c, double x, double y, double r) {
    // The compass is drawn as a brass case, then a cream face, then a red needle up and a dark
    // needle down, with a loop on top. The hand point is its centre.
    FillCircle(c, x, y, 0.25 * r, Brass);
    FillCircle(c, x, y, 0.18 * r, Cream);
    DrawLine(c, x, y - 0.15 * r, x, y, std::max(1.0, 0.06 * r), {210, 50, 50});
    DrawLine(c, x, y, x, y + 0.15 * r, std::max(1.0, 0.06 * r), {70, 70, 90});
    FillCircle(c, x, y - 0.27 * r, 0.07 * r, BrassDark);
}

void DrawLantern(Canvas &c, double x, double y, double r) {
    // The glow is blended first, so the lantern body is drawn solid over its brightest part.
    GlowCircle(c, x, y, 0.8 * r, {255, 220, 130}, 150);
    RingCircle(c, x, y - 0.55 * r, 0.16 * r, std::max(1.0, 0.06 * r), BrassDark);
    FillTriangle(c, x - 0.28 * r, y - 0.3 * r, x + 0.28 * r, y - 0.3 * r, x, y - 0.48 * r,
                 {90, 70, 44});
    FillRect(c, int(x - 0.22 * r), int(y - 0.3 * r), int(0.44 * r) + 1, int(0.6 * r),
             {255, 230, 150});
    FillCircle(c, x, y, 0.12 * r, {255, 250, 220});
    for (double dx : {-0.22, 0.2})
        FillRect(c, int(x + dx * r), int(y - 0.3 * r), std::max(1, int(0.05 * r)), int(0.6 * r),
                 {90, 70, 44});
    FillRect(c, int(x - 0.28 * r), int(y + 0.28 * r), int(0.56 * r) + 1, int(0.1 * r) + 1,
             {90, 70, 44});
}

void DrawLightingPole(Canvas &c, double x0, double y0, double x1, double y1, double r) {
    // The pole runs from (x0, y0), held low, to (x1, y1). The flame and the brass collar sit at
    // that far end.
    DrawLine(c, x0, y0, x1, y1, std::max(1.0, 0.13 * r), {170, 130, 70});
    GlowCircle(c, x1, y1 - 0.15 * r, 0.5 * r, {255, 200, 100}, 170);
    FillTriangle(c, x1 - 0.14 * r, y1, x1 + 0.14 * r, y1, x1, y1 - 0.4 * r, Flame);
    FillRect(c, int(x1 - 0.16 * r), int(y1), int(0.32 * r) + 1, int(0.14 * r) + 1, Brass);
}

void DrawGlassFloat(Canvas &c, double x, double y, double radius, Colour glass) {
    // The pale inner disc suggests thickness. Three net cords each way cross it, and a white
    // highlight goes over the net.
    FillCircle(c, x, y, radius, glass);
    FillCircle(c, x, y, radius * 0.7, Mix(glass, White, 60));
    for (double d : {-0.5, 0.0, 0.5}) {
        DrawLine(c, x + d * radius, y - radius * 0.9, x + d * radius, y + radius * 0.9,
                 std::max(1.0, radius * 0.1), {170, 130, 80});
        DrawLine(c, x - radius * 0.9, y + d * radius, x + radius * 0.9, y + d * radius,
                 std::max(1.0, radius * 0.1), {170, 130, 80});
    }
    FillCircle(c, x - radius * 0.35, y - radius * 0.35, radius * 0.2, White);
}

void DrawBlowpipe(Canvas &c, double x0, double y0, double x1, double y1, double r) {
    // The gather of molten glass glows at the far end (x1, y1), with a brighter spot offset up and
    // left.
    DrawLine(c, x0, y0, x1, y1, std::max(1.0, 0.1 * r), {170, 176, 190});
    GlowCircle(c, x1, y1, 0.55 * r, {255, 150, 60}, 170);
    FillCircle(c, x1, y1, 0.26 * r, {255, 140, 50});
    FillCircle(c, x1 - 0.05 * r, y1 - 0.05 * r, 0.14 * r, {255, 220, 130});
}

void DrawWateringCan(Canvas &c, double x, double y, double r) {
    Colour can{90, 160, 130};
    // The spout is drawn first, then the handle ring. The rounded body is drawn over both, so only
    // their outer parts show.
    DrawLine(c, x - 0.3 * r, y, x - 0.85 * r, y - 0.5 * r, std::max(1.0, 0.1 * r), can);
    FillEllipse(c, x - 0.88 * r, y - 0.52 * r, 0.1 * r, 0.1 * r, Scale(can, 80));
    RingCircle(c, x + 0.05 * r, y - 0.38 * r, 0.24 * r, std::max(1.0, 0.08 * r), Scale(can, 75));
    FillRoundRect(c, int(x - 0.35 * r), int(y - 0.25 * r), int(0.75 * r) + 1, int(0.6 * r) + 1,
                  std::max(1, int(0.1 * r)), can);
    FillRect(c, int(x - 0.35 * r), int(y - 0.05 * r), int(0.75 * r) + 1, std::max(1, int(0.06 * r)),
             Mix(can, White, 90));
}

// The vine makes six segments from (x0, y0) toward (x1, y1), with a sine wobble of 0.15r and a
// leaf above each joint in alternating greens. At t = 1 the wobble is not zero, so the last joint
// sits about 0.1r below (x1, y1).
void DrawVine(Canvas &c, double x0, double y0, double x1, double y1, double r) {
    constexpr int steps = 6;
    double px = x0, py = y0;
    for (int i = 1; i <= steps; ++i) {
        double t = double(i) / steps;
        double x = x0 + (x1 - x0) * t, y = y0 + (y1 - y0) * t + std::sin(t * 7) * 0.15 * r;
        DrawLine(c, px, py, x, y, std::max(1.0, 0.06 * r), {60, 120, 50});
        FillEllipse(c, x, y - 0.1 * r, 0.15 * r, 0.09 * r, i % 2 ? Leaf : Colour{110, 190, 80});
        px = x;
        py = y;
    }
}

void DrawShuttle(Canvas &c, double x, double y, double r) {
    // The shuttle body lies along (dx, dy), rising to the right. Its thick centre runs to 60% of
    // that each way, and a triangle on each end carries it to a point. A bobbin and a trailing
    // thread are drawn over it.
    double dx = 0.6 * r, dy = -0.22 * r;
    DrawLine(c, x - dx * 0.6, y - dy * 0.6, x + dx * 0.6, y + dy * 0.6, 0.28 * r, {186, 130, 72});
    FillTriangle(c, x + dx * 0.6, y + dy * 0.6 - 0.13 * r, x + dx * 0.6, y + dy * 0.6 + 0.13 * r,
                 x + dx, y + dy, {186, 130, 72});
    FillTriangle(c, x - dx * 0.6, y - dy * 0.6 - 0.13 * r, x - dx * 0.6, y - dy * 0.6 + 0.13 * r,
                 x - dx, y - dy, {186, 130, 72});
    FillEllipse(c, x, y, 0.2 * r, 0.08 * r, {250, 210, 100});
    DrawLine(c, x, y, x - 0.2 * r, y + 0.6 * r, std::max(1.0, 0.04 * r), {250, 210, 100});
}

// Woven stripes across the shoulders, with a fringe at the lower edge.
void DrawShawl(Canvas &c, double cx, double top, double r, double halfWidth) {
    // The shawl is tested per pixel. The shoulders are the part of an ellipse, centred 0.9r below
    // top with half-width halfWidth, that lies above top + 0.95r. Below that, a point narrows from
    // 0.6r each side to nothing at top + 1.6r.
    constexpr std::array<Colour, 4> stripes = {
        {{214, 70, 80}, {250, 210, 100}, {170, 50, 70}, {240, 150, 90}}};
    double band = std::max(2.0, 0.18 * r);
    // Stripes are bands at least two pixels tall, cycling through the four colours. The caller
    // adds 0.4 × |x − cx| to y, so the bands bend into a V across the shoulders.
    auto stripe = [&](double y) { return stripes[size_t((y - top) / band) % stripes.size()]; };
    for (int y = int(top); y < int(top + 1.7 * r); ++y)
        for (int x = int(cx - halfWidth); x <= int(cx + halfWidth); ++x) {
            double u = (x + 0.5 - cx) / halfWidth, v = (y + 0.5 - top - 0.9 * r) / (0.9 * r);
            bool shoulders = u * u + v * v <= 1 && y < top + 0.95 * r;
            bool point = y >= top + 0.95 * r &&
                         std::abs(x + 0.5 - cx) <= 0.6 * r * (top + 1.6 * r - y) / (0.65 * r);
            if (shoulders || point) SetPixel(c, x, y, stripe(y + 0.4 * std::abs(x - cx)));
        }
    // The 0.31 bound keeps dx = 0.3 after the 0.15 steps, giving five threads. They start higher
    // the farther they are from the centre, following the point's slanting edges.
    for (double dx = -0.3; dx <= 0.31; dx += 0.15)
        DrawLine(c, cx + dx * r, top + 1.45 * r - std::abs(dx) * 1.4 * r, cx + dx * r,
                 top + 1.65 * r - std::abs(dx) * 1.4 * r, std::max(1.0, 0.04 * r), {250, 210, 100});
}

// What goes behind the figure: Brelka's kite, Nocta's hood.
void DrawBehind(Canvas &c, double cx, double cy, double r, const Look &look) {
    // Only the courier and the ferry pilot have anything behind them. Every other trade draws
    // nothing here.
    switch (look.trade) {
        case Trade::Courier:
            DrawDiamondKite(c, cx + 0.95 * r, cy + 0.5 * r, 0.85 * r, 1.3 * r, {220, 60, 60},
                            {250, 210, 80});
            break;
        case Trade::FerryPilot:
            FillEllipse(c, cx, cy + 0.15 * r, 1.34 * r, 1.3 * r, Scale(look.outfit, 85));
            break;
        default:
            break;
    }
}

//------------------------------------------------------------------------------------------
// Shoulders and chest of the bust: the clothes and what is held in front
//------------------------------------------------------------------------------------------
void DrawBustClothes(Canvas &c, double cx, double cy, double r, const Look &look) {
    // The body ellipse is centred 2.15r below the head centre, so its top edge meets the neck. The
    // glassblower's body is cream because her outfit colour is kept for the apron drawn over it.
    double line = std::max(1.0, 0.06 * r);
    Colour body = look.trade == Trade::Glassblower ? Cream : look.outfit;
    FillEllipse(c, cx, cy + 2.15 * r, 1.45 * r, 1.0 * r, body);
    switch (look.trade) {
        case Trade::ChartMaker: {
            // The lapels are the coat colour at 75% brightness, with a cream shirt showing between
            // them. Brass buttons sit in two rows, a chain hangs from the left button, and the
            // compass sits at the chain's end.
            Colour lapel = Scale(look.outfit, 75);
            for (double side : {-1.0, 1.0})
                FillTriangle(c, cx + side * 0.18 * r, cy + 1.15 * r, cx + side * 0.8 * r,
                             cy + 1.35 * r, cx + side * 0.3 * r, cy + 2.4 * r, lapel);
            FillTriangle(c, cx - 0.32 * r, cy + 1.15 * r, cx + 0.32 * r, cy + 1.15 * r, cx,
                         cy + 1.8 * r, Cream);
            for (double side : {-1.0, 1.0})
                for (double dy : {1.75, 2.1})
                    FillCircle(c, cx + side * 0.55 * r, cy + dy * r, 0.08 * r, Brass);
            DrawLine(c, cx - 0.55 * r, cy + 1.75 * r, cx - 0.2 * r, cy + 1.95 * r, line, Brass);
            DrawLine(c, cx - 0.2 * r, cy + 1.95 * r, cx + 0.05 * r, cy + 1.95 * r, line, Brass);
            DrawCompass(c, cx + 0.12 * r, cy + 2.05 * r, r);
            break;
        }
        case Trade::Courier:
            // The jacket's zip runs down the middle. The satchel strap crosses from the upper
            // left, and a cream fleece collar is drawn over both.
            DrawLine(c, cx, cy + 1.4 * r, cx, cy + 2.6 * r, line, Scale(look.outfit, 70));
            DrawLine(c, cx - 1.0 * r, cy + 1.4 * r, cx + 0.8 * r, cy + 2.7 * r, 0.16 * r, Leather);
            for (double side : {-1.0, 1.0})
                FillEllipse(c, cx + side * 0.42 * r, cy + 1.28 * r, 0.46 * r, 0.2 * r, Cream);
            break;
        case Trade::FerryPilot:
            for (double side : {-1.0, 1.0}) {
                // The collar lobes are slightly lighter than the oilskin, with highlight lines on
                // each side. Toggles run down the front, and the lantern hangs at the right.
                FillEllipse(c, cx + side * 0.36 * r, cy + 1.2 * r, 0.42 * r, 0.28 * r,
                            Mix(look.outfit, White, 30));
                DrawLine(c, cx + side * 0.9 * r, cy + 1.5 * r, cx + side * 1.1 * r, cy + 2.2 * r,
                         line, Mix(look.outfit, White, 80));
            }
            for (double dy : {1.6, 1.95, 2.3})
                FillRect(c, int(cx - 0.12 * r), int(cy + dy * r), int(0.24 * r) + 1,
                         std::max(1, int(0.08 * r)), Cream);
            DrawLantern(c, cx + 0.95 * r, cy + 1.4 * r, r);
            break;
        case Trade::Lamplighter:
            // The buttons are offset to the right. A red scarf triangle sits at the throat, and
            // the lighting pole rises from below the chest to above the head.
            for (double dy : {1.6, 1.95, 2.3})
                FillCircle(c, cx + 0.25 * r, cy + dy * r, 0.07 * r, Brass);
            FillTriangle(c, cx - 0.45 * r, cy + 1.15 * r, cx + 0.45 * r, cy + 1.15 * r, cx,
                         cy + 1.6 * r, {200, 60, 50});
            DrawLightingPole(c, cx + 0.4 * r, cy + 2.6 * r, cx + 1.25 * r, cy - 0.85 * r, r);
            break;
        case Trade::Glassblower:
            // The apron is a rectangle with two straps up toward the shoulders. A scorch is
            // blended onto it, two floats hang at the left, and the blowpipe is drawn last, across
            // everything.
            FillRect(c, int(cx - 0.5 * r), int(cy + 1.45 * r), int(1.0 * r) + 1, int(1.2 * r),
                     look.outfit);
            for (double side : {-1.0, 1.0})
                DrawLine(c, cx + side * 0.45 * r, cy + 1.5 * r, cx + side * 0.25 * r, cy + 1.05 * r,
                         0.1 * r, look.outfit);
            BlendCircle(c, cx + 0.2 * r, cy + 1.9 * r, 0.12 * r, {60, 40, 30}, 110);  // a scorch
            DrawGlassFloat(c, cx - 1.0 * r, cy + 1.75 * r, 0.34 * r, {80, 200, 190});
            DrawGlassFloat(c, cx - 0.5 * r, cy + 2.05 * r, 0.26 * r, {110, 150, 240});
            DrawBlowpipe(c, cx - 0.1 * r, cy + 2.5 * r, cx + 1.2 * r, cy + 1.05 * r, r);
            break;
        case Trade::Gardener:
            // A cream collar comes first. The vine crosses the whole chest, and the watering can
            // is drawn over its right part.
            FillEllipse(c, cx, cy + 1.2 * r, 0.55 * r, 0.2 * r, Cream);
            DrawVine(c, cx - 1.35 * r, cy + 1.55 * r, cx + 1.35 * r, cy + 1.6 * r, r);
            DrawWateringCan(c, cx + 0.85 * r, cy + 1.6 * r, r);
            break;
        case Trade::Weaver:
            // The shawl covers the shoulders. The shuttle is drawn at 1.2 times the head radius,
            // so it reads at bust size.
            DrawShawl(c, cx, cy + 1.0 * r, r, 1.5 * r);
            DrawShuttle(c, cx + 1.05 * r, cy + 1.25 * r, 1.2 * r);
            break;
    }
}

}  // namespace

// The order is behind, back hair, clothes, neck, braid, face, and each layer covers the ones
// before. Reordering them would, for example, put the kite over the body or the clothes over the
// face.
void DrawBust(Canvas &c, double cx, double cy, double r, int who, bool speaking) {
    const Look &look = LookOf(who);
    DrawBehind(c, cx, cy, r, look);
    DrawBackHair(c, cx, cy, r, look);
    // The ferry pilot's front locks are drawn before the clothes, so the collar overlaps their
    // lower ends.
    if (look.trade == Trade::FerryPilot)  // the hair falls out of the hood in front
        for (double side : {-1.0, 1.0})
            FillEllipse(c, cx + side * 0.9 * r, cy + 0.75 * r, 0.3 * r, 0.75 * r, look.hair);
    DrawBustClothes(c, cx, cy, r, look);
    // The neck runs from 0.8r to 1.2r below the head centre, drawn after the clothes so it covers
    // the collar's inner edge.
    FillRect(c, int(cx - 0.25 * r), int(cy + 0.8 * r), int(0.5 * r) + 1, int(0.4 * r), SkinShade);
    // The braid is drawn after the clothes, so it lies over the shoulder. It comes before the
    // face, so the jaw covers its top.
    if (look.trade == Trade::Courier) DrawBraid(c, cx, cy, r, look);
    DrawFace(c, cx, cy, r, look, speaking);
}

//------------------------------------------------------------------------------------------
// A standing figure for the select screen: Sayle in her long coat, Brelka in jacket and
// trousers with the kite on her back; anyone else wears a long coat in her colour
//------------------------------------------------------------------------------------------
void DrawFigure(Canvas &c, double cx, double cy, double r, int who) {
    // The figure reaches from the hair top to the boot soles at 4.65r below the head centre, which
    // is where the boot ellipses end. At r = 75 and head y 280, that is 628.75, the line the
    // select screen's disc is drawn on.
    const Look &look = LookOf(who);
    bool courier = look.trade == Trade::Courier;
    // The courier wears lighter trousers. Only the wedge in the open coat front shows the other
    // trousers.
    Colour trousers = courier ? Colour{150, 128, 90} : Colour{70, 58, 56};
    // The kite is drawn first, behind everything. Its lower point lies at cy + 1.2r + 1.8r = cy +
    // 3.0r, which is where the tail starts.
    if (courier) {
        DrawDiamondKite(c, cx + 0.9 * r, cy + 1.2 * r, 1.2 * r, 1.8 * r, {220, 60, 60},
                        {250, 210, 80});
        DrawKiteTail(c, cx + 0.9 * r, cy + 3.0 * r, 1.6 * r, 0.5, {60, 150, 230});
    }
    DrawBackHair(c, cx, cy, r, look);
    // Legs and boots.
    for (double side : {-1.0, 1.0}) {
        // The legs splay slightly, from 0.35r out at the hip to 0.42r at the ankle, and run 2.6r
        // to 4.3r below the head centre. The boot ellipse and rectangle cover their lower end.
        DrawLine(c, cx + side * 0.35 * r, cy + 2.6 * r, cx + side * 0.42 * r, cy + 4.3 * r,
                 0.42 * r, trousers);
        FillEllipse(c, cx + side * 0.48 * r, cy + 4.45 * r, 0.34 * r, 0.2 * r, Leather);
        FillRect(c, int(cx + side * 0.42 * r - 0.2 * r), int(cy + 4.05 * r), int(0.4 * r) + 1,
                 int(0.4 * r), Leather);
    }
    // Sleeves and hands.
    for (double side : {-1.0, 1.0}) {
        // The sleeves run from the shoulders out to the hands. A cuff rectangle sits at each
        // wrist: leather gloves for the courier, brass cuffs for anyone else.
        DrawLine(c, cx + side * 0.75 * r, cy + 1.35 * r, cx + side * 1.1 * r, cy + 2.6 * r,
                 0.36 * r, look.outfit);
        FillRect(c, int(cx + side * 1.1 * r - 0.2 * r), int(cy + 2.55 * r), int(0.4 * r) + 1,
                 int(0.14 * r) + 1, courier ? Leather : Brass);
        FillCircle(c, cx + side * 1.12 * r, cy + 2.85 * r, 0.19 * r, courier ? Leather : Skin);
    }
    // The body.
    FillEllipse(c, cx, cy + 1.3 * r, 0.88 * r, 0.32 * r, look.outfit);
    // The torso is a quad tapering from 0.86r half-width at the shoulders to 0.7r at the waist,
    // under a shoulder ellipse that rounds its top.
    FillQuad(c, cx - 0.86 * r, cy + 1.25 * r, cx + 0.86 * r, cy + 1.25 * r, cx + 0.7 * r,
             cy + 2.55 * r, cx - 0.7 * r, cy + 2.55 * r, look.outfit);
    if (courier) {
        // For the courier: a cream waistband at the jacket's lower edge, the zip, the collar, then
        // the satchel and braid.
        FillRect(c, int(cx - 0.72 * r), int(cy + 2.45 * r), int(1.44 * r) + 1, int(0.18 * r) + 1,
                 Cream);
        DrawLine(c, cx, cy + 1.3 * r, cx, cy + 2.45 * r, std::max(1.0, 0.05 * r),
                 Scale(look.outfit, 70));
        for (double side : {-1.0, 1.0})
            FillEllipse(c, cx + side * 0.38 * r, cy + 1.2 * r, 0.42 * r, 0.18 * r, Cream);
        // The mail satchel on its strap, a letter peeping out.
        DrawLine(c, cx - 0.8 * r, cy + 1.3 * r, cx + 0.75 * r, cy + 2.6 * r, 0.15 * r, Leather);
        // The letter is drawn before the satchel, and the satchel starts 0.1r lower. Only the
        // letter's top edge peeps out.
        FillRect(c, int(cx + 0.5 * r), int(cy + 2.55 * r), int(0.6 * r), int(0.22 * r) + 1, Cream);
        FillRoundRect(c, int(cx + 0.45 * r), int(cy + 2.65 * r), int(0.75 * r), int(0.55 * r),
                      int(0.08 * r), {150, 100, 60});
        DrawBraid(c, cx, cy, r, look);
    } else {
        // The coat's skirts to the knee, open at the front.
        FillQuad(c, cx - 0.7 * r, cy + 2.4 * r, cx + 0.7 * r, cy + 2.4 * r, cx + 1.1 * r,
                 cy + 3.9 * r, cx - 1.1 * r, cy + 3.9 * r, look.outfit);
        // A trouser-coloured wedge from the waist to the hem makes the coat look open at the
        // front.
        FillTriangle(c, cx, cy + 2.55 * r, cx + 0.32 * r, cy + 3.92 * r, cx - 0.32 * r,
                     cy + 3.92 * r, trousers);
        // The darker belt lies across the waist. It is drawn after the skirts, so it hides their
        // joint with the torso.
        FillRect(c, int(cx - 0.72 * r), int(cy + 2.35 * r), int(1.44 * r) + 1, int(0.14 * r) + 1,
                 Scale(look.outfit, 70));
        Colour lapel = Scale(look.outfit, 75);
        for (double side : {-1.0, 1.0})
            FillTriangle(c, cx + side * 0.16 * r, cy + 1.1 * r, cx + side * 0.65 * r, cy + 1.3 * r,
                         cx + side * 0.12 * r, cy + 2.3 * r, lapel);
        FillTriangle(c, cx - 0.24 * r, cy + 1.1 * r, cx + 0.24 * r, cy + 1.1 * r, cx, cy + 1.75 * r,
                     Cream);
        // Two rows of four buttons run down the front: two pairs on the chest and two on the
        // skirts. Then comes the chain from the left button, with the compass at its end over the
        // belt.
        for (double side : {-1.0, 1.0})
            for (double dy : {1.7, 2.0, 2.65, 3.0})
                FillCircle(c, cx + side * 0.34 * r, cy + dy * r, 0.07 * r, Brass);
        DrawLine(c, cx - 0.34 * r, cy + 2.0 * r, cx + 0.1 * r, cy + 2.35 * r,
                 std::max(1.0, 0.04 * r), Brass);
        DrawCompass(c, cx + 0.2 * r, cy + 2.5 * r, r);
    }
    // The neck is drawn after the body and before the face, covering the collar's top as in
    // DrawBust.
    FillRect(c, int(cx - 0.2 * r), int(cy + 0.75 * r), int(0.4 * r) + 1, int(0.4 * r), SkinShade);
    // Figures always use the closed mouth.
    DrawFace(c, cx, cy, r, look, false);
}

//------------------------------------------------------------------------------------------
// Portrait sheet: column 0 speaking, column 1 listening; row by PortraitRow, row 0 empty
//------------------------------------------------------------------------------------------
void PaintPortraitSheet(Canvas &c, int) {
    // The sheet fills rows 1 to 7. Row 0 keeps the canvas fill. In each 100 × 100 cell the code
    // draws a backdrop disc, a trim ring and the bust, whose head is 24 pixels in radius and 4
    // pixels above the cell centre. Then it masks everything outside the ring to black and dims
    // the listening column.
    for (int who = PortraitSayle; who <= PortraitVeyra; ++who)
        for (int column = 0; column < 2; ++column) {
            int ox = column * 100, oy = who * 100;
            const Look &look = LookOf(who);
            // The backdrop mixes the outfit colour toward a deep blue at t = 150, so each
            // character sits on a darkened version of her own colour.
            FillCircle(c, ox + 50, oy + 50, 47, Mix(look.outfit, {20, 20, 40}, 150));
            // The ring covers distances 45.5 to 48.5 from the centre, and the mask below starts
            // just beyond 48.5. The ring stays whole while anything outside it becomes
            // transparent.
            RingCircle(c, ox + 50, oy + 50, 47, 3, Mix(look.trim, White, 60));
            DrawBust(c, ox + 50, oy + 46, 24, who, column == 0);
            // Whatever spills past the frame is cut back to the round portrait.
            for (int y = 0; y < 100; ++y)
                for (int x = 0; x < 100; ++x)
                    if (std::hypot(x + 0.5 - 50, y + 0.5 - 50) > 48.5)
                        SetPixel(c, ox + x, oy + y, Black);
            // Black pixels are skipped, so the transparent corners stay exactly black. Colours
            // that the 72% scale pushes near black are handled by the SnapNearBlack at the end.
            if (column == 1)  // the one listening is shown a little dimmer
                for (int y = 0; y < 100; ++y)
                    for (int x = 0; x < 100; ++x) {
                        Colour p = GetPixel(c, ox + x, oy + y);
                        if (!IsBlack(p)) SetPixel(c, ox + x, oy + y, Scale(p, 72));
                    }
        }
    // This runs once for the whole sheet after all cells are drawn, so every dimmed and blended
    // pixel is settled before saving.
    SnapNearBlack(c);
}

//------------------------------------------------------------------------------------------
// Player sheet: columns 0..2 Sayle's walk, 3..5 Brelka's; rows up, right, down, left
//------------------------------------------------------------------------------------------
namespace {

// There are only three facings. The left-facing row is produced by mirroring the right-facing one
// in PaintPlayerSheet.
enum Facing { FacingUp, FacingRight, FacingDown };

// The walker draws one 24 × 32 frame at (ox, oy), with the head centred at (12, 9) in the cell. A
// step of −1, 0 or 1 moves the legs and the side-view arm. Parts are drawn back to front, and the
// outline is added last.
void DrawWalker(Canvas &c, int ox, int oy, int who, Facing facing, int step) {
    const Look &look = LookOf(who);
    bool courier = look.trade == Trade::Courier;
    Colour trousers = courier ? Colour{170, 146, 100} : Colour{90, 74, 70};
    double hx = ox + 12, hy = oy + 9;
    bool side = facing == FacingRight;
    // The kite rides on Brelka's back: its corners show past her from the front and the side;
    // from behind it is drawn whole, over the jacket.
    if (courier) {
        // The kite is drawn before the body. From the side it is a narrow shape behind her back,
        // and from the front a wide one whose corners show past her. The back view draws it later,
        // over the jacket.
        if (side)
            DrawDiamondKite(c, hx - 6, oy + 15, 4, 8, {220, 60, 60}, {250, 210, 80});
        else if (facing == FacingDown)
            DrawDiamondKite(c, hx, oy + 15, 10, 10, {220, 60, 60}, {250, 210, 80});
    }
    // Legs: on the side view they swing forward and back, on the others up and down.
    for (int leg = 0; leg < 2; ++leg) {
        // Front and back legs stand at columns 9 and 13. On the side view they sit at 11 ∓ 2 ×
        // step. For example, step 1 puts leg 0 at 9 and leg 1 at 13, and step 0 puts both at 11.
        // On the other views a non-zero step shortens one leg by a pixel: leg 0 for step > 0, leg
        // 1 for step < 0.
        int lx = ox + (leg ? 13 : 9), top = oy + 22, length = 8;
        if (side)
            lx = ox + 10 + (leg ? step * 2 : -step * 2) + 1;
        else if (step != 0 && (leg == 0) == (step > 0))
            length -= 1;
        // The boot covers the bottom two rows of each leg. It is 4 pixels wide on the side view so
        // it points forward, and 3 pixels otherwise.
        FillRect(c, lx, top, 2, length, trousers);
        FillRect(c, lx, top + length - 2, side ? 4 : 3, 2, Leather);
    }
    // Body: Sayle's coat falls past her knees, Brelka's jacket stops at the waist.
    if (courier) {
        // The courier's jacket covers rows 14 to 22, with a cream waistband on its last row.
        FillRect(c, ox + 7, oy + 14, 10, 9, look.outfit);
        FillRect(c, ox + 7, oy + 22, 10, 1, Cream);
    } else {
        // The coat is a triangle from the neck at (12, 13) flaring to a hem on row 27, with a
        // rectangle filling in the chest.
        FillTriangle(c, ox + 12, oy + 13, ox + 5, oy + 27, ox + 19, oy + 27, look.outfit);
        FillRect(c, ox + 8, oy + 14, 8, 6, look.outfit);
        // The open front, the buttons and the compass are drawn only on the facing-down view,
        // where the coat's front is seen.
        if (facing == FacingDown) {
            FillRect(c, ox + 11, oy + 21, 2, 6, trousers);  // the open front
            for (int by : {16, 19}) {
                SetPixel(c, ox + 9, oy + by, Brass);
                SetPixel(c, ox + 14, oy + by, Brass);
            }
            SetPixel(c, ox + 13, oy + 21, Brass);  // the compass
            SetPixel(c, ox + 14, oy + 21, Brass);
        }
    }
    // Arms.
    if (side) {
        // On the side view a single arm, the near one, swings one pixel forward or back with the
        // step.
        FillRect(c, ox + 11 + step, oy + 15, 2, 6, look.outfit);
        FillRect(c, ox + 11 + step, oy + 21, 2, 1, courier ? Leather : Skin);
    } else {
        for (int ax : {5, 17}) {
            FillRect(c, ox + ax, oy + 14, 2, 6, look.outfit);
            FillRect(c, ox + ax, oy + 20, 2, 1, courier ? Leather : Skin);
        }
    }
    // From behind, the kite is drawn after the arms, so it covers her back and the arms' inner
    // edges.
    if (courier && facing == FacingUp)
        DrawDiamondKite(c, hx, oy + 18, 7, 9, {220, 60, 60}, {250, 210, 80});
    if (courier && facing == FacingDown) {
        // The collar and strap are drawn only on the facing-down view, over the jacket.
        FillRect(c, ox + 8, oy + 13, 8, 2, Cream);                     // the fleece collar
        DrawLine(c, ox + 8, oy + 15, ox + 16, oy + 21, 1.2, Leather);  // the satchel strap
    }
    // Head and hair by facing.
    FillCircle(c, hx, hy, 5.5, Skin);
    if (facing == FacingUp) {
        // From behind, a hair circle slightly larger than the head hides the face completely.
        FillCircle(c, hx, hy, 5.8, look.hair);
        // The braid runs from row 13 to row 24 in 2-row bands. Rows 13, 17 and 21 are the darker
        // ones.
        if (courier)  // the braid down her back
            for (int y = 13; y < 25; y += 2)
                FillRect(c, int(hx) - 1, oy + y, 3, 2,
                         y % 4 == 1 ? Scale(look.hair, 70) : look.hair);
    } else if (facing == FacingDown) {
        // From the front: a hair cap over the top half of the head, locks on both sides, and two
        // eyes at 45% of the eye colour, each one pixel wide and two tall.
        FillEllipse(c, hx, hy - 3, 6, 3.5, look.hair);
        FillRect(c, int(hx) - 6, int(hy) - 3, 2, 6, look.hair);
        FillRect(c, int(hx) + 4, int(hy) - 3, 2, 6, look.hair);
        FillRect(c, int(hx) - 3, int(hy) + 1, 1, 2, Scale(look.eyes, 45));
        FillRect(c, int(hx) + 2, int(hy) + 1, 1, 2, Scale(look.eyes, 45));
        if (courier)  // the braid over her shoulder
            for (int y = 13; y < 21; y += 2)
                FillRect(c, ox + 5, oy + y, 2, 2, y % 4 == 1 ? Scale(look.hair, 70) : look.hair);
    } else {
        // From the side: the hair is shifted left toward the back of the head with a lock behind,
        // leaving one eye at the front on the right.
        FillEllipse(c, hx - 1.5, hy - 2, 5.5, 4.5, look.hair);
        FillRect(c, int(hx) - 6, int(hy) - 2, 4, 6, look.hair);
        FillRect(c, int(hx) + 3, int(hy) + 1, 1, 2, Scale(look.eyes, 45));
        if (courier)
            for (int y = 13; y < 19; y += 2) FillRect(c, int(hx) - 6, oy + y, 2, 2, look.hair);
    }
    // Sayle's spectacles pushed up, Brelka's goggles: light, so they read at this size.
    if (facing != FacingUp) {
        // Spectacles or goggles sit on row 4 of the cell, above the eyes. Only the courier's
        // goggles get a strap across the head.
        int gy = oy + 4;
        if (courier) FillRect(c, int(hx) - 6, gy + 1, 12, 1, {110, 70, 44});
        Colour rim = courier ? Colour{180, 110, 60} : Brass;
        Colour glass = courier ? Colour{250, 190, 80} : Colour{200, 235, 250};
        // The side view lists the same lens twice, so only one lens is drawn. The other views draw
        // lenses at −3 and +2 from the head centre.
        for (int lens : side ? std::array<int, 2>{2, 2} : std::array<int, 2>{-3, 2}) {
            FillRect(c, int(hx) + lens - 1, gy, 3, 3, rim);
            SetPixel(c, int(hx) + lens, gy + 1, glass);
        }
    }
    // The outline goes on after every part, so it wraps the whole silhouette, kite included. Only
    // the frame's own 24 × 32 box is considered.
    OutlineSprite(c, ox, oy, 24, 32, SpriteDark);
}

}  // namespace

// The sheet has six columns of 24 and four rows of 32. Column = heroine × 3 + frame, so Brelka's
// first frame starts at x 72. The rows are up, right, down and left.
void PaintPlayerSheet(Canvas &c, int) {
    constexpr std::array<int, 3> steps = {-1, 0, 1};  // column 1 is the standing frame
    for (int heroine = 0; heroine < 2; ++heroine) {
        int who = heroine == 0 ? PortraitSayle : PortraitBrelka;
        for (int column = 0; column < 3; ++column) {
            int ox = (heroine * 3 + column) * 24;
            DrawWalker(c, ox, 0, who, FacingUp, steps[size_t(column)]);
            DrawWalker(c, ox, 32, who, FacingRight, steps[size_t(column)]);
            DrawWalker(c, ox, 64, who, FacingDown, steps[size_t(column)]);
            // The mirroring runs after the right-facing frame is complete, outline included, so
            // each left frame is an exact mirror image. It copies from row 32 into row 96, and the
            // two do not overlap.
            MirrorBox(c, ox, 32, 24, 32, ox, 96);  // facing left
        }
    }
    // This runs once after all 24 frames are drawn and mirrored.
    SnapNearBlack(c);
}

//------------------------------------------------------------------------------------------
// Bosses: the stage's keeper inside a ring; boss 8 is the extra stage's caught wind
//------------------------------------------------------------------------------------------
void PaintBoss(Canvas &c, int stageNumber) {
    // Opponent of each stage, boss_1 to boss_7.
    constexpr std::array<int, 8> opponents = {PortraitNone,    PortraitGlimsy, PortraitNocta,
                                              PortraitPupelle, PortraitBrelka, PortraitSayle,
                                              PortraitHollin,  PortraitVeyra};
    // The centre is taken from the width for both axes, so the picture is treated as a square. The
    // mask loops below still walk the full height.
    double size = c.width, mid = size / 2;
    // Stage 8 and above get the storm in place of a character.
    if (stageNumber >= 8) {
        // The wind the great sail caught, knotted into a storm with one eye.
        FillCircle(c, mid, mid, mid - 1, {60, 66, 96});
        // There are five spiral arms of 40 blobs each. Each arm starts 72° after the previous one
        // and turns 4.2 radians along its length. Its blobs move out from 0.25 to 0.95 of the half
        // size while shrinking from 0.16 to 0.06 of it and darkening from pale to deep blue.
        for (int arm = 0; arm < 5; ++arm)
            for (int i = 0; i < 40; ++i) {
                double t = i / 40.0, a = arm * 2 * std::numbers::pi / 5 + t * 4.2;
                double d = mid * (0.25 + 0.7 * t);
                FillCircle(c, mid + d * std::cos(a), mid + d * std::sin(a), mid * (0.16 - 0.1 * t),
                           Mix({200, 210, 240}, {110, 120, 170}, int(t * 255)));
            }
        // The eye is drawn from the outside in: a dark socket, a pale ellipse, an orange iris,
        // then a pupil.
        FillCircle(c, mid, mid, mid * 0.34, {36, 40, 70});
        FillEllipse(c, mid, mid, mid * 0.3, mid * 0.18, {250, 240, 200});
        FillCircle(c, mid, mid, mid * 0.13, {220, 120, 40});
        // The pupil uses SpriteDark rather than black, so it stays visible instead of turning
        // transparent.
        FillCircle(c, mid, mid, mid * 0.06, SpriteDark);
        // The outline wraps the storm disc. SnapNearBlack then settles any near-black pixels.
        OutlineSprite(c, 0, 0, c.width, c.height, SpriteDark);
        SnapNearBlack(c);
        return;
    }
    // Stage N picks opponents[N]. For example, stage 1 gives Glimsy and stage 5 gives Sayle.
    int who = opponents[size_t(stageNumber) % opponents.size()];
    const Look &look = LookOf(who);
    // The backdrop fills to 2 pixels inside the edge. The trim ring covers distances mid − 5.5 to
    // mid − 2.5.
    FillCircle(c, mid, mid, mid - 2, Mix(look.outfit, {16, 12, 40}, 170));
    RingCircle(c, mid, mid, mid - 4, 3, look.trim);
    // Vanes of a stilled mill behind the keeper.
    for (int i = 0; i < 4; ++i) {
        double a = i * std::numbers::pi / 2 + std::numbers::pi / 4;
        DrawLine(c, mid, mid, mid + (mid - 8) * std::cos(a), mid + (mid - 8) * std::sin(a),
                 size * 0.12, Mix(look.trim, {16, 12, 40}, 150));
    }
    // The keeper is always drawn speaking. Her head radius is 22% of the picture size, and her
    // head sits 8% above the centre, so the shoulders fit inside the ring.
    DrawBust(c, mid, mid - size * 0.08, size * 0.22, who, true);
    // Everything beyond mid − 1 is cleared to transparent black. This cuts off kites, poles,
    // shoulders and vane ends that stray past the disc.
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x)
            if (std::hypot(x + 0.5 - mid, y + 0.5 - mid) > mid - 1) SetPixel(c, x, y, Black);
    // The outline is added after the mask, so it traces the round edge that the mask leaves.
    OutlineSprite(c, 0, 0, c.width, c.height, SpriteDark);
    SnapNearBlack(c);
}

//------------------------------------------------------------------------------------------
// Select screen heroines: each half holds one heroine, her name and how she moves
//------------------------------------------------------------------------------------------
void PaintSelectCharacters(Canvas &c, int) {
    // Each card gives a heroine two text lines and two strings drawn as '*' glyphs beside the "ON
    // THE BORDER" and "WHILE CUTTING" labels.
    struct Card {
        int who;
        std::string_view line1, line2, border, cutting;
    };
    // Sayle's entry has two '*' for the border and three for cutting, and Brelka's entry the
    // reverse.
    constexpr std::array<Card, 2> cards = {{
        {PortraitSayle, "HARBOUR CHART-MAKER", "HER LINES RUN TRUE", "**", "***"},
        {PortraitBrelka, "KITE-MAIL COURIER", "FAST ALONG THE EDGE", "***", "**"},
    }};
    for (int half = 0; half < 2; ++half) {
        const Card &card = cards[size_t(half)];
        const Look &look = LookOf(card.who);
        // Each heroine gets one 1024-wide half. All coordinates below are offsets within her half.
        int ox = half * 1024;
        // The heroine, large, on a glowing disc.
        FillEllipse(c, ox + 720, 628, 170, 28, Mix(look.trim, {40, 40, 90}, 150));
        DrawFigure(c, ox + 720, 280, 75, card.who);
        // Her card.
        FillRoundRect(c, ox + 60, 200, 400, 330, 18, Mix(look.outfit, {16, 16, 40}, 170));
        FillRoundRect(c, ox + 66, 206, 388, 318, 14, Mix(look.outfit, {30, 30, 60}, 200));
        // At scale 8 the name is TextWidth("SAYLE", 8) = 5 × 48 − 8 = 232 pixels, ending at x 322,
        // inside the inner card's right edge at 454. The shadow falls 4 pixels down and right.
        DrawShadowText(c, ox + 90, 230, look.name, 8, Mix(look.trim, White, 80), SpriteDark);
        // At scale 3 the longest line, "HARBOUR CHART-MAKER" (19 characters), is 19 × 18 − 3 = 339
        // pixels wide and ends at x 429, just inside the inner card.
        DrawText(c, ox + 90, 320, card.line1, 3, {230, 230, 240});
        DrawText(c, ox + 90, 350, card.line2, 3, {230, 230, 240});
        DrawText(c, ox + 90, 410, "ON THE BORDER", 2, {200, 220, 255});
        // The value is set 4 pixels above its label so the two share a middle. A scale-3 glyph is
        // 21 pixels tall and a scale-2 glyph 14, which puts both centres at about y 417.
        DrawText(c, ox + 300, 406, card.border, 3, {255, 220, 90});
        DrawText(c, ox + 90, 450, "WHILE CUTTING", 2, {200, 220, 255});
        DrawText(c, ox + 300, 446, card.cutting, 3, {255, 220, 90});
        // The key hint sits below the card, across the left part of the half. At scale 2 its 36
        // characters take 36 × 12 − 2 = 430 pixels, ending at x 520.
        DrawShadowText(c, ox + 90, 600, "< >  CHOOSE     Z  START     X  BACK", 2, {240, 240, 250},
                       {40, 40, 80});
    }
    // Blended shadows and mixes can leave near-black pixels. Snapping them here decides
    // transparency across both halves before saving.
    SnapNearBlack(c);
}
