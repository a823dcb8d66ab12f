// The enemy pool, the eight movements, the hit test and the clock's 2^31 mark.
#include <gtest/gtest.h>

#include <cstring>

#include "game/motion.h"
#include "tests/support/enemy_fixture.h"

namespace {

using EnemiesTest = PlayTest;

// Spawns at a whole-pixel corner; heading draws (if the movement takes one) come from the script.
int32_t Spawn(int32_t px, int32_t py, int32_t attack, int32_t movement, int32_t speed,
              int32_t kind) {
    // Positions are fixed point with 8 fraction bits, so a whole pixel is multiplied by 256 (100
    // px becomes 25600). The fifth argument, the heading, is 0 here, and movements that draw a
    // heading replace it with a scripted draw.
    return SpawnEnemy(px * 256, py * 256, attack, movement, 0, speed, kind);
}

// The shift drops the 8 fraction bits, so 25600 + 767 reads as pixel 102. The enemy moves in
// sub-pixel steps, but the checks below only look at whole pixels.
int32_t PixelX(const EnemyRecord &e) { return e.x >> 8; }
int32_t PixelY(const EnemyRecord &e) { return e.y >> 8; }

}  // namespace

//------------------------------------------------------------------------------------------
// Pool and spawning
//------------------------------------------------------------------------------------------
TEST_F(EnemiesTest, SpawnTakesTheLowestFreeRecordAndAFullPoolWritesNothing) {
    // Spawning into an empty pool hands out records in ascending order: 0, then 1, then 2.
    EXPECT_EQ(Spawn(100, 100, EnemyAttackNone, EnemyMoveStatic, 0, 0), 0);
    EXPECT_EQ(Spawn(100, 100, EnemyAttackNone, EnemyMoveStatic, 0, 0), 1);
    EXPECT_EQ(Spawn(100, 100, EnemyAttackNone, EnemyMoveStatic, 0, 0), 2);
    // Marking a record dead frees it. The next spawn takes that lower index before any untouched
    // higher one.
    enemies[1].attackId = EnemyAttackDead;  // killed: its record is reused first
    EXPECT_EQ(Spawn(100, 100, EnemyAttackNone, EnemyMoveStatic, 0, 0), 1);

    // EnemyAttackNone still counts as occupied, so setting it on every record leaves no free slot.
    for (EnemyRecord &e : enemies) e.attackId = EnemyAttackNone;
    // A byte copy of the whole pool lets the memcmp below prove that the failed spawn changed
    // nothing. That includes the movement's heading draw and velocity.
    const auto before = enemies;
    EXPECT_EQ(FindFreeEnemy(), -1);
    EXPECT_EQ(Spawn(1, 1, EnemyAttackScatterBurst, EnemyMoveBounce, 3, 0), -1);
    EXPECT_EQ(std::memcmp(&before, &enemies, sizeof enemies), 0) << "a full pool was written";
}

// Each row lists the sprite size and hitbox a spawn assigns for that kind.
TEST_F(EnemiesTest, SizesByKind) {
    struct Case {
        int32_t kind, width, height, hitOffsetX, hitOffsetY, hitWidth, hitHeight;
    };
    const Case cases[] = {
        {EnemyKindSmall0, 30, 30, 10, 10, 10, 10},
        {EnemyKindSmall2, 30, 30, 10, 10, 10, 10},
        {-7, 30, 30, 10, 10, 10, 10},  // any kind below 3 is small
        {EnemyKindRotating, 50, 50, 7, 7, 36, 36},
        {EnemyKindBoss, 100, 100, 10, 10, 80, 80},
        {EnemyKindGreatBoss, 120, 120, 20, 20, 80, 80},
        {4, 11, 12, 13, 14, 15, 16},  // not in the table: sizes as they were
        {257, 11, 12, 13, 14, 15, 16},
    };
    // Each case starts from a zeroed pool and then presets record 0's sizes to 11..16. A kind that
    // is not in the table then shows up as sizes left untouched.
    for (const Case &c : cases) {
        enemies = {};
        enemies[0].width = 11, enemies[0].height = 12, enemies[0].hitOffsetX = 13;
        enemies[0].hitOffsetY = 14, enemies[0].hitWidth = 15, enemies[0].hitHeight = 16;
        // After enemies = {}, record 0 counts as free, so every case spawns into it.
        ASSERT_EQ(Spawn(100, 100, EnemyAttackNone, EnemyMoveStatic, 0, c.kind), 0);
        const EnemyRecord &e = enemies[0];
        EXPECT_EQ(e.width, c.width) << "kind " << c.kind;
        EXPECT_EQ(e.height, c.height) << "kind " << c.kind;
        EXPECT_EQ(e.hitOffsetX, c.hitOffsetX) << "kind " << c.kind;
        EXPECT_EQ(e.hitOffsetY, c.hitOffsetY) << "kind " << c.kind;
        EXPECT_EQ(e.hitWidth, c.hitWidth) << "kind " << c.kind;
        EXPECT_EQ(e.hitHeight, c.hitHeight) << "kind " << c.kind;
        // The kind is stored as given, even when it has no sizes of its own.
        EXPECT_EQ(e.kind, c.kind);
    }
}

