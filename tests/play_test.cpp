// The play frame: stage clock and tick on a fake clock, hurry levels, the clear, item expiry,
// the side panel and the clear bonus, and a scripted stretch of play saved as a picture.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/play.h"
#include "game/score.h"
#include "game/startup.h"
#include "tests/support/play_fixture.h"

namespace {

// Clock bases: plain, just below the signed turn-over at 2^31, just below the wrap at 2^32.
const uint32_t clockBases[] = {0u, 0x80000000u - 1000u, 0u - 1000u};

// Helpers that set the headless clock and both play timers to one chosen millisecond value, so
// each test can run frames at exact offsets from any base.
class PlayTest : public PlayFixture {
protected:
    // Both timers start at now, so the first stage-clock decrement is due 1000 ms later and the
    // first tick 200 ms later. The cast to int32_t makes the upper bases negative, and the
    // elapsed-time checks have to hold through that.
    void StartPlayAt(uint32_t now) {
        HeadlessSetClock(now);
        secondTimer = static_cast<int32_t>(now);
        tickTimer = static_cast<int32_t>(now);
    }

    void FrameAt(uint32_t now) {
        HeadlessSetClock(now);
        RunPlayFrame(now);
    }

    // The player standing on a one-cell line, drawing, holding nothing.
    void StandDrawing() {
        // Pixel row 597 lies on cell row 298, one cell above the bottom border at pixel 599.
        // Column 200 is the start pixel 400 halved.
        playerY = 597;
        fieldGrid[200][298] = CellTrailUp;
        trailLength = 1;
        playerMode = PlayerModeDrawing;
    }
};

// Solid digit pictures in distinct colours; returns the colour of each digit.
std::vector<uint16_t> MakeDigitImages(const std::filesystem::path &dir) {
    // Digit d gets red 20 + 20d, green 250 - 20d and blue 60 + 10d, so 0 is (20, 250, 60) and 9 is
    // (200, 70, 150). The colours are returned in digit order, so ReadDigits can map a sampled
    // pixel back to its digit.
    std::vector<uint16_t> colours;
    for (int d = 0; d < 10; d++) {
        const int r = 20 + 20 * d, g = 250 - 20 * d, b = 60 + 10 * d;
        hudImages[d] = MakeSolidImage(dir, "digit" + std::to_string(d), 16, 16, r, g, b);
        colours.push_back(static_cast<uint16_t>(MakeColor(r, g, b)));
    }
    return colours;
}

// The digits drawn at (x, y), 18 pixels apart; '?' where no digit picture is.
std::string ReadDigits(const std::vector<uint16_t> &colours, int x, int y, int places) {
    std::string text;
    for (int i = 0; i < places; i++) {
        // The sample sits 4 pixels inside each place's corner, within the 16 by 16 solid picture.
        // A pixel that matches no digit colour leaves the '?'.
        const uint16_t pixel = KitReadPixel(x + 18 * i + 4, y + 4);
        char c = '?';
        for (int d = 0; d < 10; d++)
            if (colours[d] == pixel) c = static_cast<char>('0' + d);
        text += c;
    }
    return text;
}

}  // namespace

// Frames come every 34 ms. The first decrement falls at k = 30, which is 1020 ms and 20 ms past
// the second. The timer then becomes 1020 + 20 = 1040, so the second decrement waits for 2040
// rather than 2000, which k = 60 hits exactly.
TEST_F(PlayTest, TheStageClockAddsItsOvershootAndTicksOncePerFrame) {
    // The check repeats at a base where int32_t turns negative and at one where base plus the
    // offsets wraps past 2^32.
    for (uint32_t base : clockBases) {
        SCOPED_TRACE(base);
        timeLeft = 180;
        StartPlayAt(base);
        std::vector<uint32_t> decrements;
        for (uint32_t k = 0; k <= 70; k++) {
            const int32_t before = timeLeft;
            FrameAt(base + 34 * k);
            if (timeLeft != before) decrements.push_back(34 * k);
            if (k == 30) {
                EXPECT_EQ(static_cast<uint32_t>(secondTimer), base + 1040);
            }
        }
        EXPECT_EQ(decrements, (std::vector<uint32_t>{1020, 2040}));

        // A 2500 ms stall: one decrement, the next 2500 ms after that frame.
        timeLeft = 50;
        StartPlayAt(base);
        // The overshoot is 1500 ms, so the timer becomes 2500 + 1500 = 4000 and the next decrement
        // is due at 5000.
        FrameAt(base + 2500);
        EXPECT_EQ(timeLeft, 49);
        FrameAt(base + 4999);
        EXPECT_EQ(timeLeft, 49);
        FrameAt(base + 5000);
        EXPECT_EQ(timeLeft, 48);
    }
}

