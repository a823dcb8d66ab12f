// The stage set-up table: pictures, items, boss at record 0, the other enemies, retries and
// the order of random draws.
#include "game/stages.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "game/startup.h"
#include "tests/support/enemy_fixture.h"
#include "tests/support/test_support.h"

namespace {

// dir is declared before cwd, so it is built first and its path is ready when cwd is initialised.
class StagesTest : public PlayTest {
protected:
    TempDir dir;
    ScopedCurrentDir cwd{dir.path};

    void SetUp() override {
        PlayTest::SetUp();
        // The handles are reset and the call log cleared, so a test sees only the picture calls of
        // its own set-up.
        uncapturedPicture = capturedPicture = bossImage = -1;
        KitClearCallLog();
    }
};

// rfind(prefix, 0) == 0 is a prefix test; only image deletes and loads are kept, in call order.
std::vector<std::string> PictureCalls(void) {
    std::vector<std::string> calls;
    for (const std::string &line : KitCallLog()) {
        if (line.rfind("DeleteImage", 0) == 0 || line.rfind("LoadImageFile", 0) == 0) {
            calls.push_back(line);
        }
    }
    return calls;
}

// A run of consecutive enemy records sharing an attack and a movement.
struct Group {
    int32_t count, attack, movement;
};

// enemies counts live records including the boss at record 0; others lists the groups in record
// order from record 1.
struct Expected {
    int32_t stage, heroine;
    int32_t enemies;
    int32_t bossAttack, bossMovement, bossWidth, bossKind;
    std::vector<Group> others;
    int32_t items;
};

}  // namespace

