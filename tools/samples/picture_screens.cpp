// picture_screens.cpp - the screens' pictures: message window, continue overlay and box,
// yes/no cells, title and its menu, select background, the three ending pictures.
// Depends on: the canvas and the character busts.
//
// Notes: menu cells (title menu, yes/no) are drawn transparent over a background that is not
// redrawn when the cursor moves, so a cell's two states cover exactly the same pixels: the
// plate of the other state never shows through.
#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string_view>

#include "tools/samples/painters.h"

namespace {

// Fills the gradient, then places stars from a generator seeded by `seed`, so the same seed always
// gives the same sky. Each star takes two generator steps, x first and then y. Every ninth star (i
// = 0, 9, 18, ...) is a five-point star shape and the rest are 2 x 2 dots. With 200 stars that
// makes 23 star shapes. Each dot's colour is `bottom` mixed toward white by a weight between 150
// and 249.
void DrawNightSky(Canvas &c, Colour top, Colour bottom, int stars, uint32_t seed) {
    VerticalGradient(c, 0, 0, c.width, c.height, top, bottom);
    for (int i = 0; i < stars; ++i) {
        // Linear congruential step. The arithmetic wraps modulo 2^32 in uint32_t, and the shift
        // below drops the low bits, which repeat with short periods in this kind of generator.
        seed = seed * 1664525u + 1013904223u;
        // The modulo keeps x in 0..width-1, so the canvas width must not be zero.
        int x = int((seed >> 8) % uint32_t(c.width));
        seed = seed * 1664525u + 1013904223u;
        int y = int((seed >> 8) % uint32_t(c.height));
        if (i % 9 == 0)
            FillStar(c, x, y, 6, 1.8, 4, 0, {255, 250, 220});
        else
            FillRect(c, x, y, 2, 2, Mix(bottom, White, 150 + i % 100));
    }
}

// A menu cell's plate; both states share its shape.
void DrawPlate(Canvas &c, int x, int y, int w, int h, bool selected) {
    // Both states start with the same w x h round rect of radius 12, so the two plates cover
    // exactly the same outline pixels.
    if (selected) {
        FillRoundRect(c, x, y, w, h, 12, {255, 250, 230});
        // Inset 3 px with radius 10, so the pale rim shows 3 px wide around the orange face.
        FillRoundRect(c, x + 3, y + 3, w - 6, h - 6, 10, {240, 130, 60});
        // The highlight covers the upper half only, inset 12 px at the sides. For a 34-tall plate
        // it runs from y+5 and is 12 rows high.
        VerticalGradient(c, x + 12, y + 5, w - 24, h / 2 - 5, {255, 190, 90}, {245, 140, 65});
    } else {
        FillRoundRect(c, x, y, w, h, 12, {70, 80, 140});
        FillRoundRect(c, x + 3, y + 3, w - 6, h - 6, 10, {26, 30, 70});
    }
}

}  // namespace

//------------------------------------------------------------------------------------------
// Dialogue and continue
//------------------------------------------------------------------------------------------
void PaintMessageWindow(Canvas &c, int) {
    // The picture index is ignored. A 3 px outer frame and a 1 px inner frame, inset 5 px, sit
    // over the gradient.
    VerticalGradient(c, 0, 0, c.width, c.height, {36, 46, 104}, {12, 16, 46});
    FrameRect(c, 0, 0, c.width, c.height, 3, {150, 170, 235});
    FrameRect(c, 5, 5, c.width - 10, c.height - 10, 1, {80, 96, 170});
    // Wells behind the two portraits.
    for (int x : {0, 700}) {
        // The wells are centred at x 50 and 750, y 52, each 100 px across, so one sits at each end
        // of the window.
        FillCircle(c, x + 50, 52, 50, {22, 28, 70});
        RingCircle(c, x + 50, 52, 50, 2, {80, 96, 170});
    }
}

