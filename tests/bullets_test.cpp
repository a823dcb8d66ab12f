// The bullet pool, spawn patterns, the trail shot, and every movement of UpdateBullets.
#include <gtest/gtest.h>

#include <cstring>

#include "game/motion.h"
#include "tests/support/enemy_fixture.h"

namespace {

using BulletsTest = PlayTest;

// Takes pixel coordinates, scales them to 1/256 units and always spawns a harmful bullet.
int32_t SpawnAt(int32_t px, int32_t py, int32_t pattern, int32_t angle, int32_t speed,
                int32_t kind = BulletKindTiny, int32_t frame = 0) {
    return SpawnBullet(px * 256, py * 256, pattern, angle, speed, HarmClassHarmful, kind, frame);
}

// Shifting right by 8 drops the 1/256 fraction and leaves whole pixels.
int32_t PixelX(const BulletRecord &b) { return b.x >> 8; }
int32_t PixelY(const BulletRecord &b) { return b.y >> 8; }

// The player's hitbox centre on field pixel (cx, cy).
void PutPlayerHitCentre(int32_t cx, int32_t cy) {
    // The hitbox centre lies 1 pixel right of and 14 pixels above (playerX, playerY), so this
    // inverts that offset.
    playerX = cx - 1;
    playerY = cy + 14;
}

}  // namespace

//------------------------------------------------------------------------------------------
// Spawning
//------------------------------------------------------------------------------------------
TEST_F(BulletsTest, SpawnTakesTheLowestFreeRecordAndFailsWithoutWriting) {
    EXPECT_EQ(SpawnAt(10, 10, BulletPatternLinear, 0, 1), 0);
    EXPECT_EQ(SpawnAt(10, 10, BulletPatternLinear, 0, 1), 1);
    bullets[0].movement = BulletMoveFree;
    EXPECT_EQ(SpawnAt(10, 10, BulletPatternLinear, 0, 1), 0);

    // Patterns outside the table and kinds outside 0..10 create nothing.
    EXPECT_EQ(SpawnAt(10, 10, 5, 0, 1), -1);
    EXPECT_EQ(SpawnAt(10, 10, 16, 0, 1), -1);
    EXPECT_EQ(SpawnAt(10, 10, BulletPatternLinear, 0, 1, 11), -1);
    EXPECT_EQ(SpawnAt(10, 10, BulletPatternLinear, 0, 1, -1), -1);
    EXPECT_EQ(bullets[2].movement, BulletMoveFree);
    EXPECT_EQ(FindFreeBullet(), 2);

    for (BulletRecord &b : bullets) b.movement = BulletMoveLinear;
    // The full pool is snapshotted byte for byte so that any write by the failing spawn shows up
    // in the memcmp.
    const auto before = bullets;
    EXPECT_EQ(FindFreeBullet(), -1);
    EXPECT_EQ(SpawnAt(10, 10, BulletPatternTurn, 0, 1), -1);
    EXPECT_EQ(std::memcmp(&before, &bullets, sizeof bullets), 0) << "a full pool was written";
}

TEST_F(BulletsTest, ReusedRecordStartsClean) {
    BulletRecord &b = bullets[0];
    b.trailReacted = 1, b.spin = 1, b.drawAngle = 33, b.phase = 3, b.timer = 77;
    b.centreX = 5, b.centreY = 6, b.harmClass = HarmClassSatellite;
    // Spawning resets the trail flag, spin, draw angle, phase, timer, centre and harm class left
    // by the record's last user. It then sets the slim kind's 9x16 box and its 5x6 hitbox at
    // offset (2, 5).
    ASSERT_EQ(SpawnAt(10, 20, BulletPatternLinear, 0, 2, BulletKindSlim, 4), 0);
    EXPECT_EQ(b.trailReacted, 0);
    EXPECT_EQ(b.spin, 0);
    EXPECT_EQ(b.drawAngle, 0);
    EXPECT_EQ(b.phase, 0);
    EXPECT_EQ(b.timer, 0);
    EXPECT_EQ(b.centreX, 0);
    EXPECT_EQ(b.centreY, 0);
    EXPECT_EQ(b.harmClass, HarmClassHarmful);
    EXPECT_EQ(b.frame, 4);
    EXPECT_EQ(b.x, 10 * 256);
    EXPECT_EQ(b.y, 20 * 256);
    EXPECT_EQ(b.width, 9);
    EXPECT_EQ(b.height, 16);
    EXPECT_EQ(b.hitOffsetX, 2);
    EXPECT_EQ(b.hitOffsetY, 5);
    EXPECT_EQ(b.hitWidth, 5);
    EXPECT_EQ(b.hitHeight, 6);

    // A spinner spins whatever its pattern.
    ASSERT_EQ(SpawnAt(10, 20, BulletPatternAimed, 0, 2, BulletKindSpinner), 1);
    // The spin comes from the spinner kind, even with the aimed pattern.
    EXPECT_EQ(bullets[1].spin, 1);
    EXPECT_EQ(bullets[1].drawAngle, 0);
}