// Each case spawns with heading 33 and speed 3. The scripted pair supplies the drawn heading for
// the movements that take one.
TEST_F(EnemiesTest, SpawnSetsHeadingAndVelocityByMovement) {
    struct Case {
        int32_t movement;
        // The second member of each scripted pair becomes the heading, and the hop adds 180 to it,
        // so 90 gives 270 (straight up).
        std::vector<ScriptedRandom> draws;
        int32_t angle, speed, vx, vy;
    };
    const Case cases[] = {
        {EnemyMoveStatic, {}, 33, 0, 0, 0},
        {EnemyMoveAnchored, {}, 33, 0, 0, 0},
        {EnemyMoveBounce, {{360, 0}}, 0, 3, 768, 0},
        {EnemyMoveBounceRing, {{360, 180}}, 180, 3, -768, -3},
        {EnemyMoveChase, {{360, 360}}, 360, 3, 768, 0},  // 360 points as 0
        {EnemyMoveHop, {{180, 90}}, 270, 2, 0, -512},    // upward or level, always speed 2
        {EnemyMoveHop, {{180, 0}}, 180, 2, -512, -2},
        {9, {}, 33, 3, 111, 222},  // unknown: velocity as it was
    };
    for (const Case &c : cases) {
        enemies = {};
        enemies[0].vx = 111;
        enemies[0].vy = 222;
        Script(c.draws);
        // Worked values: heading 0 at speed 3 gives vx = 3 * 256 = 768 and vy = 0. Heading 180
        // gives vx = -768, and vy comes out as -3 rather than 0. Static and anchored keep heading
        // 33 but get speed 0. The unknown movement 9 keeps speed 3 and the preset velocity
        // 111/222.
        ASSERT_EQ(SpawnEnemy(25600, 25600, EnemyAttackNone, c.movement, 33, 3, 0), 0);
        const EnemyRecord &e = enemies[0];
        EXPECT_EQ(e.angle, c.angle) << "movement " << c.movement;
        EXPECT_EQ(e.speed, c.speed) << "movement " << c.movement;
        EXPECT_EQ(e.vx, c.vx) << "movement " << c.movement;
        EXPECT_EQ(e.vy, c.vy) << "movement " << c.movement;
    }
}

// Leftover per-record state is preset so the test can check that a spawn resets all of it.
TEST_F(EnemiesTest, SpawnClearsTheRecordsStateAndDatesItsCycleLongAgo) {
    enemies[0] = {};
    enemies[0].phase = 4, enemies[0].subState = 3, enemies[0].stuckCount = 9;
    enemies[0].trailReacted = 1, enemies[0].isBoss = 1, enemies[0].drawAngle = 40;
    At(500);
    ASSERT_EQ(Spawn(100, 100, EnemyAttackSatellites, EnemyMoveStatic, 0, 0), 0);
    const EnemyRecord &e = enemies[0];
    EXPECT_EQ(e.phase, 0);
    EXPECT_EQ(e.subState, 0);
    EXPECT_EQ(e.stuckCount, 0);
    EXPECT_EQ(e.trailReacted, 0);
    EXPECT_EQ(e.isBoss, 0);
    EXPECT_EQ(e.drawAngle, 0);
    EXPECT_EQ(e.attackId, EnemyAttackSatellites);
    // The timer is dated LongAgoMs before now, so the first cycle already counts as elapsed.
    // Comparing as uint32 matches clock arithmetic that wraps.
    EXPECT_EQ(static_cast<uint32_t>(e.timer), TestClockStart + 500 - LongAgoMs);
}

// The pass walks records in index order. A child written above the summoner is reached later in
// the same pass, while one written below was already passed.
TEST_F(EnemiesTest, ARecordSpawnedAboveTakesItsTurnInTheSamePassOneBelowWaits) {
    // A summoner at record 0 fills records 1..4 (above it: they move in this pass); one at
    // record 5 fills 0..3 (below it: they first move next frame).
    for (int32_t summonerAt : {0, 5}) {
        // Each round starts from a cleared pool.
        ClearPlayState();
        // Occupying the records below summonerAt forces the summoner into that index.
        for (int32_t i = 0; i < summonerAt; i++) enemies[i].attackId = EnemyAttackNone;
        ASSERT_EQ(Spawn(300, 300, EnemyAttackSummonChasers, EnemyMoveAnchored, 0, 0), summonerAt);
        // Those records are freed again so the summoner's children can take the slots below it.
        for (int32_t i = 0; i < summonerAt; i++) enemies[i].attackId = EnemyAttackDead;
        // There are four children with two draws each. Every second draw, {360, 0}, gives heading
        // 0, which the x expectation below relies on.
        Script({{2, 0}, {360, 0}, {2, 1}, {360, 0}, {2, 2}, {360, 0}, {2, 0}, {360, 0}});
        UpdateEnemies();
        // The summoner plus its four chasers.
        EXPECT_EQ(LiveEnemies(), 5);
        for (int32_t i = 0; i < EnemyPoolSize; i++) {
            const EnemyRecord &e = enemies[i];
            if (e.attackId == EnemyAttackDead || i == summonerAt) continue;
            EXPECT_EQ(e.movement, EnemyMoveChase);
            // Children start at the summoner's corner plus 15, which is half of a small enemy's
            // 30-pixel size.
            EXPECT_EQ(PixelY(e), 315) << "the summoner's centre";
            // Heading 0 at speed 4: one turn moves the corner 4 pixels right.
            EXPECT_EQ(PixelX(e), i > summonerAt ? 319 : 315) << "record " << i;
        }
    }
}

