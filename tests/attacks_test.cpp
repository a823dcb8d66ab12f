// Attacks 2..7: their cycles, what they spawn and the words they share.
#include <gtest/gtest.h>

#include "game/motion.h"
#include "tests/support/enemy_fixture.h"

namespace {

using AttacksTest = PlayTest;

// A standing enemy with the attack, at whole-pixel corner (px, py).
EnemyRecord &Attacker(int32_t attack, int32_t px = 300, int32_t py = 300,
                      int32_t kind = EnemyKindBoss) {
    // Positions are passed in 1/256-pixel units, so pixel 300 becomes 76800. The spawn must land
    // in record 0, which needs the pool that the fixture leaves empty. The returned reference
    // points into the fixed enemy array, so it stays valid while later spawns fill other records.
    const int32_t i = SpawnEnemy(px * 256, py * 256, attack, EnemyMoveStatic, 0, 0, kind);
    EXPECT_EQ(i, 0);
    return enemies[0];
}

}  // namespace

//------------------------------------------------------------------------------------------
// 2: scatter burst
//------------------------------------------------------------------------------------------
TEST_F(AttacksTest, ScatterBurstShootsFor3000MsThenFreezesEveryBullet) {
    EnemyRecord &e = Attacker(EnemyAttackScatterBurst, 300, 300, EnemyKindSmall0);
    // Bullets of others: a satellite and a plain shot.
    ASSERT_EQ(SpawnBullet(100 * 256, 100 * 256, BulletPatternSatellite, 0, 0, HarmClassSatellite,
                          BulletKindSatellite, 0),
              0);
    // Records 0 and 1 belong to other attacks, so the burst's own shots start at record 2.
    ASSERT_EQ(SpawnBullet(100 * 256, 100 * 256, BulletPatternTurn, 0, 3, HarmClassHarmful,
                          BulletKindTall, 1),
              1);

    UpdateEnemies();  // phase 0: the cycle starts, no shot yet
    EXPECT_EQ(e.phase, 1);
    // One shot per 100 ms or more at 34 ms frames: every third frame, 29 in all.
    for (int32_t k = 1; k <= 89; k++) {
        // At 34 ms frames, every third frame is 102 ms after the last shot, which clears the 100
        // ms gap. Shots fall at k = 3, 6, ..., 87 (t = 102 to 2958), which makes 29. The 360 draw
        // becomes the shot's heading, so k = 3 gives angle 3.
        const bool shot = k % 3 == 0 && 34 * k < 3000;
        if (shot) Script({{4, k % 5}, {360, k}});
        At(34 * k);
        UpdateEnemies();
    }
    // The loop ends at t = 3026, past the 3000 ms of shooting, so the cycle has moved on to its
    // freeze phase.
    EXPECT_EQ(e.phase, 2);
    EXPECT_EQ(LiveBullets(), 2 + 29);
    const BulletRecord &first = bullets[2];
    EXPECT_EQ(first.kind, BulletKindMedium);
    EXPECT_EQ(first.angle, 3);
    EXPECT_EQ(first.speed, 4);
    // The first shot starts 15 pixels right of the enemy's corner at pixel 300.
    EXPECT_EQ(first.x, 315 * 256);
    // The freeze touches every live record, including the two foreign bullets. Each one becomes a
    // delayed scatter with frame 5 and a cleared timer, so each waits its own delay from the next
    // update.
    for (const BulletRecord &b : bullets) {
        if (b.movement == BulletMoveFree) continue;
        EXPECT_EQ(b.movement, BulletMoveDelayedScatter);
        EXPECT_EQ(b.frame, 5);
        EXPECT_EQ(b.timer, 0);
    }
    EXPECT_EQ(bullets[0].harmClass, HarmClassSatellite) << "a satellite stays one";

    // The cycle restarts more than 8000 ms after it began.
    At(8000);
    UpdateEnemies();
    EXPECT_EQ(e.phase, 2);
    // The change is strict: 8000 ms keeps phase 2 and 8001 resets it, and the next frame starts a
    // new cycle stamped with that frame's time.
    At(8001);
    UpdateEnemies();
    EXPECT_EQ(e.phase, 0);
    At(8035);
    UpdateEnemies();
    EXPECT_EQ(e.phase, 1);
    EXPECT_EQ(static_cast<uint32_t>(e.timer), TestClockStart + 8035);
}

