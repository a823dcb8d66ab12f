// picture_stages.cpp - the stage pictures: one district of Brisvane per stage 1..7, painted
// twice: still and grey over the unclaimed field, and alive with its wind back where the
// player has claimed it.
// Depends on: the canvas, the diamond kite of the characters.
//
// Notes: both pictures are 800 x 600 and drawn opaque, so black is allowed here. The still
// picture is the same district with the sails stopped, the kites down and the washing
// hanging, then turned to a dark slate grey so the border ring and the red trail read well
// on it and every capture shows as a burst of colour.
#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>

#include "tools/samples/painters.h"

namespace {

// A small repeatable random source, so every run writes the same pictures.
struct Dice {
    // The only state. PaintDistrict seeds it, and every Roll advances it, so each picture depends
    // on the exact order and count of Roll calls. One added or removed call changes everything
    // rolled after it.
    uint32_t state;
    // n must be at least 1, since n = 0 would divide by zero. The result takes bits 8..31 of the
    // state modulo n.
    int Roll(int n) {  // 0..n-1
        state = state * 1664525u + 1013904223u;
        return int((state >> 8) % uint32_t(n));
    }
};

// Shared paint colours. SailWhite and Timber also colour the windmills painted by DrawWindmill.
constexpr Colour SailWhite{244, 236, 214};
constexpr Colour Timber{120, 84, 54};
constexpr Colour Rope{196, 170, 120};

// Fills triangles a-b-c and a-c-d. The corners must be given in order around the outline, and the
// quad should be convex for the two triangles to cover it exactly.
void FillQuad(Canvas &c, double ax, double ay, double bx, double by, double cx, double cy,
              double dx, double dy, Colour col) {
    FillTriangle(c, ax, ay, bx, by, cx, cy, col);
    FillTriangle(c, ax, ay, cx, cy, dx, dy, col);
}

//------------------------------------------------------------------------------------------
// Pieces of the city; each knows whether the wind blows
//------------------------------------------------------------------------------------------
void DrawCloud(Canvas &c, double x, double y, double s, bool windy) {
    // Windy clouds are pure white and stretched flat. Still clouds are grey-white puffs, made of
    // one ellipse and two circles.
    Colour puff = windy ? White : Colour{220, 224, 230};
    if (windy) {  // stretched and torn by the wind
        FillEllipse(c, x, y, 90 * s, 14 * s, puff);
        FillEllipse(c, x + 30 * s, y - 10 * s, 50 * s, 12 * s, puff);
        FillEllipse(c, x - 60 * s, y + 8 * s, 40 * s, 6 * s, puff);
    } else {
        FillEllipse(c, x, y, 60 * s, 22 * s, puff);
        FillCircle(c, x - 25 * s, y - 10 * s, 24 * s, puff);
        FillCircle(c, x + 15 * s, y - 18 * s, 30 * s, puff);
    }
}

// Each streak rolls three values in order: x in 0..799, y in top..bottom-1 and length 60..149.
// bottom must be greater than top. The district painters call this last, so its rolls come after
// all the others.
void DrawWindStreaks(Canvas &c, Dice &dice, int count, int top, int bottom) {
    for (int i = 0; i < count; ++i) {
        double x = dice.Roll(800), y = top + dice.Roll(bottom - top), length = 60 + dice.Roll(90);
        for (int k = 0; k < 12; ++k) {
            // The streak is drawn as 12 short lines along a sine of amplitude 6. t*5 covers 5
            // radians, about four fifths of one wave.
            double t0 = k / 12.0, t1 = (k + 1) / 12.0;
            DrawLine(c, x + length * t0, y + 6 * std::sin(t0 * 5), x + length * t1,
                     y + 6 * std::sin(t1 * 5), 2, {255, 255, 255});
        }
    }
}

// A kite up on its string, or fallen flat on a roof.
void DrawKite(Canvas &c, double x, double y, double s, Colour a, Colour b, bool windy,
              double anchorX, double anchorY) {
    // The still kite is a flat quad lying on a roof, with a short string trailing down-right. It
    // has no tail, and the anchor is not used.
    if (!windy) {
        FillQuad(c, x - 16 * s, y, x, y - 5 * s, x + 16 * s, y, x, y + 4 * s, a);
        DrawLine(c, x + 16 * s, y, x + 30 * s, y + 12 * s, 1.5, {230, 230, 230});
        return;
    }
    // The string runs from the anchor to a point 22*s below the kite centre.
    DrawLine(c, anchorX, anchorY, x, y + 20 * s, 1.2, {240, 240, 240});
    DrawDiamondKite(c, x, y, 14 * s, 22 * s, a, b);
    double px = x, py = y + 22 * s;
    // The tail has five beads. Each steps 10*s left and 7*s down, alternating 4*s up and down, in
    // colours a and b. At s = 1 the first bead is at (x-10, y+25).
    for (int i = 1; i <= 5; ++i) {
        double nx = x - i * 10 * s, ny = y + 22 * s + i * 7 * s + (i % 2 ? -4 : 4) * s;
        DrawLine(c, px, py, nx, ny, 1.5, {250, 250, 250});
        FillCircle(c, nx, ny, 2.5 * s, i % 2 ? a : b);
        px = nx;
        py = ny;
    }
}

// Washing pegged on a sagging line: streaming out in the wind or hanging straight.
void DrawWashing(Canvas &c, Dice &dice, double x0, double y0, double x1, double y1, bool windy) {
    constexpr std::array<Colour, 5> laundry = {
        {{240, 90, 90}, {90, 150, 240}, {250, 250, 245}, {250, 200, 70}, {120, 200, 130}}};
    // A straight line from (x0,y0) to (x1,y1) plus a sine sag that is 0 at the ends and 18 px
    // lower at the middle.
    auto lineY = [&](double t) { return y0 + (y1 - y0) * t + std::sin(t * std::numbers::pi) * 18; };
    // The line is drawn as 20 straight pieces of that curve.
    for (int k = 0; k < 20; ++k)
        DrawLine(c, x0 + (x1 - x0) * k / 20, lineY(k / 20.0), x0 + (x1 - x0) * (k + 1) / 20,
                 lineY((k + 1) / 20.0), 1.5, {230, 225, 210});
    // Items hang at t = 0.1, 0.24, 0.38, 0.52, 0.66 and 0.80, six in all. Each rolls colour, width
    // and height in that order, whatever the wind.
    for (double t = 0.1; t < 0.92; t += 0.14) {
        double x = x0 + (x1 - x0) * t, y = lineY(t);
        Colour col = laundry[size_t(dice.Roll(int(laundry.size())))];
        // Width 16..25 and height 20..31.
        double w = 16 + dice.Roll(10), h = 20 + dice.Roll(12);
        // A windy item is a quad blown to the right and downward from its peg. A still one is an
        // upright rectangle hanging from the peg.
        if (windy)
            FillQuad(c, x, y, x + w, y, x + w + h * 0.9, y + h * 0.35, x + h * 0.9, y + h * 0.45,
                     col);
        else
            FillRect(c, int(x), int(y), int(w), int(h), col);
    }
}

// Flags on a string between two points: fluttering sideways, or hanging.
void DrawBunting(Canvas &c, double x0, double y0, double x1, double y1, bool windy) {
    constexpr std::array<Colour, 4> flags = {
        {{240, 80, 80}, {250, 210, 70}, {80, 170, 240}, {250, 250, 250}}};
    auto lineY = [&](double t) { return y0 + (y1 - y0) * t + std::sin(t * std::numbers::pi) * 14; };
    DrawLine(c, x0, y0, (x0 + x1) / 2, lineY(0.5), 1.5, Rope);
    DrawLine(c, (x0 + x1) / 2, lineY(0.5), x1, y1, 1.5, Rope);
    // One flag per 24 px of span, plus one: a 400 px span gives n = 16 and 17 flags. The max with
    // 1 stops a division by zero when the span is under 24 px, leaving a single flag at x0.
    int n = int(std::abs(x1 - x0) / 24);
    for (int i = 0; i <= n; ++i) {
        double t = double(i) / std::max(n, 1), x = x0 + (x1 - x0) * t, y = lineY(t);
        Colour col = flags[size_t(i) % flags.size()];
        // A windy flag's tip points down and right to x+18. A still flag's tip hangs straight down
        // at x+6, the middle of its 12 px top.
        if (windy)
            FillTriangle(c, x, y, x + 12, y, x + 18, y + 12, col);
        else
            FillTriangle(c, x, y, x + 12, y, x + 6, y + 16, col);
    }
}

// A two-masted ship: sails full and pennants streaming, or sails furled on the yards.
void DrawShip(Canvas &c, double x, double water, double s, Colour hull, bool windy) {
    // The hull is 190*s wide at deck height, narrowing to 145*s at the waterline. A SailWhite rail
    // 6*s high sits just above the deck.
    FillQuad(c, x - 90 * s, water - 26 * s, x + 100 * s, water - 26 * s, x + 75 * s, water,
             x - 70 * s, water, hull);
    FillRect(c, int(x - 90 * s), int(water - 30 * s), int(190 * s), int(6 * s), SailWhite);
    // Two masts, 35*s left and 40*s right of x, each rising to 190*s above the water.
    for (double mx : {-35.0, 40.0}) {
        double m = x + mx * s, top = water - 190 * s;
        DrawLine(c, m, water - 26 * s, m, top, 5 * s, Timber);
        for (double yard : {0.25, 0.6}) {
            // Yards sit 25% and 60% of the way from the mast top down to the deck, with
            // half-widths 36*s and 48*s. For s = 1 and water = 420: top = 230, so the upper yard
            // is at 230 + 164*0.25 = 271.
            double yy = top + (water - 26 * s - top) * yard, half = (yard < 0.5 ? 36 : 48) * s;
            DrawLine(c, m - half, yy, m + half, yy, 3 * s, Timber);
            if (windy) {  // filled by a wind from the left
                double h = (yard < 0.5 ? 40 : 50) * s;
                // The sail's lower edge shifts 8*s to the right of its yard, so it bellies as if
                // blown from the left. The paler ellipse is its highlight.
                FillQuad(c, m - half, yy, m + half, yy, m + half + 8 * s, yy + h, m - half + 8 * s,
                         yy + h, SailWhite);
                FillEllipse(c, m + half * 0.3, yy + h * 0.55, half * 0.9, h * 0.5,
                            Mix(SailWhite, White, 120));
            } else
                DrawLine(c, m - half, yy + 3 * s, m + half, yy + 3 * s, 7 * s, {210, 200, 180});
        }
        // The pennant streams 44*s to the right in the wind, or hangs 30*s down.
        if (windy)
            FillTriangle(c, m, top, m + 44 * s, top + 6 * s, m, top + 12 * s, {230, 60, 60});
        else
            FillTriangle(c, m, top, m + 5 * s, top + 30 * s, m, top + 12 * s, {230, 60, 60});
    }
}

// Fills from `top` to y 600, the full width of the 800 x 600 picture.
void DrawWater(Canvas &c, Dice &dice, int top, Colour water, bool windy) {
    VerticalGradient(c, 0, top, 800, 600 - top, Mix(water, White, 60), Scale(water, 70));
    // Each ripple rolls y, x and w in that order. There are 90 ripples when windy and 30 when
    // still, so the dice state after this call depends on `windy`.
    for (int i = 0; i < (windy ? 90 : 30); ++i) {
        int y = top + 6 + dice.Roll(600 - top), x = dice.Roll(800), w = 10 + dice.Roll(40);
        if (windy)
            FillTriangle(c, x, y, x + w, y, x + w * 0.7, y - 5, Mix(water, White, 190));
        else
            FillRect(c, x, y, w * 2, 1, Mix(water, White, 80));
    }
}

// A row of tall, narrow gabled houses along a baseline.
void DrawHouses(Canvas &c, Dice &dice, int x0, int x1, double base, int minH, int maxH) {
    constexpr std::array<Colour, 6> walls = {{{236, 200, 160},
                                              {200, 120, 100},
                                              {240, 226, 190},
                                              {150, 180, 200},
                                              {220, 170, 90},
                                              {180, 200, 160}}};
    // Houses are laid left to right with 2 px gaps, each rolling width 50..79, height minH..maxH
    // and wall colour in that order. The last house can run up to 79 px past x1, and maxH must not
    // be below minH.
    for (int x = x0; x < x1;) {
        int w = 50 + dice.Roll(30), h = minH + dice.Roll(maxH - minH + 1);
        Colour wall = walls[size_t(dice.Roll(int(walls.size())))];
        FillRect(c, x, int(base) - h, w, h, wall);
        // The gable is 30 px tall with a 3 px overhang on each side.
        FillTriangle(c, x - 3, base - h, x + w + 3, base - h, x + w / 2.0, base - h - 30,
                     {150, 70, 60});
        // Window rows run every 34 px from 16 px under the wall top while above base-30. Columns
        // run every 22 px while the 12 px window fits inside the wall.
        for (int wy = int(base) - h + 16; wy < base - 30; wy += 34)
            for (int wx = x + 10; wx + 12 < x + w; wx += 22)
                FillRect(c, wx, wy, 12, 18, {70, 90, 120});
        // A 14 x 26 door is centred on the wall at the baseline.
        FillRect(c, x + w / 2 - 7, int(base) - 26, 14, 26, Timber);
        x += w + 2;
    }
}

void DrawLampPost(Canvas &c, double x, double ground, double s) {
    // The pole is 110*s tall. The lamp box sits on top of it, and a small roof caps the box.
    FillRect(c, int(x - 3 * s), int(ground - 110 * s), int(6 * s), int(110 * s), {60, 70, 80});
    FillRect(c, int(x - 10 * s), int(ground - 130 * s), int(20 * s), int(22 * s), {240, 220, 150});
    FillTriangle(c, x - 13 * s, ground - 130 * s, x + 13 * s, ground - 130 * s, x, ground - 142 * s,
                 {60, 70, 80});
}

// A rope bridge: two sagging ropes and a plank deck between (x0, y0) and (x1, y1).
void DrawRopeBridge(Canvas &c, double x0, double y0, double x1, double y1, double sag) {
    // Gives the height of the sagging line at position t, raised by `lift`. Lift 26 gives the hand
    // rope that runs above the deck.
    auto at = [&](double t, double lift) {
        return y0 + (y1 - y0) * t + std::sin(t * std::numbers::pi) * sag - lift;
    };
    // The bridge is drawn as 30 segments. The deck is a 6 px timber line and the hand rope 2 px. A
    // hanger joins them on every even segment, so there are 15, the last at t = 28/30.
    for (int k = 0; k < 30; ++k) {
        double t = k / 30.0, u = (k + 1) / 30.0, xa = x0 + (x1 - x0) * t, xb = x0 + (x1 - x0) * u;
        DrawLine(c, xa, at(t, 0), xb, at(u, 0), 6, Timber);
        DrawLine(c, xa, at(t, 26), xb, at(u, 26), 2, Rope);
        if (k % 2 == 0) DrawLine(c, xa, at(t, 0), xa, at(t, 26), 1.5, Rope);
    }
}

void DrawGreenhouse(Canvas &c, double x, double base, double w, double h) {
    // The glass body has a pitched roof 0.55*h tall, with frame bars every fifth of the width and
    // one across the middle.
    FillRect(c, int(x), int(base - h), int(w), int(h), {190, 235, 230});
    FillTriangle(c, x - 4, base - h, x + w + 4, base - h, x + w / 2, base - h - h * 0.55,
                 {210, 245, 240});
    for (double gx = x; gx <= x + w; gx += w / 5)
        DrawLine(c, gx, base, gx, base - h, 2, {240, 250, 250});
    DrawLine(c, x, base - h / 2, x + w, base - h / 2, 2, {240, 250, 250});
    // Six plants spread from x+12 to x+w-12, alternating 10 px in height. Two flowers are added
    // after them.
    for (int i = 0; i < 6; ++i)
        FillCircle(c, x + 12 + i * (w - 24) / 5, base - 14 - (i % 2) * 10, 12, {70, 160, 70});
    FillCircle(c, x + w * 0.3, base - 30, 5, {240, 90, 110});
    FillCircle(c, x + w * 0.7, base - 24, 5, {250, 210, 70});
}

//------------------------------------------------------------------------------------------
// The districts
//------------------------------------------------------------------------------------------
void PaintLampQuay(Canvas &c, Dice &dice, bool windy) {  // stage 1, Glimsy's quay
    // The sky ends at y 330, where the houses' baseline and the water meet. The quay fills y
    // 520..599, and lamps stand on it at x 40, 220, 400, 580 and 760.
    VerticalGradient(c, 0, 0, 800, 330, {90, 160, 240}, {200, 230, 255});
    DrawCloud(c, 200, 90, 1.1, windy);
    DrawCloud(c, 560, 60, 0.8, windy);
    // The houses are rolled before DrawWater, so their rolls do not depend on the wind.
    DrawHouses(c, dice, -20, 820, 330, 90, 150);
    DrawWindmill(c, 690, 330, 0.9, 0.3, {240, 236, 220}, SailWhite, windy);
    DrawWater(c, dice, 330, {60, 130, 190}, windy);
    DrawShip(c, 250, 420, 1.0, {150, 60, 50}, windy);
    DrawShip(c, 560, 470, 0.8, {50, 90, 140}, windy);
    FillRect(c, 0, 520, 800, 80, {170, 150, 130});
    FillRect(c, 0, 520, 800, 6, {210, 196, 170});
    for (int x = 40; x < 800; x += 180) DrawLampPost(c, x, 540, 1.0);
    // Both kites are anchored on the quay at y 520.
    DrawKite(c, 430, 150, 1.2, {240, 80, 80}, {250, 220, 80}, windy, 400, 520);
    DrawKite(c, 140, 230, 0.9, {80, 170, 240}, {250, 250, 250}, windy, 150, 520);
    if (windy) DrawWindStreaks(c, dice, 10, 40, 300);
}

void PaintCanals(Canvas &c, Dice &dice, bool windy) {  // stage 2, Nocta's night-ferry canals
    VerticalGradient(c, 0, 0, 800, 380, {110, 80, 160}, {250, 170, 120});
    DrawCloud(c, 600, 80, 0.9, windy);
    DrawHouses(c, dice, -20, 300, 380, 180, 260);
    DrawHouses(c, dice, 500, 820, 380, 170, 250);
    DrawWindmill(c, 400, 250, 0.6, 1.0, {220, 200, 180}, SailWhite, windy);
    DrawWater(c, dice, 380, {60, 90, 150}, windy);
    // The arched bridge over the canal, its ramps down to both quays.
    FillRect(c, 200, 300, 400, 80, {190, 120, 90});
    FillTriangle(c, 200, 300, 200, 380, 130, 380, {190, 120, 90});
    FillTriangle(c, 600, 300, 600, 380, 670, 380, {190, 120, 90});
    DrawLine(c, 130, 380, 200, 296, 5, {150, 90, 70});
    DrawLine(c, 200, 296, 600, 296, 5, {150, 90, 70});
    DrawLine(c, 600, 296, 670, 380, 5, {150, 90, 70});
    // Carves the arch as the upper part of an ellipse centred at (400, 382) with radii 150 x 62,
    // tested at pixel centres. At x 400, y 320 gives v of about -0.99, so the arch reaches y 320
    // there. Near x 250 only the rows close to 380 are inside.
    for (int y = 320; y < 380; ++y)
        for (int x = 250; x < 550; ++x) {
            double u = (x + 0.5 - 400) / 150, v = (y + 0.5 - 382) / 62;
            if (u * u + v * v <= 1) SetPixel(c, x, y, {40, 50, 90});
        }
    DrawWashing(c, dice, 40, 150, 290, 170, windy);
    DrawWashing(c, dice, 510, 160, 780, 150, windy);
    // The ferry with its lantern.
    FillQuad(c, 260, 500, 520, 500, 490, 530, 290, 530, {90, 60, 50});
    DrawLine(c, 500, 500, 520, 440, 3, Timber);
    GlowCircle(c, 520, 440, 30, {255, 220, 130}, 180);
    FillRect(c, 514, 432, 12, 16, {255, 230, 150});
    DrawKite(c, 300, 90, 1.0, {250, 220, 80}, {240, 100, 160}, windy, 260, 300);
    if (windy) DrawWindStreaks(c, dice, 8, 30, 350);
}

void PaintGlassMarket(Canvas &c, Dice &dice, bool windy) {  // stage 3, Pupelle's market
    VerticalGradient(c, 0, 0, 800, 300, {250, 220, 150}, {255, 245, 220});
    DrawCloud(c, 150, 70, 0.9, windy);
    DrawHouses(c, dice, -20, 820, 300, 120, 170);
    DrawWindmill(c, 130, 300, 0.8, 2.0, {250, 240, 220}, SailWhite, windy);
    FillRect(c, 0, 300, 800, 300, {200, 180, 150});
    // Paving stones are 38 x 18 in rows 20 px apart, every other row offset 20 px, leaving 2 px
    // joints.
    for (int y = 300; y < 600; y += 20)
        for (int x = (y / 20) % 2 * 20; x < 800; x += 40)
            FillRect(c, x, y, 38, 18, {214, 196, 166});
    // Stalls under striped awnings, their glass floats in rows.
    constexpr std::array<Colour, 4> awnings = {
        {{230, 70, 70}, {60, 150, 220}, {90, 180, 100}, {240, 170, 60}}};
    for (int i = 0; i < 4; ++i) {
        // Four stalls at x 30, 225, 420 and 615, each 170 wide, with posts at x and x+178.
        int x = 30 + i * 195;
        FillRect(c, x, 420, 170, 90, {160, 110, 70});
        for (int k = 0; k < 5; ++k) {
            Colour glass = k % 2 ? Colour{80, 200, 190} : Colour{120, 150, 250};
            FillCircle(c, x + 22 + k * 32, 408, 13, glass);
            FillCircle(c, x + 18 + k * 32, 403, 4, White);
        }
        // Six 30 px awning stripes hang from y 340 to 384, alternating white and the stall's
        // colour. When windy, the lower edge lifts 16 px and shifts 9.6 px right.
        double lift = windy ? 16 : 0;
        for (int k = 0; k < 6; ++k)
            FillQuad(c, x + k * 30, 340, x + k * 30 + 30, 340, x + k * 30 + 30 + lift * 0.6,
                     384 - lift, x + k * 30 + lift * 0.6, 384 - lift,
                     k % 2 ? White : awnings[size_t(i)]);
        DrawLine(c, x, 340, x, 510, 4, Timber);
        DrawLine(c, x + 178, 340, x + 178, 510, 4, Timber);
    }
    DrawBunting(c, 0, 250, 400, 270, windy);
    DrawBunting(c, 400, 270, 800, 240, windy);
    // Pinwheels on the stall posts.
    for (int i = 0; i < 4; ++i) {
        // Each pinwheel sits at the top of a stall post, with four blades 0.8 rad wide. When
        // windy, each pinwheel turns a further 0.7 rad than the one before, so they differ; when
        // still, all sit at angle 0.
        double x = 30 + i * 195, y = 330, turn = windy ? i * 0.7 : 0;
        for (int k = 0; k < 4; ++k) {
            double a = turn + k * std::numbers::pi / 2;
            FillTriangle(c, x, y, x + 16 * std::cos(a), y + 16 * std::sin(a),
                         x + 16 * std::cos(a + 0.8), y + 16 * std::sin(a + 0.8),
                         awnings[size_t(k)]);
        }
    }
    DrawKite(c, 600, 110, 1.1, {60, 150, 220}, {250, 250, 250}, windy, 560, 330);
    if (windy) DrawWindStreaks(c, dice, 8, 30, 240);
}

void PaintRopeBridges(Canvas &c, Dice &dice, bool windy) {  // stage 4, the kite-mail heights
    VerticalGradient(c, 0, 0, 800, 600, {40, 110, 210}, {170, 215, 250});
    DrawCloud(c, 400, 520, 1.4, windy);
    DrawCloud(c, 650, 100, 0.8, windy);
    // Towers on stone stacks, joined by rope bridges.
    constexpr std::array<int, 3> towers = {90, 420, 720};
    for (size_t i = 0; i < towers.size(); ++i) {
        // Tower tops are at 260, 320 and 260, since odd towers stand 60 lower. Each tower is drawn
        // as a stack, a body, a roof and a window.
        int x = towers[i], top = 260 + int(i % 2) * 60;
        FillQuad(c, x - 70, 600, x + 70, 600, x + 50, top + 60, x - 50, top + 60, {130, 110, 100});
        FillRect(c, x - 40, top - 40, 80, 100, {236, 210, 170});
        FillTriangle(c, x - 50, top - 40, x + 50, top - 40, x, top - 100, {60, 120, 140});
        FillRect(c, x - 12, top - 10, 24, 30, {70, 90, 120});
    }
    // The bridges join the towers' sides, dipping 60 and 50 px at the middle.
    DrawRopeBridge(c, 130, 320, 380, 380, 60);
    DrawRopeBridge(c, 460, 380, 680, 320, 50);
    DrawWashing(c, dice, 140, 250, 380, 300, windy);
    // The kite-mail: many kites, each with a letter on its tail.
    constexpr std::array<Colour, 4> kites = {
        {{240, 80, 80}, {250, 210, 70}, {80, 200, 120}, {250, 120, 200}}};
    for (int i = 0; i < 5; ++i) {
        // Windy kites fly high at y 70 or 130. Still kites sit low, at y 260..340 among the
        // towers. Kites 1 and 4 pick the tower at x 420 and so are anchored at y 320; the others
        // are anchored at y 260.
        double x = 150 + i * 130, y = windy ? 70 + (i % 2) * 60 : 260 + (i % 3) * 40;
        DrawKite(c, x, y, 1.0, kites[size_t(i) % kites.size()], White, windy, x - 60,
                 towers[size_t(i) % towers.size()] == 420 ? 320 : 260);
    }
    if (windy) DrawWindStreaks(c, dice, 12, 20, 580);
}

void PaintChartHouse(Canvas &c, Dice &dice, bool windy) {  // stage 5, the harbour mouth
    VerticalGradient(c, 0, 0, 800, 340, {240, 110, 80}, {255, 210, 130});
    // A low sun with its glow, just above the water line at y 340.
    GlowCircle(c, 250, 320, 200, {255, 240, 190}, 150);
    FillCircle(c, 250, 320, 60, {255, 230, 150});
    DrawCloud(c, 550, 110, 1.0, windy);
    DrawWater(c, dice, 340, {200, 110, 110}, windy);
    // The headland, the chart house and its weather vane.
    FillEllipse(c, 680, 600, 260, 260, {110, 100, 80});
    FillRect(c, 600, 200, 110, 160, {236, 226, 200});
    FillTriangle(c, 590, 200, 720, 200, 655, 140, {40, 110, 110});
    for (int k = 0; k < 3; ++k) FillRect(c, 615 + k * 32, 240, 20, 30, {250, 220, 140});
    DrawLine(c, 655, 140, 655, 100, 3, {60, 60, 60});
    // When windy the vane points right, away from the pole. When still it hangs down beside the
    // pole.
    if (windy)
        FillTriangle(c, 655, 100, 700, 104, 655, 110, {214, 172, 70});
    else
        FillTriangle(c, 655, 100, 662, 140, 650, 120, {214, 172, 70});
    DrawWindmill(c, 760, 300, 0.55, 0.9, {236, 226, 200}, SailWhite, windy);
    DrawShip(c, 150, 430, 0.9, {60, 100, 90}, windy);
    DrawShip(c, 420, 500, 0.7, {150, 70, 50}, windy);
    DrawKite(c, 480, 170, 1.0, {40, 110, 110}, {214, 172, 70}, windy, 610, 320);
    if (windy) DrawWindStreaks(c, dice, 10, 40, 330);
}

void PaintRooftopGardens(Canvas &c, Dice &dice, bool windy) {  // stage 6, Hollin's greenhouses
    VerticalGradient(c, 0, 0, 800, 600, {120, 210, 200}, {230, 250, 230});
    DrawCloud(c, 180, 70, 1.0, windy);
    DrawCloud(c, 620, 120, 0.7, windy);
    DrawWindmill(c, 640, 260, 0.55, 0.5, {240, 236, 220}, SailWhite, windy);
    DrawWindmill(c, 120, 230, 0.45, 1.5, {240, 236, 220}, SailWhite, windy);
    // Roofs stepping down to the front, greenhouses on the flat tops.
    FillRect(c, 0, 280, 800, 320, {170, 110, 90});
    for (int x = 0; x < 800; x += 28) FillRect(c, x, 280, 2, 320, {150, 96, 80});
    for (int y = 280; y < 600; y += 20) FillRect(c, 0, y, 800, 2, {150, 96, 80});
    // The flat front roof covers the lower tiles from y 420 down. The greenhouses and chimneys
    // stand on it.
    FillRect(c, 0, 420, 800, 180, {200, 190, 170});
    DrawGreenhouse(c, 60, 420, 220, 110);
    DrawGreenhouse(c, 500, 420, 240, 120);
    for (int x : {330, 440}) {
        FillRect(c, x, 350, 24, 70, {170, 90, 70});
        FillRect(c, x - 4, 344, 32, 10, {140, 70, 60});
    }
    DrawWashing(c, dice, 290, 330, 490, 330, windy);
    // Vines spilling down over the front edge of the roof.
    for (int i = 0; i < 16; ++i) {
        // Sixteen vines about 50 px apart, each rolling a 0..19 px shift and a length of 60..159
        // in that order.
        double x = 20 + i * 50 + dice.Roll(20), length = 60 + dice.Roll(100);
        DrawLine(c, x, 424, x + 6, 424 + length, 3, {60, 120, 50});
        for (double y = 440; y < 424 + length; y += 16)
            FillEllipse(c, x + 3 + (int(y) % 32 ? 7 : -7), y, 9, 5,
                        int(y) % 48 ? Colour{70, 150, 60} : Colour{110, 190, 80});
    }
    // This lip is drawn after the vines, so they appear to start from under the roof edge.
    FillRect(c, 0, 420, 800, 8, {170, 160, 140});
    DrawKite(c, 360, 120, 1.0, {250, 210, 70}, {70, 150, 60}, windy, 420, 330);
    if (windy) DrawWindStreaks(c, dice, 10, 20, 260);
}

void PaintGreatWindmill(Canvas &c, Dice &dice, bool windy) {  // stage 7, Veyra's mill
    VerticalGradient(c, 0, 0, 800, 600, {90, 70, 170}, {255, 190, 140});
    GlowCircle(c, 130, 420, 220, {255, 230, 170}, 140);
    DrawCloud(c, 640, 90, 1.2, windy);
    DrawCloud(c, 180, 150, 0.8, windy);
    // The city far below, then the hill.
    DrawHouses(c, dice, -20, 820, 520, 40, 80);
    FillEllipse(c, 420, 640, 420, 200, {110, 150, 90});
    // At scale 2.1 the hub is 315 px above the ground, at y 155.
    DrawWindmill(c, 420, 470, 2.1, 0.6, {240, 226, 200}, SailWhite, windy);
    // The great sail Veyra wove, hung slack from the mill when the wind is caught.
    if (!windy) FillQuad(c, 560, 130, 780, 170, 760, 430, 600, 400, {210, 200, 190});
    constexpr std::array<Colour, 3> kites = {{{240, 80, 80}, {250, 210, 70}, {80, 200, 240}}};
    // Kites at x 90, 200 and 310, all anchored at (200, 560). When windy they fly at y 90, 130 and
    // 170; when still they lie at y 540.
    for (int i = 0; i < 3; ++i)
        DrawKite(c, 90 + i * 110.0, windy ? 90 + i * 40.0 : 540, 0.9, kites[size_t(i)], White,
                 windy, 200, 560);
    if (windy) DrawWindStreaks(c, dice, 14, 20, 560);
}

void PaintDistrict(Canvas &c, int stageNumber, bool windy) {
    // The seed depends only on the stage number, so the still and alive pictures start from the
    // same dice state. Stage 1 seeds 7936 and stage 3 seeds 23774.
    Dice dice{uint32_t(stageNumber) * 7919u + 17u};
    switch (stageNumber) {
        case 1:
            PaintLampQuay(c, dice, windy);
            break;
        case 2:
            PaintCanals(c, dice, windy);
            break;
        case 3:
            PaintGlassMarket(c, dice, windy);
            break;
        case 4:
            PaintRopeBridges(c, dice, windy);
            break;
        case 5:
            PaintChartHouse(c, dice, windy);
            break;
        case 6:
            PaintRooftopGardens(c, dice, windy);
            break;
        // Stage 7, and any number outside 1..6, paints the great windmill.
        default:
            PaintGreatWindmill(c, dice, windy);
            break;
    }
}

}  // namespace