//------------------------------------------------------------------------------------------
// Bouncing
//------------------------------------------------------------------------------------------
TEST_F(EnemiesTest, BouncerRunsIntoCapturedCellsAndTurnsBack) {
    // Cells are 2 pixels wide. Column 200, rows 1..298, forms a wall across the enemy's path.
    FillCellBox(200, 1, 200, 298, CellCaptured);  // field pixels 400..401
    // Heading 0 at speed 3 gives vx = +768, which is 3 pixels a frame to the right.
    Script({{360, 0}});
    ASSERT_EQ(Spawn(360, 200, EnemyAttackNone, EnemyMoveBounce, 3, 0), 0);
    EnemyRecord &e = enemies[0];
    // Hitbox left = x + 10, 10 wide: blocked once it would cover cell 200 (x + 3 >= 382).
    const int32_t expectedX[] = {363, 366, 369, 372, 375, 378, 381, 381, 378, 375};
    // The blocked frame reverses vx, stays put and counts one stuck frame. The next move succeeds
    // and resets the count to 0.
    const int32_t expectedStuck[] = {0, 0, 0, 0, 0, 0, 0, 1, 0, 0};
    // The clock advances about one frame per step. Bouncing does not depend on time here.
    for (int32_t f = 0; f < 10; f++) {
        At(34 * f);
        UpdateEnemies();
        EXPECT_EQ(PixelX(e), expectedX[f]) << "frame " << f;
        EXPECT_EQ(PixelY(e), 200) << "frame " << f;
        EXPECT_EQ(e.stuckCount, expectedStuck[f]) << "frame " << f;
    }
    // The reversed velocity persists after the bounce.
    EXPECT_EQ(e.vx, -768);
    EXPECT_EQ(LiveBullets(), 0) << "no trail, no shot";
}

// Neither axis alone is blocked, so neither velocity component is reversed. Only the stuck counter
// grows.
TEST_F(EnemiesTest, BlockedOnlyDiagonallyWaitsThirtyFramesThenTakesARandomDirection) {
    // Hitbox at 100..109 (cells 50..54); moving (+2, +2) only the diagonal move covers (55, 55).
    fieldGrid[55][55] = CellCaptured;
    Script({{360, 0}});
    ASSERT_EQ(Spawn(90, 90, EnemyAttackNone, EnemyMoveBounce, 2, 0), 0);
    EnemyRecord &e = enemies[0];
    // The velocity is set directly to (+2, +2) pixels a frame, overriding the heading-0 spawn
    // velocity.
    e.vx = e.vy = 512;
    // Each blocked frame adds one to stuckCount while the enemy stays in place.
    for (int32_t f = 1; f <= 29; f++) {
        UpdateEnemies();
        ASSERT_EQ(e.stuckCount, f);
    }
    EXPECT_EQ(e.vx, 512);
    EXPECT_EQ(e.vy, 512);
    // The 30th blocked frame draws a new heading, so a draw must be scripted before it.
    Script({{360, 180}});
    UpdateEnemies();  // the 30th blocked frame
    EXPECT_EQ(e.stuckCount, 0);
    EXPECT_EQ(e.angle, 180);
    EXPECT_EQ(e.vx, -512);
    // At speed 2, heading 180 gives vy = -2 rather than 0, the same rounding as -3 at speed 3 in
    // the spawn table.
    EXPECT_EQ(e.vy, -2);
    // The frame that picks the new direction does not move the enemy.
    EXPECT_EQ(PixelX(e), 90);
    EXPECT_EQ(PixelY(e), 90);
    // The following frame moves at the new velocity: 90 - 2 = 88.
    UpdateEnemies();
    EXPECT_EQ(PixelX(e), 88);
}

// The walls cover column 55 and row 55, so each axis move alone would hit a captured cell.
TEST_F(EnemiesTest, BlockedOnBothAxesReversesOnlyVx) {
    FillCellBox(55, 1, 55, 298, CellCaptured);
    FillCellBox(1, 55, 398, 55, CellCaptured);
    Script({{360, 0}});
    ASSERT_EQ(Spawn(90, 90, EnemyAttackNone, EnemyMoveBounce, 2, 0), 0);
    EnemyRecord &e = enemies[0];
    e.vx = e.vy = 512;
    UpdateEnemies();
    // With both axes blocked, only vx flips. vy stays +512 and the enemy does not move.
    EXPECT_EQ(e.vx, -512);
    EXPECT_EQ(e.vy, 512);
    EXPECT_EQ(PixelX(e), 90);
}