// The stage clock and the tick go by the value the pass read, whatever the clock says by the
// time the frame runs.
TEST_F(PlayTest, TheFrameTimesItselfByThePassClock) {
    // The first call passes 199 ms while the clock reads 5000, and nothing fires. The second
    // passes 1000 ms while the clock reads 0, and each timer fires once even though five ticks'
    // worth of time has passed. By the overshoot rule the tick timer lands on 1000 + 800.
    for (uint32_t base : clockBases) {
        SCOPED_TRACE(base);
        timeLeft = 180;
        animationToggle = 0;
        StartPlayAt(base);
        HeadlessSetClock(base + 5000);      // the clock has moved on since the pass began
        RunPlayFrame(base + 199);
        EXPECT_EQ(timeLeft, 180);
        EXPECT_EQ(animationToggle, 0);
        EXPECT_EQ(static_cast<uint32_t>(tickTimer), base);
        HeadlessSetClock(base);             // or stands behind it
        RunPlayFrame(base + 1000);
        EXPECT_EQ(timeLeft, 179);
        EXPECT_EQ(animationToggle, 1);
        EXPECT_EQ(static_cast<uint32_t>(secondTimer), base + 1000);
        EXPECT_EQ(static_cast<uint32_t>(tickTimer), base + 1800);
    }
}

// Clearing the call log per base keeps the chime count per base. Reaching 99 chimes once and
// reaching 0 chimes again. The frames after 0 neither go lower nor chime a third time.
TEST_F(PlayTest, HurryLevelsChimeAt99AndAt0AndTheClockStopsAt0) {
    for (uint32_t base : clockBases) {
        SCOPED_TRACE(base);
        KitClearCallLog();
        hurryLevel = HurryLevelNone;
        timeLeft = 100;
        StartPlayAt(base);
        FrameAt(base + 999);
        EXPECT_EQ(hurryLevel, HurryLevelNone);
        FrameAt(base + 1000);
        EXPECT_EQ(timeLeft, 99);
        EXPECT_EQ(hurryLevel, HurryLevelWarned);
        EXPECT_EQ(CountCalls("PlayEffectFile .\\res\\chime.mp3"), 1);
        timeLeft = 1;
        FrameAt(base + 2000);
        EXPECT_EQ(timeLeft, 0);
        EXPECT_EQ(hurryLevel, HurryLevelTimeUp);
        FrameAt(base + 3000);
        FrameAt(base + 4000);
        EXPECT_EQ(timeLeft, 0);
        EXPECT_EQ(CountCalls("PlayEffectFile .\\res\\chime.mp3"), 2);
    }
}

// With button 1 held on the border the score stays 0. Once drawing, the ticks at 600 and 800 add
// one point each, while 700 comes only 100 ms after a tick, giving 2.
TEST_F(PlayTest, TheTickScoresOnlyWhileDrawing) {
    for (uint32_t base : clockBases) {
        SCOPED_TRACE(base);
        score = 0;
        StartPlayAt(base);
        const int32_t toggle = animationToggle;
        FrameAt(base + 199);
        EXPECT_EQ(animationToggle, toggle);
        FrameAt(base + 200);        // on the border
        EXPECT_EQ(animationToggle, toggle ^ 1);
        HeadlessSetPad(PadButton1);
        FrameAt(base + 400);        // button 1 held on the border
        HeadlessSetPad(0);
        EXPECT_EQ(score, 0);
        StandDrawing();
        FrameAt(base + 600);
        FrameAt(base + 700);
        FrameAt(base + 800);
        EXPECT_EQ(score, 2);
        // StandDrawing wrote a trail cell and moved the player, so both are restored before the
        // next base.
        ResetStage();
        PlacePlayerAtStart();
    }
}