//------------------------------------------------------------------------------------------
// 3: chaser summons
//------------------------------------------------------------------------------------------
TEST_F(AttacksTest, SummonerKeepsFourChasersAlive) {
    EnemyRecord &e = Attacker(EnemyAttackSummonChasers, 300, 300);
    // Kind first, then the chaser's heading, for each one.
    Script({{2, 0}, {360, 0}, {2, 1}, {360, 90}, {2, 2}, {360, 180}, {2, 1}, {360, 270}});
    UpdateEnemies();
    // The count is the summoner plus four chasers in records 1 to 4.
    ASSERT_EQ(LiveEnemies(), 5);
    const int32_t kinds[] = {0, 1, 2, 1};
    for (int32_t k = 1; k <= 4; k++) {
        EXPECT_EQ(enemies[k].movement, EnemyMoveChase);
        EXPECT_EQ(enemies[k].attackId, EnemyAttackNone);
        EXPECT_EQ(enemies[k].speed, 4);
        EXPECT_EQ(enemies[k].kind, kinds[k - 1]);
    }
    EXPECT_EQ(e.attackId, EnemyAttackSummonChasers);

    for (int32_t f = 0; f < 3; f++) UpdateEnemies();  // four alive: nothing drawn, nothing made
    EXPECT_EQ(LiveEnemies(), 5);

    // Marking records 2 and 4 dead frees them, and the refill takes those same lowest free records
    // again.
    enemies[2].attackId = EnemyAttackDead;  // killed by a capture
    enemies[4].attackId = EnemyAttackDead;
    Script({{2, 2}, {360, 0}, {2, 2}, {360, 0}});
    UpdateEnemies();
    EXPECT_EQ(LiveEnemies(), 5);
    EXPECT_EQ(enemies[2].kind, 2);
    // The new chaser starts 50 pixels right of the summoner's corner. It sits above the summoner's
    // record, so the same update loop reaches it and moves it by one velocity step.
    EXPECT_EQ(enemies[2].x, 300 * 256 + 50 * 256 + (enemies[2].vx));  // made above: moved once

    // A full pool: each missing chaser still draws its kind; no heading is drawn.
    ClearPlayState();
    Attacker(EnemyAttackSummonChasers);
    // Every other record is taken, but only record 1 chases, so the summoner counts three chasers
    // missing and finds no free record for any of them.
    for (int32_t i = 1; i < EnemyPoolSize; i++) {
        enemies[i].attackId = EnemyAttackNone;
        enemies[i].movement = i == 1 ? EnemyMoveChase : EnemyMoveStatic;
    }
    // Only kind draws are queued, because with no free record no heading is drawn.
    Script({{2, 0}, {2, 1}, {2, 2}});  // three chasers missing
    UpdateEnemies();
    EXPECT_EQ(LiveEnemies(), EnemyPoolSize);
}

//------------------------------------------------------------------------------------------
// 4: satellites
//------------------------------------------------------------------------------------------
TEST_F(AttacksTest, SatellitesAreMadeOnTheFirstFrameAndSwingTheirOrbit) {
    EnemyRecord &e = Attacker(EnemyAttackSatellites);
    // The first frame makes the four satellites in records 0 to 3 and lists them in
    // satelliteIndices. It also starts the orbit at radius 1 and angle 8, centred 50 pixels right
    // of the corner at 300.
    UpdateEnemies();
    EXPECT_EQ(e.subState, 1);
    for (int32_t k = 0; k < 4; k++) {
        ASSERT_EQ(satelliteIndices[k], k);
        const BulletRecord &s = bullets[k];
        EXPECT_EQ(s.movement, BulletMoveSatellite);
        EXPECT_EQ(s.harmClass, HarmClassSatellite);
        EXPECT_EQ(s.kind, BulletKindSatellite);
        EXPECT_EQ(s.spin, 1);
    }
    EXPECT_EQ(orbitRadius, 1);
    EXPECT_EQ(orbitAngle, 8);
    EXPECT_EQ(orbitCentreX, 350 * 256);

    // The angle steps 8 degrees per frame, and the satellites take the angle from before the step,
    // so they sit at 8 + 90k.
    UpdateEnemies();  // placed on radius 1 at 8 + 90 k degrees, then the radius grows to 2
    for (int32_t k = 0; k < 4; k++) {
        EXPECT_EQ(bullets[k].x, 350 * 256 + LookUpCosine(90 * k + 8));
        EXPECT_EQ(bullets[k].y, 350 * 256 + LookUpSine(90 * k + 8));
    }
    EXPECT_EQ(orbitRadius, 2);
    EXPECT_EQ(orbitAngle, 16);
    EXPECT_EQ(LiveBullets(), 4) << "no shot at radius 1";

    // The swing: up to 151, then back down to 0; the angle turns back with it.
    orbitRadius = 150;
    orbitAngle = 356;
    UpdateEnemies();
    EXPECT_EQ(orbitRadius, 151);
    EXPECT_EQ(e.subState, 2);
    EXPECT_EQ(orbitAngle, 4);
    UpdateEnemies();
    EXPECT_EQ(orbitRadius, 150);
    EXPECT_EQ(orbitAngle, 356);
    // Reaching radius 0 turns the swing outward again (subState 1).
    orbitRadius = 1;
    UpdateEnemies();
    EXPECT_EQ(orbitRadius, 0);
    EXPECT_EQ(e.subState, 1);
}