// A bouncer whose hitbox would touch a trail cell fires one shot at the player from that cell's
// position.
TEST_F(EnemiesTest, BouncerFiresOneTrailShotFromTheTouchedCell) {
    struct Case {
        const char *name;
        bool captured, item;
        int32_t shots;
    };
    const Case cases[] = {
        {"trail cell alone", false, false, 1},
        {"captured cell earlier in the scan", true, false, 1},
        {"item over the moved hitbox", false, true, 0},
    };
    for (const Case &c : cases) {
        ClearPlayState();
        stage = 5;  // trail-shot speed 5 / 2 + 4 = 6
        // The first index is the column: the bullet below starts at x = 55 * 512, which is pixel
        // 110 in fixed point.
        fieldGrid[55][53] = CellTrailUp;
        // A captured cell met first in the scan still lets the trail cell fire.
        if (c.captured) fieldGrid[55][50] = CellCaptured;
        // An item lying over the moved hitbox suppresses the shot. The bounce still happens.
        if (c.item) items[0] = {ItemTypeSpeedUp, 0, 110, 95, 0};
        Script({{360, 0}});
        ASSERT_EQ(Spawn(90, 90, EnemyAttackNone, EnemyMoveBounce, 2, 0), 0);
        EnemyRecord &e = enemies[0];
        UpdateEnemies();  // hitbox 102..111 would cover column 55
        EXPECT_EQ(LiveBullets(), c.shots) << c.name;
        // The enemy bounces in every case, with or without a shot.
        EXPECT_EQ(e.vx, -512) << c.name;
        // trailReacted equals the shot count, and it is what blocks a second shot.
        EXPECT_EQ(e.trailReacted, c.shots) << c.name;
        if (c.shots == 1) {
            const BulletRecord &b = bullets[0];
            EXPECT_EQ(b.x, 55 * 512);
            EXPECT_EQ(b.y, 53 * 512);
            EXPECT_EQ(b.kind, BulletKindTiny);
            EXPECT_EQ(b.frame, 1);
            EXPECT_EQ(b.trailReacted, 1);
            EXPECT_EQ(b.movement, BulletMoveLinear);
            int32_t vx = 0, vy = 0;
            // The target is the player's point offset by (+1, -14), as the burst test shows with a
            // player at (200, 100) aiming at (201, 86). Here that means a player at (400, 599).
            AimAtPoint(55 * 512, 53 * 512, 401, 585, 6, vx, vy);
            EXPECT_EQ(b.vx, vx);
            EXPECT_EQ(b.vy, vy);
        }
        // Bumping again never fires a second shot.
        e.vx = 512;
        UpdateEnemies();
        EXPECT_EQ(LiveBullets(), c.shots) << c.name;
    }
}

//------------------------------------------------------------------------------------------
// Timed movements
//------------------------------------------------------------------------------------------
TEST_F(EnemiesTest, RingEnemyCycle) {
    // Kind 2 becomes each bullet's frame.
    Script({{360, 0}});
    ASSERT_EQ(Spawn(300, 300, EnemyAttackNone, EnemyMoveBounceRing, 3, 2), 0);
    EnemyRecord &e = enemies[0];

    // The first cycle counts as elapsed: the ring comes on the first frame.
    UpdateEnemies();
    // A ring is 24 bullets spaced 15 degrees apart.
    ASSERT_EQ(LiveBullets(), 24);
    EXPECT_EQ(PixelX(e), 300) << "stands while firing";
    for (int32_t k = 0; k < 24; k++) {
        const BulletRecord &b = bullets[k];
        // Kinds alternate by index. Slim bullets get drawAngle = angle + 90, and medium B bullets
        // get 0.
        const bool slim = k % 2 == 0;
        EXPECT_EQ(b.movement, BulletMoveFastStart);
        EXPECT_EQ(b.angle, 15 * k);
        EXPECT_EQ(b.speed, 3);
        EXPECT_EQ(b.kind, slim ? BulletKindSlim : BulletKindMediumB);
        EXPECT_EQ(b.drawAngle, slim ? 15 * k + 90 : 0);
        EXPECT_EQ(b.frame, 2) << "the enemy's kind";
        // Bullets start at the enemy's centre, its corner plus 15 pixels on each axis.
        EXPECT_EQ(b.x, 300 * 256 + 15 * 256);
        EXPECT_EQ(b.y, 300 * 256 + 15 * 256);
    }
    // The clock has not moved, but the cycle started long ago, so elapsed time is past 7000. The
    // cycle restarts at now, and this update stands still.
    UpdateEnemies();  // phase 1 past 7000: a new cycle, standing
    EXPECT_EQ(PixelX(e), 300);
    EXPECT_EQ(e.phase, 0);
    // The restarted cycle is dated at the current clock.
    EXPECT_EQ(static_cast<uint32_t>(e.timer), TestClockStart);

    struct Step {
        uint32_t t;
        int32_t movedBy, bullets, phase;
    };
    // Times are relative to the restarted cycle. The enemy moves 3 px a frame before 6000 and
    // stands from 6000. At 6500 it fires the second ring and switches to phase 1, where it moves
    // again. At 7000 a new cycle starts, standing.
    const Step steps[] = {
        {34, 3, 24, 0},   {5999, 3, 24, 0}, {6000, 0, 24, 0}, {6499, 0, 24, 0},
        {6500, 0, 48, 1}, {6999, 3, 48, 1}, {7000, 0, 48, 0}, {7034, 3, 48, 0},
    };
    for (const Step &s : steps) {
        const int32_t before = PixelX(e);
        At(s.t);
        UpdateEnemies();
        EXPECT_EQ(PixelX(e) - before, s.movedBy) << "t " << s.t;
        EXPECT_EQ(LiveBullets(), s.bullets) << "t " << s.t;
        EXPECT_EQ(e.phase, s.phase) << "t " << s.t;
    }
    // The last restart was dated at 7000.
    EXPECT_EQ(static_cast<uint32_t>(e.timer), TestClockStart + 7000);
}