// Stage 7 appears twice because the heroine changes it: Sayle gets 1+1+1+1+4 = 8 enemies with
// satellites, Brelka 1+1+1+1+4+4 = 12 with the aiming ring.
TEST_F(StagesTest, EveryStageAndHeroine) {
    // Every boss uses this kind except stage 6's.
    const int32_t S = EnemyKindSmall1;
    const Expected table[] = {
        {0,
         CharacterSayle,
         8,
         EnemyAttackScatterBurst,
         EnemyMoveBounce,
         100,
         S,
         {{7, EnemyAttackNone, EnemyMoveBounce}},
         4},
        {1,
         CharacterSayle,
         7,
         EnemyAttackNone,
         EnemyMoveBounceBurst,
         100,
         S,
         {{6, EnemyAttackNone, EnemyMoveBounceRing}},
         4},
        {2,
         CharacterBrelka,
         5,
         EnemyAttackSummonChasers,
         EnemyMoveWanderRing,
         100,
         S,
         {{4, EnemyAttackNone, EnemyMoveChase}},
         4},
        {3, CharacterSayle, 1, EnemyAttackSatellites, EnemyMoveWanderRing, 100, S, {}, 1},
        {4,
         CharacterBrelka,
         11,
         EnemyAttackAimingRing,
         EnemyMoveWanderRing,
         100,
         S,
         {{10, EnemyAttackNone, EnemyMoveHop}},
         1},
        {5,
         CharacterSayle,
         20,
         EnemyAttackOrbitRing,
         EnemyMoveWanderRing,
         100,
         S,
         {{19, EnemyAttackNone, EnemyMoveBounce}},
         4},
        {6,
         CharacterSayle,
         8,
         EnemyAttackCrossSpiral,
         EnemyMoveStatic,
         120,
         EnemyKindGreatBoss,
         {{7, EnemyAttackNone, EnemyMoveBounce}},
         4},
        {7,
         CharacterSayle,
         8,
         EnemyAttackSatellites,
         EnemyMoveBounce,
         120,
         S,
         {{1, EnemyAttackScatterBurst, EnemyMoveBounce},
          {1, EnemyAttackNone, EnemyMoveBounceBurst},
          {1, EnemyAttackSummonChasers, EnemyMoveWanderRing},
          {4, EnemyAttackNone, EnemyMoveBounceRing}},
         4},
        {7,
         CharacterBrelka,
         12,
         EnemyAttackAimingRing,
         EnemyMoveBounce,
         120,
         S,
         {{1, EnemyAttackScatterBurst, EnemyMoveBounce},
          {1, EnemyAttackNone, EnemyMoveBounceBurst},
          {1, EnemyAttackSummonChasers, EnemyMoveWanderRing},
          {4, EnemyAttackNone, EnemyMoveBounceRing},
          {4, EnemyAttackNone, EnemyMoveHop}},
         4},
    };
    for (const Expected &x : table) {
        ClearPlayState();
        character = x.heroine;
        // Each row gets its own seed (stage 3 uses 14); both stage 7 rows share seed 18.
        HeadlessSeedRandom(static_cast<uint32_t>(11 + x.stage));
        SetUpStage(x.stage);
        const std::string name =
            "stage " + std::to_string(x.stage) + " heroine " + std::to_string(x.heroine);
        EXPECT_EQ(LiveEnemies(), x.enemies) << name;

        const EnemyRecord &boss = enemies[0];
        EXPECT_EQ(boss.isBoss, 1) << name;
        EXPECT_EQ(boss.attackId, x.bossAttack) << name;
        EXPECT_EQ(boss.movement, x.bossMovement) << name;
        EXPECT_EQ(boss.width, x.bossWidth) << name;
        EXPECT_EQ(boss.kind, x.bossKind) << name;

        // i runs on from record 1 across all groups, so the groups must be listed in record order.
        int32_t i = 1;
        for (const Group &g : x.others) {
            for (int32_t n = 0; n < g.count; n++, i++) {
                const EnemyRecord &e = enemies[i];
                EXPECT_EQ(e.attackId, g.attack) << name << " record " << i;
                EXPECT_EQ(e.movement, g.movement) << name << " record " << i;
                EXPECT_EQ(e.isBoss, 0) << name << " record " << i;
                // Hopping enemies get a fixed rotating kind and speed 2; the others have a drawn
                // kind from 0 to 2.
                if (g.movement == EnemyMoveHop) {
                    EXPECT_EQ(e.kind, EnemyKindRotating) << name;
                    EXPECT_EQ(e.speed, 2) << name;
                } else {
                    EXPECT_GE(e.kind, 0) << name;
                    EXPECT_LE(e.kind, 2) << name;
                }
                // Stage 5 speeds come from a draw of 0 to 2 plus 4.
                if (x.stage == 5) {
                    EXPECT_GE(e.speed, 4) << name;
                    EXPECT_LE(e.speed, 6) << name;
                }
                // Every hitbox lies on free cells, clear of the items.
                EXPECT_EQ(ProbeBoxCells((e.x >> 8) + e.hitOffsetX, (e.y >> 8) + e.hitOffsetY,
                                        e.hitWidth, e.hitHeight, ProbeModeSolid),
                          0)
                    << name << " record " << i;
            }
        }
        int32_t placed = 0;
        // Only non-empty item slots are counted; each must be an uncollected type from SpeedUp to
        // Points500.
        for (const ItemRecord &item : items) {
            if (item.type == ItemTypeNone) continue;
            placed++;
            EXPECT_GE(item.type, ItemTypeSpeedUp) << name;
            EXPECT_LE(item.type, ItemTypePoints500) << name;
            EXPECT_EQ(item.collected, 0) << name;
        }
        EXPECT_EQ(placed, x.items) << name;
    }
}

TEST_F(StagesTest, ItemLayouts) {
    struct Case {
        int32_t stage;
        std::vector<std::pair<int32_t, int32_t>> places;
    };
    const Case cases[] = {
        {0, {{32, 32}, {32, 538}, {738, 32}, {738, 538}}},
        {1, {{378, 278}, {378, 322}, {422, 278}, {422, 322}}},
        {2, {{385, 32}, {385, 538}, {32, 285}, {738, 285}}},
        {4, {{385, 285}}},
    };
    // Stage 3 is not listed; stage 1's four items form a square around the centre, 378..422 x
    // 278..322.
    for (const Case &c : cases) {
        ClearPlayState();
        SetUpStage(c.stage);
        for (size_t k = 0; k < c.places.size(); k++) {
            EXPECT_EQ(items[k].x, c.places[k].first) << "stage " << c.stage << " item " << k;
            EXPECT_EQ(items[k].y, c.places[k].second) << "stage " << c.stage << " item " << k;
        }
        // The slot after the last listed item must be empty, so the item count is exact.
        EXPECT_EQ(items[c.places.size()].type, ItemTypeNone);
    }
}

