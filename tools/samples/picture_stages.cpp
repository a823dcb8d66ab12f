// picture_stages.cpp - the stage pictures: a dark patterned veil over the unclaimed field and
// a bright scene that each capture reveals, one pair per stage 1..7.
// Depends on: the canvas.
//
// Notes: both pictures are 800 x 600 and drawn opaque, so black is allowed here; the veils
// keep clear of it all the same, so the border ring and red trail read well on them.
#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>

#include "tools/samples/painters.h"

namespace {

// A small repeatable random source, so every run writes the same pictures.
struct Dice {
    uint32_t state;
    int Roll(int n) {  // 0..n-1
        state = state * 1664525u + 1013904223u;
        return int((state >> 8) % uint32_t(n));
    }
};

//------------------------------------------------------------------------------------------
// Veils
//------------------------------------------------------------------------------------------
struct VeilStyle {
    Colour dark;
    Colour light;
};

constexpr std::array<VeilStyle, 8> veilStyles = {{
    {{}, {}},
    {{16, 44, 26}, {30, 74, 42}},  // 1 checks
    {{18, 22, 58}, {32, 40, 96}},  // 2 stripes
    {{50, 18, 46}, {84, 32, 76}},  // 3 dots
    {{48, 32, 18}, {78, 54, 30}},  // 4 bricks
    {{60, 28, 14}, {96, 50, 22}},  // 5 rings
    {{14, 42, 52}, {26, 72, 86}},  // 6 lattice
    {{38, 14, 58}, {66, 28, 92}},  // 7 rays
}};

// 0 for the dark colour, 255 for the light one.
int VeilPattern(int stage, int x, int y) {
    double cx = x - 400.0, cy = y - 300.0;
    switch (stage) {
        case 1:
            return ((x / 40) + (y / 40)) % 2 ? 255 : 60;
        case 2:
            return ((x + y) / 24) % 2 ? 255 : 0;
        case 3: {
            int row = y / 36, dx = (x + (row % 2) * 18) % 36 - 18, dy = y % 36 - 18;
            return dx * dx + dy * dy < 100 ? 255 : 40;
        }
        case 4: {
            int row = y / 24, bx = (x + (row % 2) * 30) % 60, by = y % 24;
            return bx < 3 || by < 3 ? 0 : 200;
        }
        case 5:
            return int(std::hypot(cx, cy) / 20) % 2 ? 255 : 30;
        case 6: {
            int u = (x + y) % 50, v = (x - y + 600) % 50;
            return u < 4 || v < 4 ? 255 : 40;
        }
        default: {
            double a = std::atan2(cy, cx) * 12 / std::numbers::pi;
            return int(std::floor(a)) % 2 ? 230 : 20;
        }
    }
}

}  // namespace

void PaintStageVeil(Canvas &c, int stageNumber) {
    const VeilStyle &style = veilStyles[size_t(stageNumber) % veilStyles.size()];
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x) {
            // The pattern fades a little toward the corners.
            double d = std::hypot(x - 400.0, y - 300.0) / 500.0;
            Colour col = Mix(style.dark, style.light, VeilPattern(stageNumber, x, y));
            SetPixel(c, x, y, Scale(col, int(115 - 45 * d)));
        }
    // A faint stage number in the middle, blended in through a stencil of the text.
    std::string label = "STAGE " + std::to_string(stageNumber);
    Colour ink = Mix(style.light, White, 40);
    int scale = 10;
    int x = 400 - TextWidth(label, scale) / 2, y = 300 - 35;
    Canvas text(TextWidth(label, scale), 7 * scale);
    DrawText(text, 0, 0, label, scale, White);
    for (int dy = 0; dy < text.height; ++dy)
        for (int dx = 0; dx < text.width; ++dx)
            if (!IsBlack(GetPixel(text, dx, dy))) BlendPixel(c, x + dx, y + dy, ink, 70);
}

