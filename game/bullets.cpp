// bullets.cpp - the bullet pool: spawning by pattern, the trail shot and drawing.
#include "game/bullets.h"

#include <cstddef>

#include "game/motion.h"
#include "game/player.h"
#include "game/startup.h"
#include "platform/kit.h"

// Zero-initialised, so every record starts with movement 0, BulletMoveFree, and the whole pool
// begins free.
std::array<BulletRecord, BulletPoolSize> bullets = {};

namespace {

// What each spawn pattern creates. Patterns outside the table create nothing.
enum class Velocity { FromAngle, Aimed, None };

// One row per spawn pattern: the movement stored in the record and how its velocity is set.
// Pattern and movement values share numbers, so StartOrbit can pass a bullet's movement (13 or 14)
// back as the pattern for its companions.
struct PatternRow {
    int32_t pattern;
    uint8_t movement;
    Velocity velocity;
};

// clang-format off
constexpr std::array<PatternRow, 9> bulletPatterns = {{
    //  pattern                     movement created          velocity set
    {BulletPatternLinear,       BulletMoveLinear,         Velocity::FromAngle},
    {BulletPatternAccelerate,   BulletMoveAccelerate,     Velocity::FromAngle},
    {BulletPatternAimed,        BulletMoveLinear,         Velocity::Aimed},
    {BulletPatternSatellite,    BulletMoveSatellite,      Velocity::None},
    {BulletPatternFastStart,    BulletMoveFastStart,      Velocity::FromAngle},
    {BulletPatternPauseAim,     BulletMovePauseAim,       Velocity::FromAngle},
    {BulletPatternOrbitAim,     BulletMoveOrbitAim,       Velocity::FromAngle},
    {BulletPatternOrbitScatter, BulletMoveOrbitScatter,   Velocity::FromAngle},
    {BulletPatternTurn,         BulletMoveTurn,           Velocity::FromAngle},
}};
// clang-format on

const PatternRow *FindPattern(int32_t pattern) {
    // A linear search of the nine rows; the first matching row wins.
    for (const PatternRow &row : bulletPatterns) {
        if (row.pattern == pattern) return &row;
    }
    return nullptr;
}

// A tile handle by index, or -1 (draws nothing) for an index the strip does not have.
template <std::size_t N>
int TileOrNothing(const std::array<int32_t, N> &tiles, int32_t index) {
    // Guards against a frame outside the tile strip, including a negative one.
    if (index < 0 || index >= static_cast<int32_t>(N)) return -1;
    return tiles[static_cast<std::size_t>(index)];
}

}  // namespace

// The lowest free index wins, so records are reused from the front of the pool.
int32_t FindFreeBullet(void) {
    for (int32_t i = 0; i < BulletPoolSize; i++) {
        if (bullets[i].movement == BulletMoveFree) return i;
    }
    return -1;
}

int32_t SpawnBullet(int32_t x, int32_t y, int32_t pattern, int32_t angle, int32_t speed,
                    uint8_t harmClass, int32_t kind, int32_t frame) {
    const PatternRow *row = FindPattern(pattern);
    // An unknown pattern or kind is rejected before a record is claimed, so a failed spawn leaves
    // the pool untouched.
    if (row == nullptr || kind < 0 || kind >= BulletKindCount) return -1;
    const int32_t i = FindFreeBullet();
    if (i < 0) return -1;

    BulletRecord &b = bullets[i];
    b.x = x;
    b.y = y;
    b.speed = speed;
    b.angle = angle;
    b.harmClass = harmClass;
    b.kind = kind;
    b.frame = frame;
    // A timer of 0 means the phase has not started; the timed movements stamp the clock on their
    // first frame.
    b.timer = 0;
    b.phase = 0;
    b.centreX = 0;
    b.centreY = 0;
    b.trailReacted = 0;
    b.spin = 0;
    // Upright by default; UpdateBullets takes any non-zero drawAngle as a sign to redraw a larger
    // square around the old position.
    b.drawAngle = 0;

    const BulletKindSize &size = bulletKindSizes[kind];
    b.width = size.width;
    b.height = size.height;
    b.hitOffsetX = size.hitOffsetX;
    b.hitOffsetY = size.hitOffsetY;
    b.hitWidth = size.hitWidth;
    b.hitHeight = size.hitHeight;
    // Only the spinner kind spins from the spawn.
    if (kind == BulletKindSpinner) b.spin = 1;

    // The movement is written after the other fields, and it is what marks the record live.
    b.movement = row->movement;
    switch (row->velocity) {
        case Velocity::FromAngle:
            SetVelocityFromAngle(angle, speed, b.vx, b.vy);
            break;
        case Velocity::Aimed:
            // The target comes from the globals aimTargetX and aimTargetY, so the caller sets them
            // first, as FireTrailShot does.
            AimAtPoint(x, y, aimTargetX, aimTargetY, speed, b.vx, b.vy);
            break;
        case Velocity::None:
            break;  // satellites are placed by their attack
    }
    return i;
}

