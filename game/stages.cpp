// stages.cpp - the stage set-up table and SetUpStage.
#include "game/stages.h"

#include <array>
#include <cstddef>
#include <cstdio>

#include "game/enemies.h"
#include "game/field.h"
#include "game/items.h"
#include "game/startup.h"
#include "platform/kit.h"

namespace {

//------------------------------------------------------------------------------------------
// The table
//------------------------------------------------------------------------------------------
enum class ItemLayout { Corners, CentreSquare, EdgeMidpoints, Centre };
enum class PositionRule { RandomPoint, SharedPoint };

constexpr int32_t RandomSmallKind = -1;  // kind: RandomUpTo(2), one of the small kinds
constexpr int32_t RandomSpeed4To6 = -1;  // speed: RandomUpTo(2) + 4
constexpr int32_t KeepAttack = -1;       // the boss keeps the attack it was spawned with

enum class Heroine { Any, Sayle, Brelka };

struct StageSetup {
    int32_t fieldPicture;  // n of .\res\0n-a.png and .\res\0n-s.png
    int32_t bossPicture;   // n of .\res\boss_n.png
    ItemLayout items;
    PositionRule position;
    int32_t bossAttackOncePlaced;  // KeepAttack, or the attack it takes once placed
    bool bossKeepsKind;            // else the placed boss's kind becomes EnemyKindSmall1
};

// clang-format off
constexpr std::array<StageSetup, 8> stageSetupTable = {{
    // field boss  items                      position                    boss once placed         boss keeps kind
    {1,      1,    ItemLayout::Corners,       PositionRule::RandomPoint,  EnemyAttackScatterBurst, false},  // 0
    {2,      2,    ItemLayout::CentreSquare,  PositionRule::RandomPoint,  KeepAttack,              false},  // 1
    {3,      3,    ItemLayout::EdgeMidpoints, PositionRule::SharedPoint,  KeepAttack,              false},  // 2
    {4,      4,    ItemLayout::Centre,        PositionRule::SharedPoint,  KeepAttack,              false},  // 3
    {5,      5,    ItemLayout::Centre,        PositionRule::RandomPoint,  KeepAttack,              false},  // 4
    {6,      6,    ItemLayout::Corners,       PositionRule::SharedPoint,  KeepAttack,              false},  // 5
    {7,      7,    ItemLayout::Corners,       PositionRule::SharedPoint,  KeepAttack,              true},   // 6
    {7,      8,    ItemLayout::Corners,       PositionRule::RandomPoint,  KeepAttack,              false},  // 7: stage 6's field
}};

// The spawns of each stage in order, for the heroine named: the first one is the boss.
struct SpawnGroup {
    int32_t stage;
    Heroine heroine;
    int32_t count;
    int32_t attackId;
    int32_t movement;
    int32_t speed;
    int32_t kind;
};

constexpr std::array<SpawnGroup, 20> stageSpawns = {{
    // stage heroine          count  attack                    movement              speed            kind
    {0,      Heroine::Any,     1,    EnemyAttackNone,          EnemyMoveBounce,      4,               EnemyKindBoss},
    {0,      Heroine::Any,     7,    EnemyAttackNone,          EnemyMoveBounce,      3,               RandomSmallKind},
    {1,      Heroine::Any,     1,    EnemyAttackNone,          EnemyMoveBounceBurst, 2,               EnemyKindBoss},
    {1,      Heroine::Any,     6,    EnemyAttackNone,          EnemyMoveBounceRing,  3,               RandomSmallKind},
    {2,      Heroine::Any,     1,    EnemyAttackSummonChasers, EnemyMoveWanderRing,  2,               EnemyKindBoss},
    {2,      Heroine::Any,     4,    EnemyAttackNone,          EnemyMoveChase,       4,               RandomSmallKind},
    {3,      Heroine::Any,     1,    EnemyAttackSatellites,    EnemyMoveWanderRing,  4,               EnemyKindBoss},
    {4,      Heroine::Any,     1,    EnemyAttackAimingRing,    EnemyMoveWanderRing,  2,               EnemyKindBoss},
    {4,      Heroine::Any,    10,    EnemyAttackNone,          EnemyMoveHop,         4,               EnemyKindRotating},
    {5,      Heroine::Any,     1,    EnemyAttackOrbitRing,     EnemyMoveWanderRing,  3,               EnemyKindBoss},
    {5,      Heroine::Any,    19,    EnemyAttackNone,          EnemyMoveBounce,      RandomSpeed4To6, RandomSmallKind},
    {6,      Heroine::Any,     1,    EnemyAttackCrossSpiral,   EnemyMoveStatic,      4,               EnemyKindGreatBoss},
    {6,      Heroine::Any,     7,    EnemyAttackNone,          EnemyMoveBounce,      3,               RandomSmallKind},
    {7,      Heroine::Sayle,   1,    EnemyAttackSatellites,    EnemyMoveBounce,      4,               EnemyKindGreatBoss},
    {7,      Heroine::Brelka,  1,    EnemyAttackAimingRing,    EnemyMoveBounce,      4,               EnemyKindGreatBoss},
    {7,      Heroine::Any,     1,    EnemyAttackScatterBurst,  EnemyMoveBounce,      4,               EnemyKindSmall0},
    {7,      Heroine::Any,     1,    EnemyAttackNone,          EnemyMoveBounceBurst, 2,               EnemyKindSmall1},
    {7,      Heroine::Any,     1,    EnemyAttackSummonChasers, EnemyMoveWanderRing,  2,               EnemyKindSmall2},
    {7,      Heroine::Any,     4,    EnemyAttackNone,          EnemyMoveBounceRing,  3,               EnemyKindSmall2},
    {7,      Heroine::Brelka,  4,    EnemyAttackNone,          EnemyMoveHop,         4,               EnemyKindRotating},
}};
// clang-format on

// Field-pixel top-left corners of the 30 x 30 item boxes, items 0..3.
struct ItemPlace {
    int32_t x, y;
};
struct ItemLayoutRow {
    int32_t count;
    std::array<ItemPlace, 4> places;
};

// clang-format off
constexpr std::array<ItemLayoutRow, 4> itemLayouts = {{
    //     item 0      item 1      item 2      item 3
    {4, {{{32, 32},   {32, 538},  {738, 32},  {738, 538}}}},   // corners
    {4, {{{378, 278}, {378, 322}, {422, 278}, {422, 322}}}},   // centre square
    {4, {{{385, 32},  {385, 538}, {32, 285},  {738, 285}}}},   // edge midpoints
    {1, {{{385, 285}, {0, 0},     {0, 0},     {0, 0}}}},       // centre
}};
// clang-format on

//------------------------------------------------------------------------------------------
// Steps
//------------------------------------------------------------------------------------------
void LoadStagePictures(const StageSetup &row) {
    DeleteImage(capturedPicture, 0);
    DeleteImage(uncapturedPicture, 0);
    DeleteImage(bossImage, 0);
    char path[256];
    std::snprintf(path, sizeof path, ".\\res\\0%d-a.png", row.fieldPicture);
    uncapturedPicture = LoadImageFile(path);
    std::snprintf(path, sizeof path, ".\\res\\0%d-s.png", row.fieldPicture);
    capturedPicture = LoadImageFile(path);
    std::snprintf(path, sizeof path, ".\\res\\boss_%d.png", row.bossPicture);
    bossImage = LoadImageFile(path);
}

void PlaceItems(ItemLayout layout) {
    const ItemLayoutRow &row = itemLayouts[static_cast<std::size_t>(layout)];
    for (int32_t k = 0; k < row.count; k++) items[k].type = RandomUpTo(2) + 1;
    for (int32_t k = 0; k < row.count; k++) {
        items[k].x = row.places[k].x;
        items[k].y = row.places[k].y;
    }
}

struct Point {
    int32_t x, y;  // 24.8
};

// The corner lies in 200..600 x 200..400, so even a 120-pixel boss box stays inside.
Point RandomPoint(void) {
    const int32_t x = (RandomUpTo(400) + 200) * 256;
    const int32_t y = (RandomUpTo(200) + 200) * 256;
    return {x, y};
}

// Spawns one entry, trying again until its hitbox lies on free cells clear of the items.
// Returns the record's index, or -1 when the pool has no free record (nothing written).
int32_t SpawnUntilPlaced(const SpawnGroup &entry, PositionRule rule, Point &sharedPoint) {
    for (;;) {
        const Point at = rule == PositionRule::SharedPoint ? sharedPoint : RandomPoint();
        const int32_t kind = entry.kind == RandomSmallKind ? RandomUpTo(2) : entry.kind;
        const int32_t speed = entry.speed == RandomSpeed4To6 ? RandomUpTo(2) + 4 : entry.speed;
        const int32_t index =
            SpawnEnemy(at.x, at.y, entry.attackId, entry.movement, 0, speed, kind);
        if (index < 0) return -1;
        EnemyRecord &e = enemies[index];
        // Other enemies do not count: on the shared point they all stand on one spot.
        if (ProbeBoxCells((e.x >> 8) + e.hitOffsetX, (e.y >> 8) + e.hitOffsetY, e.hitWidth,
                          e.hitHeight, ProbeModeSolid) == 0) {
            return index;
        }
        e.attackId = EnemyAttackDead;
        if (rule == PositionRule::SharedPoint) sharedPoint = RandomPoint();
    }
}

}  // namespace

