// picture_characters.cpp - everyone with a face: the portrait sheet, the player's walking
// sheet, the bosses and the select screen's heroines.
// Depends on: the canvas.
//
// Notes: one look per character (hair, eyes, outfit, hairstyle, an accessory) so that the
// same person is recognisable in the portrait, on the select screen and as a boss.
#include <array>
#include <cmath>
#include <numbers>
#include <string_view>

#include "tools/samples/painters.h"

namespace {

enum class Hair { Long, Bob, TwinTails, SideTail };
enum class Accessory { Ribbon, WitchHat, Moon, Wings, Bow, Snowflake, Crown };

struct Look {
    std::string_view name;
    Colour hair;
    Colour eyes;
    Colour outfit;
    Colour trim;
    Hair style;
    Accessory accessory;
};

constexpr Colour Skin{252, 222, 196};
constexpr Colour SkinShade{232, 188, 160};

// Indexed by PortraitRow; row 0 is nobody.
constexpr std::array<Look, 8> looks = {{
    {"", {}, {}, {}, {}, Hair::Bob, Accessory::Ribbon},
    {"SAYLE",
     {196, 36, 52},
     {170, 40, 40},
     {244, 244, 250},
     {214, 40, 56},
     Hair::Long,
     Accessory::Ribbon},
    {"BRELKA",
     {64, 104, 226},
     {230, 180, 40},
     {52, 48, 112},
     {236, 200, 70},
     Hair::Bob,
     Accessory::WitchHat},
    {"NOCTA",
     {92, 56, 150},
     {220, 60, 90},
     {30, 36, 90},
     {210, 210, 240},
     Hair::Long,
     Accessory::Moon},
    {"GLIMSY",
     {150, 226, 120},
     {40, 150, 200},
     {70, 170, 90},
     {250, 250, 200},
     Hair::TwinTails,
     Accessory::Wings},
    {"PUPELLE",
     {250, 140, 190},
     {200, 70, 140},
     {250, 200, 220},
     {220, 60, 120},
     Hair::Bob,
     Accessory::Bow},
    {"HOLLIN",
     {214, 222, 236},
     {60, 140, 170},
     {40, 150, 160},
     {230, 250, 255},
     Hair::SideTail,
     Accessory::Snowflake},
    {"VEYRA",
     {244, 200, 70},
     {150, 60, 200},
     {120, 50, 170},
     {250, 220, 110},
     Hair::Long,
     Accessory::Crown},
}};

const Look &LookOf(int who) { return looks[size_t(who) % looks.size()]; }

void DrawBackHair(Canvas &c, double cx, double cy, double r, const Look &look) {
    switch (look.style) {
        case Hair::Long:
            FillEllipse(c, cx, cy + 0.75 * r, 1.22 * r, 1.75 * r, look.hair);
            break;
        case Hair::Bob:
            FillEllipse(c, cx, cy + 0.2 * r, 1.22 * r, 1.12 * r, look.hair);
            break;
        case Hair::TwinTails:
            FillEllipse(c, cx, cy + 0.1 * r, 1.15 * r, 1.1 * r, look.hair);
            FillEllipse(c, cx - 1.35 * r, cy + 0.7 * r, 0.42 * r, 1.05 * r, look.hair);
            FillEllipse(c, cx + 1.35 * r, cy + 0.7 * r, 0.42 * r, 1.05 * r, look.hair);
            break;
        case Hair::SideTail:
            FillEllipse(c, cx, cy + 0.2 * r, 1.18 * r, 1.15 * r, look.hair);
            FillEllipse(c, cx + 1.25 * r, cy + 0.9 * r, 0.45 * r, 1.2 * r, look.hair);
            break;
    }
}

void DrawFringe(Canvas &c, double cx, double cy, double r, const Look &look) {
    FillEllipse(c, cx, cy - 0.45 * r, 1.1 * r, 0.68 * r, look.hair);
    for (double dx : {-0.7, -0.25, 0.25, 0.7})
        FillTriangle(c, cx + (dx - 0.3) * r, cy - 0.3 * r, cx + (dx + 0.3) * r, cy - 0.3 * r,
                     cx + dx * r, cy + 0.12 * r, look.hair);
    FillEllipse(c, cx - 0.3 * r, cy - 0.7 * r, 0.35 * r, 0.12 * r, Mix(look.hair, White, 110));
}

void DrawAccessory(Canvas &c, double cx, double cy, double r, const Look &look) {
    Colour t = look.trim;
    switch (look.accessory) {
        case Accessory::Ribbon:  // a large bow on top of the head
            FillTriangle(c, cx, cy - 0.95 * r, cx - 0.9 * r, cy - 1.45 * r, cx - 0.8 * r,
                         cy - 0.55 * r, t);
            FillTriangle(c, cx, cy - 0.95 * r, cx + 0.9 * r, cy - 1.45 * r, cx + 0.8 * r,
                         cy - 0.55 * r, t);
            FillCircle(c, cx, cy - 0.95 * r, 0.2 * r, Scale(t, 80));
            break;
        case Accessory::WitchHat:
            FillEllipse(c, cx, cy - 0.75 * r, 1.45 * r, 0.28 * r, look.outfit);
            FillTriangle(c, cx - 0.85 * r, cy - 0.8 * r, cx + 0.85 * r, cy - 0.8 * r, cx + 0.35 * r,
                         cy - 2.3 * r, look.outfit);
            FillRect(c, int(cx - 0.75 * r), int(cy - 1.05 * r), int(1.5 * r), int(0.2 * r) + 1, t);
            break;
        case Accessory::Moon:  // a crescent hairpin
            FillCircle(c, cx + 0.75 * r, cy - 0.8 * r, 0.35 * r, {250, 230, 120});
            FillCircle(c, cx + 0.9 * r, cy - 0.9 * r, 0.3 * r, look.hair);
            break;
        case Accessory::Wings:  // drawn behind by DrawBust
            break;
        case Accessory::Bow:
            FillCircle(c, cx - 0.55 * r, cy - 0.95 * r, 0.38 * r, t);
            FillCircle(c, cx + 0.55 * r, cy - 0.95 * r, 0.38 * r, t);
            FillCircle(c, cx, cy - 0.95 * r, 0.22 * r, Mix(t, White, 90));
            break;
        case Accessory::Snowflake:
            for (int i = 0; i < 3; ++i) {
                double a = i * std::numbers::pi / 3;
                double dx = std::cos(a) * 0.35 * r, dy = std::sin(a) * 0.35 * r;
                DrawLine(c, cx - 0.7 * r - dx, cy - 0.75 * r - dy, cx - 0.7 * r + dx,
                         cy - 0.75 * r + dy, std::max(1.0, 0.08 * r), {200, 240, 255});
            }
            break;
        case Accessory::Crown:
            FillRect(c, int(cx - 0.6 * r), int(cy - 1.15 * r), int(1.2 * r), int(0.3 * r), t);
            for (double dx : {-0.5, 0.0, 0.5})
                FillTriangle(c, cx + (dx - 0.17) * r, cy - 1.1 * r, cx + (dx + 0.17) * r,
                             cy - 1.1 * r, cx + dx * r, cy - 1.55 * r, t);
            FillCircle(c, cx, cy - 1.0 * r, 0.1 * r, {230, 40, 80});
            break;
    }
}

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
    if (speaking)
        FillEllipse(c, cx, cy + 0.66 * r, 0.14 * r, 0.12 * r, {150, 40, 50});
    else
        DrawLine(c, cx - 0.12 * r, cy + 0.66 * r, cx + 0.12 * r, cy + 0.66 * r,
                 std::max(1.0, 0.05 * r), {150, 70, 70});
    DrawAccessory(c, cx, cy, r, look);
}