TEST_F(BulletsTest, VelocityByPattern) {
    struct Case {
        int32_t pattern, angle, speed;
        int32_t movement, vx, vy;
    };
    // Velocity is speed * 256 times the table cosine and sine, so 45 degrees at speed 4 gives 724
    // each. The table is not exact at the axes, so 180 degrees leaves vy -3 and 90 degrees leaves
    // vx -2. Positive angles turn toward larger y.
    const Case cases[] = {
        {BulletPatternLinear, 45, 4, BulletMoveLinear, 724, 724},
        {BulletPatternAccelerate, 180, 3, BulletMoveAccelerate, -768, -3},
        {BulletPatternFastStart, 90, 2, BulletMoveFastStart, -2, 512},
        {BulletPatternPauseAim, 270, 6, BulletMovePauseAim, 0, -1536},
        {BulletPatternOrbitAim, 0, 4, BulletMoveOrbitAim, 1024, 0},
        {BulletPatternOrbitScatter, 0, 4, BulletMoveOrbitScatter, 1024, 0},
        {BulletPatternTurn, 330, 1, BulletMoveTurn, 221, -129},
        // Aimed at (200, 100) from (100, 50): d = 100 pixels along x.
        {BulletPatternAimed, 7, 4, BulletMoveLinear, 1024, 512},
        // A satellite's velocity is never set.
        {BulletPatternSatellite, 0, 9, BulletMoveSatellite, 111, 222},
    };
    aimTargetX = 200;
    aimTargetY = 100;
    for (const Case &c : cases) {
        // The preset 111 and 222 let the satellite case show that spawning leaves the velocity
        // alone.
        bullets[0] = {};
        bullets[0].vx = 111;
        bullets[0].vy = 222;
        ASSERT_EQ(SpawnAt(100, 50, c.pattern, c.angle, c.speed), 0);
        EXPECT_EQ(bullets[0].movement, c.movement) << "pattern " << c.pattern;
        EXPECT_EQ(bullets[0].vx, c.vx) << "pattern " << c.pattern;
        EXPECT_EQ(bullets[0].vy, c.vy) << "pattern " << c.pattern;
        // The angle is stored as given, even for the aimed pattern, whose velocity ignores it.
        EXPECT_EQ(bullets[0].angle, c.angle) << "pattern " << c.pattern;
    }

    // Aimed at its own origin: it stands still.
    bullets[0] = {};
    aimTargetX = 100;
    aimTargetY = 50;
    // A zero distance to the target yields zero velocity.
    ASSERT_EQ(SpawnAt(100, 50, BulletPatternAimed, 0, 8), 0);
    EXPECT_EQ(bullets[0].vx, 0);
    EXPECT_EQ(bullets[0].vy, 0);
}

TEST_F(BulletsTest, TrailShotAimsAtThePlayersHitboxCentre) {
    playerX = 300;
    playerY = 400;
    FireTrailShot(100 * 256, 100 * 256, 5, BulletKindSmall, 0);
    const BulletRecord &b = bullets[0];
    // For the player at (300, 400) the hitbox centre is (301, 386). The shot aims there and is
    // marked as reacted so that it never fires a trail shot itself.
    EXPECT_EQ(aimTargetX, 301);
    EXPECT_EQ(aimTargetY, 386);
    EXPECT_EQ(b.movement, BulletMoveLinear);
    EXPECT_EQ(b.trailReacted, 1);
    EXPECT_EQ(b.kind, BulletKindSmall);
    EXPECT_EQ(b.speed, 5);
    int32_t vx = 0, vy = 0;
    AimAtPoint(100 * 256, 100 * 256, 301, 386, 5, vx, vy);
    EXPECT_EQ(b.vx, vx);
    EXPECT_EQ(b.vy, vy);

    for (BulletRecord &r : bullets) r.movement = BulletMoveLinear;
    // With no free record the shot is dropped.
    FireTrailShot(0, 0, 5, BulletKindSmall, 0);  // a full pool: nothing, no crash
}