// The index is ignored. Bands run diagonally: (x+y)/16 flips parity every 16 px along the
// diagonal, so (0,0) takes the darker colour and (16,0) the lighter one.
void PaintContinueOverlay(Canvas &c, int) {
    // Drawn over the frozen field at alpha 160: a deep red wash with soft bands.
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x)
            SetPixel(c, x, y, ((x + y) / 16) % 2 ? Colour{60, 14, 30} : Colour{44, 10, 24});
}

// The outer round rect, seen past the inner one inset 4 px, becomes a pale 4 px rim. A gradient
// then lightens the top 90 rows, inset 20 px at the sides.
void PaintContinueBox(Canvas &c, int) {
    FillRoundRect(c, 0, 0, c.width, c.height, 22, {240, 220, 250});
    FillRoundRect(c, 4, 4, c.width - 8, c.height - 8, 19, {60, 40, 110});
    VerticalGradient(c, 20, 8, c.width - 40, 90, {100, 70, 170}, {60, 40, 110});
    // DrawShadowText takes a left edge, so the title is centred by subtracting half its scale-6
    // width. DrawTextCentred, on the next line, takes the centre directly.
    DrawShadowText(c, c.width / 2 - TextWidth("CONTINUE?", 6) / 2, 28, "CONTINUE?", 6,
                   {255, 230, 120}, {30, 16, 60});
    DrawTextCentred(c, c.width / 2, 88, "YOUR SCORE STARTS AGAIN FROM 0", 2, {220, 210, 240});
}

// Lays out a 2 x 2 sheet of 136 x 38 cells. The row picks the word (YES on top, NO below), column
// 0 holds the selected state and column 1 the unselected one.
void PaintYesNo(Canvas &c, int) {
    constexpr std::array<std::string_view, 2> words = {"YES", "NO"};
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 2; ++column) {
            bool selected = column == 0;
            int ox = column * 136, oy = row * 38;
            // Each plate is 132 x 34, inset 2 px in its cell, so both columns share one outline.
            DrawPlate(c, ox + 2, oy + 2, 132, 34, selected);
            std::string_view word = words[size_t(row)];
            Colour ink = selected ? White : Colour{150, 160, 200};
            // Only the selected state gets a brown shadow, offset 2 px. The ink is centred on
            // ox+68, the plate's centre (2 + 132/2).
            if (selected) DrawTextCentred(c, ox + 70, oy + 11, word, 3, {120, 50, 20});
            DrawTextCentred(c, ox + 68, oy + 9, word, 3, ink);
        }
}

