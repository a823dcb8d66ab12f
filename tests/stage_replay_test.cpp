// A scripted stretch of stage 0: reset, set-up, 300 play frames on a fixed pad script and a
// fake clock. The run is saved as a picture and must repeat exactly.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "game/bullets.h"
#include "game/enemies.h"
#include "game/field.h"
#include "game/items.h"
#include "game/play.h"
#include "game/player.h"
#include "game/stages.h"
#include "game/startup.h"
#include "game/state.h"
#include "input/input.h"
#include "platform/headless.h"
#include "platform/kit.h"
#include "tests/support/test_support.h"

namespace fs = std::filesystem;

namespace {

struct Colour {
    int r, g, b;
};
// The three sprite fills differ from the field pictures' colours, so CountPixels can tell whether
// an enemy, a bullet or the boss actually reached the back buffer.
constexpr Colour EnemyColour = {250, 40, 200};   // magenta
constexpr Colour BulletColour = {255, 230, 40};  // yellow
constexpr Colour BossColour = {40, 220, 250};    // cyan

// Draws a picture into the back buffer's corner and saves the whole buffer as a PNG file;
// sprites are cut out of it as one tile of their size.
void WritePicture(const fs::path &path, int width, int height, Colour fill, Colour inner) {
    // The whole buffer is saved, so it is cleared first to keep the previous picture's pixels out
    // of this file.
    ClearTarget();
    DrawRectangle(0, 0, width, height, MakeColor(fill.r, fill.g, fill.b), 1);
    // The inner box runs from a quarter to three quarters of each side; for a 60x30 sprite that is
    // 15,7 to 45,23.
    DrawRectangle(width / 4, height / 4, width - width / 4, height - height / 4,
                  MakeColor(inner.r, inner.g, inner.b), 1);
    // ASSERT_EQ in a void helper returns only from WritePicture, so the calling test keeps running
    // after a failed save.
    ASSERT_EQ(KitSaveBackBufferPng(path.string().c_str()), 0);
}

// The pictures the stage draws: a striped field, and plain coloured sprites.
void MakeStagePictures(const fs::path &res) {
    fs::create_directories(res);
    WritePicture(res / "01-a.png", 800, 600, {30, 40, 90}, {40, 60, 110});
    WritePicture(res / "01-s.png", 800, 600, {90, 140, 60}, {110, 160, 80});
    WritePicture(res / "boss_1.png", 100, 100, BossColour, {20, 100, 120});
    for (int k = 0; k < 4; k++) {
        const fs::path enemy = res / ("enemy" + std::to_string(k) + ".png");
        // Enemy picture 3 is 50x50 and the other three are 60x30; each is loaded as a single tile
        // of exactly that size.
        const int width = k == 3 ? 50 : 60, height = k == 3 ? 50 : 30;
        WritePicture(enemy, width, height, EnemyColour, {120, 20, 90});
        // Loading reads the file just saved, so it has to come after WritePicture.
        LoadImageTiles(enemy.string().c_str(), 1, 1, 1, width, height, &enemyImages[k]);
    }
    // The bound is inclusive, so eleven bullet pictures, 0 to 10, are written and loaded.
    for (int k = 0; k <= 10; k++) {
        const fs::path bullet = res / ("bullet" + std::to_string(k) + ".png");
        WritePicture(bullet, 60, 30, BulletColour, {200, 120, 0});
        LoadImageTiles(bullet.string().c_str(), 1, 1, 1, 60, 30, &bulletImages[k]);
    }
    // All four tile arrays are cut from the one bullet4 picture, so every tile carries the bullet
    // fill.
    const std::string tiles = (res / "bullet4.png").string();
    LoadImageTiles(tiles.c_str(), 6, 6, 1, 9, 16, bulletTiles4.data());
    LoadImageTiles(tiles.c_str(), 6, 6, 1, 9, 16, bulletTiles5.data());
    LoadImageTiles(tiles.c_str(), 6, 2, 3, 30, 10, bulletTiles6.data());
    LoadImageTiles(tiles.c_str(), 3, 3, 1, 16, 18, bulletTiles7.data());
    // This clears the last bullet picture off the back buffer.
    ClearTarget();
}

// Pad word of frame f: walk left along the bottom border, cut a box up, right and back down
// to the border, rest, and loop.
uint32_t PadOfFrame(int32_t f) {
    // The script repeats every 100 frames; for example f = 137 gives step 37, which is button 1
    // with right. Frames 70 to 99 of each loop send nothing, and button 1 is held only on the up,
    // right and down legs.
    const int32_t step = f % 100;
    if (step < 20) return PadLeft;
    if (step < 35) return PadButton1 | PadUp;
    if (step < 50) return PadButton1 | PadRight;
    if (step < 70) return PadButton1 | PadDown;
    return 0;
}

// Positions are those of live records in pool order, so comparing vectors catches a change in
// order as well as in place. framesPlayed can stay under 300 if play ends early.
struct RunResult {
    int32_t score, capturedCount, lives;
    std::vector<std::pair<int32_t, int32_t>> bullets;
    std::vector<std::pair<int32_t, int32_t>> enemies;
    uint32_t checksum;
    int32_t framesPlayed;
};

RunResult PlayScriptedStage(uint32_t clockBase) {
    HeadlessSeedRandom(20261214);
    HeadlessSetClock(clockBase);
    // Every global the run reads is reset here, so a second call starts exactly like the first.
    // Setting the picture handles to -1 stops a run's set-up from seeing handles loaded by the run
    // before.
    uncapturedPicture = capturedPicture = bossImage = -1;
    ClearTarget();
    score = 0;
    lives = StartLives;
    speedLevel = 0;
    stage = 0;
    character = CharacterSayle;
    perMille = 0;
    animationToggle = 0;
    ResetStage();
    PlacePlayerAtStart();
    SetUpStage(0);
    scene = ScenePlay;
    // Both timers start at the base, so frame 0 sees no elapsed time. The cast keeps the value
    // positive even for the shifted base 0x80000000 - 3000 = 2147480648.
    secondTimer = tickTimer = static_cast<int32_t>(clockBase);

    RunResult result = {};
    // The loop stops as soon as the scene leaves play.
    for (int32_t f = 0; f < 300 && scene == ScenePlay; f++) {
        HeadlessSetPad(PadOfFrame(f));
        // Each frame is 34 ms of unsigned clock. With the shifted base, frame 89 is the first at
        // or past 2^31 (89 * 34 = 3026 > 3000), and the last frame reaches base + 10166.
        const uint32_t now = clockBase + 34u * static_cast<uint32_t>(f);
        HeadlessSetClock(now);
        RunPlayFrame(now);
        result.framesPlayed++;
    }
    // The pad is cleared so the script's last word does not reach later code.
    HeadlessSetPad(0);
    result.score = score;
    result.capturedCount = capturedCount;
    result.lives = lives;
    // BulletMoveFree marks an unused bullet slot and EnemyAttackDead an unused enemy slot; only
    // the other records are kept.
    for (const BulletRecord &b : bullets) {
        if (b.movement != BulletMoveFree) result.bullets.push_back({b.x, b.y});
    }
    for (const EnemyRecord &e : enemies) {
        if (e.attackId != EnemyAttackDead) result.enemies.push_back({e.x, e.y});
    }
    result.checksum = KitBackBufferChecksum();
    return result;
}

int32_t CountPixels(Colour c) {
    // The colour is narrowed to 16 bits to match what KitReadPixel returns. Only the field
    // rectangle is scanned.
    const uint16_t wanted = static_cast<uint16_t>(MakeColor(c.r, c.g, c.b));
    int32_t n = 0;
    for (int y = FieldOriginY; y < FieldOriginY + FieldHeightPixels; y++) {
        for (int x = FieldOriginX; x < FieldOriginX + FieldWidthPixels; x++) {
            n += KitReadPixel(x, y) == wanted;
        }
    }
    return n;
}

}  // namespace