TEST_F(EnemiesTest, BurstEnemyFiresFourAcceleratingRingsThenRestarts) {
    Script({{360, 0}});
    ASSERT_EQ(Spawn(300, 300, EnemyAttackNone, EnemyMoveBounceBurst, 2, 0), 0);
    EnemyRecord &e = enemies[0];
    UpdateEnemies();  // elapsed first cycle: stop, phase 1
    EXPECT_EQ(e.phase, 1);
    EXPECT_EQ(LiveBullets(), 0);
    // Each update adds one ring of 24. Bullet 5 sits at 15 * 5 = 75 degrees plus 3 degrees per
    // ring, and its frame records the ring number 1..4.
    for (int32_t k = 1; k <= 4; k++) {
        UpdateEnemies();
        ASSERT_EQ(LiveBullets(), 24 * k);
        const BulletRecord &b = bullets[24 * (k - 1) + 5];
        EXPECT_EQ(b.movement, BulletMoveAccelerate);
        EXPECT_EQ(b.angle, 75 + 3 * k);
        EXPECT_EQ(b.speed, 1);
        EXPECT_EQ(b.kind, BulletKindTiny);
        EXPECT_EQ(b.frame, k);
    }
    // The enemy stands throughout the four rings.
    EXPECT_EQ(PixelX(e), 300);
    UpdateEnemies();  // phase 5 past 5500: a new cycle
    EXPECT_EQ(e.phase, 0);
    EXPECT_EQ(static_cast<uint32_t>(e.timer), TestClockStart);

    // The thresholds of a fresh cycle.
    const std::pair<uint32_t, int32_t> phases[] = {
        {3999, 0}, {4000, 0}, {4499, 0}, {4500, 1}, {4599, 1}, {4600, 2},
        {4700, 3}, {4800, 4}, {4900, 5}, {5499, 5}, {5500, 0},
    };
    // Phase 1 starts at 4500. Phases 2..5 follow every 100 ms, firing a ring at each step from 1
    // to 4, and a new cycle begins at 5500.
    for (const auto &[t, phase] : phases) {
        At(t);
        UpdateEnemies();
        EXPECT_EQ(e.phase, phase) << "t " << t;
    }
    // The total is eight rings: four from the first cycle and four from this one.
    EXPECT_EQ(LiveBullets(), 8 * 24);
}

TEST_F(EnemiesTest, BurstEnemyFiresOneAimedVolleyAtADrawingPlayer) {
    Script({{360, 0}});
    ASSERT_EQ(Spawn(300, 300, EnemyAttackNone, EnemyMoveBounceBurst, 2, 0), 0);
    EnemyRecord &e = enemies[0];
    // Dating the cycle at now, instead of long ago, makes the 1000 ms volley threshold testable.
    e.timer = static_cast<int32_t>(TestClockStart);
    playerMode = PlayerModeDrawing;
    playerX = 200;
    playerY = 100;
    At(1000);
    UpdateEnemies();  // not more than 1000 ms into the cycle: no volley
    EXPECT_EQ(e.phase, 0);
    At(1001);
    UpdateEnemies();
    // Phase 6 starts the aimed volley and fires its first shots.
    EXPECT_EQ(e.phase, 6);
    EXPECT_EQ(PixelX(e), 304) << "moves on the frame the volley starts";

    // The repeat update at 1001 adds nothing. Further volleys come only after more than 200 ms, at
    // 1201 and 1401, six shots each.
    const std::pair<uint32_t, int32_t> volley[] = {
        {1001, 6}, {1200, 6}, {1201, 12}, {1400, 12}, {1401, 18}};
    for (const auto &[t, shots] : volley) {
        At(t);
        UpdateEnemies();
        EXPECT_EQ(LiveBullets(), shots) << "t " << t;
    }
    for (int32_t s = 0; s < 6; s++) {
        const BulletRecord &b = bullets[s];
        EXPECT_EQ(b.kind, BulletKindMedium);
        // Within a volley, the shot speeds rise from 3 to 8.
        EXPECT_EQ(b.speed, s + 3);
        int32_t vx = 0, vy = 0;
        // The aim point is the player's (200, 100) offset by (+1, -14).
        AimAtPoint(b.x, b.y, 201, 86, s + 3, vx, vy);
        EXPECT_EQ(b.vx, vx);
        EXPECT_EQ(b.vy, vy);
    }
    const int32_t x = PixelX(e);
    UpdateEnemies();  // phase 9: a new cycle, moving, no further volley
    EXPECT_EQ(e.phase, 0);
    // subState 1 marks the volley as spent for this drawing stroke.
    EXPECT_EQ(e.subState, 1);
    EXPECT_EQ(PixelX(e), x + 2);
    At(1401 + 2000);
    UpdateEnemies();
    EXPECT_EQ(e.phase, 0) << "still drawing: no second volley";
    // Leaving drawing mode clears subState, which lets a new stroke earn another volley.
    playerMode = PlayerModeOnBorder;
    UpdateEnemies();
    EXPECT_EQ(e.subState, 0);
    playerMode = PlayerModeDrawing;
    UpdateEnemies();
    // The cycle has been running for more than 1000 ms, so the volley starts on the first frame
    // back in drawing mode.
    EXPECT_EQ(e.phase, 6);
}

