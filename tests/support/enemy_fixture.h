// enemy_fixture.h - a headless kit and an empty field for the enemy and bullet tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game/attacks.h"
#include "game/bullets.h"
#include "game/clock.h"
#include "game/enemies.h"
#include "game/field.h"
#include "game/items.h"
#include "game/player.h"
#include "game/state.h"
#include "platform/headless.h"
#include "platform/kit.h"

// An empty field inside its border ring, empty pools, the player on the bottom border.
inline void ClearPlayState(void) {
    // fieldGrid is indexed [x][y]; the outermost ring of cells is border and the rest empty, with
    // no cell marked for redraw.
    for (int32_t x = 0; x < FieldWidthCells; x++) {
        for (int32_t y = 0; y < FieldHeightCells; y++) {
            const bool ring =
                x == 0 || y == 0 || x == FieldWidthCells - 1 || y == FieldHeightCells - 1;
            fieldGrid[x][y] = ring ? CellBorder : CellEmpty;
            redrawGrid[x][y] = 0;
        }
    }
    enemies = {};
    bullets = {};
    items = {};
    ClearBossAttackWords();
    playerMode = PlayerModeOnBorder;
    // The player and its respawn point both sit at (400, 599) on the bottom border.
    playerX = 400;
    playerY = 599;
    respawnX = 400;
    respawnY = 599;
    hurryLevel = HurryLevelNone;
    stage = 0;
    perMille = 0;
    lives = 2;
    character = CharacterSayle;
    scene = ScenePlay;
    aimTargetX = aimTargetY = 0;
}

// Fills a box of cells (cell coordinates, both ends inclusive) with one value.
inline void FillCellBox(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t cell) {
    // Both ends are inclusive: FillCellBox(1, 1, 2, 3) fills 2 x 3 = 6 cells.
    for (int32_t x = x0; x <= x1; x++) {
        for (int32_t y = y0; y <= y1; y++) fieldGrid[x][y] = cell;
    }
}

inline int32_t LiveBullets(void) {
    int32_t n = 0;
    for (const BulletRecord &b : bullets) n += b.movement != BulletMoveFree;
    return n;
}

inline int32_t LiveEnemies(void) {
    int32_t n = 0;
    for (const EnemyRecord &e : enemies) n += e.attackId != EnemyAttackDead;
    return n;
}

// At(ms) sets the clock ms after this base.
constexpr uint32_t TestClockStart = 100000;

// SetUp picks headless mode before StartKit. TearDown reports each mismatched scripted draw and,
// unless checkScriptUsed is cleared, fails on leftover draws, so a scripted test has to match the
// code's draws exactly.
class PlayTest : public ::testing::Test {
protected:
    bool checkScriptUsed = true;

    void SetUp() override {
        KitUseHeadless(true);
        ASSERT_EQ(StartKit(), 0);
        HeadlessSeedRandom(7);
        HeadlessSetClock(TestClockStart);
        ClearPlayState();
    }

    void TearDown() override {
        const std::vector<std::string> mismatches = HeadlessRandomMismatches();
        for (const std::string &m : mismatches) ADD_FAILURE() << "random draw: " << m;
        if (checkScriptUsed) {
            EXPECT_EQ(HeadlessScriptedLeft(), 0u) << "scripted draws left over";
        }
        EndKit();
    }

    // Scripted pairs are handed out in the order given.
    static void Script(const std::vector<ScriptedRandom> &draws) { HeadlessScriptRandom(draws); }
    static void At(uint32_t ms) { HeadlessSetClock(TestClockStart + ms); }
};
