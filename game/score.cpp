// score.cpp - points, the side panel right of the field, the claimed per mille, the clear bonus.
#include <array>

#include "game/score.h"
#include "game/startup.h"
#include "game/state.h"
#include "platform/kit.h"

namespace {

constexpr int32_t DigitAdvance = 18;    // pixels from one panel digit to the next
constexpr int32_t StarAdvance = 24;     // pixels from one life or speed star to the next

// hudImages entries beyond the ten digits.
constexpr int32_t HudPoint = 10;
constexpr int32_t HudPerCent = 11;
constexpr int32_t HudSeconds = 12;
constexpr int32_t HudLifeStar = 13;
constexpr int32_t HudSpeedStar = 14;

// Clear bonus tiers above 950 per mille: the lowest per mille of the tier and its bonus.
struct BonusTier {
    int32_t fromPerMille;
    int32_t bonus;
};

constexpr std::array<BonusTier, 8> topBonusTiers = {{
    {999, 500000},
    {998, 300000},
    {997, 250000},
    {996, 200000},
    {990, 100000},
    {980, 50000},
    {970, 40000},
    {960, 35000},
}};

void DrawStars(int32_t y, int32_t count, int32_t image) {
    for (int32_t i = 0; i < count; i++) DrawImage(PanelX + StarAdvance * i, y, image, 1);
}

}  // namespace

void AddScore(uint32_t points) { score = static_cast<int32_t>(static_cast<uint32_t>(score) + points); }

int32_t ComputePerMille(void) {
    const uint32_t claimed = static_cast<uint32_t>(capturedCount) - BorderCellCount;
    // A zero divisor would only come from a state no reset leaves behind; show 0 then.
    if (claimed == 0 || perMilleDivisor == 0) return 0;
    return static_cast<int32_t>(claimed / static_cast<uint32_t>(perMilleDivisor));
}

void DrawSidePanel(void) {
    if (static_cast<uint32_t>(score) > static_cast<uint32_t>(highScore)) highScore = score;

    DrawImage(PanelX, 50, panelLabelImages[0], 1);
    DrawPaddedNumber(PanelX, 76, static_cast<uint32_t>(highScore), 8);
    DrawImage(PanelX, 102, panelLabelImages[1], 1);
    DrawPaddedNumber(PanelX, 128, static_cast<uint32_t>(score), 8);
    DrawImage(PanelX, 180, panelLabelImages[2], 1);
    DrawStars(206, lives, hudImages[HudLifeStar]);
    DrawImage(PanelX, 258, panelLabelImages[3], 1);
    DrawStars(284, speedLevel, hudImages[HudSpeedStar]);

    perMille = ComputePerMille();
    DrawImage(PanelX, 310, panelLabelImages[4], 1);
    DrawPaddedNumber(PanelX, 336, static_cast<uint32_t>(perMille / 10), 2);
    DrawImage(856, 336, hudImages[HudPoint], 1);
    DrawPaddedNumber(866, 336, static_cast<uint32_t>(perMille % 10), 1);
    DrawImage(884, 336, hudImages[HudPerCent], 1);
    DrawImage(PanelX, 362, panelLabelImages[5], 1);
    DrawPaddedNumber(PanelX, 388, static_cast<uint32_t>(timeLeft), 3);
    DrawImage(874, 388, hudImages[HudSeconds], 1);
}

void DrawPaddedNumber(int32_t x, int32_t y, uint32_t value, int32_t digits) {
    // 10^10 does not fit in 32 bits: nine places is the most that can be shown.
    if (digits <= 0 || digits > 9) return;
    uint32_t m = 1;
    for (int32_t i = 0; i < digits; i++) m *= 10;
    for (int32_t i = 0; i < digits; i++) {
        if (value == 0) {
            DrawImage(x, y, hudImages[0], 1);
        } else {
            DrawImage(x, y, hudImages[(value % m) / (m / 10)], 1);
            m /= 10;
        }
        x += DigitAdvance;
    }
}

int32_t ComputeClearBonus(void) {
    const int32_t p = perMille;
    for (const BonusTier &tier : topBonusTiers)
        if (p >= tier.fromPerMille) return tier.bonus;
    // 951..959 continue the 900..950 formula, which gives 30000 there.
    if (p >= 900) return 20000 + 2000 * ((p - 900) / 10);
    return 10000 + 1000 * ((p - 800) / 10);
}