void DrawWings(Canvas &c, double cx, double cy, double r) {
    for (double side : {-1.0, 1.0}) {
        FillEllipse(c, cx + side * 1.5 * r, cy + 0.6 * r, 0.85 * r, 0.5 * r, {170, 240, 250});
        FillEllipse(c, cx + side * 1.3 * r, cy + 1.3 * r, 0.6 * r, 0.35 * r, {140, 220, 240});
    }
}

}  // namespace

void DrawBust(Canvas &c, double cx, double cy, double r, int who, bool speaking) {
    const Look &look = LookOf(who);
    if (look.accessory == Accessory::Wings) DrawWings(c, cx, cy, r);
    DrawBackHair(c, cx, cy, r, look);
    FillEllipse(c, cx, cy + 2.15 * r, 1.45 * r, 1.0 * r, look.outfit);
    FillTriangle(c, cx - 0.5 * r, cy + 1.25 * r, cx + 0.5 * r, cy + 1.25 * r, cx, cy + 1.9 * r,
                 look.trim);
    FillRect(c, int(cx - 0.25 * r), int(cy + 0.8 * r), int(0.5 * r) + 1, int(0.5 * r), SkinShade);
    DrawFace(c, cx, cy, r, look, speaking);
}

void DrawFigure(Canvas &c, double cx, double cy, double r, int who) {
    const Look &look = LookOf(who);
    if (look.accessory == Accessory::Wings) DrawWings(c, cx, cy + 0.8 * r, 1.4 * r);
    DrawBackHair(c, cx, cy, r, look);
    // Legs and shoes, then the dress, the arms and the head.
    for (double side : {-1.0, 1.0}) {
        FillRect(c, int(cx + side * 0.45 * r - 0.17 * r), int(cy + 3.2 * r), int(0.34 * r),
                 int(1.3 * r), Skin);
        FillEllipse(c, cx + side * 0.5 * r, cy + 4.55 * r, 0.32 * r, 0.17 * r,
                    Scale(look.trim, 60));
        DrawLine(c, cx + side * 0.75 * r, cy + 1.5 * r, cx + side * 1.35 * r, cy + 2.8 * r, 0.3 * r,
                 look.outfit);
        FillCircle(c, cx + side * 1.37 * r, cy + 2.9 * r, 0.2 * r, Skin);
    }
    FillTriangle(c, cx, cy + 0.9 * r, cx - 1.45 * r, cy + 3.4 * r, cx + 1.45 * r, cy + 3.4 * r,
                 look.outfit);
    FillEllipse(c, cx, cy + 1.55 * r, 0.8 * r, 0.6 * r, look.outfit);
    FillRect(c, int(cx - 1.45 * r), int(cy + 3.25 * r), int(2.9 * r), int(0.15 * r) + 1, look.trim);
    FillTriangle(c, cx - 0.35 * r, cy + 1.0 * r, cx + 0.35 * r, cy + 1.0 * r, cx, cy + 1.55 * r,
                 look.trim);
    FillRect(c, int(cx - 0.2 * r), int(cy + 0.75 * r), int(0.4 * r) + 1, int(0.35 * r), SkinShade);
    DrawFace(c, cx, cy, r, look, false);
}