// The wander ring stops, then fires a ring whose bullet kind and presence depend on the attack and
// subState.
TEST_F(EnemiesTest, WanderRingStopsAndFiresByAttack) {
    struct Case {
        const char *name;
        int32_t attack, subState;
        int32_t shots, kind;
    };
    const Case cases[] = {
        {"no attack: the drawn kind", EnemyAttackNone, 0, 12, BulletKindSlim},
        {"satellites orbiting: spinners", EnemyAttackSatellites, 1, 12, BulletKindSpinner},
        {"satellites in the barrage: none", EnemyAttackSatellites, 3, 0, 0},
        {"aiming ring: none", EnemyAttackAimingRing, 1, 0, 0},
    };
    for (const Case &c : cases) {
        ClearPlayState();
        Script({{360, 0}});
        ASSERT_EQ(Spawn(300, 300, c.attack, EnemyMoveWanderRing, 2, 0), 0);
        EnemyRecord &e = enemies[0];
        e.subState = c.subState;
        ringTime = ClockWord(TestClockStart);                  // keeps attack 5 waiting
        barrageCycleStart = ClockWord(TestClockStart - 9500);  // and the barrage silent
        barrageShotTime = ClockWord(TestClockStart);
        UpdateEnemies();  // elapsed first wait: moves, then stops
        EXPECT_EQ(PixelX(e), 302) << c.name;
        EXPECT_EQ(e.phase, 1) << c.name;
        // r, sel, a0 always drawn in this order, then the new direction.
        Script({{3, 1}, {2, 2}, {29, 5}, {360, 90}});
        UpdateEnemies();
        EXPECT_EQ(LiveBullets(), c.shots) << c.name;
        EXPECT_EQ(e.phase, 0) << c.name;
        // The new heading is drawn on the firing frame, after the three ring draws.
        EXPECT_EQ(e.angle, 90) << c.name;
        // The enemy does not move on the frame it fires.
        EXPECT_EQ(PixelX(e), 302) << c.name;
        for (int32_t k = 0; k < c.shots; k++) {
            const BulletRecord &b = bullets[k];
            EXPECT_EQ(b.kind, c.kind) << c.name;
            // Twelve bullets 30 degrees apart start at the drawn offset a0 = 5, with frames
            // cycling (1 + k) % 4.
            EXPECT_EQ(b.angle, 5 + 30 * k) << c.name;
            EXPECT_EQ(b.speed, 4);
            EXPECT_EQ(b.movement, BulletMoveLinear);
            EXPECT_EQ(b.frame, (1 + k) % 4);
            if (c.kind == BulletKindSlim) {
                EXPECT_EQ(b.drawAngle, b.angle + 90);
            }
            if (c.kind == BulletKindSpinner) {
                EXPECT_EQ(b.drawAngle, b.angle);
                EXPECT_EQ(b.spin, 1);
            }
        }
    }
}

TEST_F(EnemiesTest, WanderRingTurnsAtWallsAndEachBlockRestartsTheWait) {
    // This wall sits right in front of the enemy's hitbox.
    FillCellBox(160, 1, 160, 298, CellCaptured);  // pixels 320..321
    Script({{360, 0}});
    ASSERT_EQ(Spawn(300, 300, EnemyAttackNone, EnemyMoveWanderRing, 2, 0), 0);
    EnemyRecord &e = enemies[0];
    // Dating the wait at now keeps the first frames moving rather than stopping at once.
    e.timer = ClockWord(TestClockStart);
    At(100);
    Script({{360, 180}});
    UpdateEnemies();  // hitbox 310..319 -> 312..321 covers cell 160: a new heading
    EXPECT_EQ(PixelX(e), 300);
    EXPECT_EQ(e.angle, 180);
    EXPECT_EQ(e.stuckCount, 0);
    // Each block restarts the wait at the block's time, here 100.
    EXPECT_EQ(static_cast<uint32_t>(e.timer), TestClockStart + 100);
    At(1599);
    UpdateEnemies();
    EXPECT_EQ(e.phase, 0) << "1499 ms since the block";
    At(1600);
    UpdateEnemies();
    // The enemy stops 1500 ms after the block.
    EXPECT_EQ(e.phase, 1);
    At(1849);
    UpdateEnemies();
    // Firing comes 250 ms after the stop: nothing at 1849, and the ring at 1850.
    EXPECT_EQ(LiveBullets(), 0);
    Script({{3, 0}, {2, 0}, {29, 0}, {360, 0}});
    At(1850);
    UpdateEnemies();
    EXPECT_EQ(LiveBullets(), 12);
}