TEST_F(AttacksTest, SatellitesShootOutwardStrictlyBetweenRadius10And140AtMostEvery75Ms) {
    EnemyRecord &e = Attacker(EnemyAttackSatellites);
    UpdateEnemies();
    struct Step {
        uint32_t t;
        int32_t radius;
        int32_t shots;
    };
    // The satellites start ready to shoot, whatever the clock.
    const Step steps[] = {
        {34, 10, 0},  {68, 11, 4},   {102, 50, 0},  {142, 50, 0},
        {143, 50, 4}, {300, 140, 0}, {400, 139, 4},
    };
    // Traced steps: radius 10 and radius 140 give nothing, because both bounds are strict. Radius
    // 11 at 68 ms fires at once. A volley at 102 or 142 ms would be less than 75 ms after 68, so
    // nothing fires. At 143 ms, exactly 75 ms later, a volley fires.
    for (const Step &s : steps) {
        const int32_t before = LiveBullets();
        orbitRadius = s.radius;
        // Forcing the orbiting state each step keeps the swing logic from changing subState, so
        // only the radius and the clock decide the shots.
        e.subState = 1;
        At(s.t);
        UpdateEnemies();
        EXPECT_EQ(LiveBullets() - before, s.shots) << "t " << s.t << " radius " << s.radius;
    }
    // The last four: spinners from the satellite's corner plus its size, heading outward.
    for (int32_t k = 0; k < 4; k++) {
        const BulletRecord &shot = bullets[LiveBullets() - 4 + k];
        const BulletRecord &s = bullets[k];
        EXPECT_EQ(shot.kind, BulletKindSpinner);
        EXPECT_EQ(shot.speed, 7);
        EXPECT_EQ(shot.frame, k);
        EXPECT_EQ(shot.x, s.x + 49);
        // Shots use the orbit angle from before this frame's 8-degree step, which matches where
        // the satellites were placed.
        EXPECT_EQ(shot.angle, 90 * k + orbitAngle - 8);
        // Each satellite's timer keeps the time of its last volley, which the 75 ms gap is
        // measured from.
        EXPECT_EQ(static_cast<uint32_t>(s.timer), TestClockStart + 400);
    }
}

TEST_F(AttacksTest, SatellitesGiveWayToTheBarrageAbove500PerMille) {
    EnemyRecord &e = Attacker(EnemyAttackSatellites);
    UpdateEnemies();
    // The switch needs a value strictly above 500.
    perMille = 500;
    UpdateEnemies();
    EXPECT_EQ(e.subState, 1) << "exactly 500 keeps orbiting";
    perMille = 501;
    // The switch frees all four satellite records and starts both barrage clocks at the current
    // time.
    At(100);
    UpdateEnemies();
    EXPECT_EQ(e.subState, 3);
    EXPECT_EQ(LiveBullets(), 0) << "satellites freed";
    EXPECT_EQ(static_cast<uint32_t>(barrageCycleStart), TestClockStart + 100);
    EXPECT_EQ(static_cast<uint32_t>(barrageShotTime), TestClockStart + 100);
}

