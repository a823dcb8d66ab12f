// attacks.cpp - attacks 2..7: scatter burst, chaser summons, satellites, aiming ring,
// orbit ring and cross spiral.
#include "game/attacks.h"

#include <cstddef>

#include "game/bullets.h"
#include "game/clock.h"
#include "game/enemies.h"
#include "game/motion.h"
#include "platform/kit.h"

// Orbit state of the satellite attack. The centre follows the attacking enemy each frame, and -1
// is the cleared value that ClearBossAttackWords restores.
int32_t orbitRadius = -1;
int32_t orbitAngle = -1;
int32_t orbitCentreX = -1;
int32_t orbitCentreY = -1;
// Pool indices of the four satellites, or -1 where a spawn failed or after a clear.
std::array<int32_t, 4> satelliteIndices = {-1, -1, -1, -1};
// Barrage timers and sweep heading, first set when the satellite attack switches to its barrage.
int32_t barrageShotTime = -1;
int32_t barrageCycleStart = -1;
int32_t barrageSweepAngle = -1;

namespace {

constexpr int32_t SatelliteCount = 4;

// A satellite still to be placed: it exists and its record is still in use.
BulletRecord *LiveSatellite(int32_t k) {
    // An out-of-range index, including -1 from a failed spawn, gives null. So does a record whose
    // movement is BulletMoveFree, which the barrage start sets for each satellite.
    const int32_t index = satelliteIndices[static_cast<std::size_t>(k)];
    if (index < 0 || index >= BulletPoolSize) return nullptr;
    BulletRecord &b = bullets[static_cast<std::size_t>(index)];
    return b.movement != BulletMoveFree ? &b : nullptr;
}

// Stores the player's hit centre in aimTargetX and aimTargetY; FireBarrage calls it just before
// spawning its BulletPatternAimed shots.
void AimAtPlayer(void) {
    aimTargetX = PlayerHitCentreX();
    aimTargetY = PlayerHitCentreY();
}

//------------------------------------------------------------------------------------------
// 2: single random shots for 3000 ms, then every bullet freezes and scatters; 8000 ms cycle
//------------------------------------------------------------------------------------------
void AttackScatterBurst(EnemyRecord &e, uint32_t now) {
    // Phase 0 starts both timers. Phase 1 fires one random-heading shot per 100 ms until 3000 ms
    // after e.timer. Phase 2 waits out the rest of the 8000 ms counted from the same e.timer, and
    // the next call starts a new cycle.
    if (e.phase == 0) {
        e.timer = ClockWord(now);
        e.shotTime = ClockWord(now);
        e.phase = 1;
    } else if (e.phase == 1) {
        if (ClockSince(now, e.timer) < 3000) {
            // At most one shot per call, so a slow frame drops shots instead of catching up; that
            // is about 30 shots over the 3000 ms.
            if (ClockSince(now, e.shotTime) >= 100) {
                e.shotTime = ClockWord(now);
                const int32_t f = RandomUpTo(4);
                const int32_t a = RandomUpTo(360);
                SpawnBullet(EnemyCentreX(e), EnemyCentreY(e), BulletPatternLinear, a, 4,
                            HarmClassHarmful, BulletKindMedium, f);
            }
        } else {
            // Whoever fired it: satellites and other enemies' shots freeze too.
            for (BulletRecord &b : bullets) {
                if (b.movement == BulletMoveFree) continue;
                b.movement = BulletMoveDelayedScatter;
                b.frame = 5;
                b.timer = 0;
            }
            e.phase = 2;
        }
    } else if (ClockSince(now, e.timer) > 8000) {
        e.phase = 0;
    }
}

//------------------------------------------------------------------------------------------
// 3: keeps four chasers alive, spawned at the summoner's centre
//------------------------------------------------------------------------------------------
void AttackSummonChasers(const EnemyRecord &e, int32_t index) {
    // Counts living chasers other than this enemy, then spawns enough to bring the count to four.
    // For example, with two alive, two are spawned.
    int32_t n = 0;
    for (int32_t i = 0; i < EnemyPoolSize; i++) {
        const EnemyRecord &other = enemies[i];
        if (i != index && other.attackId != EnemyAttackDead && other.movement == EnemyMoveChase)
            n++;
    }
    // A failed spawn is tried again next frame, not now.
    for (; n < 4; n++) {
        const int32_t kind = RandomUpTo(2);
        // Width and height are halved and scaled by 256 before being added to x and y, so the
        // chaser appears at the summoner's centre. Each chaser's kind is drawn at random.
        SpawnEnemy(e.x + (e.width / 2) * 256, e.y + (e.height / 2) * 256, EnemyAttackNone,
                   EnemyMoveChase, 0, 4, kind);
    }
}

//------------------------------------------------------------------------------------------
// 4: four satellites on a swinging orbit, shooting outward; above 500 per mille a barrage
//------------------------------------------------------------------------------------------
void PlaceAndFireSatellites(uint32_t now) {
    // The four satellites sit 90 degrees apart and turn together by orbitAngle; each is placed
    // again every frame from the orbit centre.
    for (int32_t k = 0; k < SatelliteCount; k++) {
        BulletRecord *s = LiveSatellite(k);
        if (s == nullptr) continue;
        const int32_t heading = 90 * k + orbitAngle;
        s->x = orbitCentreX + LookUpCosine(heading) * orbitRadius;
        s->y = orbitCentreY + LookUpSine(heading) * orbitRadius;
        // Each satellite fires at most once per 75 ms, and only while the radius is between 11 and
        // 139, so none fire near the centre or near the turning point.
        if (ClockSince(now, s->timer) >= 75 && orbitRadius > 10 && orbitRadius < 140) {
            // The size is added unscaled: the shot starts within a pixel of the satellite's
            // position, where its picture is centred.
            SpawnBullet(s->x + s->width, s->y + s->height, BulletPatternLinear, heading, 7,
                        HarmClassHarmful, BulletKindSpinner, k);
            s->timer = ClockWord(now);
        }
    }
}

void StepOrbit(EnemyRecord &e) {
    // subState 1 widens the orbit by one per frame and turns it 8 degrees. Past 150 it switches to
    // 2, which narrows and turns back until the radius drops below 1. subState 3 matches neither
    // branch, so the orbit freezes once the barrage begins.
    if (e.subState == 1) {
        orbitRadius++;
        if (orbitRadius > 150) e.subState = 2;
        orbitAngle += 8;
        // Keeps the angle in 0..359: 356 + 8 = 364 becomes 4.
        if (orbitAngle >= 360) orbitAngle %= 360;
    } else if (e.subState == 2) {
        orbitRadius--;
        if (orbitRadius < 1) e.subState = 1;
        orbitAngle -= 8;
        if (orbitAngle < 0) orbitAngle += 360;
    }
}

void FireBarrage(const EnemyRecord &e, uint32_t now) {
    // The barrage repeats every 10000 ms from barrageCycleStart. It fires aimed volleys up to 2000
    // ms, a sweep from 3000 to 5000 ms and random shots from 6000 to 9000 ms, with a quiet gap
    // after each part.
    const int32_t cycle = ClockSince(now, barrageCycleStart);
    const int32_t sinceShot = ClockSince(now, barrageShotTime);
    const int32_t cx = EnemyCentreX(e);
    const int32_t cy = EnemyCentreY(e);
    if (cycle < 3000) {
        if (cycle <= 2000 && sinceShot > 200) {
            barrageShotTime = ClockWord(now);
            AimAtPlayer();
            // Six bullets with speeds 3 to 8 leave along one aimed heading, so they string out
            // along it as they travel.
            for (int32_t s = 3; s <= 8; s++) {
                const int32_t b = SpawnBullet(cx, cy, BulletPatternAimed, 0, s, HarmClassHarmful,
                                              BulletKindSpinner, 1);
                if (b >= 0) bullets[b].spin = 1;
            }
            // The later sweep starts from the heading to the player at the last aimed volley.
            barrageSweepAngle = HeadingToPlayer(e);
        }
    } else if (cycle < 6000) {
        if (cycle <= 5000 && sinceShot > 50) {
            barrageShotTime = ClockWord(now);
            // Two streams 15 degrees apart, both turned 8 degrees after each shot.
            for (int32_t j = 0; j < 2; j++) {
                const int32_t b =
                    SpawnBullet(cx, cy, BulletPatternLinear, barrageSweepAngle + 15 * j, 5,
                                HarmClassHarmful, BulletKindSpinner, j + 2);
                if (b >= 0) bullets[b].spin = 1;
            }
            barrageSweepAngle += 8;  // not reduced: the lookups take any heading
        }
    } else if (cycle < 10000) {
        if (cycle <= 9000 && sinceShot > 50) {
            barrageShotTime = ClockWord(now);
            const int32_t f = RandomUpTo(4);
            const int32_t a = RandomUpTo(360);
            const int32_t b = SpawnBullet(cx, cy, BulletPatternLinear, a, 5, HarmClassHarmful,
                                          BulletKindSpinner, f);
            if (b >= 0) bullets[b].spin = 1;
        }
    } else {
        barrageCycleStart = ClockWord(now);
    }
}

void AttackSatellites(EnemyRecord &e, uint32_t now) {
    // The orbit centre follows the enemy every frame, so the satellites move with it.
    orbitCentreX = EnemyCentreX(e);
    orbitCentreY = EnemyCentreY(e);
    if (e.subState == 0) {
        orbitRadius = 0;
        orbitAngle = 0;
        e.subState = 1;
        // Spawns four satellites at the centre with radius 0. A failed spawn leaves a negative
        // index, which LiveSatellite then skips.
        for (int32_t k = 0; k < SatelliteCount; k++) {
            const int32_t b = SpawnBullet(orbitCentreX, orbitCentreY, BulletPatternSatellite, 0, 0,
                                          HarmClassSatellite, BulletKindSatellite, 0);
            satelliteIndices[static_cast<std::size_t>(k)] = b;
            if (b < 0) continue;
            bullets[b].spin = 1;
            // Ready to shoot at once, whatever the clock's absolute value.
            bullets[b].timer = ClockWord(now - LongAgoMs);
        }
    } else if (e.subState == 1 || e.subState == 2) {
        PlaceAndFireSatellites(now);
        // Checked after placing, so the satellites still fire on this frame. Once perMille passes
        // 500 they are released and the barrage timers start from now.
        if (perMille > 500) {
            e.subState = 3;
            barrageShotTime = ClockWord(now);
            barrageCycleStart = ClockWord(now);
            for (int32_t k = 0; k < SatelliteCount; k++) {
                BulletRecord *s = LiveSatellite(k);
                if (s != nullptr) s->movement = BulletMoveFree;
            }
        }
    }
    // Runs on every frame, including the one where subState 0 became 1. So the first placement, on
    // the next frame, uses radius 1 and angle 8.
    StepOrbit(e);
    if (e.subState == 3) FireBarrage(e, now);
}

//------------------------------------------------------------------------------------------
// 5 and 6: a ring of 36, repeated sooner as the field fills
//------------------------------------------------------------------------------------------
void AttackAimingRing(EnemyRecord &e, uint32_t now) {
    // Fires a ring of 36 bullets 10 degrees apart, each drawn turned 90 degrees from its heading.
    // The next ring waits 9000 - 8 * perMille ms, for example 5000 ms at perMille 500.
    if (e.subState == 0) {
        for (int32_t a = 0; a < 360; a += 10) {
            const int32_t b = SpawnBullet(EnemyCentreX(e), EnemyCentreY(e), BulletPatternPauseAim,
                                          a, 6, HarmClassHarmful, BulletKindTall, 2);
            if (b < 0) continue;
            bullets[b].drawAngle = a + 90;
            bullets[b].timer = ClockWord(now);
        }
        e.subState = 1;
        ringTime = ClockWord(now);
    } else if (e.subState == 1 && ClockSince(now, ringTime) > 9000 - 8 * perMille) {
        e.subState = 0;  // the next ring comes on the following frame
    }
}

void AttackOrbitRing(EnemyRecord &e, uint32_t now) {
    if (e.subState == 0) {
        // One pattern is drawn for the whole ring, and frames alternate between 0 and 1 from one
        // bullet to the next.
        const int32_t pattern =
            RandomUpTo(1) == 0 ? BulletPatternOrbitAim : BulletPatternOrbitScatter;
        for (int32_t a = 0; a < 360; a += 10) {
            const int32_t b = SpawnBullet(EnemyCentreX(e), EnemyCentreY(e), pattern, a, 4,
                                          HarmClassHarmful, BulletKindLarge, (a / 10) % 2);
            if (b < 0) continue;
            bullets[b].drawAngle = a + 90;
            bullets[b].timer = ClockWord(now);
        }
        e.subState = 1;
        ringTime = ClockWord(now);
    } else if (e.subState == 1 && ClockSince(now, ringTime) > 9000 - perMille) {
        e.subState = 0;
    }
}

//------------------------------------------------------------------------------------------
// 7: a turning cross every 100 ms, a second cross above 500 per mille, a 12-way fan every
// 2000 ms above 150 per mille
//------------------------------------------------------------------------------------------
void FireCross(const EnemyRecord &e, uint32_t now, int32_t offset, int32_t speed, int32_t frame) {
    // Four arms 90 degrees apart, starting at crossAngle plus offset. A negative frame alternates
    // frames 0 and 1 between arms, and the draw angle comes from the angle stored at spawn.
    for (int32_t o = 0; o < 360; o += 90) {
        const int32_t b = SpawnBullet(EnemyCentreX(e), EnemyCentreY(e), BulletPatternTurn,
                                      (crossAngle + o + offset) % 360, speed, HarmClassHarmful,
                                      BulletKindTall, frame < 0 ? (o / 90) % 2 : frame);
        if (b < 0) continue;
        bullets[b].drawAngle = bullets[b].angle + 90;
        bullets[b].timer = ClockWord(now);
    }
}

void AttackCrossSpiral(EnemyRecord &e, uint32_t now) {
    // The first call only sets the timers and the angle, so the first cross comes more than 100 ms
    // later.
    if (e.subState == 0) {
        crossShotTime = ClockWord(now);
        crossAngle = 0;
        fanTime = ClockWord(now);
        e.subState = 1;
        return;
    }
    // Thresholds only ever rise: perMille does not fall during a stage.
    if (e.subState == 1 && perMille > 150) e.subState = 2;
    if (e.subState == 2 && perMille > 500) e.subState = 3;

    // The cross turns 2 degrees per volley, at most one volley per 100 ms. From subState 3 a
    // second cross follows, turned 45 degrees and at speed 6, placing its arms between the first
    // cross's arms.
    if (ClockSince(now, crossShotTime) > 100) {
        FireCross(e, now, 0, 7, -1);
        if (e.subState >= 3) FireCross(e, now, 45, 6, 2);
        crossShotTime = ClockWord(now);
        crossAngle += 2;  // not reduced: always used modulo 360
    }
    // fanTime is reset every 2000 ms whether a fan fires or not, so after the 150 per mille
    // threshold the first fan waits for the next tick.
    if (ClockSince(now, fanTime) > 2000) {
        if (e.subState >= 2) {
            const int32_t h = HeadingToPlayer(e);
            // Twelve bullets 30 degrees apart cover the whole circle, starting from the player
            // heading plus crossAngle.
            for (int32_t k = 0; k < 12; k++) {
                const int32_t b = SpawnBullet(EnemyCentreX(e), EnemyCentreY(e), BulletPatternLinear,
                                              (h + 30 * k + crossAngle) % 360, 4, HarmClassHarmful,
                                              BulletKindFanShot, 0);
                if (b >= 0) bullets[b].drawAngle = bullets[b].angle + 270;
            }
        }
        fanTime = ClockWord(now);
    }
}

}  // namespace

// Dispatches on the attack id; index is used only by the chaser summons, to leave the summoner out
// of its count.
void RunEnemyAttack(EnemyRecord &enemy, int32_t index, uint32_t now) {
    switch (enemy.attackId) {
        case EnemyAttackScatterBurst:
            AttackScatterBurst(enemy, now);
            break;
        case EnemyAttackSummonChasers:
            AttackSummonChasers(enemy, index);
            break;
        case EnemyAttackSatellites:
            AttackSatellites(enemy, now);
            break;
        case EnemyAttackAimingRing:
            AttackAimingRing(enemy, now);
            break;
        case EnemyAttackOrbitRing:
            AttackOrbitRing(enemy, now);
            break;
        case EnemyAttackCrossSpiral:
            AttackCrossSpiral(enemy, now);
            break;
        default:
            break;  // dead, none and unknown attacks do nothing
    }
}

// Puts every attack word back to -1, its starting value.
void ClearBossAttackWords(void) {
    orbitRadius = -1;
    orbitAngle = -1;
    orbitCentreX = -1;
    orbitCentreY = -1;
    satelliteIndices.fill(-1);
    barrageShotTime = -1;
    barrageCycleStart = -1;
    barrageSweepAngle = -1;
}