TEST(StageReplay, ThreeHundredScriptedFramesShowEnemiesAndBulletsAndRepeatExactly) {
    TempDir dir;
    ScopedCurrentDir cwd{dir.path};
    // Headless mode is chosen before StartKit, and the back buffer is made the draw target before
    // the pictures are drawn and saved from it.
    KitUseHeadless(true);
    ASSERT_EQ(StartKit(), 0);
    SetDrawTarget(DrawTargetBack);
    // The current directory is the temp dir, so the pictures land in the res folder that stage
    // set-up loads from.
    MakeStagePictures(dir.path / "res");

    const RunResult first = PlayScriptedStage(5000);
    // The picture is saved under the binary dir, so it outlives the temp dir.
    const std::string png = std::string(TEST_BINARY_DIR) + "/stage_replay.png";
    ASSERT_EQ(KitSaveBackBufferPng(png.c_str()), 0);
    EXPECT_GT(CountPixels(EnemyColour), 0) << "no enemy on the picture";
    EXPECT_GT(CountPixels(BulletColour), 0) << "no bullet on the picture";
    EXPECT_GT(CountPixels(BossColour), 0) << "no boss on the picture";
    EXPECT_GT(first.bullets.size(), 0u);
    // Stage 0 sets up 8 enemies (the boss and 7 others), so all of them must still be alive after
    // 300 frames.
    EXPECT_EQ(first.enemies.size(), 8u);

    // Same seed, base and script: every recorded field has to match.
    const RunResult second = PlayScriptedStage(5000);
    EXPECT_EQ(second.framesPlayed, first.framesPlayed);
    EXPECT_EQ(second.score, first.score);
    EXPECT_EQ(second.capturedCount, first.capturedCount);
    EXPECT_EQ(second.lives, first.lives);
    EXPECT_EQ(second.bullets, first.bullets);
    EXPECT_EQ(second.enemies, first.enemies);
    EXPECT_EQ(second.checksum, first.checksum);

    // Just below the clock's 2^31 mark the same script plays the same stage.
    const RunResult shifted = PlayScriptedStage(0x80000000u - 3000u);
    EXPECT_EQ(shifted.score, first.score);
    EXPECT_EQ(shifted.bullets, first.bullets);
    EXPECT_EQ(shifted.enemies, first.enemies);
    EndKit();
}