//------------------------------------------------------------------------------------------
// Title and select
//------------------------------------------------------------------------------------------
void PaintTitle(Canvas &c, int) {
    // Brisvane before dawn: the harbour's roofs and mills under the last stars.
    DrawNightSky(c, {10, 14, 50}, {150, 80, 120}, 200, 1234u);
    GlowCircle(c, 230, 720, 420, {255, 170, 110}, 120);
    // Nine houses at x = -10, 46, ... 438, each 52 wide with 4 px gaps. Their heights are 60 +
    // (i*37) % 70, so i = 0, 1, 2 give 60, 97, 64. All stand on the baseline y 718.
    for (int i = 0; i < 9; ++i) {
        int x = i * 56 - 10, h = 60 + (i * 37) % 70;
        FillRect(c, x, 718 - h, 52, h, {40, 34, 70});
        // The gable overhangs 3 px on each side and rises 26 px above the wall top.
        FillTriangle(c, x - 3, 718 - h, x + 55, 718 - h, x + 26, 718 - h - 26, {40, 34, 70});
        // Windows run every 28 px from 14 px under the roof down to y 700. (i + wy) % 3 lights two
        // in three and leaves the rest dark.
        for (int wy = 718 - h + 14; wy < 700; wy += 28)
            FillRect(c, x + 12, wy, 8, 12,
                     (i + wy) % 3 ? Colour{250, 200, 110} : Colour{60, 52, 96});
    }
    // Dark against the sky, so the menu drawn over them reads.
    DrawWindmill(c, 110, 640, 1.1, 0.4, {56, 48, 92}, {96, 84, 140}, true);
    // The final true makes DrawWindmill use the given turn and draw the sail sweeps. With false it
    // would fix the sails at 45 degrees.
    DrawWindmill(c, 360, 660, 0.8, 1.2, {56, 48, 92}, {96, 84, 140}, true);
    // The kite strings run down to points near y 640 and 640 on the ground line.
    DrawLine(c, 100, 136, 40, 640, 1.5, {200, 200, 230});
    DrawDiamondKite(c, 100, 100, 24, 36, {230, 70, 70}, {250, 210, 80});
    DrawLine(c, 930, 150, 990, 640, 1.5, {200, 200, 230});
    DrawDiamondKite(c, 930, 126, 16, 24, {60, 170, 200}, {250, 250, 250});
    // A field half claimed: bright blocks over a dark grid, as the game plays.
    constexpr int fx = 470, fy = 250, fw = 500, fh = 400;
    // The miniature field is 500 x 400 at (470, 250), ruled every 20 px.
    FillRect(c, fx, fy, fw, fh, {24, 26, 60});
    for (int x = fx; x < fx + fw; x += 20) FillRect(c, x, fy, 1, fh, {44, 48, 96});
    for (int y = fy; y < fy + fh; y += 20) FillRect(c, fx, y, fw, 1, {44, 48, 96});
    // The three claimed blocks stand in for captured areas, at the lower left, the bottom middle
    // and the upper right.
    FillRect(c, fx, fy + 220, 220, 180, {120, 200, 250});
    FillRect(c, fx + 220, fy + 300, 160, 100, {250, 180, 120});
    FillRect(c, fx + 300, fy, 200, 140, {160, 240, 150});
    // A 4 px green ring marks the field border. The green line on the next line extends it along
    // the claimed edge at x 690.
    FrameRect(c, fx, fy, fw, fh, 4, {0, 230, 90});
    DrawLine(c, fx + 220, fy + 220, fx + 220, fy + 300, 4, {0, 230, 90});
    // The red trail is an L from (770, 390) up to (770, 310), then right to (870, 310).
    DrawLine(c, fx + 300, fy + 140, fx + 300, fy + 60, 4, {240, 40, 40});
    DrawLine(c, fx + 300, fy + 60, fx + 400, fy + 60, 4, {240, 40, 40});
    // The busts sit at (600, 360) and (870, 500), both size 40.
    DrawBust(c, fx + 130, fy + 110, 40, PortraitSayle, true);
    DrawBust(c, fx + 400, fy + 250, 40, PortraitBrelka, true);
    // The name.
    DrawShadowText(c, 512 - TextWidth("QUORLIN", 14) / 2, 40, "QUORLIN", 14, {255, 220, 110},
                   {120, 40, 60});
    // Both title lines are centred on x 512 by subtracting half their text width.
    DrawShadowText(c, 512 - TextWidth("BRISVANE", 7) / 2, 160, "BRISVANE", 7, {200, 220, 255},
                   {40, 40, 110});
    DrawTextCentred(c, 512, 224, "THE HARBOUR'S WIND HAS STOPPED - CLAIM IT BACK", 2,
                    {230, 200, 240});
    // This band starts at y 718, the houses' baseline, and covers the picture below it. The key
    // hints are drawn on it.
    FillRect(c, 0, 718, c.width, 38, {16, 12, 40});
    DrawTextCentred(c, 512, 730, "ARROWS MOVE   Z SELECT   X CANCEL   ESC QUIT", 2,
                    {180, 180, 220});
}