//------------------------------------------------------------------------------------------
// Movements
//------------------------------------------------------------------------------------------
TEST_F(BulletsTest, AccelerateStartsItsTimerThenGainsAPixelEvery250Ms) {
    ASSERT_EQ(SpawnAt(100, 100, BulletPatternAccelerate, 0, 1), 0);
    const BulletRecord &b = bullets[0];
    // Movement happens once per update call, not per elapsed time. Speed 1 gains one pixel a frame
    // each time 250 ms pass, so t = 250 moves 2 and t = 500 moves 3.
    const std::pair<uint32_t, int32_t> frames[] = {{0, 101},   {34, 102},  {249, 103},
                                                   {250, 105}, {284, 107}, {500, 110}};
    for (const auto &[t, x] : frames) {
        At(t);
        UpdateBullets();
        EXPECT_EQ(PixelX(b), x) << "t " << t;
    }
    EXPECT_EQ(b.speed, 3);
}

TEST_F(BulletsTest, FastStartRunsFourTimesAsFastFor500Ms) {
    ASSERT_EQ(SpawnAt(100, 100, BulletPatternFastStart, 0, 3), 0);
    const BulletRecord &b = bullets[0];
    // The first frame only starts the timer. Until 499 ms each frame moves 4 * 3 = 12 pixels, and
    // from 500 ms it moves the plain 3.
    const std::pair<uint32_t, int32_t> frames[] = {
        {0, 100}, {34, 112}, {499, 124}, {500, 127}, {534, 130}};
    for (const auto &[t, x] : frames) {
        At(t);
        UpdateBullets();
        EXPECT_EQ(PixelX(b), x) << "t " << t;
    }
}

TEST_F(BulletsTest, DelayedScatterWaits1000MsThenAcceleratesFromTwo) {
    ASSERT_EQ(SpawnAt(100, 100, BulletPatternLinear, 0, 5), 0);
    BulletRecord &b = bullets[0];
    b.movement = BulletMoveDelayedScatter;
    b.timer = 0;
    At(0);
    // A cleared timer is stamped with the current clock on the first update, and the 1000 ms wait
    // counts from then.
    UpdateBullets();
    EXPECT_EQ(static_cast<uint32_t>(b.timer), TestClockStart);
    At(999);
    UpdateBullets();
    EXPECT_EQ(b.movement, BulletMoveDelayedScatter);
    EXPECT_EQ(PixelX(b), 100);
    Script({{360, 90}});
    // On release the scripted draw sets the heading to 90 and the bullet does not move that frame.
    // The next frame raises the speed to 2, giving vy 512 and two pixels down.
    At(1000);
    UpdateBullets();
    EXPECT_EQ(b.movement, BulletMoveAccelerate);
    EXPECT_EQ(b.angle, 90);
    EXPECT_EQ(b.speed, 1);
    EXPECT_EQ(PixelX(b), 100) << "never moves while frozen";
    EXPECT_EQ(PixelY(b), 100);
    At(1034);
    UpdateBullets();
    EXPECT_EQ(b.speed, 2);
    EXPECT_EQ(b.vx, -2);
    EXPECT_EQ(b.vy, 512);
    EXPECT_EQ(PixelY(b), 102);
}

