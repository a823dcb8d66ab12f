// bullet_moves.cpp - UpdateBullets: every movement type, spin, edge removal, the hit on the
// player and the one trail shot of each bullet.
//
// Motion is counted per frame; only the phase changes look at the clock. Bullets fly over
// every kind of cell and over items: only the field's outer edge removes them.
#include "game/bullets.h"
#include "game/clock.h"
#include "game/field.h"
#include "game/motion.h"
#include "game/player.h"
#include "platform/kit.h"

namespace {

void Move(BulletRecord &b) {
    b.x += b.vx;
    b.y += b.vy;
}

void SetVelocity(BulletRecord &b) { SetVelocityFromAngle(b.angle, b.speed, b.vx, b.vy); }

// From the box's top-left corner, not its centre.
int32_t HeadingToPlayer(const BulletRecord &b) {
    return ComputeHeading(PlayerHitCentreX() * 256 - b.x, b.y - PlayerHitCentreY() * 256);
}

void StepAccelerate(BulletRecord &b, uint32_t now) {
    if (b.timer == 0) {
        b.timer = ClockWord(now);
    } else if (ClockSince(now, b.timer) >= 250) {
        b.timer = ClockWord(now);
        b.speed++;
        SetVelocity(b);
    }
    Move(b);
}

void StepFastStart(BulletRecord &b, uint32_t now) {
    if (b.timer == 0) {
        b.timer = ClockWord(now);
    } else if (ClockSince(now, b.timer) < 500) {
        b.x += 4 * b.vx;
        b.y += 4 * b.vy;
    } else {
        Move(b);
    }
}

void StepDelayedScatter(BulletRecord &b, uint32_t now) {
    if (b.timer == 0) {
        b.timer = ClockWord(now);
    } else if (ClockSince(now, b.timer) >= 1000) {
        // The timer stays old, so the first accelerating frame at once takes speed 2.
        b.speed = 1;
        b.movement = BulletMoveAccelerate;
        b.angle = RandomUpTo(360);
        SetVelocity(b);
    }
}

void StepPauseAim(BulletRecord &b, uint32_t now) {
    const int32_t dt = ClockSince(now, b.timer);
    switch (b.phase) {
        case 0:
        case 2:
            if (dt < 1000) {
                Move(b);
            } else {
                b.phase++;
                b.timer = ClockWord(now);
                b.frame--;  // the picture changes at each pause
            }
            break;
        case 1:
        case 3:
            if (dt > 500) {
                b.angle = HeadingToPlayer(b);
                b.drawAngle = b.angle + 90;
                SetVelocity(b);
                if (b.phase == 3) {  // the last leg at half speed
                    b.vx >>= 1;
                    b.vy >>= 1;
                }
                b.phase++;
                b.timer = ClockWord(now);
            }
            break;
        case 4:
            Move(b);
            break;
        default:
            break;
    }
}

void StartOrbit(BulletRecord &b, uint32_t now) {
    b.phase = 1;
    b.timer = ClockWord(now);
    b.centreX = b.x;
    b.centreY = b.y;
    b.angle = 0;
    b.speed = 0;
    // Two companions 120 degrees apart share the centre; spawned above this record they
    // take their first turn in this same pass.
    for (int32_t k = 0; k < 2; k++) {
        const int32_t c = SpawnBullet(b.x, b.y, b.movement, 120 + 120 * k, 0, HarmClassHarmful,
                                      b.kind, b.frame + k + 1);
        if (c < 0) continue;
        BulletRecord &companion = bullets[c];
        companion.drawAngle = companion.angle + 90;
        companion.speed = 0;
        companion.phase = 1;
        companion.centreX = b.x;
        companion.centreY = b.y;
        companion.timer = ClockWord(now);
    }
}

void StepOrbit(BulletRecord &b, uint32_t now) {
    const int32_t dt = ClockSince(now, b.timer);
    if (b.phase == 0) {
        if (dt < 1000) {
            Move(b);
        } else {
            StartOrbit(b, now);
        }
    } else if (b.phase == 1) {
        if (dt < 3000) {
            // An outward spiral whose radius grows a pixel a frame.
            b.angle += 4;
            if (b.angle >= 360) b.angle %= 360;
            b.drawAngle += 4;
            if (b.drawAngle >= 360) b.drawAngle %= 360;
            b.speed++;
            b.x = b.centreX + LookUpCosine(b.angle) * b.speed;
            b.y = b.centreY + LookUpSine(b.angle) * b.speed;
        } else {
            b.speed = 6;
            if (b.movement == BulletMoveOrbitAim) {
                b.speed = 8;
                b.angle = HeadingToPlayer(b);
            } else {
                b.angle = RandomUpTo(360);
            }
            b.drawAngle = b.angle + 90;
            SetVelocity(b);
            b.movement = BulletMoveLinear;
        }
    }
}

void StepTurn(BulletRecord &b, uint32_t now) {
    if (b.phase == 0) {
        b.timer = ClockWord(now);
        b.phase = 1;
    }
    if (b.phase == 1) {
        if (ClockSince(now, b.timer) < 1200) {
            Move(b);
        } else {
            b.phase = 2;
            b.angle = (b.angle + 270) % 360;  // a quarter turn counter-clockwise on screen
            b.drawAngle = (b.angle + 90) % 360;
            SetVelocity(b);
        }
    } else if (b.phase == 2) {
        Move(b);
    }
}

void StepMovement(BulletRecord &b, uint32_t now) {
    switch (b.movement) {
        case BulletMoveLinear:
            Move(b);
            break;
        case BulletMoveAccelerate:
            StepAccelerate(b, now);
            break;
        case BulletMoveSatellite:
            break;  // the satellite attack places it
        case BulletMoveFastStart:
            StepFastStart(b, now);
            break;
        case BulletMoveDelayedScatter:
            StepDelayedScatter(b, now);
            break;
        case BulletMovePauseAim:
            StepPauseAim(b, now);
            break;
        case BulletMoveOrbitAim:
        case BulletMoveOrbitScatter:
            StepOrbit(b, now);
            break;
        case BulletMoveTurn:
            StepTurn(b, now);
            break;
        default:
            break;
    }
}

bool InsideField(const BulletRecord &b) {
    // A box whose right or bottom edge lies exactly on the field's edge is still inside.
    return b.x >= 0 && (b.x >> 8) + b.width <= FieldWidthPixels && b.y >= 0 &&
           (b.y >> 8) + b.height <= FieldHeightPixels;
}

}  // namespace