void SetUpStage(int32_t stageNumber) {
    if (stageNumber < 0 || stageNumber >= static_cast<int32_t>(stageSetupTable.size())) return;
    const StageSetup &row = stageSetupTable[static_cast<std::size_t>(stageNumber)];
    LoadStagePictures(row);
    PlaceItems(row.items);

    const Heroine heroine = character == CharacterBrelka ? Heroine::Brelka : Heroine::Sayle;
    Point sharedPoint = {FixedSpawnX * 256, FixedSpawnY * 256};
    bool bossPlaced = false;
    for (const SpawnGroup &group : stageSpawns) {
        if (group.stage != stageNumber) continue;
        if (group.heroine != Heroine::Any && group.heroine != heroine) continue;
        for (int32_t n = 0; n < group.count; n++) {
            const int32_t index = SpawnUntilPlaced(group, row.position, sharedPoint);
            if (bossPlaced) continue;
            bossPlaced = true;
            if (index < 0) continue;
            // Its box and hitbox stay those of the kind it was spawned with.
            EnemyRecord &boss = enemies[static_cast<std::size_t>(index)];
            if (!row.bossKeepsKind) boss.kind = EnemyKindSmall1;
            boss.isBoss = 1;
            if (row.bossAttackOncePlaced != KeepAttack) boss.attackId = row.bossAttackOncePlaced;
        }
    }
}
