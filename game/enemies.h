/*******************************************************************************************
 *
 *  enemies.h - the enemy pool: records, spawning, movement, drawing and the per-frame update
 *
 *  Enemies live inside the unclaimed area: a move that would put a hitbox over a captured or
 *  border cell, over an item or outside the field is refused. They die only when a capture
 *  encloses them. The stage's boss is always enemies[0]; the capture floods from it.
 *
 *  Depends on: field (probes, redraw marks), motion (tables, aiming), bullets, attacks,
 *  player (HandlePlayerHit), the kit (clock, random, drawing).
 *
 *  Positions and velocities are 24.8 fixed point; sizes and offsets whole field pixels.
 *
 *******************************************************************************************/
#pragma once

#include <array>
#include <cstdint>

#include "game/state.h"

//------------------------------------------------------------------------------------------
// Enumerations
//------------------------------------------------------------------------------------------
enum EnemyAttack : int32_t {
    EnemyAttackDead = 0,           // free record or dead enemy (never updated)
    EnemyAttackNone = 1,           // no attack
    EnemyAttackScatterBurst = 2,   // single random shots, then every bullet freezes and scatters
    EnemyAttackSummonChasers = 3,  // keeps four chasers alive
    EnemyAttackSatellites = 4,     // four orbiting satellites; a barrage above 500 per mille
    EnemyAttackAimingRing = 5,     // a ring of pause-and-aim bullets
    EnemyAttackOrbitRing = 6,      // a ring of orbiting bullets
    EnemyAttackCrossSpiral = 7,    // a turning cross, a second cross and a 12-way fan
};

enum EnemyKind : int32_t {
    EnemyKindSmall0 = 0,
    EnemyKindSmall1 = 1,
    EnemyKindSmall2 = 2,
    EnemyKindRotating = 3,
    EnemyKindBoss = 255,
    EnemyKindGreatBoss = 256,
};

enum EnemyMove : int32_t {
    EnemyMoveStatic = 0,       // does not move
    EnemyMoveAnchored = 1,     // does not move
    EnemyMoveBounce = 2,       // straight line; bounces when blocked
    EnemyMoveBounceRing = 3,   // as 2, with a 7000 ms cycle ending in a 24-bullet ring
    EnemyMoveBounceBurst = 4,  // as 2, with a 5500 ms cycle of four rings; a volley at a drawer
    EnemyMoveWanderRing = 5,   // random turn when blocked; stops and fires a 12-bullet ring
    EnemyMoveChase = 6,        // chases a drawing player; otherwise as 2
    EnemyMoveHop = 7,          // gravity bouncer, spinning
};

//------------------------------------------------------------------------------------------
// The record and the pool
//------------------------------------------------------------------------------------------
struct EnemyRecord {
    int32_t attackId;      // EnemyAttack; 0 = free record
    int32_t trailReacted;  // 1 once this enemy has fired its trail shot
    int32_t x;             // 24.8 field x of the box's top-left corner
    int32_t y;             // 24.8 field y of the box's top-left corner
    int32_t width;         // box size in pixels (by kind)
    int32_t height;
    int32_t hitOffsetX;  // pixels from the box's corner to the hitbox
    int32_t hitOffsetY;
    int32_t hitWidth;  // hitbox size in pixels
    int32_t hitHeight;
    int32_t angle;       // heading of movement in degrees (0 = +x, clockwise on screen)
    int32_t speed;       // pixels per frame
    int32_t phase;       // phase of movements 3, 4, 5 and of attack 2
    int32_t stuckCount;  // consecutive blocked frames of a bouncer
    int32_t subState;    // attacks 4..7; the volley flag of movements 4 and 6
    int32_t vx;          // 24.8 pixels per frame
    int32_t vy;          // 24.8 pixels per frame, positive = down
    int32_t timer;       // clock value at the start of the current movement or attack cycle
    int32_t shotTime;    // clock value of attack 2's last single shot
    int32_t kind;        // EnemyKind
    int32_t movement;    // EnemyMove
    int32_t drawAngle;   // degrees of the rotated draw (kind 3)
    int32_t isBoss;      // 1: drawn with bossImage, never killed by a capture
};

extern std::array<EnemyRecord, EnemyPoolSize> enemies;

//------------------------------------------------------------------------------------------
// Sizes by kind: every kind below 3 (negative ones included) takes the small row; a kind
// not in the table leaves the record's sizes as they were.
//------------------------------------------------------------------------------------------
struct EnemyKindSize {
    int32_t kind;
    int32_t width, height;
    int32_t hitOffsetX, hitOffsetY;
    int32_t hitWidth, hitHeight;
};

// clang-format off
constexpr std::array<EnemyKindSize, 6> enemyKindSizes = {{
    //  kind                 w    h   hox hoy  hw  hh
    {EnemyKindSmall0,       30,  30,  10, 10,  10, 10},
    {EnemyKindSmall1,       30,  30,  10, 10,  10, 10},
    {EnemyKindSmall2,       30,  30,  10, 10,  10, 10},
    {EnemyKindRotating,     50,  50,   7,  7,  36, 36},
    {EnemyKindBoss,        100, 100,  10, 10,  80, 80},
    {EnemyKindGreatBoss,   120, 120,  20, 20,  80, 80},
}};
// clang-format on

// A cycle that counts as already elapsed starts this long before now: far beyond every
// cycle of the game, far below the 2^31 ms where signed clock differences turn over.
constexpr uint32_t LongAgoMs = 1u << 20;

//------------------------------------------------------------------------------------------
// Operations
//------------------------------------------------------------------------------------------
int32_t FindFreeEnemy(void);  // lowest free index, or -1
int32_t SpawnEnemy(int32_t x, int32_t y, int32_t attackId, int32_t movement, int32_t angle,
                   int32_t speed, int32_t kind);  // x, y 24.8: index, or -1 with nothing written
void PickRandomDirection(EnemyRecord &enemy);     // a random heading at the enemy's speed
void DrawEnemies(void);                           // every live enemy, in index order
void UpdateEnemies(void);                         // once per play frame: move, attack, hit test

// The box's centre in 24.8, where every shot but the trail shot starts.
inline int32_t EnemyCentreX(const EnemyRecord &e) { return e.x + e.width * 128; }
inline int32_t EnemyCentreY(const EnemyRecord &e) { return e.y + e.height * 128; }

// Degrees from the box's top-left corner (not its centre) to the player's hitbox centre.
int32_t HeadingToPlayer(const EnemyRecord &enemy);