// The second field is 1 for the claimed item and 0 for the present one. Only the claimed item
// expires, at 5000 ms after its stored time and not at 4999, and its pixel position (100, 100)
// marks redraw cell [50][50].
TEST_F(PlayTest, ItemsExpire5000MsAfterTheirClaim) {
    for (uint32_t base : clockBases) {
        SCOPED_TRACE(base);
        items[0] = {ItemTypePoints100, 1, 100, 100, base};
        items[1] = {ItemTypePoints100, 0, 200, 100, base};  // present: never expires
        HeadlessSetClock(base + 4999);
        ExpireItems();
        EXPECT_EQ(items[0].type, ItemTypePoints100);
        EXPECT_EQ(redrawGrid[50][50], 0);
        HeadlessSetClock(base + 5000);
        ExpireItems();
        EXPECT_EQ(items[0].type, ItemTypeNone);
        EXPECT_EQ(items[0].collected, 0);
        EXPECT_EQ(items[1].type, ItemTypePoints100);
        EXPECT_EQ(redrawGrid[50][50], 2);
        redrawGrid[50][50] = 0;
    }
}

// A border frame copies the start position 400, 599 into the respawn point. Once drawing one row
// up, the respawn row stays 599.
TEST_F(PlayTest, TheRespawnPointFollowsThePlayerOnTheBorderOnly) {
    respawnX = respawnY = 0;
    RunPlayFrame(ClockMilliseconds(0));
    EXPECT_EQ(respawnX, 400);
    EXPECT_EQ(respawnY, 599);
    StandDrawing();
    RunPlayFrame(ClockMilliseconds(0));
    EXPECT_EQ(respawnY, 599);
}

// Stepping from row 1 onto the top border closes the line, leaving columns 1 to 19 of rows 1 to
// 298 on the boss's side. The per mille stays 0 in that frame. The next frame gives (120000 - 5662
// - 1396) / 118 = 957, which falls in the 30000 tier and clears the stage.
TEST_F(PlayTest, TheClearIsFoundOneFrameAfterTheCapture) {
    // A line up column 20 from the bottom border, the player on its last cell below the top.
    FillCells(20, 1, 20, 298, CellTrailUp);
    trailLength = 298;
    playerX = 40;
    playerY = 3;
    playerMode = PlayerModeDrawing;
    PlaceBoss(10, 150);
    StartPlayAt(0);
    HeadlessSetPad(PadUp);
    RunPlayFrame(ClockMilliseconds(0));
    EXPECT_EQ(capturedCount, 120000 - 19 * 298);
    EXPECT_EQ(perMille, 0);
    EXPECT_EQ(scene, ScenePlay);
    const int32_t before = score;

    RunPlayFrame(ClockMilliseconds(0));
    EXPECT_EQ(perMille, 957);
    EXPECT_EQ(scene, SceneDialogue);
    EXPECT_EQ(lineIndex, LinePostClear);
    EXPECT_EQ(clearBonus, 30000);
    EXPECT_EQ(score, before + 30000);
    EXPECT_EQ(backgroundDrawn, 0);
}

// The same closing, then a hit in the clearing frame with no lives left: the bonus still reaches
// the score, and lives dropping to -1 leads to the continue scene instead of the dialogue.
TEST_F(PlayTest, AHitInTheClearingFrameStillCostsTheLastLife) {
    FillCells(20, 1, 20, 298, CellTrailUp);
    trailLength = 298;
    playerX = 40;
    playerY = 3;
    playerMode = PlayerModeDrawing;
    PlaceBoss(10, 150);
    StartPlayAt(0);
    HeadlessSetPad(PadUp);
    RunPlayFrame(ClockMilliseconds(0));
    ASSERT_EQ(playerMode, PlayerModeOnBorder);
    // Time is up, so the player on the border can be hit; an enemy stands on its hitbox.
    hurryLevel = HurryLevelTimeUp;
    PlaceEnemy(1, playerX - 3, playerY - 18);
    lives = 0;
    const int32_t before = score;
    RunPlayFrame(ClockMilliseconds(0));
    EXPECT_EQ(clearBonus, 30000);
    EXPECT_EQ(score, before + 30000) << "the bonus is paid before the hit";
    EXPECT_EQ(lives, -1);
    EXPECT_EQ(scene, SceneContinue);
}