//------------------------------------------------------------------------------------------
// Portrait sheet: column 0 speaking, column 1 listening; row by PortraitRow, row 0 empty
//------------------------------------------------------------------------------------------
void PaintPortraitSheet(Canvas &c, int) {
    for (int who = PortraitSayle; who <= PortraitVeyra; ++who)
        for (int column = 0; column < 2; ++column) {
            int ox = column * 100, oy = who * 100;
            const Look &look = LookOf(who);
            FillCircle(c, ox + 50, oy + 50, 47, Mix(look.outfit, {20, 20, 40}, 150));
            RingCircle(c, ox + 50, oy + 50, 47, 3, Mix(look.trim, White, 60));
            DrawBust(c, ox + 50, oy + 46, 24, who, column == 0);
            // Whatever spills past the frame is cut back to the round portrait.
            for (int y = 0; y < 100; ++y)
                for (int x = 0; x < 100; ++x)
                    if (std::hypot(x + 0.5 - 50, y + 0.5 - 50) > 48.5)
                        SetPixel(c, ox + x, oy + y, Black);
            if (column == 1)  // the one listening is shown a little dimmer
                for (int y = 0; y < 100; ++y)
                    for (int x = 0; x < 100; ++x) {
                        Colour p = GetPixel(c, ox + x, oy + y);
                        if (!IsBlack(p)) SetPixel(c, ox + x, oy + y, Scale(p, 72));
                    }
        }
    SnapNearBlack(c);
}