TEST_F(AttacksTest, MissingSatellitesAreSkipped) {
    // Records 2 and up are taken, so only records 0 and 1 are free. Satellites 2 and 3 get no
    // record and are listed as -1.
    for (int32_t i = 2; i < BulletPoolSize; i++) bullets[i].movement = BulletMoveLinear;
    EnemyRecord &e = Attacker(EnemyAttackSatellites);
    UpdateEnemies();
    EXPECT_EQ(satelliteIndices[0], 0);
    EXPECT_EQ(satelliteIndices[1], 1);
    EXPECT_EQ(satelliteIndices[2], -1);
    EXPECT_EQ(satelliteIndices[3], -1);
    for (int32_t f = 0; f < 20; f++) UpdateEnemies();
    // Freeing skips the -1 entries, so the foreign bullet in record 2 survives the switch to the
    // barrage.
    perMille = 600;
    UpdateEnemies();
    EXPECT_EQ(e.subState, 3);
    EXPECT_EQ(bullets[0].movement, BulletMoveFree);
    EXPECT_EQ(bullets[2].movement, BulletMoveLinear) << "a -1 never frees record 2";
}

TEST_F(AttacksTest, BarrageShootsOnlyInItsThreeWindows) {
    EnemyRecord &e = Attacker(EnemyAttackSatellites);
    e.subState = 3;
    barrageCycleStart = ClockWord(TestClockStart);
    // Setting the last shot 1000 ms in the past lets the first aimed volley fire on the very first
    // frame.
    barrageShotTime = ClockWord(TestClockStart - 1000);
    playerX = 600;
    playerY = 500;
    int32_t aimed = 0, pairs = 0, singles = 0;
    // At 17 ms frames, aimed volleys land at t = 0, 204, ..., 1836. Pairs start at 3009 and repeat
    // every 51 ms up to 4998. Singles are also more than 50 ms apart, from 6001 to 8959 every 51
    // ms, which gives 59.
    for (uint32_t t = 0; t < 10000; t += 17) {
        const int32_t before = LiveBullets();
        At(t);
        UpdateEnemies();
        const int32_t made = LiveBullets() - before;
        if (made == 0) continue;
        if (t <= 2000) {
            EXPECT_EQ(made, 6) << "t " << t;
            aimed++;
        } else if (t >= 3000 && t <= 5000) {
            EXPECT_EQ(made, 2) << "t " << t;
            pairs++;
        } else if (t >= 6000 && t <= 9000) {
            EXPECT_EQ(made, 1) << "t " << t;
            singles++;
        } else {
            ADD_FAILURE() << made << " shots in a gap at t " << t;
        }
    }
    EXPECT_EQ(aimed, 10);  // more than 200 ms apart: every 204 ms at 17 ms frames
    EXPECT_EQ(pairs, 40);  // more than 50 ms apart: every 51 ms
    EXPECT_EQ(singles, 59);
    // The first volley: six aimed spinners at speeds 3..8.
    for (int32_t s = 0; s < 6; s++) {
        EXPECT_EQ(bullets[s].kind, BulletKindSpinner);
        EXPECT_EQ(bullets[s].speed, s + 3);
        EXPECT_EQ(bullets[s].spin, 1);
        EXPECT_EQ(bullets[s].frame, 1);
    }
    // Once 10000 ms have passed, the barrage cycle restarts from the current time.
    At(10000);
    UpdateEnemies();
    EXPECT_EQ(static_cast<uint32_t>(barrageCycleStart), TestClockStart + 10000);
}

TEST_F(AttacksTest, BarrageSweepStartsAtThePlayersHeadingAndTurns8PerPair) {
    EnemyRecord &e = Attacker(EnemyAttackSatellites);
    e.subState = 3;
    barrageCycleStart = ClockWord(TestClockStart);
    barrageShotTime = ClockWord(TestClockStart - 1000);
    playerX = 600;
    playerY = 500;
    UpdateEnemies();
    // The player at (600, 500) has the hitbox centre (601, 486). The y difference is taken enemy
    // minus target, so a heading points upward when the target is above.
    const int32_t h = ComputeHeading(601 * 256 - e.x, e.y - 486 * 256);
    EXPECT_EQ(barrageSweepAngle, h);
    At(3000);
    UpdateEnemies();
    // The first pair comes at t = 3000, in records 6 and 7 after the six aimed shots. It spreads
    // 15 degrees from the sweep angle, and then the sweep turns 8 degrees.
    EXPECT_EQ(bullets[6].angle, h);
    EXPECT_EQ(bullets[7].angle, h + 15);
    EXPECT_EQ(bullets[6].frame, 2);
    EXPECT_EQ(bullets[7].frame, 3);
    EXPECT_EQ(barrageSweepAngle, h + 8);
}