// Lays out a 3 x 2 sheet of 350 x 80 cells, one row per item. Unlike the yes/no sheet, column 0 is
// unselected and column 1 selected.
void PaintTitleMenu(Canvas &c, int) {
    constexpr std::array<std::string_view, 3> items = {"STORY", "EXTRA STAGE", "QUIT"};
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 2; ++column) {
            bool selected = column == 1;
            int ox = column * 350, oy = row * 80;
            // Plates are 338 x 68, inset 6 px, identical in both columns.
            DrawPlate(c, ox + 6, oy + 6, 338, 68, selected);
            std::string_view item = items[size_t(row)];
            // The text is centred on ox+175, the cell's centre, at scale 4.
            int tx = ox + 175 - TextWidth(item, 4) / 2, ty = oy + 26;
            if (selected) {
                DrawText(c, tx + 2, ty + 2, item, 4, {120, 50, 20});
                DrawText(c, tx, ty, item, 4, White);
                // The arrows face inward, one starting at ox+24 and one at ox+326. They span
                // oy+26..54 around oy+40, the plate's vertical centre (6 + 68/2).
                FillTriangle(c, ox + 24, oy + 26, ox + 24, oy + 54, ox + 40, oy + 40, White);
                FillTriangle(c, ox + 326, oy + 26, ox + 326, oy + 54, ox + 310, oy + 40, White);
            } else {
                // No shadow and no arrows in the unselected state. Everything the selected state
                // adds lies inside the shared plate outline.
                DrawText(c, tx, ty, item, 4, {150, 160, 210});
            }
        }
}

// The index is ignored. (x + 2y)/40 alternates in diagonal stripes 40 px apart along x, and every
// other stripe is blended toward white with weight 14.
void PaintSelectBackground(Canvas &c, int) {
    VerticalGradient(c, 0, 0, c.width, c.height, {30, 60, 120}, {120, 60, 140});
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x)
            if (((x + 2 * y) / 40) % 2) BlendPixel(c, x, y, White, 14);
    // The heading stays above the heroines, whose heads reach up to y 200.
    FillRect(c, 0, 20, c.width, 76, {20, 24, 60});
    // A 4 px gold rule runs at y 96..99, just under the dark heading band (y 20..95).
    FillRect(c, 0, 96, c.width, 4, {250, 200, 90});
    DrawShadowText(c, 512 - TextWidth("CHOOSE YOUR HEROINE", 6) / 2, 37, "CHOOSE YOUR HEROINE", 6,
                   {255, 230, 150}, {80, 30, 60});
}