TEST_F(BulletsTest, PauseAimFliesPausesAimsAndEndsAtHalfSpeed) {
    PutPlayerHitCentre(500, 100);  // straight right of the bullet's corner
    ASSERT_EQ(SpawnAt(100, 100, BulletPatternPauseAim, 0, 6, BulletKindTall, 2), 0);
    BulletRecord &b = bullets[0];
    b.timer = ClockWord(TestClockStart);
    struct Frame {
        uint32_t t;
        int32_t x, phase, frame;
    };
    // Traced by phase: 0 flies 6 px a frame until 999 ms. Phase 1 pauses with frame 1 until 1500.
    // Phase 2 flies aimed at the player. From 2501, phase 3 pauses with frame 0. From 3002, phase
    // 4 flies at half speed, 3 px. The frames that change phase do not move the bullet.
    const Frame frames[] = {
        {34, 106, 0, 2},   {999, 112, 0, 2},  {1000, 112, 1, 1}, {1500, 112, 1, 1},
        {1501, 112, 2, 1}, {1534, 118, 2, 1}, {2500, 124, 2, 1}, {2501, 124, 3, 0},
        {3001, 124, 3, 0}, {3002, 124, 4, 0}, {3036, 127, 4, 0}, {9000, 130, 4, 0},
    };
    for (const Frame &f : frames) {
        At(f.t);
        UpdateBullets();
        EXPECT_EQ(PixelX(b), f.x) << "t " << f.t;
        EXPECT_EQ(b.phase, f.phase) << "t " << f.t;
        EXPECT_EQ(b.frame, f.frame) << "t " << f.t;
    }
    EXPECT_EQ(b.angle, 0);
    EXPECT_EQ(b.drawAngle, 90);
    EXPECT_EQ(b.vx, 768) << "half of 6 pixels a frame";
    EXPECT_EQ(b.speed, 6);
}

TEST_F(BulletsTest, OrbitSpiralsOutWithTwoCompanionsThenReleases) {
    for (int32_t pattern : {BulletPatternOrbitAim, BulletPatternOrbitScatter}) {
        ClearPlayState();
        PutPlayerHitCentre(600, 200);
        ASSERT_EQ(SpawnAt(200, 200, pattern, 0, 4, BulletKindLarge, 1), 0);
        // The draw angle is set so the test can show that the orbit start leaves it unchanged.
        bullets[0].drawAngle = 90;
        bullets[0].timer = ClockWord(TestClockStart);
        At(34);
        UpdateBullets();
        EXPECT_EQ(PixelX(bullets[0]), 204);
        At(1000);
        UpdateBullets();  // the orbit starts; the companions take a first step at once
        ASSERT_EQ(LiveBullets(), 3);
        // The orbit centre is where the bullet stood when the orbit began, after its one 4-pixel
        // step.
        const int32_t cx = 204 * 256, cy = 200 * 256;
        EXPECT_EQ(bullets[0].x, cx) << "no move on the starting frame";
        EXPECT_EQ(bullets[0].speed, 0);
        EXPECT_EQ(bullets[0].drawAngle, 90) << "not reset";
        // The two companions sit at 120 and 240 degrees plus the first 4-degree step. They are
        // made above record 0, so the same update loop moves them once already.
        for (int32_t k = 1; k <= 2; k++) {
            const BulletRecord &c = bullets[k];
            EXPECT_EQ(c.movement, pattern);
            EXPECT_EQ(c.centreX, cx);
            EXPECT_EQ(c.centreY, cy);
            EXPECT_EQ(c.phase, 1);
            EXPECT_EQ(c.frame, 1 + k);
            EXPECT_EQ(c.kind, BulletKindLarge);
            EXPECT_EQ(c.angle, 120 * k + 4);
            EXPECT_EQ(c.drawAngle, 120 * k + 94);
            EXPECT_EQ(c.speed, 1);
            EXPECT_EQ(c.x, cx + LookUpCosine(120 * k + 4));
            EXPECT_EQ(c.y, cy + LookUpSine(120 * k + 4));
        }
        At(1034);
        UpdateBullets();
        EXPECT_EQ(bullets[0].x, cx + LookUpCosine(4));
        EXPECT_EQ(bullets[0].y, cy + LookUpSine(4));
        EXPECT_EQ(bullets[0].drawAngle, 94);
        // Each frame adds one orbit step of 4 degrees and raises speed by one. After 90 steps the
        // angle reaches 360 and is reduced to 0, and a companion goes from 484 back to 124.
        for (int32_t f = 0; f < 89; f++) UpdateBullets();  // 90 steps of 4 degrees in all
        EXPECT_EQ(bullets[0].angle, 0) << "reduced at 360";
        EXPECT_EQ(bullets[1].angle, 124);
        EXPECT_EQ(bullets[0].speed, 90);

        // One scripted heading is queued for each of the three orbiting records, since all three
        // release on this frame.
        if (pattern == BulletPatternOrbitScatter) Script({{360, 45}, {360, 45}, {360, 45}});
        At(3999);
        UpdateBullets();
        EXPECT_EQ(bullets[0].movement, pattern);
        // The release comes 3000 ms after the orbit began at 1000. The aiming kind turns toward
        // the hitbox centre at speed 8, and the scattering kind takes the scripted heading at
        // speed 6.
        At(4000);
        UpdateBullets();
        const BulletRecord &b = bullets[0];
        EXPECT_EQ(b.movement, BulletMoveLinear);
        if (pattern == BulletPatternOrbitAim) {
            EXPECT_EQ(b.speed, 8);
            EXPECT_EQ(b.angle, ComputeHeading(600 * 256 - b.x, b.y - 200 * 256));
        } else {
            EXPECT_EQ(b.speed, 6);
            EXPECT_EQ(b.angle, 45);
        }
        EXPECT_EQ(b.drawAngle, b.angle + 90);
        int32_t vx = 0, vy = 0;
        SetVelocityFromAngle(b.angle, b.speed, vx, vy);
        EXPECT_EQ(b.vx, vx);
        EXPECT_EQ(b.vy, vy);
    }
}

