// enemies.cpp - the enemy pool: spawning, the eight movements, drawing and the frame update.
#include "game/enemies.h"

#include <cstddef>

#include "game/attacks.h"
#include "game/bullets.h"
#include "game/clock.h"
#include "game/field.h"
#include "game/motion.h"
#include "game/player.h"
#include "game/startup.h"
#include "platform/kit.h"

std::array<EnemyRecord, EnemyPoolSize> enemies = {};

namespace {

//------------------------------------------------------------------------------------------
// Sizes, clock and geometry helpers
//------------------------------------------------------------------------------------------
const EnemyKindSize *FindEnemyKindSize(int32_t kind) {
    if (kind < EnemyKindSmall0) kind = EnemyKindSmall0;  // negative kinds are small too
    for (const EnemyKindSize &row : enemyKindSizes) {
        if (row.kind == kind) return &row;
    }
    return nullptr;
}

int32_t ProbeHitbox(const EnemyRecord &e, int32_t x, int32_t y, int32_t mode) {
    return ProbeBoxCells((x >> 8) + e.hitOffsetX, (y >> 8) + e.hitOffsetY, e.hitWidth, e.hitHeight,
                         mode);
}

// The move probe; 0 means the move was made.
int32_t FreeMove(EnemyRecord &e) {
    const int32_t probe = ProbeHitbox(e, e.x + e.vx, e.y + e.vy, ProbeModeBounce);
    if (probe == 0) {
        e.x += e.vx;
        e.y += e.vy;
        e.stuckCount = 0;
    }
    return probe;
}

bool XOnlyBlocked(const EnemyRecord &e) {
    return ProbeHitbox(e, e.x + e.vx, e.y, ProbeModeBounce) != 0;
}
bool YOnlyBlocked(const EnemyRecord &e) {
    return ProbeHitbox(e, e.x, e.y + e.vy, ProbeModeBounce) != 0;
}

// A bouncer blocked this many frames in a row takes a random direction.
void CountStuckFrame(EnemyRecord &e) {
    e.stuckCount++;
    if (e.stuckCount >= StuckFrameLimit) {
        e.stuckCount = 0;
        PickRandomDirection(e);
    }
}

// The blocked rule of the bouncing movements. probe is the failed move probe's result, read
// before any other probe overwrites hitTrailCellX/Y.
void BounceEnemy(EnemyRecord &e, int32_t probe, int32_t trailShotSpeed) {
    if (e.trailReacted == 0 && probe == ProbeResultTrail) {
        e.trailReacted = 1;  // stays set even when the pool is full: one trail shot a life
        FireTrailShot(hitTrailCellX * 512, hitTrailCellY * 512, trailShotSpeed, BulletKindTiny, 1);
    }
    CountStuckFrame(e);
    if (XOnlyBlocked(e)) {
        e.vx = -e.vx;
    } else if (YOnlyBlocked(e)) {
        e.vy = -e.vy;
    }
}

void MoveAsBounce(EnemyRecord &e) {
    const int32_t probe = FreeMove(e);
    if (probe != 0) BounceEnemy(e, probe, stage / 2 + 4);
}

//------------------------------------------------------------------------------------------
// Movements with timed cycles
//------------------------------------------------------------------------------------------
void FireBounceRing(const EnemyRecord &e) {
    for (int32_t a = 0; a < 360; a += 15) {
        const int32_t kind = a % 30 == 0 ? BulletKindSlim : BulletKindMediumB;
        const int32_t b = SpawnBullet(EnemyCentreX(e), EnemyCentreY(e), BulletPatternFastStart, a,
                                      3, HarmClassHarmful, kind, e.kind);
        if (b >= 0 && kind == BulletKindSlim) bullets[b].drawAngle = bullets[b].angle + 90;
    }
}

void MoveBounceRing(EnemyRecord &e, uint32_t now) {
    const int32_t t = ClockSince(now, e.timer);
    if (e.phase == 0) {
        if (t < 6000) {
            MoveAsBounce(e);
        } else if (t >= 6500) {
            FireBounceRing(e);
            e.phase = 1;
        }
    } else if (e.phase == 1) {
        if (t < 7000) {
            MoveAsBounce(e);
        } else {
            e.phase = 0;
            e.timer = ClockWord(now);
        }
    }
}

void MoveBounceBurst(EnemyRecord &e, uint32_t now) {
    const int32_t t = ClockSince(now, e.timer);
    const bool drawing = playerMode == PlayerModeDrawing;
    const int32_t k = e.phase;
    if (k == 0) {
        if (t >= 4000) {
            if (t >= 4500) e.phase = 1;
            return;
        }
        if (drawing && e.subState == 0 && t > 1000) {
            e.phase = 6;
            e.timer = ClockWord(now);
        } else if (!drawing) {
            e.subState = 0;
        }
        MoveAsBounce(e);
    } else if (k >= 1 && k <= 4) {
        if (t >= 4500 + 100 * k) {
            for (int32_t a = 0; a < 360; a += 15) {
                SpawnBullet(EnemyCentreX(e), EnemyCentreY(e), BulletPatternAccelerate, a + 3 * k, 1,
                            HarmClassHarmful, BulletKindTiny, k);
            }
            e.phase = k + 1;
        }
    } else if (k == 5) {
        if (t >= 5500) {
            e.phase = 0;
            e.timer = ClockWord(now);
        }
    } else if (k >= 6 && k <= 8) {
        if (t >= 200 * k - 1200) {
            aimTargetX = PlayerHitCentreX();
            aimTargetY = PlayerHitCentreY();
            for (int32_t s = 3; s <= 8; s++) {
                SpawnBullet(EnemyCentreX(e), EnemyCentreY(e), BulletPatternAimed, 0, s,
                            HarmClassHarmful, BulletKindMedium, 0);
            }
            e.phase = k + 1;
        }
    } else if (k == 9) {
        e.phase = 0;
        e.subState = 1;  // no further volley until the player stops drawing in phase 0
        e.timer = ClockWord(now);
        MoveAsBounce(e);
    }
}

// The 12-bullet ring of the wandering movement. The three numbers are drawn whether or not
// a ring is fired.
void FireWanderRing(const EnemyRecord &e) {
    const int32_t r = RandomUpTo(3);
    int32_t sel = RandomUpTo(2);
    const int32_t a0 = RandomUpTo(29);
    if (sel < 0 || sel > 2) return;  // the kit's draws stay within 0..n
    if (e.attackId == EnemyAttackSatellites) {
        if (e.subState > 2) return;  // the barrage has replaced the ring
        sel = 3;
    } else if (e.attackId >= EnemyAttackAimingRing) {
        return;
    }
    constexpr std::array<int32_t, 4> kindBySel = {BulletKindMedium, BulletKindMediumB,
                                                  BulletKindSlim, BulletKindSpinner};
    for (int32_t k = 0; k < 12; k++) {
        const int32_t b =
            SpawnBullet(EnemyCentreX(e), EnemyCentreY(e), BulletPatternLinear, a0 + 30 * k, 4,
                        HarmClassHarmful, kindBySel[sel], (r + k) % 4);
        if (b < 0) continue;
        if (sel == 2) bullets[b].drawAngle = bullets[b].angle + 90;
        if (sel == 3) {
            bullets[b].drawAngle = bullets[b].angle;
            bullets[b].spin = 1;
        }
    }
}

void MoveWanderRing(EnemyRecord &e, uint32_t now) {
    const int32_t t = ClockSince(now, e.timer);
    if (e.phase == 0) {
        if (FreeMove(e) != 0) {
            PickRandomDirection(e);
            e.timer = ClockWord(now);
        }
        if (t >= 1500) e.phase = 1;
    } else if (e.phase == 1) {
        if (t >= 1750) {
            FireWanderRing(e);
            PickRandomDirection(e);
            e.phase = 0;
            e.timer = ClockWord(now);
        }
    }
}

//------------------------------------------------------------------------------------------
// Chasing and hopping
//------------------------------------------------------------------------------------------
void MoveChase(EnemyRecord &e, uint32_t now) {
    if (playerMode != PlayerModeDrawing) {
        // Long ago: the first frame of the next drawing clears a pending spread.
        e.timer = ClockWord(now - LongAgoMs);
        const int32_t probe = FreeMove(e);
        if (probe != 0) BounceEnemy(e, probe, 4);
        return;
    }
    const int32_t t = ClockSince(now, e.timer);
    if (e.subState == 0) {
        const int32_t h = HeadingToPlayer(e);
        for (int32_t k = 0; k < 3; k++) {
            const int32_t b =
                SpawnBullet(EnemyCentreX(e), EnemyCentreY(e), BulletPatternLinear, h - 10 + 10 * k,
                            7, HarmClassHarmful, BulletKindChaserShot, 0);
            if (b >= 0) bullets[b].drawAngle = bullets[b].angle + 270;
        }
        e.timer = ClockWord(now);
        e.subState = 1;
    } else if (e.subState == 1 && t >= 3000) {
        e.subState = 0;  // the next spread comes on the next frame
    }

    // The corner is steered to a point above and left of the sprite; the step is not kept
    // in vx, vy, which hold the bouncing velocity for when the chase ends.
    const int32_t targetX = playerX + playerSpriteOffsetX - playerHitWidth / 2;
    const int32_t targetY = playerY + playerSpriteOffsetY - playerHitHeight / 2;
    int32_t sx = 0, sy = 0;
    AimAtPoint(e.x, e.y, targetX, targetY, e.speed, sx, sy);
    if (ProbeHitbox(e, e.x + sx, e.y, ProbeModeSolid) == 0) {
        e.x += sx;
        e.stuckCount = 0;
    }
    if (ProbeHitbox(e, e.x, e.y + sy, ProbeModeSolid) == 0) {
        e.y += sy;
        e.stuckCount = 0;
    }
}

void MoveHop(EnemyRecord &e) {
    e.vy += 64;  // a quarter pixel per frame per frame
    e.drawAngle += 8;
    if (e.drawAngle >= 360) e.drawAngle %= 360;
    if (FreeMove(e) == 0) return;
    CountStuckFrame(e);
    if (XOnlyBlocked(e)) {
        e.vx = -e.vx;
    } else if (YOnlyBlocked(e)) {
        if (e.vy > 0) {
            e.vy = -(RandomUpTo(15) + 3) * 256;  // landed: jump 3..18 pixels a frame
        } else {
            e.vy = -e.vy;
        }
    }
}

void MoveEnemy(EnemyRecord &e, uint32_t now) {
    switch (e.movement) {
        case EnemyMoveBounce:
            MoveAsBounce(e);
            break;
        case EnemyMoveBounceRing:
            MoveBounceRing(e, now);
            break;
        case EnemyMoveBounceBurst:
            MoveBounceBurst(e, now);
            break;
        case EnemyMoveWanderRing:
            MoveWanderRing(e, now);
            break;
        case EnemyMoveChase:
            MoveChase(e, now);
            break;
        case EnemyMoveHop:
            MoveHop(e);
            break;
        default:
            break;  // static, anchored and unknown movements stay put
    }
}

}  // namespace