//------------------------------------------------------------------------------------------
// 5, 6: rings
//------------------------------------------------------------------------------------------
TEST_F(AttacksTest, AimingRingRepeatsAfter9000MinusEightPerMille) {
    EnemyRecord &e = Attacker(EnemyAttackAimingRing);
    // One frame fires the whole ring of 36 pause-aim bullets, 10 degrees apart, each drawn a
    // quarter turn from its heading.
    UpdateEnemies();
    ASSERT_EQ(LiveBullets(), 36);
    for (int32_t k = 0; k < 36; k++) {
        const BulletRecord &b = bullets[k];
        EXPECT_EQ(b.movement, BulletMovePauseAim);
        EXPECT_EQ(b.angle, 10 * k);
        EXPECT_EQ(b.drawAngle, 10 * k + 90);
        EXPECT_EQ(b.speed, 6);
        EXPECT_EQ(b.kind, BulletKindTall);
        EXPECT_EQ(b.frame, 2);
        EXPECT_EQ(static_cast<uint32_t>(b.timer), TestClockStart);
    }
    EXPECT_EQ(static_cast<uint32_t>(ringTime), TestClockStart);
    // The repeat time is 9000 - 8 * 1005 = 960 ms. At exactly 960 ms the ring holds, and at 961 ms
    // it resets.
    perMille = 1005;  // 960 ms
    At(960);
    UpdateEnemies();
    EXPECT_EQ(e.subState, 1);
    At(961);
    UpdateEnemies();
    EXPECT_EQ(e.subState, 0);
    // The resetting frame only clears the state. The new ring fires on the frame after, which
    // brings the count to 72.
    EXPECT_EQ(LiveBullets(), 36);
    UpdateEnemies();
    EXPECT_EQ(LiveBullets(), 72);
}

TEST_F(AttacksTest, OrbitRingPicksItsPatternAndRepeatsAfter9000MinusPerMille) {
    for (int32_t draw : {0, 1}) {
        ClearPlayState();
        At(0);
        EnemyRecord &e = Attacker(EnemyAttackOrbitRing);
        // A single scripted draw picks the pattern: 0 gives the aiming orbit and 1 the scattering
        // orbit.
        Script({{1, draw}});
        UpdateEnemies();
        ASSERT_EQ(LiveBullets(), 36);
        for (int32_t k = 0; k < 36; k++) {
            const BulletRecord &b = bullets[k];
            EXPECT_EQ(b.movement, draw == 0 ? BulletMoveOrbitAim : BulletMoveOrbitScatter);
            EXPECT_EQ(b.angle, 10 * k);
            EXPECT_EQ(b.drawAngle, 10 * k + 90);
            EXPECT_EQ(b.kind, BulletKindLarge);
            EXPECT_EQ(b.speed, 4);
            EXPECT_EQ(b.frame, k % 2);
        }
        // The repeat time is 9000 - 800 = 8200 ms, and again the change is strict.
        perMille = 800;
        At(8200);
        UpdateEnemies();
        EXPECT_EQ(e.subState, 1);
        At(8201);
        UpdateEnemies();
        EXPECT_EQ(e.subState, 0);
    }
}