TEST_F(BulletsTest, TurnMakesAQuarterTurnCounterClockwiseAfter1200Ms) {
    ASSERT_EQ(SpawnAt(100, 300, BulletPatternTurn, 0, 7), 0);
    ASSERT_EQ(SpawnAt(100, 300, BulletPatternTurn, 100, 1), 1);
    BulletRecord &b = bullets[0];
    // The first frame stamps the timer and still moves 7 pixels.
    UpdateBullets();  // the timer starts, and it moves in the same frame
    EXPECT_EQ(PixelX(b), 107);
    At(1199);
    UpdateBullets();
    EXPECT_EQ(PixelX(b), 114);
    // At 1200 ms the bullet turns 90 degrees counter-clockwise, so 0 becomes 270 and 100 becomes
    // 10. The draw angle becomes the new heading plus 90, reduced, and the bullet does not move on
    // the turning frame.
    At(1200);
    UpdateBullets();
    EXPECT_EQ(b.phase, 2);
    EXPECT_EQ(b.angle, 270);
    EXPECT_EQ(b.drawAngle, 0);
    EXPECT_EQ(b.vx, 0);
    EXPECT_EQ(b.vy, -1792);
    EXPECT_EQ(PixelX(b), 114);
    EXPECT_EQ(bullets[1].angle, 10);
    EXPECT_EQ(bullets[1].drawAngle, 100);
    At(1234);
    UpdateBullets();
    EXPECT_EQ(PixelY(b), 293);
}

TEST_F(BulletsTest, SatellitesAreNotMovedByTheUpdate) {
    ASSERT_EQ(SpawnBullet(100 * 256, 100 * 256, BulletPatternSatellite, 0, 0, HarmClassSatellite,
                          BulletKindSatellite, 0),
              0);
    bullets[0].vx = 512;
    UpdateBullets();
    EXPECT_EQ(PixelX(bullets[0]), 100);
}

//------------------------------------------------------------------------------------------
// Spin, edge, hit, trail reaction, redraw
//------------------------------------------------------------------------------------------
TEST_F(BulletsTest, SpinWrapsOnlyOnExactly360) {
    ASSERT_EQ(SpawnAt(100, 100, BulletPatternLinear, 0, 0, BulletKindSpinner), 0);
    ASSERT_EQ(SpawnAt(100, 100, BulletPatternLinear, 0, 0, BulletKindSpinner), 1);
    // Each update adds 8 to the draw angle. 344 reaches exactly 360 and wraps to 0, while 349
    // jumps from 357 to 365 and is never reduced.
    bullets[0].drawAngle = 344;
    bullets[1].drawAngle = 349;
    UpdateBullets();
    UpdateBullets();
    EXPECT_EQ(bullets[0].drawAngle, 0);
    EXPECT_EQ(bullets[1].drawAngle, 365) << "never meets 360: keeps counting";
}