TEST_F(StagesTest, RandomDrawOrderOnTheSharedPoint) {
    // Stage 5: item types, then the boss's heading, then per enemy kind, speed, heading.
    std::vector<ScriptedRandom> draws = {{2, 0}, {2, 1}, {2, 2}, {2, 0}, {360, 0}};
    // 19 non-boss records, each drawing kind, speed and heading.
    for (int32_t n = 0; n < 19; n++) {
        draws.push_back({2, n % 3});
        draws.push_back({2, (n + 1) % 3});
        draws.push_back({360, 90});
    }
    Script(draws);
    SetUpStage(5);
    EXPECT_EQ(items[0].type, ItemTypeSpeedUp);
    EXPECT_EQ(items[2].type, ItemTypePoints500);
    for (int32_t i = 0; i < 20; i++) {
        EXPECT_EQ(enemies[i].x, 350 * 256) << "record " << i;
        EXPECT_EQ(enemies[i].y, 250 * 256) << "record " << i;
    }
    // For n = 0: kind 0, speed draw 1 gives 5, and heading 90 gives vy = 256 * 5 = 1280.
    for (int32_t n = 0; n < 19; n++) {
        EXPECT_EQ(enemies[n + 1].kind, n % 3);
        EXPECT_EQ(enemies[n + 1].speed, (n + 1) % 3 + 4);
        EXPECT_EQ(enemies[n + 1].vy, 256 * enemies[n + 1].speed);
    }
}

TEST_F(StagesTest, RandomDrawOrderOnRandomPoints) {
    // Stage 0: item types, then per spawn x, y, the random kind and the heading.
    std::vector<ScriptedRandom> draws = {{2, 0},   {2, 0},   {2, 0},  {2, 0},
                                         {400, 0}, {200, 0}, {360, 0}};
    for (int32_t n = 0; n < 7; n++) {
        draws.push_back({400, 10 * n});
        draws.push_back({200, 5 * n});
        draws.push_back({2, 2});
        draws.push_back({360, 0});
    }
    Script(draws);
    SetUpStage(0);
    EXPECT_EQ(enemies[0].x, 200 * 256);
    EXPECT_EQ(enemies[0].y, 200 * 256);
    // For n = 3: x draw 30 gives 230 * 256 and y draw 15 gives 215 * 256.
    for (int32_t n = 0; n < 7; n++) {
        EXPECT_EQ(enemies[n + 1].x, (200 + 10 * n) * 256);
        EXPECT_EQ(enemies[n + 1].y, (200 + 5 * n) * 256);
        EXPECT_EQ(enemies[n + 1].kind, 2);
    }
}

TEST_F(StagesTest, Stage3BossFailsOnTheCentreItemAndMovesToARandomPoint) {
    // Centre item 385..415 x 285..315 under the boss's hitbox at the shared point.
    Script({{2, 1}, {360, 0}, {400, 0}, {200, 0}, {360, 0}});
    SetUpStage(3);
    EXPECT_EQ(LiveEnemies(), 1);
    EXPECT_EQ(enemies[0].x, 200 * 256);
    EXPECT_EQ(enemies[0].y, 200 * 256);
    EXPECT_EQ(enemies[0].isBoss, 1);
    EXPECT_EQ(enemies[1].attackId, EnemyAttackDead);
}