// Checked points: 800 to 809 pay 10000, 810 pays 11000, 899 pays 19000, 910 pays 22000, and the
// 950s pay 30000. From 990 upward the steps grow sharply, and 1005, above a full thousand, still
// pays 500000.
TEST(ClearBonus, Tiers) {
    struct Case {
        int32_t perMille, bonus;
    };
    const Case cases[] = {
        {800, 10000},  {809, 10000},  {810, 11000},  {899, 19000},  {900, 20000},
        {909, 20000},  {910, 22000},  {950, 30000},  {951, 30000},  {959, 30000},
        {960, 35000},  {969, 35000},  {970, 40000},  {980, 50000},  {989, 50000},
        {990, 100000}, {995, 100000}, {996, 200000}, {997, 250000}, {998, 300000},
        {999, 500000}, {1005, 500000},
    };
    for (const Case &c : cases) {
        perMille = c.perMille;
        EXPECT_EQ(ComputeClearBonus(), c.bonus) << "per mille " << c.perMille;
    }
}

// The captured count less BorderCellCount, divided by 118 and truncated: 117 extra cells still
// give 0, and a fully captured 120000-cell field gives 1005.
TEST(PerMille, FromTheCapturedCount) {
    struct Case {
        int32_t captured, perMille;
    };
    const Case cases[] = {
        {BorderCellCount, 0},
        {BorderCellCount + 117, 0},
        {BorderCellCount + 800 * 118, 800},
        {120000, 1005},
    };
    perMilleDivisor = PerMilleDivisor;
    for (const Case &c : cases) {
        capturedCount = c.captured;
        EXPECT_EQ(ComputePerMille(), c.perMille) << "captured " << c.captured;
    }
}

// 0x7FFFFF00 + 0x200 carries into the sign bit and reads back as 0x80000100. -1 + 2 wraps to 1.
TEST(Score, AddsModulo2To32) {
    score = 0x7FFFFF00;
    AddScore(0x200);
    EXPECT_EQ(static_cast<uint32_t>(score), 0x80000100u);
    score = -1;
    AddScore(2);
    EXPECT_EQ(score, 1);
}

// Only the lowest places are drawn, zero-padded. 123456789 in 8 places loses its leading 1, 100 in
// 2 places shows 00, and 4294967295 shows 294967295, so the value is taken unsigned.
TEST_F(PlayTest, PaddedNumbersDropTheirHighDigits) {
    const std::vector<uint16_t> colours = MakeDigitImages(dir.path);
    struct Case {
        uint32_t value;
        int32_t digits;
        const char *shown;
    };
    const Case cases[] = {
        {0, 8, "00000000"},         {123456789, 8, "23456789"}, {5, 3, "005"},
        {100, 2, "00"},             {4294967295u, 9, "294967295"}, {7, 1, "7"},
        {40, 3, "040"},
    };
    for (const Case &c : cases) {
        ClearTarget();
        DrawPaddedNumber(100, 100, c.value, c.digits);
        EXPECT_EQ(ReadDigits(colours, 100, 100, c.digits), c.shown) << c.value;
    }
    ClearTarget();
    DrawPaddedNumber(100, 100, 5, 0);
    DrawPaddedNumber(100, 100, 5, 10);
    EXPECT_EQ(ReadDigits(colours, 100, 100, 1), "?") << "no places, or more than fit";
}