//------------------------------------------------------------------------------------------
// Ending: the gathering with the text band, the staff roll, the clear picture
//------------------------------------------------------------------------------------------
void PaintEnding(Canvas &c, int page) {
    // Page 0 is the daytime gathering. Every other page starts from a night sky whose seed adds
    // the page number, so pages 1 and 2 get different stars.
    if (page == 0) {
        // The sky stops at y 650 because the text band fills 650..767.
        VerticalGradient(c, 0, 0, 1024, 650, {120, 170, 250}, {255, 210, 170});
        GlowCircle(c, 512, 420, 400, {255, 240, 200}, 170);
        FillCircle(c, 512, 430, 90, {255, 230, 150});
        // Four clouds at x 130, 390, 650 and 910, alternating between y 90 and y 160.
        for (int i = 0; i < 4; ++i) {
            double x = 130 + i * 260.0, y = 90 + (i % 2) * 70.0;
            FillEllipse(c, x, y, 70, 22, White);
            FillCircle(c, x - 25, y - 10, 26, White);
            FillCircle(c, x + 18, y - 16, 30, White);
        }
        // Brisvane's mills turning again behind the hill, kites up over the harbour.
        DrawWindmill(c, 150, 560, 1.3, 0.5, {240, 230, 210}, {244, 236, 214}, true);
        DrawWindmill(c, 880, 540, 1.0, 1.3, {240, 230, 210}, {244, 236, 214}, true);
        DrawDiamondKite(c, 330, 190, 20, 30, {230, 70, 70}, {250, 210, 80});
        DrawDiamondKite(c, 700, 160, 16, 24, {60, 170, 200}, {250, 250, 250});
        // The hill ellipses are centred near or past the bottom edge, so only their upper arcs
        // show behind the busts.
        FillEllipse(c, 512, 760, 800, 320, {110, 190, 100});
        FillEllipse(c, 200, 700, 420, 220, {90, 170, 90});
        // Everyone met on the way, gathered on the hill.
        constexpr std::array<int, 7> row = {PortraitGlimsy, PortraitNocta,  PortraitPupelle,
                                            PortraitSayle,  PortraitBrelka, PortraitHollin,
                                            PortraitVeyra};
        // Seven busts spaced 133.3 px apart, from x 112 to 912. Entries 3 and 4 (Sayle and Brelka)
        // sit 30 px higher and draw at size 44 instead of 36.
        for (size_t i = 0; i < row.size(); ++i) {
            double x = 112 + 133.3 * double(i), y = i == 3 || i == 4 ? 470 : 500;
            DrawBust(c, x, y, i == 3 || i == 4 ? 44 : 36, row[i], true);
        }
        // The text band under the three rows.
        VerticalGradient(c, 0, 650, 1024, 118, {30, 36, 90}, {10, 12, 36});
        // A 3 px light rule marks the top edge of the band.
        FillRect(c, 0, 650, 1024, 3, {200, 210, 250});
        return;
    }
    DrawNightSky(c, {8, 10, 36}, {50, 30, 90}, 300, 777u + uint32_t(page));
    // Page 1 is the staff roll. Any page from 2 up falls through to the clear picture.
    if (page == 1) {
        struct Credit {
            std::string_view role, who;
        };
        constexpr std::array<Credit, 5> credits = {{
            {"GAME", "THE QUORLIN TEAM"},
            {"PICTURES", "SAMPLE PAINTER"},
            {"SOUNDS", "SAMPLE SYNTHESISER"},
            {"TESTING", "HEADLESS REPLAYS"},
            {"AND", "YOU, FOR PLAYING"},
        }};
        DrawShadowText(c, 512 - TextWidth("STAFF", 10) / 2, 80, "STAFF", 10, {255, 220, 120},
                       {90, 40, 60});
        for (size_t i = 0; i < credits.size(); ++i) {
            // Rows are 90 px apart, from y 240 to 600. Each name sits 32 px below its role, at a
            // larger scale.
            int y = 240 + int(i) * 90;
            DrawTextCentred(c, 512, y, credits[i].role, 3, {160, 190, 255});
            DrawTextCentred(c, 512, y + 32, credits[i].who, 4, {240, 240, 250});
        }
        return;
    }
    for (int i = 0; i < 12; ++i) {
        // The half-step offset puts the 12 angles at 15, 45, 75, ... degrees, so no star lands on
        // the axes. They ring an ellipse of radii 470 x 300 about (512, 384), and each star is
        // turned a further 10 degrees.
        double a = (i + 0.5) * std::numbers::pi / 6;
        FillStar(c, 512 + 470 * std::cos(a), 384 + 300 * std::sin(a), 22, 9, 5, i * 10.0,
                 i % 2 ? Colour{255, 210, 80} : Colour{140, 200, 255});
    }
    GlowCircle(c, 512, 330, 300, {180, 120, 255}, 120);
    DrawShadowText(c, 512 - TextWidth("ALL CLEAR!", 14) / 2, 270, "ALL CLEAR!", 14, {255, 230, 120},
                   {140, 40, 80});
    DrawTextCentred(c, 512, 470, "THANK YOU FOR PLAYING", 4, {240, 240, 255});
    DrawTextCentred(c, 512, 540, "THE EXTRA STAGE AWAITS ON THE TITLE", 3, {200, 200, 240});
}