//------------------------------------------------------------------------------------------
// 7: cross spiral
//------------------------------------------------------------------------------------------
TEST_F(AttacksTest, CrossSpiralAddsCrossesAndFansAsTheFieldFills) {
    EnemyRecord &e = Attacker(EnemyAttackCrossSpiral, 300, 300, EnemyKindGreatBoss);
    // This set-up frame only records the start time.
    UpdateEnemies();  // set-up frame: nothing fired
    EXPECT_EQ(e.subState, 1);
    EXPECT_EQ(LiveBullets(), 0);
    At(100);
    UpdateEnemies();
    // The cross needs strictly more than 100 ms since the set-up frame.
    EXPECT_EQ(LiveBullets(), 0) << "only more than 100 ms later";
    At(101);
    UpdateEnemies();
    ASSERT_EQ(LiveBullets(), 4);
    for (int32_t k = 0; k < 4; k++) {
        const BulletRecord &b = bullets[k];
        EXPECT_EQ(b.movement, BulletMoveTurn);
        EXPECT_EQ(b.angle, 90 * k);
        EXPECT_EQ(b.drawAngle, 90 * k + 90);
        EXPECT_EQ(b.speed, 7);
        EXPECT_EQ(b.kind, BulletKindTall);
        EXPECT_EQ(b.frame, k % 2);
        EXPECT_EQ(static_cast<uint32_t>(b.timer), TestClockStart + 101);
    }
    // Each cross volley adds 2 to crossAngle.
    EXPECT_EQ(crossAngle, 2);

    // Below 151 per mille no fan, even after 2000 ms; the fan clock still restarts.
    perMille = 150;
    // The 2001 ms since the last cross allows a cross, which brings the count to 8. The fan clock
    // restarts even though no fan is fired.
    At(2102);
    UpdateEnemies();
    EXPECT_EQ(e.subState, 1);
    EXPECT_EQ(LiveBullets(), 8);
    EXPECT_EQ(static_cast<uint32_t>(fanTime), TestClockStart + 2102);

    // 151..500: the 12-way fan, turned by crossAngle.
    perMille = 151;
    playerX = 600;
    playerY = 500;
    At(4103);
    UpdateEnemies();
    EXPECT_EQ(e.subState, 2);
    // The cross at 4103 uses crossAngle 4 and then raises it to 6, and the fan fired after it is
    // turned by that 6. The cross takes records 8 to 11 and the fan takes 12 to 23.
    ASSERT_EQ(LiveBullets(), 8 + 4 + 12);
    const int32_t h = ComputeHeading(601 * 256 - e.x, e.y - 486 * 256);
    for (int32_t k = 0; k < 12; k++) {
        const BulletRecord &b = bullets[12 + k];
        EXPECT_EQ(b.angle, (h + 30 * k + 6) % 360) << "crossAngle 6 after three volleys";
        EXPECT_EQ(b.kind, BulletKindFanShot);
        EXPECT_EQ(b.drawAngle, b.angle + 270);
        EXPECT_EQ(b.speed, 4);
    }

    // From 501: both steps in one frame are possible, and the second cross joins.
    e.subState = 1;
    perMille = 501;
    At(4204);
    UpdateEnemies();
    EXPECT_EQ(e.subState, 3);
    ASSERT_EQ(LiveBullets(), 24 + 8);
    for (int32_t k = 0; k < 4; k++) {
        const BulletRecord &b = bullets[28 + k];
        EXPECT_EQ(b.angle, (6 + 90 * k + 45) % 360);
        EXPECT_EQ(b.speed, 6);
        EXPECT_EQ(b.frame, 2);
    }
}

TEST_F(AttacksTest, CrossAngleIsNeverReducedButShotsUseItModulo360) {
    EnemyRecord &e = Attacker(EnemyAttackCrossSpiral);
    UpdateEnemies();
    // The heading 358 + 90 = 448 is used as 88. crossAngle itself climbs past 360, and at 360 the
    // shot heading comes out as 0.
    crossAngle = 358;
    At(101);
    UpdateEnemies();
    EXPECT_EQ(bullets[0].angle, 358);
    EXPECT_EQ(bullets[1].angle, 88);
    EXPECT_EQ(crossAngle, 360);
    At(202);
    UpdateEnemies();
    EXPECT_EQ(bullets[4].angle, 0);
    EXPECT_EQ(crossAngle, 362);
    EXPECT_EQ(e.subState, 1);
}

TEST_F(AttacksTest, RingTimersRunAcrossTheClocksTwoToThe31Mark) {
    // 0x7FFFFF00 + 9001 crosses the 2^31 mark. With perMille at 0 the ring repeats after 9000 ms,
    // so the reset shows that the elapsed time is still seen as 9001.
    HeadlessSetClock(0x7FFFFF00u);
    EnemyRecord &e = Attacker(EnemyAttackAimingRing);
    UpdateEnemies();
    HeadlessSetClock(0x7FFFFF00u + 9001);
    UpdateEnemies();
    EXPECT_EQ(e.subState, 0);

    ClearPlayState();
    HeadlessSetClock(0x80000010u);
    EnemyRecord &s = Attacker(EnemyAttackSatellites);
    UpdateEnemies();
    orbitRadius = 20;
    UpdateEnemies();
    // The count is four satellites plus one volley of four, fired at once at radius 20.
    EXPECT_EQ(LiveBullets(), 8) << "satellites shoot at once with the clock past 2^31";
    EXPECT_EQ(s.subState, 1);
}
