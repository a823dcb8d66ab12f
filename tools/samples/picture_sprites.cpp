// picture_sprites.cpp - small sprites: items, side-panel digits, signs, stars and labels,
// enemies and bullets.
// Depends on: the canvas.
//
// Notes: every sprite stands on black (drawn transparent) and keeps its dark parts at
// SpriteDark or brighter. Sprites the game turns (enemy kind 3, bullet kinds 4..10) are drawn
// with their front at the top or, for kinds 8 and 9, at the bottom, as the game's draw angle
// expects.
#include <array>
#include <string_view>

#include "tools/samples/painters.h"

namespace {

constexpr Colour Outline{24, 20, 40};

// Six bullet colours, one per frame or tile.
constexpr std::array<Colour, 6> bulletColours = {{
    {240, 60, 60},    // red
    {70, 120, 250},   // blue
    {60, 210, 90},    // green
    {250, 210, 50},   // yellow
    {190, 80, 240},   // violet
    {230, 230, 240},  // white
}};

// Recolours the visible pixels of a box by a top-to-bottom gradient.
void GradeBox(Canvas &c, int x, int y, int w, int h, Colour top, Colour bottom) {
    for (int yy = 0; yy < h; ++yy)
        for (int xx = 0; xx < w; ++xx)
            if (!IsBlack(GetPixel(c, x + xx, y + yy)))
                SetPixel(c, x + xx, y + yy, Mix(top, bottom, h > 1 ? yy * 255 / (h - 1) : 0));
}

// A panel glyph: white-to-cyan text of scale 3 with a dark outline.
void PaintPanelGlyph(Canvas &c, std::string_view text, int x, int y) {
    DrawText(c, x, y, text, 3, White);
    GradeBox(c, 0, 0, c.width, c.height, {255, 255, 255}, {110, 200, 255});
    OutlineSprite(c, 0, 0, c.width, c.height, Outline);
}

// A glowing orb: outer colour, lighter core, white spark.
void DrawOrb(Canvas &c, double cx, double cy, double r, Colour col) {
    FillCircle(c, cx, cy, r, Scale(col, 70));
    FillCircle(c, cx, cy, r * 0.75, col);
    FillCircle(c, cx, cy, r * 0.45, Mix(col, White, 170));
    if (r >= 4) FillCircle(c, cx - r * 0.3, cy - r * 0.3, r * 0.18, White);
}

}  // namespace

//------------------------------------------------------------------------------------------
// Items
//------------------------------------------------------------------------------------------
void PaintItemIcon(Canvas &c, int) {
    // A gift box: gold lid and box, red ribbon, a question mark.
    FillRoundRect(c, 3, 9, 24, 18, 3, {230, 170, 40});
    FillRect(c, 2, 6, 26, 6, {255, 210, 80});
    FillRect(c, 13, 6, 4, 21, {220, 40, 60});
    FillCircle(c, 11, 4.5, 3, {240, 70, 90});
    FillCircle(c, 19, 4.5, 3, {240, 70, 90});
    DrawText(c, 5, 14, "?", 1, White);
    DrawText(c, 21, 14, "?", 1, White);
    OutlineSprite(c, 0, 0, 30, 30, SpriteDark);
}

void PaintItemPicture(Canvas &c, int type) {
    // The picture shows 15 pixels into the item's box and only the box is repainted when it
    // vanishes, so everything visible stays within the top-left 16 x 16.
    switch (type) {
        case 1:  // speed up: a cyan arrow
            FillTriangle(c, 7.5, 0.5, 14.5, 8, 0.5, 8, {90, 230, 255});
            FillRect(c, 5, 8, 6, 7, {60, 170, 250});
            break;
        case 2:  // 100 points: a silver coin
            FillCircle(c, 7.5, 7.5, 7, {200, 205, 220});
            FillCircle(c, 7.5, 7.5, 5, {235, 240, 250});
            DrawText(c, 5, 4, "1", 1, {90, 90, 120});
            break;
        default:  // 500 points: a gold coin
            FillCircle(c, 7.5, 7.5, 7, {220, 160, 30});
            FillCircle(c, 7.5, 7.5, 5, {255, 215, 70});
            DrawText(c, 5, 4, "5", 1, {140, 80, 10});
            break;
    }
    OutlineSprite(c, 0, 0, 16, 16, SpriteDark);
}

//------------------------------------------------------------------------------------------
// Side panel
//------------------------------------------------------------------------------------------
void PaintDigit(Canvas &c, int digit) {
    char text[2] = {char('0' + digit), 0};
    PaintPanelGlyph(c, text, 1, 1);
}

void PaintDecimalPoint(Canvas &c, int) {
    FillRect(c, 2, 16, 6, 6, White);
    GradeBox(c, 0, 0, c.width, c.height, {255, 255, 255}, {110, 200, 255});
    OutlineSprite(c, 0, 0, c.width, c.height, Outline);
}

void PaintPercentSign(Canvas &c, int) { PaintPanelGlyph(c, "%", 1, 1); }