void FireTrailShot(int32_t originX, int32_t originY, int32_t speed, int32_t kind, int32_t frame) {
    // The target is the player's hitbox centre at the moment of firing; the shot does not follow
    // the player afterwards.
    aimTargetX = PlayerHitCentreX();
    aimTargetY = PlayerHitCentreY();
    const int32_t i =
        SpawnBullet(originX, originY, BulletPatternAimed, 0, speed, HarmClassHarmful, kind, frame);
    // A trail shot never fires one of its own.
    if (i >= 0) bullets[i].trailReacted = 1;
}

void DrawBullets(void) {
    for (const BulletRecord &b : bullets) {
        if (b.movement == BulletMoveFree || b.kind < 0 || b.kind >= BulletKindCount) continue;
        // The 24.8 field position is truncated to pixels and offset by the field origin to give
        // screen coordinates.
        const int px = (b.x >> 8) + FieldOriginX;
        const int py = (b.y >> 8) + FieldOriginY;
        const double turn = ConvertToRadians(b.drawAngle);
        switch (b.kind) {
            case BulletKindTiny:
            case BulletKindSmall:
            case BulletKindMedium:
            case BulletKindMediumB:
                // The frames of kinds 0..3 lie side by side in one strip, so frame * width picks
                // the column. For example, a Small bullet at frame 2 reads from x 20.
                DrawImagePart(px, py, b.frame * b.width, 0, b.width, b.height, bulletImages[b.kind],
                              1, 0);
                break;
            case BulletKindSpinner:
                // The picture turns about the box centre; a frame the strip lacks draws nothing.
                DrawImageRotated(px + b.width / 2, py + b.height / 2, 1.0, turn,
                                 TileOrNothing(bulletTiles4, b.frame), 1, 0);
                break;
            case BulletKindSlim:
                DrawImageRotated(px + b.width / 2, py + b.height / 2, 1.0, turn,
                                 TileOrNothing(bulletTiles5, b.frame), 1, 0);
                break;
            case BulletKindLarge:
                DrawImageRotated(px + b.width / 2, py + b.height / 2, 1.0, turn,
                                 TileOrNothing(bulletTiles6, b.frame), 1, 0);
                break;
            case BulletKindTall:
                DrawImageRotated(px + b.width / 2, py + b.height / 2, 1.0, turn,
                                 bulletTiles7[static_cast<std::size_t>(((b.frame % 3) + 3) % 3)], 1,
                                 0);
                break;
            default:  // kinds 8..10 turn about the box's top-left corner
                // These kinds draw their whole image, not a tile, with no frame lookup.
                DrawImageRotated(px, py, 1.0, turn, bulletImages[b.kind], 1, 0);
                break;
        }
    }
}

bool PlayerIsVulnerable(void) {
    // The player is hittable while drawing a line, or anywhere once the hurry level reaches time
    // up.
    return playerMode == PlayerModeDrawing || hurryLevel == HurryLevelTimeUp;
}

bool TouchesPlayer(int32_t left, int32_t top, int32_t width, int32_t height) {
    // Both rectangles are in field pixels; the caller passes the bullet's hitbox, not its drawing
    // box.
    return TestRectOverlap(left, top, width, height, PlayerHitLeft(), PlayerHitTop(),
                           playerHitWidth, playerHitHeight) != 0;
}