//------------------------------------------------------------------------------------------
// Pool
//------------------------------------------------------------------------------------------
int32_t FindFreeEnemy(void) {
    for (int32_t i = 0; i < EnemyPoolSize; i++) {
        if (enemies[i].attackId == EnemyAttackDead) return i;
    }
    return -1;
}

int32_t SpawnEnemy(int32_t x, int32_t y, int32_t attackId, int32_t movement, int32_t angle,
                   int32_t speed, int32_t kind) {
    const int32_t i = FindFreeEnemy();
    if (i < 0) return -1;
    EnemyRecord &e = enemies[i];
    e.x = x;
    e.y = y;
    e.kind = kind;
    e.drawAngle = 0;
    if (const EnemyKindSize *size = FindEnemyKindSize(kind)) {
        e.width = size->width;
        e.height = size->height;
        e.hitOffsetX = size->hitOffsetX;
        e.hitOffsetY = size->hitOffsetY;
        e.hitWidth = size->hitWidth;
        e.hitHeight = size->hitHeight;
    }
    e.attackId = attackId;
    e.movement = movement;
    e.speed = speed;
    e.angle = angle;
    e.isBoss = 0;
    e.phase = 0;
    e.stuckCount = 0;
    e.subState = 0;
    e.trailReacted = 0;
    // The first cycle counts as already elapsed, whatever the clock's absolute value.
    e.timer = ClockWord(ClockMilliseconds(0) - LongAgoMs);

    if (movement == EnemyMoveStatic || movement == EnemyMoveAnchored) {
        e.speed = 0;
        e.vx = 0;
        e.vy = 0;
    } else if (movement >= EnemyMoveBounce && movement <= EnemyMoveChase) {
        e.angle = RandomUpTo(360);
        SetVelocityFromAngle(e.angle, e.speed, e.vx, e.vy);
    } else if (movement == EnemyMoveHop) {
        e.angle = RandomUpTo(180) + 180;  // upward or level
        e.speed = 2;
        SetVelocityFromAngle(e.angle, e.speed, e.vx, e.vy);
    }
    return i;
}