void PaintSecondsSign(Canvas &c, int) {
    // A double prime, the seconds mark.
    DrawLine(c, 6, 2, 3.5, 12, 3, White);
    DrawLine(c, 13, 2, 10.5, 12, 3, White);
    GradeBox(c, 0, 0, c.width, c.height, {255, 255, 255}, {110, 200, 255});
    OutlineSprite(c, 0, 0, c.width, c.height, Outline);
}

void PaintStar(Canvas &c, int speed) {
    Colour rim = speed ? Colour{230, 50, 50} : Colour{60, 110, 240};
    Colour core = speed ? Colour{255, 170, 150} : Colour{170, 210, 255};
    FillStar(c, 11, 11.5, 10, 4.2, 5, 0, rim);
    FillStar(c, 11, 11.5, 6, 2.6, 5, 0, core);
    OutlineSprite(c, 0, 0, c.width, c.height, SpriteDark);
}

void PaintPanelLabel(Canvas &c, int label) {
    constexpr std::array<std::string_view, 6> labels = {"HIGH SCORE", "SCORE",      "LIVES",
                                                        "SPEED",      "PERCENTAGE", "TIME"};
    DrawText(c, 2, 3, labels[size_t(label) % labels.size()], 2, White);
    GradeBox(c, 0, 0, c.width, c.height, {255, 240, 170}, {250, 150, 60});
    OutlineSprite(c, 0, 0, c.width, c.height, {60, 30, 10});
}

//------------------------------------------------------------------------------------------
// Enemies: kinds 0..2 are two 30 x 30 frames side by side; kind 3 is one 50 x 50 picture
//------------------------------------------------------------------------------------------
namespace {

void DrawEyes(Canvas &c, double cx, double cy, double gap, double r, Colour pupil) {
    for (double side : {-1.0, 1.0}) {
        FillCircle(c, cx + side * gap, cy, r, White);
        FillCircle(c, cx + side * gap + 0.5, cy + 0.5, r * 0.55, pupil);
    }
}

void DrawSlime(Canvas &c, int ox, int frame) {
    double squash = frame ? 2.5 : 0.0;
    Colour body{70, 200, 90};
    FillEllipse(c, ox + 15, 17 + squash / 2, 12 + squash, 11 - squash, body);
    FillEllipse(c, ox + 15, 21 + squash / 2, 9 + squash, 5 - squash / 3, Scale(body, 80));
    FillCircle(c, ox + 10, 12 + squash, 2.5, {190, 255, 200});
    DrawEyes(c, ox + 15, 16 + squash, 4.5, 2.6, {20, 40, 30});
}

// A kite torn loose when the wind died, drifting with a scowl; its tail swings.
void DrawStrayKite(Canvas &c, int ox, int frame) {
    double swing = frame ? 5 : -5;
    DrawLine(c, ox + 15, 22, ox + 15 + swing, 27, 1.5, {230, 230, 230});
    FillCircle(c, ox + 15 + swing, 27, 2, {250, 200, 70});
    DrawDiamondKite(c, ox + 15, 13, 11, 11, {150, 60, 170}, {200, 90, 120});
    FillCircle(c, ox + 11, 12, 2.2, White);
    FillCircle(c, ox + 19, 12, 2.2, White);
    FillCircle(c, ox + 11.5, 12.5, 1.1, {60, 20, 40});
    FillCircle(c, ox + 19.5, 12.5, 1.1, {60, 20, 40});
    DrawLine(c, ox + 8, 8, ox + 13, 10, 1.2, {60, 20, 40});  // frowning brows
    DrawLine(c, ox + 22, 8, ox + 17, 10, 1.2, {60, 20, 40});
}

// A loose ember from the quay's lamps, flickering.
void DrawEmber(Canvas &c, int ox, int frame) {
    double sway = frame ? 3 : -3;
    FillTriangle(c, ox + 15 + sway, 2, ox + 6, 17, ox + 24, 17, {250, 130, 40});
    FillCircle(c, ox + 15, 18, 9.5, {250, 130, 40});
    FillTriangle(c, ox + 15 + sway / 2, 8, ox + 9, 18, ox + 21, 18, {255, 200, 70});
    FillCircle(c, ox + 15, 19, 6.5, {255, 200, 70});
    FillCircle(c, ox + 15, 21, 3.5, {255, 245, 190});
    DrawEyes(c, ox + 15, 17, 3.5, 1.8, {90, 30, 10});
}

void DrawSpikeWheel(Canvas &c) {
    FillStar(c, 25, 25, 23, 13, 8, 0, {220, 50, 60});
    FillStar(c, 25, 25, 18, 11, 8, 22.5, {250, 120, 60});
    FillCircle(c, 25, 25, 10, {255, 210, 80});
    FillCircle(c, 25, 25, 6, White);
    FillCircle(c, 25, 25, 3.5, {160, 20, 40});
}

}  // namespace