// A score of -2 is 4294967294 unsigned and beats 100, so it becomes the high score, and both rows
// show its low eight digits.
TEST_F(PlayTest, ThePanelShowsScoresUnsignedAndRaisesTheHighScore) {
    const std::vector<uint16_t> colours = MakeDigitImages(dir.path);
    score = -2;                 // 4294967294 unsigned
    highScore = 100;
    capturedCount = 120000;
    timeLeft = 5;
    DrawSidePanel();
    EXPECT_EQ(highScore, -2);
    EXPECT_EQ(perMille, 1005);
    EXPECT_EQ(ReadDigits(colours, PanelX, 76, 8), "94967294");
    EXPECT_EQ(ReadDigits(colours, PanelX, 128, 8), "94967294");
    EXPECT_EQ(ReadDigits(colours, PanelX, 336, 2), "00");
    EXPECT_EQ(ReadDigits(colours, 866, 336, 1), "5");
    EXPECT_EQ(ReadDigits(colours, PanelX, 388, 3), "005");

    // A high score of -1 is 4294967295 unsigned, above 5, so it is kept.
    score = 5;
    highScore = -1;
    DrawSidePanel();
    EXPECT_EQ(highScore, -1) << "compared unsigned";
}

// Pixel checks add the field's offset of 10 across and 50 down, and a cell spans 2 pixels.
TEST_F(PlayTest, AScriptedCutCapturesTheRightSide) {
    const uint16_t blue = static_cast<uint16_t>(MakeColor(0, 0, 128));
    const uint16_t yellow = static_cast<uint16_t>(MakeColor(255, 255, 0));
    const uint16_t green = static_cast<uint16_t>(MakeColor(0, 255, 0));
    uncapturedPicture = MakeSolidImage(dir.path, "uncaptured", 800, 600, 0, 0, 128);
    capturedPicture = MakeSolidImage(dir.path, "captured", 800, 600, 255, 255, 0);
    commonImages[2] = MakeSolidImage(dir.path, "player", 144, 128, 255, 0, 255);
    ASSERT_GE(uncapturedPicture, 0);
    ASSERT_GE(capturedPicture, 0);
    ClearTarget();
    ResetStage();
    PlacePlayerAtStart();
    PlaceBoss(100, 150);
    uint32_t now = 10000;
    StartPlayAt(now);
    auto frame = [&](PadWord pad) {
        HeadlessSetPad(pad);
        now += FramePeriodMs;
        FrameAt(now);
    };

    // The 200-frame bound turns a stuck walk into a failed assert rather than a hang.
    for (int i = 0; i < 200 && playerX < 600; i++) frame(PadRight);
    ASSERT_GE(playerX, 600);
    while (pendingMoveCount > 0) frame(0);
    const int32_t lineX = playerX / 2;
    frame(PadUp | PadButton1);
    ASSERT_EQ(playerMode, PlayerModeDrawing);
    for (int i = 0; i < 400 && playerMode == PlayerModeDrawing; i++) frame(PadUp);
    ASSERT_EQ(playerMode, PlayerModeOnBorder);
    EXPECT_LE(playerY, 1);
    for (int i = 0; i < 5; i++) frame(0);

    const std::string png = std::string(TEST_BINARY_DIR) + "/play_capture.png";
    ASSERT_EQ(KitSaveBackBufferPng(png.c_str()), 0);
    EXPECT_EQ(scene, ScenePlay);
    // The (lineX - 1) * 298 cells left of the line stay unclaimed. With lineX 300 this gives
    // (120000 - 89102 - 1396) / 118 = 250, so the scene stays ScenePlay.
    EXPECT_EQ(perMille, static_cast<int32_t>((120000u - (lineX - 1u) * 298u - 1396u) / 118u));
    EXPECT_EQ(KitReadPixel(10 + 700, 50 + 300), yellow) << "claimed part";
    EXPECT_EQ(KitReadPixel(10 + 2 * 399, 50 + 300), yellow) << "old right border";
    EXPECT_EQ(KitReadPixel(10 + 200, 50 + 300), blue) << "the boss's side";
    EXPECT_EQ(KitReadPixel(10 + 2 * lineX, 50 + 300), green) << "the line became border";
    EXPECT_EQ(KitReadPixel(10 + 100, 50 + 599), green) << "bottom border on the boss's side";
    EXPECT_EQ(KitReadPixel(10 + playerX, 50 + playerY - 20),
              static_cast<uint16_t>(MakeColor(255, 0, 255)))
        << "the player stands on the top border";
}