// A tower mill: tapered tower, cap, four lattice sails about the hub.
void DrawWindmill(Canvas &c, double x, double ground, double s, double turn, Colour tower,
                  Colour sail, bool windy) {
    // The hub is 150*s above the ground. The tower tapers from 76*s wide at the ground to 48*s
    // just under the hub.
    double hubY = ground - 150 * s;
    FillQuad(c, x - 38 * s, ground, x + 38 * s, ground, x + 24 * s, hubY + 10 * s, x - 24 * s,
             hubY + 10 * s, tower);
    FillRect(c, int(x - 9 * s), int(ground - 36 * s), int(18 * s), int(36 * s), Timber);
    FillRect(c, int(x - 6 * s), int(hubY + 40 * s), int(12 * s), int(14 * s), {90, 120, 160});
    FillTriangle(c, x - 30 * s, hubY + 12 * s, x + 30 * s, hubY + 12 * s, x, hubY - 22 * s,
                 {150, 70, 50});
    // Still sails are always set at 45 degrees, so `turn` only has an effect when windy.
    double angle = windy ? turn : std::numbers::pi / 4;
    for (int arm = 0; arm < 4; ++arm) {
        // u runs along the arm and v across it. Each sail covers 25%..100% of the arm's length,
        // 26*s wide on the v side only.
        double a = angle + arm * std::numbers::pi / 2, ux = std::cos(a), uy = std::sin(a);
        double vx = -uy, vy = ux, length = 120 * s, width = 26 * s;
        if (windy)  // the sweep of the turning sail, fading behind its tip
            for (int k = 1; k <= 12; ++k) {
                double b = a - k * 0.05;
                BlendCircle(c, x + std::cos(b) * (length + 8 * s),
                            hubY + std::sin(b) * (length + 8 * s), 3 * s, sail, 200 - k * 14);
            }
        DrawLine(c, x, hubY, x + ux * length, hubY + uy * length, 5 * s, Timber);
        double n = 0.25 * length, f = length;
        FillQuad(c, x + ux * n, hubY + uy * n, x + ux * f, hubY + uy * f, x + ux * f + vx * width,
                 hubY + uy * f + vy * width, x + ux * n + vx * width, hubY + uy * n + vy * width,
                 sail);
        // Cross bars are drawn at t = 0.45, 0.65 and 0.85.
        for (double t = 0.45; t < 1.0; t += 0.2)
            DrawLine(c, x + ux * length * t, hubY + uy * length * t,
                     x + ux * length * t + vx * width, hubY + uy * length * t + vy * width, 2 * s,
                     Timber);
    }
    FillCircle(c, x, hubY, 8 * s, Timber);
}

