/*******************************************************************************************
 *
 *  bullets.h - the bullet pool: records, kinds, spawn patterns, the trail shot, drawing,
 *              and the per-frame update (bullet_moves.cpp)
 *
 *  Every projectile is a record of one fixed pool: enemy rings and shots, boss patterns,
 *  trail shots and the satellites of the satellite attack. A record is free when its
 *  movement is BulletMoveFree; freeing changes nothing else.
 *
 *  Depends on: field (probes, redraw marks), motion (tables, aiming, headings), player
 *  (HandlePlayerHit), startup (bullet pictures), the kit (clock, random, drawing).
 *
 *******************************************************************************************/
#pragma once

#include <array>
#include <cstdint>

#include "game/state.h"

//------------------------------------------------------------------------------------------
// Enumerations
//------------------------------------------------------------------------------------------
enum HarmClass : uint8_t {
    HarmClassHarmful = 0,    // hits the player; removed when it leaves the field
    HarmClassSatellite = 2,  // never hits the player; never removed at the edge
};

enum BulletMove : uint8_t {
    BulletMoveFree = 0,             // free record
    BulletMoveLinear = 1,           // straight on
    BulletMoveAccelerate = 2,       // + 1 pixel a frame every 250 ms
    BulletMoveSatellite = 3,        // placed by the satellite attack
    BulletMoveFastStart = 7,        // four times the speed for 500 ms
    BulletMoveDelayedScatter = 10,  // frozen 1000 ms, then off at a random heading
    BulletMovePauseAim = 12,        // fly, pause, aim, fly, pause, aim at half speed
    BulletMoveOrbitAim = 13,        // fly, spiral out with two companions, fly at the player
    BulletMoveOrbitScatter = 14,    // the same, released at random headings
    BulletMoveTurn = 15,            // fly, then a quarter turn counter-clockwise
};

enum BulletPattern : int32_t {
    BulletPatternLinear = 0,
    BulletPatternAccelerate = 1,
    BulletPatternAimed = 2,  // aimed at (aimTargetX, aimTargetY)
    BulletPatternSatellite = 3,
    BulletPatternFastStart = 7,
    BulletPatternPauseAim = 12,
    BulletPatternOrbitAim = 13,
    BulletPatternOrbitScatter = 14,
    BulletPatternTurn = 15,
};

enum BulletKind : int32_t {
    BulletKindTiny = 0,
    BulletKindSmall = 1,
    BulletKindMedium = 2,
    BulletKindMediumB = 3,
    BulletKindSpinner = 4,
    BulletKindSlim = 5,
    BulletKindLarge = 6,
    BulletKindTall = 7,
    BulletKindFanShot = 8,
    BulletKindChaserShot = 9,
    BulletKindSatellite = 10,
};
constexpr int32_t BulletKindCount = 11;

//------------------------------------------------------------------------------------------
// The record and the pool
//------------------------------------------------------------------------------------------
struct BulletRecord {
    uint8_t movement;      // BulletMove; 0 = free record
    uint8_t harmClass;     // HarmClass
    uint8_t trailReacted;  // 1 once it has fired its trail shot (trail shots from the start)
    int32_t x;             // 24.8 field x of the box's top-left corner
    int32_t y;             // 24.8 field y of the box's top-left corner
    int32_t width;         // box size in pixels, by kind
    int32_t height;
    int32_t hitOffsetX;  // pixels from the box's corner to the hitbox
    int32_t hitOffsetY;
    int32_t hitWidth;  // hitbox size in pixels
    int32_t hitHeight;
    int32_t speed;    // pixels per frame; the orbit radius while orbiting
    int32_t angle;    // heading in degrees, 0 = +x, clockwise on screen
    int32_t timer;    // clock value at the start of the phase; 0 = not started
    int32_t phase;    // phase of the pause-aim, orbit and turn movements
    int32_t centreX;  // 24.8 orbit centre
    int32_t centreY;
    int32_t vx;  // 24.8 pixels per frame
    int32_t vy;
    int32_t frame;      // picture frame (kinds 0..3) or tile (kinds 4..7)
    int32_t kind;       // BulletKind
    int32_t spin;       // 1: drawAngle turns 8 degrees a frame
    int32_t drawAngle;  // degrees by which the picture is turned (kinds 4..10)
};

extern std::array<BulletRecord, BulletPoolSize> bullets;

//------------------------------------------------------------------------------------------
// Sizes by kind, copied into the record at the spawn
//------------------------------------------------------------------------------------------
struct BulletKindSize {
    int32_t width, height;
    int32_t hitOffsetX, hitOffsetY;
    int32_t hitWidth, hitHeight;
};

// clang-format off
constexpr std::array<BulletKindSize, BulletKindCount> bulletKindSizes = {{
    //  w   h  hox hoy  hw  hh           kind
    {   6,  6,  0,  0,   6,  6},    // BulletKindTiny
    {  10, 10,  0,  0,  10, 10},    // BulletKindSmall
    {  16, 16,  1,  1,  14, 14},    // BulletKindMedium
    {  16, 16,  1,  1,  14, 14},    // BulletKindMediumB
    {  16, 16,  2,  2,  12, 12},    // BulletKindSpinner
    {   9, 16,  2,  5,   5,  6},    // BulletKindSlim
    {  30, 30, 10, 10,  10, 10},    // BulletKindLarge
    {  16, 18,  2,  2,  12, 14},    // BulletKindTall
    {   9, 16,  2,  5,   5,  6},    // BulletKindFanShot
    {  13, 15,  1,  1,  11, 13},    // BulletKindChaserShot
    {  49, 49, 10, 10,  29, 29},    // BulletKindSatellite
}};
// clang-format on

//------------------------------------------------------------------------------------------
// Operations
//------------------------------------------------------------------------------------------
int32_t FindFreeBullet(void);  // lowest free index, or -1
int32_t SpawnBullet(int32_t x, int32_t y, int32_t pattern, int32_t angle, int32_t speed,
                    uint8_t harmClass, int32_t kind, int32_t frame);  // index, or -1
void FireTrailShot(int32_t originX, int32_t originY, int32_t speed, int32_t kind,
                   int32_t frame);  // one aimed shot at the player's hitbox centre
void DrawBullets(void);             // every live bullet, in index order
void UpdateBullets(void);           // once per play frame (bullet_moves.cpp)

//------------------------------------------------------------------------------------------
// The player as enemies and bullets see it
//------------------------------------------------------------------------------------------
inline int32_t PlayerHitLeft(void) { return playerX + playerSpriteOffsetX + playerHitOffsetX; }
inline int32_t PlayerHitTop(void) { return playerY + playerSpriteOffsetY + playerHitOffsetY; }
inline int32_t PlayerHitCentreX(void) { return PlayerHitLeft() + playerHitWidth / 2; }
inline int32_t PlayerHitCentreY(void) { return PlayerHitTop() + playerHitHeight / 2; }
bool PlayerIsVulnerable(void);  // drawing a line, or anywhere once time is up
bool TouchesPlayer(int32_t left, int32_t top, int32_t width, int32_t height);