//------------------------------------------------------------------------------------------
// Scenes
//------------------------------------------------------------------------------------------
namespace {

void DrawCloud(Canvas &c, double x, double y, double s) {
    FillEllipse(c, x, y, 60 * s, 22 * s, White);
    FillCircle(c, x - 25 * s, y - 10 * s, 24 * s, White);
    FillCircle(c, x + 15 * s, y - 18 * s, 30 * s, White);
    FillEllipse(c, x, y + 10 * s, 55 * s, 10 * s, {220, 232, 250});
}

void DrawTree(Canvas &c, double x, double ground, double s, Colour leaves) {
    FillRect(c, int(x - 7 * s), int(ground - 60 * s), int(14 * s), int(60 * s), {120, 80, 50});
    FillCircle(c, x, ground - 85 * s, 38 * s, leaves);
    FillCircle(c, x - 25 * s, ground - 65 * s, 26 * s, leaves);
    FillCircle(c, x + 25 * s, ground - 65 * s, 26 * s, Scale(leaves, 90));
    FillCircle(c, x - 10 * s, ground - 100 * s, 14 * s, Mix(leaves, White, 70));
}

void DrawPine(Canvas &c, double x, double ground, double s, Colour leaves, bool snow) {
    FillRect(c, int(x - 5 * s), int(ground - 20 * s), int(10 * s), int(20 * s), {100, 70, 50});
    for (int i = 0; i < 3; ++i) {
        double top = ground - (70 + 30 * i) * s, width = (45 - 10 * i) * s;
        FillTriangle(c, x, top, x - width, top + 50 * s, x + width, top + 50 * s, leaves);
        if (snow)
            FillTriangle(c, x, top, x - width * 0.35, top + 17 * s, x + width * 0.35, top + 17 * s,
                         White);
    }
}

void DrawStars(Canvas &c, Dice &dice, int count, int maxY, Colour col) {
    for (int i = 0; i < count; ++i) {
        int x = dice.Roll(c.width), y = dice.Roll(maxY);
        if (dice.Roll(6) == 0)
            FillStar(c, x, y, 5, 1.6, 4, 0, col);
        else
            FillRect(c, x, y, 2, 2, col);
    }
}

void PaintMeadow(Canvas &c, Dice &dice) {
    VerticalGradient(c, 0, 0, 800, 420, {80, 160, 250}, {200, 235, 255});
    GlowCircle(c, 650, 110, 140, {255, 250, 200}, 200);
    FillCircle(c, 650, 110, 50, {255, 240, 150});
    DrawCloud(c, 180, 110, 1.2);
    DrawCloud(c, 450, 70, 0.8);
    FillEllipse(c, 150, 470, 380, 150, {140, 210, 110});
    FillEllipse(c, 650, 480, 360, 140, {120, 200, 100});
    FillEllipse(c, 400, 620, 600, 190, {80, 170, 70});
    DrawTree(c, 120, 430, 1.2, {50, 150, 60});
    DrawTree(c, 690, 450, 1.0, {60, 160, 70});
    constexpr std::array<Colour, 4> petals = {
        {{250, 80, 110}, {255, 220, 60}, {250, 250, 255}, {180, 110, 250}}};
    for (int i = 0; i < 140; ++i) {
        int x = dice.Roll(800), y = 470 + dice.Roll(130);
        FillCircle(c, x, y, 4, petals[size_t(dice.Roll(4))]);
        FillCircle(c, x, y, 1.5, {255, 240, 120});
    }
}

void PaintTwilightLake(Canvas &c, Dice &dice) {
    VerticalGradient(c, 0, 0, 800, 380, {40, 50, 130}, {240, 140, 170});
    DrawStars(c, dice, 120, 250, {255, 250, 220});
    FillCircle(c, 560, 130, 60, {255, 245, 200});
    FillCircle(c, 590, 110, 55, Mix({40, 50, 130}, {240, 140, 170}, 70));
    for (int i = 0; i < 6; ++i) {
        double x = i * 160.0 - 40;
        FillTriangle(c, x, 380, x + 110, 230 + (i % 2) * 40, x + 220, 380, {80, 60, 130});
    }
    VerticalGradient(c, 0, 380, 800, 220, {180, 110, 170}, {40, 50, 120});
    for (int i = 0; i < 40; ++i) {
        int y = 390 + dice.Roll(200), x = dice.Roll(800);
        FillRect(c, x, y, 30 + dice.Roll(80), 2, {255, 220, 230});
    }
    // The moon's path on the water, broken by ripples.
    for (int y = 392; y < 590; y += 7) {
        int w = 30 + (y - 392) / 4 + dice.Roll(30);
        FillRect(c, 560 - w / 2 + dice.Roll(16) - 8, y, w, 3, {255, 240, 200});
    }
}

void PaintCandyLand(Canvas &c, Dice &dice) {
    VerticalGradient(c, 0, 0, 800, 600, {255, 200, 230}, {255, 240, 210});
    DrawCloud(c, 620, 100, 1.0);
    DrawCloud(c, 160, 160, 0.7);
    for (int i = 0; i < 5; ++i) {
        double x = 80 + i * 160.0, top = 300 + (i % 2) * 40;
        FillRect(c, int(x) - 4, int(top), 8, 300, {250, 250, 250});
        for (int r = 6; r >= 1; --r)
            FillCircle(c, x, top, r * 11.0, r % 2 ? Colour{250, 90, 150} : Colour{255, 250, 255});
        FillCircle(c, x, top, 10, {120, 220, 250});
    }
    for (int y = 470; y < 600; ++y)
        for (int x = 0; x < 800; ++x)
            SetPixel(c, x, y, ((x + y) / 20) % 2 ? Colour{250, 120, 170} : Colour{255, 250, 250});
    for (int i = 0; i < 60; ++i) {
        int x = dice.Roll(800), y = 480 + dice.Roll(110);
        FillRoundRect(c, x, y, 14, 7, 3, i % 3 ? Colour{120, 220, 160} : Colour{255, 220, 80});
    }
}

void PaintForest(Canvas &c, Dice &dice) {
    VerticalGradient(c, 0, 0, 800, 600, {170, 230, 190}, {60, 130, 80});
    for (int i = 0; i < 5; ++i)
        FillTriangle(c, 120 + i * 150, 0, 60 + i * 150, 600, 200 + i * 150, 600,
                     Mix({170, 230, 190}, {255, 255, 220}, 90));
    for (int i = 0; i < 9; ++i) {
        int x = i * 95 + dice.Roll(30);
        FillRect(c, x, 0, 36, 520, {110, 75, 50});
        FillRect(c, x + 6, 0, 8, 520, {140, 100, 70});
    }
    for (int i = 0; i < 12; ++i)
        FillCircle(c, i * 75, 20 + dice.Roll(40), 90,
                   i % 2 ? Colour{50, 140, 70} : Colour{70, 170, 80});
    FillRect(c, 0, 500, 800, 100, {90, 160, 70});
    for (int i = 0; i < 14; ++i) {
        double x = 30 + dice.Roll(740), y = 540 + dice.Roll(40);
        FillRect(c, int(x) - 4, int(y), 8, 14, {250, 240, 220});
        FillEllipse(c, x, y, 16, 10, {230, 60, 60});
        FillCircle(c, x - 6, y - 3, 2.5, White);
        FillCircle(c, x + 5, y - 4, 2, White);
    }
}

void PaintSunsetSea(Canvas &c, Dice &dice) {
    VerticalGradient(c, 0, 0, 800, 360, {250, 120, 70}, {255, 220, 120});
    GlowCircle(c, 400, 340, 220, {255, 250, 210}, 160);
    FillCircle(c, 400, 340, 80, {255, 235, 150});
    DrawCloud(c, 150, 120, 0.9);
    DrawCloud(c, 640, 180, 0.7);
    VerticalGradient(c, 0, 360, 800, 240, {240, 140, 90}, {60, 80, 160});
    for (int i = 0; i < 70; ++i) {
        int y = 370 + dice.Roll(220), w = 20 + dice.Roll(60);
        FillRect(c, 400 - w / 2 + dice.Roll(140) - 70, y, w, 3, {255, 230, 160});
    }
    FillEllipse(c, 660, 420, 130, 40, {90, 110, 80});
    FillRect(c, 640, 270, 30, 150, White);
    for (int y = 285; y < 410; y += 30) FillRect(c, 640, y, 30, 12, {220, 50, 60});
    FillTriangle(c, 633, 270, 677, 270, 655, 245, {220, 50, 60});
    GlowCircle(c, 655, 262, 40, {255, 250, 180}, 200);
}

void PaintSnowPeaks(Canvas &c, Dice &dice) {
    VerticalGradient(c, 0, 0, 800, 600, {110, 170, 240}, {230, 245, 255});
    constexpr std::array<double, 5> peaks = {60, 230, 400, 560, 740};
    for (size_t i = 0; i < peaks.size(); ++i) {
        double x = peaks[i], top = 120 + (i % 2) * 70.0;
        FillTriangle(c, x, top, x - 220, 480, x + 220, 480, {120, 140, 190});
        FillTriangle(c, x, top, x - 70, top + 90, x + 70, top + 90, White);
    }
    FillEllipse(c, 400, 640, 620, 200, {245, 250, 255});
    for (int i = 0; i < 8; ++i)
        DrawPine(c, 50 + i * 100 + dice.Roll(30), 520 + dice.Roll(50), 1.0, {40, 110, 90}, true);
    for (int i = 0; i < 120; ++i)
        FillCircle(c, dice.Roll(800), dice.Roll(600), 1.5 + dice.Roll(3), White);
}

void PaintStarPalace(Canvas &c, Dice &dice) {
    VerticalGradient(c, 0, 0, 800, 600, {60, 20, 110}, {230, 100, 170});
    GlowCircle(c, 250, 200, 260, {140, 120, 255}, 120);
    GlowCircle(c, 600, 150, 200, {255, 140, 220}, 110);
    DrawStars(c, dice, 220, 600, {255, 255, 230});
    FillCircle(c, 640, 120, 50, {250, 200, 110});
    DrawLine(c, 570, 135, 710, 105, 6, {255, 240, 200});
    FillCircle(c, 150, 90, 22, {140, 220, 250});
    // The palace: golden towers on a cloud bank.
    for (int i = 0; i < 5; ++i) {
        int x = 240 + i * 70, h = i == 2 ? 260 : 160 + (i % 2) * 40;
        FillRect(c, x, 500 - h, 56, h, {250, 215, 120});
        FillRect(c, x + 20, 530 - h, 16, 26, {150, 80, 170});
        FillTriangle(c, x - 6, 500 - h, x + 62, 500 - h, x + 28, 440 - h, {200, 120, 220});
    }
    for (int i = 0; i < 9; ++i) DrawCloud(c, i * 100.0, 540 + (i % 2) * 20, 1.0);
}

}  // namespace

void PaintStageScene(Canvas &c, int stageNumber) {
    Dice dice{uint32_t(stageNumber) * 7919u + 17u};
    switch (stageNumber) {
        case 1:
            PaintMeadow(c, dice);
            break;
        case 2:
            PaintTwilightLake(c, dice);
            break;
        case 3:
            PaintCandyLand(c, dice);
            break;
        case 4:
            PaintForest(c, dice);
            break;
        case 5:
            PaintSunsetSea(c, dice);
            break;
        case 6:
            PaintSnowPeaks(c, dice);
            break;
        default:
            PaintStarPalace(c, dice);
            break;
    }
}