//------------------------------------------------------------------------------------------
// Player sheet: columns 0..2 Sayle's walk, 3..5 Brelka's; rows up, right, down, left
//------------------------------------------------------------------------------------------
namespace {

enum Facing { FacingUp, FacingRight, FacingDown };

void DrawWalker(Canvas &c, int ox, int oy, int who, Facing facing, int step) {
    const Look &look = LookOf(who);
    double hx = ox + 12, hy = oy + 10;
    bool side = facing == FacingRight;
    // Legs: on the side view they swing forward and back, on the others up and down.
    for (int leg = 0; leg < 2; ++leg) {
        int lx = ox + (leg ? 13 : 9), top = oy + 24, length = 6;
        if (side)
            lx = ox + 10 + (leg ? step * 2 : -step * 2) + 1;
        else if (step != 0 && (leg == 0) == (step > 0))
            length -= 1;
        FillRect(c, lx, top, 2, length, Skin);
        FillRect(c, lx - (side ? 0 : 0), top + length - 2, side ? 4 : 3, 2, Scale(look.trim, 55));
    }
    // Long hair hangs behind the body.
    if (look.style == Hair::Long && facing != FacingDown)
        FillEllipse(c, hx - (side ? 2 : 0), oy + 15, 6, 8, look.hair);
    // Dress and arms.
    FillTriangle(c, ox + 12, oy + 13, ox + 5, oy + 25, ox + 19, oy + 25, look.outfit);
    FillRect(c, ox + 8, oy + 14, 8, 5, look.outfit);
    FillRect(c, ox + 6, oy + 23, 12, 2, look.trim);
    if (side) {
        FillRect(c, ox + 11 + step, oy + 16, 2, 6, Skin);
    } else {
        FillRect(c, ox + 5, oy + 15, 2, 6, Skin);
        FillRect(c, ox + 17, oy + 15, 2, 6, Skin);
    }
    // Head and hair by facing.
    FillCircle(c, hx, hy, 5.5, Skin);
    if (facing == FacingUp) {
        FillCircle(c, hx, hy, 5.8, look.hair);
    } else if (facing == FacingDown) {
        FillEllipse(c, hx, hy - 3, 6, 3.5, look.hair);
        FillRect(c, int(hx) - 6, int(hy) - 3, 2, 7, look.hair);
        FillRect(c, int(hx) + 4, int(hy) - 3, 2, 7, look.hair);
        FillRect(c, int(hx) - 3, int(hy), 1, 2, Scale(look.eyes, 45));
        FillRect(c, int(hx) + 2, int(hy), 1, 2, Scale(look.eyes, 45));
    } else {
        FillEllipse(c, hx - 1.5, hy - 2, 5.5, 4.5, look.hair);
        FillRect(c, int(hx) - 6, int(hy) - 2, 4, 7, look.hair);
        FillRect(c, int(hx) + 3, int(hy), 1, 2, Scale(look.eyes, 45));
    }
    // Sayle's ribbon, Brelka's hat.
    if (look.accessory == Accessory::WitchHat) {
        FillEllipse(c, hx, oy + 5, 8, 1.8, look.outfit);
        FillTriangle(c, hx - 5, oy + 5, hx + 5, oy + 5, hx + (side ? -3 : 2), oy, look.outfit);
        FillRect(c, int(hx) - 4, oy + 4, 8, 1, look.trim);
    } else {
        // Lighter than in the portrait: at this size a ribbon the hair's colour reads as ears.
        double bx = facing == FacingRight ? hx - 3 : hx;
        Colour ribbon = Mix(look.trim, White, 150);
        FillTriangle(c, bx, oy + 5, bx - 4, oy + 2, bx - 3, oy + 7, ribbon);
        FillTriangle(c, bx, oy + 5, bx + 4, oy + 2, bx + 3, oy + 7, ribbon);
        FillRect(c, int(bx) - 1, oy + 4, 2, 2, look.trim);
    }
    OutlineSprite(c, ox, oy, 24, 32, SpriteDark);
}

}  // namespace

void PaintPlayerSheet(Canvas &c, int) {
    constexpr std::array<int, 3> steps = {-1, 0, 1};  // column 1 is the standing frame
    for (int heroine = 0; heroine < 2; ++heroine) {
        int who = heroine == 0 ? PortraitSayle : PortraitBrelka;
        for (int column = 0; column < 3; ++column) {
            int ox = (heroine * 3 + column) * 24;
            DrawWalker(c, ox, 0, who, FacingUp, steps[size_t(column)]);
            DrawWalker(c, ox, 32, who, FacingRight, steps[size_t(column)]);
            DrawWalker(c, ox, 64, who, FacingDown, steps[size_t(column)]);
            MirrorBox(c, ox, 32, 24, 32, ox, 96);  // facing left
        }
    }
    SnapNearBlack(c);
}