TEST_F(BulletsTest, FieldEdgeRemovesHarmfulBulletsOnly) {
    struct Case {
        int32_t x, y, vx, vy;
        uint8_t harm;
        bool freed;
    };
    // Each bullet first moves by its velocity and is then tested against the field, 800 by 600
    // pixels here. Satellites are never removed at the edge.
    const Case cases[] = {
        {793 * 256, 300 * 256, 256, 0, HarmClassHarmful, false},  // right edge on 800: inside
        {794 * 256, 300 * 256, 256, 0, HarmClassHarmful, true},
        {0, 300 * 256, -1, 0, HarmClassHarmful, true},  // x < 0 by 1/256
        {300 * 256, 593 * 256, 0, 256, HarmClassHarmful, false},
        {300 * 256, 594 * 256, 0, 256, HarmClassHarmful, true},
        {300 * 256, 0, 0, -256, HarmClassHarmful, true},
        {794 * 256, 300 * 256, 256, 0, HarmClassSatellite, false},
    };
    for (const Case &c : cases) {
        ClearPlayState();
        ASSERT_EQ(SpawnBullet(c.x, c.y, BulletPatternLinear, 0, 0, c.harm, BulletKindTiny, 0), 0);
        bullets[0].vx = c.vx;
        bullets[0].vy = c.vy;
        UpdateBullets();
        EXPECT_EQ(bullets[0].movement == BulletMoveFree, c.freed)
            << "from " << (c.x >> 8) << "," << (c.y >> 8) << " harm " << int(c.harm);
    }
}

TEST_F(BulletsTest, HitsTheVulnerablePlayerOnceAFrame) {
    struct Case {
        int32_t mode, hurry;
        uint8_t harm;
        int32_t livesAfter;
    };
    // In drawing mode the player is always hit. On the border a hit needs the hurry level to have
    // reached time-up. Satellites never hurt, and two overlapping bullets still cost only one
    // life.
    const Case cases[] = {
        {PlayerModeDrawing, HurryLevelNone, HarmClassHarmful, 1},  // two bullets, one life
        {PlayerModeOnBorder, HurryLevelWarned, HarmClassHarmful, 2},
        {PlayerModeOnBorder, HurryLevelTimeUp, HarmClassHarmful, 1},
        {PlayerModeDrawing, HurryLevelNone, HarmClassSatellite, 2},
    };
    for (const Case &c : cases) {
        ClearPlayState();
        playerX = 300;
        playerY = 300;  // hitbox 297..304 x 282..289
        playerMode = c.mode;
        hurryLevel = c.hurry;
        for (int32_t k = 0; k < 2; k++) {
            // The small box at (296, 281) overlaps the hitbox 297..304 x 282..289.
            ASSERT_GE(SpawnBullet(296 * 256, 281 * 256, BulletPatternLinear, 0, 0, c.harm,
                                  BulletKindSmall, 0),
                      0);
        }
        UpdateBullets();
        EXPECT_EQ(lives, c.livesAfter) << "mode " << c.mode << " hurry " << c.hurry;
    }
}

TEST_F(BulletsTest, TrailReactionFiresOneShotFromTheBoxCentre) {
    // The trail shot's speed is stage + 2.
    stage = 7;  // stage + 2: 9 pixels a frame
    // The medium box moves to pixel 99, covering cells 49 to 56 at 2 pixels a cell, so the trail
    // cell at (52, 51) lies under it.
    fieldGrid[52][51] = CellTrailLeft;
    ASSERT_EQ(SpawnAt(98, 100, BulletPatternLinear, 0, 1, BulletKindMedium), 0);  // cells 49..56
    UpdateBullets();
    ASSERT_EQ(LiveBullets(), 2);
    EXPECT_EQ(bullets[0].trailReacted, 1);
    const BulletRecord &shot = bullets[1];
    EXPECT_EQ(shot.kind, BulletKindSmall);
    EXPECT_EQ(shot.speed, 9);
    EXPECT_EQ(shot.trailReacted, 1);
    // Made above the bullet's record, it has already taken its first step.
    EXPECT_EQ(shot.x - shot.vx, 99 * 256 + 8 * 256);
    EXPECT_EQ(shot.y - shot.vy, 100 * 256 + 8 * 256);
    UpdateBullets();
    EXPECT_EQ(LiveBullets(), 2) << "once in its life, and never from the trail shot";

    // An item over the box hides the trail.
    ClearPlayState();
    fieldGrid[52][51] = CellTrailLeft;
    // The item at (110, 100) lies over the box, which hides the trail under it.
    items[0] = {ItemTypePoints100, 0, 110, 100, 0};
    ASSERT_EQ(SpawnAt(98, 100, BulletPatternLinear, 0, 1, BulletKindMedium), 0);
    UpdateBullets();
    EXPECT_EQ(LiveBullets(), 1);
}