void PaintEnemy(Canvas &c, int kind) {
    if (kind == 3) {
        DrawSpikeWheel(c);
        OutlineSprite(c, 0, 0, 50, 50, SpriteDark);
        return;
    }
    for (int frame = 0; frame < 2; ++frame) {
        int ox = frame * 30;
        if (kind == 0) DrawSlime(c, ox, frame);
        if (kind == 1) DrawStrayKite(c, ox, frame);
        if (kind == 2) DrawEmber(c, ox, frame);
        OutlineSprite(c, ox, 0, 30, 30, SpriteDark);
    }
}

//------------------------------------------------------------------------------------------
// Bullets: kinds 0..7 are strips of frames or tiles, 8..10 single pictures
//------------------------------------------------------------------------------------------
namespace {

void DrawBulletFrame(Canvas &c, int kind, int frame, int ox) {
    Colour col = bulletColours[size_t(frame) % bulletColours.size()];
    switch (kind) {
        case 0:  // tiny dot
            FillCircle(c, ox + 3, 3, 3, Scale(col, 80));
            FillCircle(c, ox + 3, 3, 1.6, Mix(col, White, 180));
            break;
        case 1:  // small orb
            DrawOrb(c, ox + 5, 5, 5, col);
            break;
        case 2:  // medium orb with a ring
            FillCircle(c, ox + 8, 8, 8, Scale(col, 60));
            DrawOrb(c, ox + 8, 8, 6.5, col);
            break;
        case 3:  // medium diamond
            FillTriangle(c, ox + 8, 0, ox + 16, 8, ox, 8, col);
            FillTriangle(c, ox + 8, 16, ox + 16, 8, ox, 8, col);
            FillCircle(c, ox + 8, 8, 3.5, Mix(col, White, 190));
            break;
        case 4:  // spinner: a four-point blade
            FillStar(c, ox + 8, 8, 8, 2.8, 4, 0, col);
            FillCircle(c, ox + 8, 8, 2.5, Mix(col, White, 200));
            break;
        case 5:  // slim: a grain, front at the top
            FillEllipse(c, ox + 4.5, 9, 4.5, 7, Scale(col, 80));
            FillTriangle(c, ox + 4.5, 0, ox + 8, 7, ox + 1, 7, Scale(col, 80));
            FillEllipse(c, ox + 4.5, 8, 2, 5, Mix(col, White, 190));
            break;
        case 6:  // large orb
            FillCircle(c, ox + 15, 15, 15, Scale(col, 45));
            FillCircle(c, ox + 15, 15, 12.5, Scale(col, 75));
            DrawOrb(c, ox + 15, 15, 10, col);
            break;
        default:  // tall: a dart, front at the top
            FillTriangle(c, ox + 8, 0, ox + 14, 10, ox + 2, 10, col);
            FillRect(c, ox + 6, 9, 4, 8, Scale(col, 80));
            FillTriangle(c, ox + 8, 3, ox + 11, 9, ox + 5, 9, Mix(col, White, 190));
            break;
    }
}

}  // namespace

void PaintBullet(Canvas &c, int kind) {
    constexpr std::array<int, 8> frameWidth = {6, 10, 16, 16, 16, 9, 30, 16};
    if (kind < 8) {
        int frames = c.width / frameWidth[size_t(kind)];
        for (int f = 0; f < frames; ++f) {
            int ox = f * frameWidth[size_t(kind)];
            DrawBulletFrame(c, kind, f, ox);
        }
        return;
    }
    if (kind == 8) {  // fan shot: a teardrop, front at the bottom
        FillEllipse(c, 4.5, 10, 4.5, 6, {250, 90, 200});
        FillTriangle(c, 4.5, 0, 8, 8, 1, 8, {250, 90, 200});
        FillEllipse(c, 4.5, 10.5, 2.2, 3.5, {255, 210, 240});
    } else if (kind == 9) {  // chaser shot: an arrowhead, front at the bottom
        FillTriangle(c, 6.5, 15, 13, 3, 0, 3, {255, 150, 40});
        FillTriangle(c, 6.5, 12, 10, 4, 3, 4, {255, 230, 140});
        FillRect(c, 4, 0, 5, 4, {255, 150, 40});
    } else {  // satellite: a turning rune wheel
        FillCircle(c, 24.5, 24.5, 24, {40, 60, 130});
        RingCircle(c, 24.5, 24.5, 21, 3, {120, 200, 255});
        FillStar(c, 24.5, 24.5, 18, 7, 4, 0, {90, 160, 250});
        FillStar(c, 24.5, 24.5, 14, 6, 4, 45, {160, 220, 255});
        for (int i = 0; i < 4; ++i) {
            double x = i == 0 ? 24.5 : i == 1 ? 43.0 : i == 2 ? 24.5 : 6.0;
            double y = i == 0 ? 6.0 : i == 1 ? 24.5 : i == 2 ? 43.0 : 24.5;
            FillCircle(c, x, y, 3.5, {255, 240, 150});
        }
        DrawOrb(c, 24.5, 24.5, 7, {140, 230, 255});
    }
    SnapNearBlack(c);
}