TEST_F(EnemiesTest, ChaserFiresASpreadAndSteersWhileThePlayerDraws) {
    Script({{360, 0}});
    ASSERT_EQ(Spawn(300, 300, EnemyAttackNone, EnemyMoveChase, 4, 0), 0);
    EnemyRecord &e = enemies[0];
    playerMode = PlayerModeDrawing;
    playerX = 400;
    playerY = 500;
    // The heading points from the enemy's corner to the player's point offset by (+1, -14), with
    // the y difference taken upward.
    const int32_t h = ComputeHeading(401 * 256 - 300 * 256, 300 * 256 - 486 * 256);
    UpdateEnemies();
    ASSERT_EQ(LiveBullets(), 3);
    for (int32_t k = 0; k < 3; k++) {
        // The spread is three shots 10 degrees apart, centred on the heading.
        EXPECT_EQ(bullets[k].angle, h - 10 + 10 * k);
        EXPECT_EQ(bullets[k].speed, 7);
        EXPECT_EQ(bullets[k].kind, BulletKindChaserShot);
        EXPECT_EQ(bullets[k].drawAngle, bullets[k].angle + 270);
        // The bullets start at the centre x (300 + 15), from the position before this frame's
        // move.
        EXPECT_EQ(bullets[k].x, 315 * 256);
    }
    // Steered toward (385, 466): 85 right, 166 down, the longer axis at speed 4.
    EXPECT_EQ(e.x, 300 * 256 + 85 * 256 * 4 / 166);
    // The longer axis gets the full speed, 4 * 256 = 1024. The shorter one is scaled: 85 * 1024 /
    // 166 = 524 in integer division.
    EXPECT_EQ(e.y, 300 * 256 + 1024);
    EXPECT_EQ(e.vx, 1024) << "the bouncing velocity is kept";
    EXPECT_EQ(e.vy, 0);

    At(2999);
    UpdateEnemies();
    // Between spreads, subState 1 holds the next one back until 3000 ms have passed.
    EXPECT_EQ(e.subState, 1);
    At(3000);
    UpdateEnemies();
    EXPECT_EQ(e.subState, 0);
    EXPECT_EQ(LiveBullets(), 3);
    UpdateEnemies();
    // The frame that clears subState does not fire. The spread comes on the frame after it.
    EXPECT_EQ(LiveBullets(), 6) << "the next spread on the next frame";

    // A wall on the right: it slides down along it.
    const int32_t wallCell = ((e.x >> 8) + 10 + 10) / 2;
    FillCellBox(wallCell, 1, wallCell, 298, CellCaptured);
    const int32_t x = e.x, y = e.y;
    UpdateEnemies();
    // Blocked on x, the steering keeps its y motion and slides along the wall.
    EXPECT_EQ(e.x, x);
    EXPECT_GT(e.y, y);

    // The player stops drawing: it bounces on with its old velocity.
    playerMode = PlayerModeOnBorder;
    FillCellBox(wallCell, 1, wallCell, 298, CellEmpty);
    const int32_t x2 = e.x;
    UpdateEnemies();
    // When not steering, it moves by its stored bouncing vx of 1024.
    EXPECT_EQ(e.x, x2 + 1024);
    // Leaving drawing mode dates the timer long ago, so the next stroke fires at once.
    EXPECT_EQ(static_cast<uint32_t>(e.timer), TestClockStart + 3000 - LongAgoMs);
}

// A pending spread left from before the stroke is cleared on the first drawing frame and fires on
// the next.
TEST_F(EnemiesTest, ChaserSpreadPendingWhenDrawingStopsClearsThenFires) {
    Script({{360, 0}});
    ASSERT_EQ(Spawn(300, 300, EnemyAttackNone, EnemyMoveChase, 4, 0), 0);
    EnemyRecord &e = enemies[0];
    e.subState = 1;
    playerMode = PlayerModeOnBorder;
    UpdateEnemies();
    playerMode = PlayerModeDrawing;
    UpdateEnemies();
    EXPECT_EQ(e.subState, 0);
    EXPECT_EQ(LiveBullets(), 0);
    UpdateEnemies();
    EXPECT_EQ(LiveBullets(), 3);
}

TEST_F(EnemiesTest, HopperFallsJumpsAndSpins) {
    Script({{180, 90}});  // heading 270: straight up at 2 pixels a frame
    ASSERT_EQ(Spawn(300, 300, EnemyAttackNone, EnemyMoveHop, 4, EnemyKindRotating), 0);
    EnemyRecord &e = enemies[0];
    EXPECT_EQ(e.vy, -512);
    UpdateEnemies();
    // Gravity adds 64 (a quarter pixel) each frame, and y moves by the updated vy: -512 + 64 =
    // -448.
    EXPECT_EQ(e.vy, -448);
    EXPECT_EQ(e.y, 300 * 256 - 448);
    // The rotating kind turns its drawing by 8 degrees each frame.
    EXPECT_EQ(e.drawAngle, 8);

    // A floor under the hitbox (pixels 307..342): landing jumps 3..18 pixels a frame.
    ClearPlayState();
    Script({{180, 90}});
    ASSERT_EQ(Spawn(300, 300, EnemyAttackNone, EnemyMoveHop, 4, EnemyKindRotating), 0);
    FillCellBox(1, 171, 398, 171, CellCaptured);  // pixels 342..343, just below the hitbox
    // 256 + 64 = 320 this frame, enough to carry the hitbox into the floor row.
    enemies[0].vy = 256;
    enemies[0].drawAngle = 352;
    // The jump speed is the draw plus 3: a value of 4 gives -7 pixels a frame, and the range 15
    // yields 3..18.
    Script({{15, 4}});
    UpdateEnemies();  // vy 320: the hitbox would reach row 171
    EXPECT_EQ(enemies[0].vy, -7 * 256);
    EXPECT_EQ(enemies[0].y, 300 * 256);
    // 352 + 8 wraps to 0.
    EXPECT_EQ(enemies[0].drawAngle, 0);
    EXPECT_EQ(enemies[0].stuckCount, 1);

    // A ceiling turns it down at the same speed; a side wall reverses vx only.
    FillCellBox(1, 152, 398, 152, CellCaptured);  // pixels 304..305 above the hitbox top 307
    // -576 + 64 = -512. The ceiling then flips it to +512.
    enemies[0].vy = -512 - 64;
    UpdateEnemies();
    EXPECT_EQ(enemies[0].vy, 512);
    FillCellBox(1, 152, 398, 172, CellEmpty);
    FillCellBox(171, 1, 171, 298, CellCaptured);  // just right of the hitbox
    enemies[0].vx = 512;
    enemies[0].vy = -64;
    UpdateEnemies();
    EXPECT_EQ(enemies[0].vx, -512);
    // The wall reverses only vx, while gravity takes vy from -64 to 0.
    EXPECT_EQ(enemies[0].vy, 0);
}