TEST_F(BulletsTest, ABulletLeavingOverATrailStillFiresAndMarksItsOldPlace) {
    fieldGrid[392][105] = CellTrailUp;
    // The 30-pixel box moves from 770 to 771, so its right edge reaches 800 and it leaves the
    // field. The trail check still runs for that frame.
    ASSERT_EQ(SpawnAt(770, 200, BulletPatternLinear, 0, 1, BulletKindLarge), 0);  // 770..799
    UpdateBullets();                                                              // 771..800: out
    // The freed record is the lowest free one: the trail shot takes it.
    EXPECT_EQ(LiveBullets(), 1);
    EXPECT_EQ(bullets[0].kind, BulletKindSmall);
    EXPECT_EQ(bullets[0].trailReacted, 1);
    EXPECT_EQ(bullets[0].x, 771 * 256 + 15 * 256);
    // The large box's old place is marked, not the trail shot's small one.
    EXPECT_EQ(redrawGrid[385][100], 2);
    EXPECT_EQ(redrawGrid[399][115], 2);
    EXPECT_EQ(redrawGrid[384][100], 0);
}

TEST_F(BulletsTest, RedrawMarksTheOldPlaceOnlyWhenSomethingChanged) {
    ASSERT_EQ(SpawnAt(100, 100, BulletPatternLinear, 0, 1, BulletKindSlim), 0);
    ASSERT_EQ(SpawnAt(200, 200, BulletPatternLinear, 0, 1, BulletKindSlim), 1);
    ASSERT_EQ(SpawnBullet(300 * 256, 300 * 256, BulletPatternSatellite, 0, 0, HarmClassSatellite,
                          BulletKindSatellite, 0),
              2);
    // The draw angle 90 turns the redraw box into the square shown below. Both plain bullets move
    // one pixel, so both mark their old places.
    bullets[1].drawAngle = 90;
    UpdateBullets();
    // Plain box (100, 100, 9, 16): cells 50..54 x 50..58.
    EXPECT_EQ(redrawGrid[50][50], 2);
    EXPECT_EQ(redrawGrid[54][58], 2);
    EXPECT_EQ(redrawGrid[55][50], 0);
    // Turned: (200 - 16, 200 - 9, 25, 25): cells 92..104 x 95..108.
    EXPECT_EQ(redrawGrid[92][95], 2);
    EXPECT_EQ(redrawGrid[104][108], 2);
    EXPECT_EQ(redrawGrid[91][95], 0);
    // The satellite neither moved nor turned.
    EXPECT_EQ(redrawGrid[150][150], 0);
}

TEST_F(BulletsTest, TimersRunAcrossTheClocksTwoToThe31Mark) {
    // The second start also wraps past zero when 1200 is added, so the timer is tested across both
    // 2^31 and 2^32.
    for (uint32_t start : {0x7FFFFF00u, 0xFFFFFF00u}) {
        ClearPlayState();
        HeadlessSetClock(start);
        ASSERT_EQ(SpawnAt(100, 300, BulletPatternTurn, 0, 1), 0);
        UpdateBullets();
        HeadlessSetClock(start + 1199);
        UpdateBullets();
        EXPECT_EQ(bullets[0].phase, 1) << "clock " << start;
        HeadlessSetClock(start + 1200);
        UpdateBullets();
        EXPECT_EQ(bullets[0].phase, 2) << "clock " << start;
    }
}