// Paints the windless district, then recolours every pixel from its brightness and its distance
// from the centre.
void PaintStageStill(Canvas &c, int stageNumber) {
    PaintDistrict(c, stageNumber, false);
    // Drained to a dark slate grey, darker still toward the corners.
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x) {
            Colour p = GetPixel(c, x, y);
            // Integer luminance with weights 30/59/11, so white gives 255 and black gives 0.
            int lum = (30 * p.r + 59 * p.g + 11 * p.b) / 100;
            // Distance from the centre (400, 300), divided by 500, the distance to a corner of the
            // 800 x 600 picture. d runs from 0 at the centre to 1 at the corners.
            double d = std::hypot(x - 400.0, y - 300.0) / 500.0;
            // The percentage falls from 34 at the centre to 24 at the corners.
            int scale = int(34 - 10 * d);
            // Green gets 2 and blue 6 percentage points more than red, for a blue-grey tint. White
            // maps to (86, 91, 102) at the centre and (61, 66, 76) at a corner.
            SetPixel(c, x, y,
                     {uint8_t(lum * scale / 100), uint8_t(lum * (scale + 2) / 100),
                      uint8_t(lum * (scale + 6) / 100)});
        }
}

// The same district painted with its wind back, without the grey recolouring.
void PaintStageAlive(Canvas &c, int stageNumber) { PaintDistrict(c, stageNumber, true); }