TEST_F(EnemiesTest, StaticAndUnknownMovementsStayPut) {
    // Movements 0 and 1 and the unknown values 8 and -1 leave the enemy in place, even with a
    // velocity set.
    for (int32_t movement : {0, 1, 8, -1}) {
        ClearPlayState();
        ASSERT_EQ(Spawn(300, 300, EnemyAttackNone, movement, 4, 0), 0);
        enemies[0].vx = 512;
        UpdateEnemies();
        EXPECT_EQ(PixelX(enemies[0]), 300) << "movement " << movement;
    }
}

//------------------------------------------------------------------------------------------
// Hit test and redraw marks
//------------------------------------------------------------------------------------------
TEST_F(EnemiesTest, HitOnlyWhileDrawingOrAtTimeUpAtTheOldPosition) {
    struct Case {
        int32_t mode, hurry;
        bool hit;
    };
    const Case cases[] = {
        {PlayerModeDrawing, HurryLevelNone, true},
        {PlayerModeOnBorder, HurryLevelNone, false},
        {PlayerModeCutHeld, HurryLevelWarned, false},
        {PlayerModeOnBorder, HurryLevelTimeUp, true},
    };
    for (const Case &c : cases) {
        ClearPlayState();
        playerX = 200;
        playerY = 200;  // hitbox 197..204 x 182..189
        playerMode = c.mode;
        hurryLevel = c.hurry;
        // Its hitbox (190..199 x 180..189) overlaps the player's.
        Script({{360, 0}});
        // At speed 8 the enemy moves off this frame. A hit still registers because it is tested at
        // the position before the move.
        ASSERT_EQ(Spawn(180, 170, EnemyAttackNone, EnemyMoveBounce, 8, 0), 0);
        UpdateEnemies();
        // A hit costs one of the two lives.
        EXPECT_EQ(lives, c.hit ? 1 : 2) << "mode " << c.mode << " hurry " << c.hurry;
    }

    // One that moves onto the player hits a frame later.
    ClearPlayState();
    playerX = 200;
    playerY = 200;
    playerMode = PlayerModeDrawing;
    Script({{360, 0}});
    // Before the move, the hitbox ends at 195, short of the player's 197. After the 4-pixel move
    // it spans 190..199.
    ASSERT_EQ(Spawn(176, 170, EnemyAttackNone, EnemyMoveBounce, 4, 0), 0);  // hitbox 186..195
    UpdateEnemies();
    EXPECT_EQ(lives, 2);
    // Without a hit, the player stays in drawing mode.
    EXPECT_EQ(playerMode, PlayerModeDrawing);
    UpdateEnemies();
    // The overlap reached last frame counts now.
    EXPECT_EQ(lives, 1);
}

TEST_F(EnemiesTest, RedrawMarkIsThePlainBoxOrTheTurnedSquare) {
    ASSERT_EQ(Spawn(100, 100, EnemyAttackNone, EnemyMoveStatic, 0, EnemyKindRotating), 0);
    UpdateEnemies();
    // An unturned sprite marks the cells from corner / 2 to (corner + 50) / 2, both ends included.
    EXPECT_EQ(redrawGrid[50][50], 2);
    EXPECT_EQ(redrawGrid[75][75], 2);  // (100 + 50) / 2, inclusive end
    EXPECT_EQ(redrawGrid[76][76], 0);
    EXPECT_EQ(redrawGrid[49][50], 0);

    ClearPlayState();
    ASSERT_EQ(Spawn(100, 100, EnemyAttackNone, EnemyMoveStatic, 0, EnemyKindRotating), 0);
    enemies[0].drawAngle = 8;
    // A nonzero drawAngle widens the mark to a square that holds the sprite at any rotation.
    UpdateEnemies();  // (50, 50, 100, 100): cells 25..75
    EXPECT_EQ(redrawGrid[25][25], 2);
    EXPECT_EQ(redrawGrid[75][75], 2);
    EXPECT_EQ(redrawGrid[24][25], 0);
}

//------------------------------------------------------------------------------------------
// The clock
//------------------------------------------------------------------------------------------
TEST_F(EnemiesTest, FirstCyclesElapseAlsoWithTheClockPastTwoToThe31) {
    // The start values sit just below, at and just past 2^31, near 2^32 and near 0. The long-ago
    // spawn date and the later sums must wrap without breaking elapsed-time checks.
    for (uint32_t start : {0x7FFFFFF0u, 0x80000000u, 0x80000010u, 0xFFFFFFF0u, 5u}) {
        ClearPlayState();
        HeadlessSetClock(start);
        Script({{360, 0}});
        ASSERT_EQ(Spawn(300, 300, EnemyAttackNone, EnemyMoveBounceRing, 3, 0), 0);
        UpdateEnemies();
        EXPECT_EQ(LiveBullets(), 24) << "clock " << start;
        // And the cycle runs on across the wrap: moving, then standing at 6000.
        HeadlessSetClock(start + 3400);
        UpdateEnemies();
        EXPECT_EQ(enemies[0].phase, 0);
        HeadlessSetClock(start + 3400 + 5999);
        UpdateEnemies();
        const int32_t x = enemies[0].x;
        HeadlessSetClock(start + 3400 + 6000);
        UpdateEnemies();
        // At 6000 ms into the cycle, the enemy stands even when the clock has wrapped.
        EXPECT_EQ(enemies[0].x, x) << "clock " << start;
    }
}