void UpdateBullets(void) {
    const uint32_t now = ClockMilliseconds(0);
    for (int32_t i = 0; i < BulletPoolSize; i++) {
        BulletRecord &b = bullets[i];
        if (b.movement == BulletMoveFree) continue;
        const int32_t oldX = b.x;
        const int32_t oldY = b.y;
        const int32_t oldDrawAngle = b.drawAngle;

        StepMovement(b, now);

        if (b.spin != 0) {
            b.drawAngle += 8;
            if (b.drawAngle == 360) b.drawAngle = 0;
        }

        if (b.harmClass != HarmClassSatellite && !InsideField(b)) {
            b.movement = BulletMoveFree;
        } else if (b.harmClass == HarmClassHarmful && PlayerIsVulnerable() &&
                   TouchesPlayer((b.x >> 8) + b.hitOffsetX, (b.y >> 8) + b.hitOffsetY, b.hitWidth,
                                 b.hitHeight)) {
            playerMode = PlayerModeHit;
        }

        // Kept before the trail shot: a bullet freed above may hand its own record to it.
        const int32_t x = b.x, y = b.y, drawAngle = b.drawAngle;
        const int32_t width = b.width, height = b.height;

        // Also for a bullet that has just left the field.
        if (b.trailReacted == 0 &&
            ProbeBoxCells(x >> 8, y >> 8, width, height, ProbeModeBounce) == ProbeResultTrail) {
            b.trailReacted = 1;
            FireTrailShot(x + width * 128, y + height * 128, stage + 2, BulletKindSmall, 0);
        }

        if (x != oldX || y != oldY || drawAngle != oldDrawAngle) {
            if (drawAngle != 0) {
                MarkRectForRedraw((oldX >> 8) - height, (oldY >> 8) - width, width + height,
                                  width + height);
            } else {
                MarkRectForRedraw(oldX >> 8, oldY >> 8, width, height);
            }
        }
    }
    if (playerMode == PlayerModeHit) HandlePlayerHit();
}