// Measured from the box's top-left corner, not its centre, as the shots have always aimed.
int32_t HeadingToPlayer(const EnemyRecord &enemy) {
    return ComputeHeading(PlayerHitCentreX() * 256 - enemy.x, enemy.y - PlayerHitCentreY() * 256);
}

void PickRandomDirection(EnemyRecord &enemy) {
    enemy.angle = RandomUpTo(360);
    SetVelocityFromAngle(enemy.angle, enemy.speed, enemy.vx, enemy.vy);
}

//------------------------------------------------------------------------------------------
// Drawing and the frame update
//------------------------------------------------------------------------------------------
void DrawEnemies(void) {
    for (const EnemyRecord &e : enemies) {
        if (e.attackId <= 0) continue;
        const int px = (e.x >> 8) + FieldOriginX;
        const int py = (e.y >> 8) + FieldOriginY;
        if (e.isBoss != 0) {
            DrawImage(px, py, bossImage, 1);
        } else if (e.kind == EnemyKindRotating) {
            DrawImageRotated(px + e.width / 2, py + e.height / 2, 1.0,
                             ConvertToRadians(e.drawAngle), enemyImages[3], 1, 0);
        } else {
            // Two 30 x 30 frames side by side, switching with animationToggle.
            const std::size_t sheet = static_cast<std::size_t>(((e.kind % 3) + 3) % 3);
            DrawImagePart(px, py, animationToggle * 30, 0, 30, 30, enemyImages[sheet], 1, 0);
        }
    }
}

void UpdateEnemies(void) {
    const uint32_t now = ClockMilliseconds(0);
    // Index order: a record spawned above i during the pass takes its turn in this pass.
    for (int32_t i = 0; i < EnemyPoolSize; i++) {
        EnemyRecord &e = enemies[i];
        if (e.attackId == EnemyAttackDead) continue;

        if (e.drawAngle != 0) {
            MarkRectForRedraw((e.x >> 8) - e.height, (e.y >> 8) - e.width, e.width + e.height,
                              e.height + e.width);
        } else {
            MarkRectForRedraw(e.x >> 8, e.y >> 8, e.width, e.height);
        }
        const int32_t oldX = e.x >> 8;
        const int32_t oldY = e.y >> 8;

        MoveEnemy(e, now);
        RunEnemyAttack(e, i, now);

        // Tested where it was drawn this frame, before its move.
        if (PlayerIsVulnerable() &&
            TouchesPlayer(oldX + e.hitOffsetX, oldY + e.hitOffsetY, e.hitWidth, e.hitHeight)) {
            playerMode = PlayerModeHit;
        }
    }
    if (playerMode == PlayerModeHit) HandlePlayerHit();
}
