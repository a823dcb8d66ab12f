// play_fixture.h - a headless kit and a fresh stage for the play tests: the boss record,
// hand-made fields, solid-colour test pictures.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "game/enemies.h"
#include "game/field.h"
#include "game/items.h"
#include "game/player.h"
#include "game/startup.h"
#include "game/state.h"
#include "platform/headless.h"
#include "platform/kit.h"
#include "tests/support/test_support.h"

// The boss record with the top-left corner of its hitbox on field cell (cellX, cellY).
inline void PlaceBoss(int32_t cellX, int32_t cellY) {
    EnemyRecord &boss = enemies[0];
    boss = {};
    boss.attackId = 1;
    boss.isBoss = 1;
    boss.x = (cellX * 2 - 10) * FixedPointOne;
    boss.y = (cellY * 2 - 10) * FixedPointOne;
    boss.width = boss.height = 100;
    boss.hitOffsetX = boss.hitOffsetY = 10;
    boss.hitWidth = boss.hitHeight = 80;
}

// A small live enemy whose 10 x 10 hitbox has its top-left corner at field pixel (px, py).
inline void PlaceEnemy(int32_t index, int32_t px, int32_t py) {
    EnemyRecord &enemy = enemies[index];
    enemy = {};
    enemy.attackId = 1;
    enemy.x = (px - 10) * FixedPointOne;
    enemy.y = (py - 10) * FixedPointOne;
    enemy.width = enemy.height = 30;
    enemy.hitOffsetX = enemy.hitOffsetY = 10;
    enemy.hitWidth = enemy.hitHeight = 10;
}

// Cells (x0..x1, y0..y1), ends inclusive, set to `value`.
inline void FillCells(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t value) {
    for (int32_t x = x0; x <= x1; x++)
        for (int32_t y = y0; y <= y1; y++) fieldGrid[x][y] = value;
}

inline int32_t CountCells(const CellGrid &grid, int32_t value) {
    int32_t count = 0;
    for (const auto &column : grid) count += std::count(column.begin(), column.end(), value);
    return count;
}

inline int32_t CountCalls(const std::string &prefix) {
    const auto &log = KitCallLog();
    return static_cast<int32_t>(std::count_if(log.begin(), log.end(), [&](const std::string &line) {
        return line.rfind(prefix, 0) == 0;
    }));
}

// A width x height picture of one colour, made by drawing into the back buffer, saving it as
// PNG and loading its top-left tile. Clears the back buffer.
inline int MakeSolidImage(const std::filesystem::path &dir, const std::string &name, int width,
                          int height, int red, int green, int blue) {
    ClearTarget();
    DrawRectangle(0, 0, width, height, MakeColor(red, green, blue), 1);
    const std::string path = (dir / (name + ".png")).string();
    if (KitSaveBackBufferPng(path.c_str()) != 0) return -1;
    int handle = -1;
    LoadImageTiles(path.c_str(), 1, 1, 1, width, height, &handle);
    ClearTarget();
    return handle;
}

// A headless kit, and the state of a stage just entered: field reset, player at the start,
// empty pools, Sayle at speed 0 in ScenePlay, the clock at 0.
class PlayFixture : public ::testing::Test {
protected:
    TempDir dir;
    ScopedCurrentDir cwd{dir.path};

    void SetUp() override {
        KitUseHeadless(true);
        ASSERT_EQ(StartKit(), 0);
        SetDrawTarget(DrawTargetBack);
        HeadlessReleaseAllKeys();
        HeadlessSetClock(0);
        // Handles of an earlier kit run may be issued again to other pictures.
        commonImages.fill(-1);
        itemImages.fill(-1);
        hudImages.fill(-1);
        panelLabelImages.fill(-1);
        uncapturedPicture = capturedPicture = bossImage = -1;
        enemies = {};
        items = {};
        ResetStage();
        PlacePlayerAtStart();
        for (auto &column : redrawGrid) column.fill(0);
        scene = ScenePlay;
        character = CharacterSayle;
        speedLevel = 0;
        lives = StartLives;
        score = 0;
        highScore = 0;
        stage = 0;
        KitClearCallLog();
    }

    void TearDown() override { EndKit(); }
};