//------------------------------------------------------------------------------------------
// Bosses: the stage's opponent inside a ring; boss 8 is the extra stage's shadow
//------------------------------------------------------------------------------------------
void PaintBoss(Canvas &c, int stageNumber) {
    // Opponent of each stage, boss_1 to boss_7.
    constexpr std::array<int, 8> opponents = {PortraitNone,    PortraitGlimsy, PortraitNocta,
                                              PortraitPupelle, PortraitBrelka, PortraitSayle,
                                              PortraitHollin,  PortraitVeyra};
    double size = c.width, mid = size / 2;
    if (stageNumber >= 8) {
        // A dark sun with a single eye.
        FillStar(c, mid, mid, mid - 1, mid * 0.55, 12, 0, {120, 30, 160});
        FillStar(c, mid, mid, mid * 0.85, mid * 0.5, 12, 15, {200, 60, 120});
        FillCircle(c, mid, mid, mid * 0.5, {40, 16, 60});
        FillEllipse(c, mid, mid, mid * 0.38, mid * 0.22, {250, 240, 200});
        FillCircle(c, mid, mid, mid * 0.16, {220, 30, 60});
        FillCircle(c, mid, mid, mid * 0.07, SpriteDark);
        OutlineSprite(c, 0, 0, c.width, c.height, SpriteDark);
        SnapNearBlack(c);
        return;
    }
    int who = opponents[size_t(stageNumber) % opponents.size()];
    const Look &look = LookOf(who);
    FillCircle(c, mid, mid, mid - 2, Mix(look.outfit, {16, 12, 40}, 170));
    RingCircle(c, mid, mid, mid - 4, 3, look.trim);
    FillStar(c, mid, mid, mid - 8, mid - 20, 6, 0, Mix(look.trim, {16, 12, 40}, 150));
    DrawBust(c, mid, mid - size * 0.08, size * 0.22, who, true);
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x)
            if (std::hypot(x + 0.5 - mid, y + 0.5 - mid) > mid - 1) SetPixel(c, x, y, Black);
    OutlineSprite(c, 0, 0, c.width, c.height, SpriteDark);
    SnapNearBlack(c);
}

//------------------------------------------------------------------------------------------
// Select screen heroines: each half holds one heroine, her name and how she moves
//------------------------------------------------------------------------------------------
void PaintSelectCharacters(Canvas &c, int) {
    struct Card {
        int who;
        std::string_view line1, line2, border, cutting;
    };
    constexpr std::array<Card, 2> cards = {{
        {PortraitSayle, "A SHRINE GUARD WITH", "A QUICK BRUSH", "**", "***"},
        {PortraitBrelka, "A TRAVELLING WITCH", "LIGHT ON HER FEET", "***", "**"},
    }};
    for (int half = 0; half < 2; ++half) {
        const Card &card = cards[size_t(half)];
        const Look &look = LookOf(card.who);
        int ox = half * 1024;
        // The heroine, large, on a glowing disc.
        FillEllipse(c, ox + 720, 628, 170, 28, Mix(look.trim, {40, 40, 90}, 150));
        DrawFigure(c, ox + 720, 280, 75, card.who);
        // Her card.
        FillRoundRect(c, ox + 60, 200, 400, 330, 18, Mix(look.outfit, {16, 16, 40}, 170));
        FillRoundRect(c, ox + 66, 206, 388, 318, 14, Mix(look.outfit, {30, 30, 60}, 200));
        DrawShadowText(c, ox + 90, 230, look.name, 8, Mix(look.trim, White, 80), SpriteDark);
        DrawText(c, ox + 90, 320, card.line1, 3, {230, 230, 240});
        DrawText(c, ox + 90, 350, card.line2, 3, {230, 230, 240});
        DrawText(c, ox + 90, 410, "ON THE BORDER", 2, {200, 220, 255});
        DrawText(c, ox + 300, 406, card.border, 3, {255, 220, 90});
        DrawText(c, ox + 90, 450, "WHILE CUTTING", 2, {200, 220, 255});
        DrawText(c, ox + 300, 446, card.cutting, 3, {255, 220, 90});
        DrawShadowText(c, ox + 90, 600, "< >  CHOOSE     Z  START     X  BACK", 2, {240, 240, 250},
                       {40, 40, 80});
    }
    SnapNearBlack(c);
}