TEST_F(StagesTest, Stage1BossOverTheCentreSquareIsTriedAgain) {
    // (400, 250): hitbox 410..490 x 260..340 covers the item at (422, 278).
    Script({{2, 0},
            {2, 0},
            {2, 0},
            {2, 0},
            {400, 200},
            {200, 50},
            {360, 0},
            {400, 0},
            {200, 0},
            {360, 0}});
    // Each call queues behind the script already given: the 6 other enemies land at (500, 350)
    // with kind 0.
    for (int32_t n = 0; n < 6; n++) {
        Script({{400, 300}, {200, 150}, {2, 0}, {360, 0}});
    }
    SetUpStage(1);
    EXPECT_EQ(enemies[0].x, 200 * 256);
    EXPECT_EQ(enemies[0].y, 200 * 256);
    EXPECT_EQ(LiveEnemies(), 7);
}

// The field pictures' number is capped at 07, while the boss picture follows the stage: stage 6
// loads boss_7 and stage 7 loads boss_8.
TEST_F(StagesTest, PicturesAreFreedThenLoadedByStageNumber) {
    struct Case {
        int32_t stage;
        const char *uncaptured, *captured, *boss;
    };
    const Case cases[] = {
        {0, ".\\res\\01-a.png", ".\\res\\01-s.png", ".\\res\\boss_1.png"},
        {6, ".\\res\\07-a.png", ".\\res\\07-s.png", ".\\res\\boss_7.png"},
        {7, ".\\res\\07-a.png", ".\\res\\07-s.png", ".\\res\\boss_8.png"},
    };
    for (const Case &c : cases) {
        ClearPlayState();
        // Distinct dummy handles show the delete order: captured, uncaptured, then boss. Missing
        // files load as -1 and the handles stay -1.
        capturedPicture = 901;
        uncapturedPicture = 902;
        bossImage = 903;
        KitClearCallLog();
        SetUpStage(c.stage);
        const std::vector<std::string> expected = {
            "DeleteImage 901",
            "DeleteImage 902",
            "DeleteImage 903",
            std::string("LoadImageFile ") + c.uncaptured + " -> -1",
            std::string("LoadImageFile ") + c.captured + " -> -1",
            std::string("LoadImageFile ") + c.boss + " -> -1",
        };
        EXPECT_EQ(PictureCalls(), expected) << "stage " << c.stage;
        EXPECT_EQ(uncapturedPicture, -1);
        EXPECT_EQ(capturedPicture, -1);
        EXPECT_EQ(bossImage, -1);
    }

    // Present files load, and the next set-up frees what this one loaded.
    std::filesystem::create_directories(dir.path / "res");
    for (const char *name : {"01-a.png", "01-s.png", "boss_1.png"}) {
        ASSERT_EQ(KitSaveBackBufferPng((dir.path / "res" / name).string().c_str()), 0);
    }
    ClearPlayState();
    SetUpStage(0);
    ASSERT_GE(uncapturedPicture, 0);
    ASSERT_GE(capturedPicture, 0);
    ASSERT_GE(bossImage, 0);
    // Listed in delete order, so the next set-up's first three calls can be matched index by
    // index.
    const int32_t loaded[] = {capturedPicture, uncapturedPicture, bossImage};
    KitClearCallLog();
    ClearPlayState();
    SetUpStage(1);
    const std::vector<std::string> calls = PictureCalls();
    // This guards the indexing below.
    ASSERT_GE(calls.size(), 3u);
    for (int32_t k = 0; k < 3; k++) {
        EXPECT_EQ(calls[k], "DeleteImage " + std::to_string(loaded[k]));
    }
}

TEST_F(StagesTest, AFullPoolIsNeverWritten) {
    // Every record is set to None rather than Dead, leaving no free slot; both set-ups must leave
    // the pool byte for byte unchanged.
    for (EnemyRecord &e : enemies) e.attackId = EnemyAttackNone;
    const auto before = enemies;
    SetUpStage(0);
    EXPECT_EQ(std::memcmp(&before, &enemies, sizeof enemies), 0);
    SetUpStage(7);
    EXPECT_EQ(std::memcmp(&before, &enemies, sizeof enemies), 0);
}
