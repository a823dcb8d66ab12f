// motion.cpp - table lookups, velocities, integer headings and the box overlap test.
#include "game/motion.h"

#include <algorithm>
#include <cstdlib>

namespace {

// deg mod 360 into 0..359 for every integer; agrees with (deg + 360) % 360 from -360 up.
int32_t WrapDegrees(int32_t deg) {
    int32_t r = deg % 360;
    return r < 0 ? r + 360 : r;
}

// The game's products fit in 32 bits; wider arithmetic keeps absurd inputs defined.
int32_t Narrow(int64_t value) { return static_cast<int32_t>(value); }

}  // namespace

//------------------------------------------------------------------------------------------
// Lookups and velocities
//------------------------------------------------------------------------------------------
int32_t LookUpSine(int32_t deg) { return sinTable[WrapDegrees(deg)]; }

int32_t LookUpCosine(int32_t deg) { return cosTable[WrapDegrees(deg)]; }

void SetVelocityFromAngle(int32_t angle, int32_t speed, int32_t &vx, int32_t &vy) {
    vx = Narrow(int64_t{LookUpCosine(angle)} * speed);
    vy = Narrow(int64_t{LookUpSine(angle)} * speed);
}

void AimAtPoint(int32_t x, int32_t y, int32_t tx, int32_t ty, int32_t speed, int32_t &vx,
                int32_t &vy) {
    int64_t ex = int64_t{tx} * 256 - x;
    int64_t ey = int64_t{ty} * 256 - y;
    // Whole pixels along the longer axis; under one pixel counts as one, so a mover on top
    // of its target jumps by the raw offset times the speed.
    int64_t d = std::max(std::llabs(ex), std::llabs(ey)) >> 8;
    if (d == 0) d = 1;
    vx = Narrow(ex * speed / d);
    vy = Narrow(ey * speed / d);
}

//------------------------------------------------------------------------------------------
// Headings
//------------------------------------------------------------------------------------------
int32_t ComputeHeading(int32_t dx, int32_t dy) {
    // A mover whose corner sits on the target has no direction; any fixed heading serves.
    if (dx == 0 && dy == 0) return 0;
    int32_t v = ComputeBinaryAngle(dy, dx);
    // 140625 / 100000 = 360 / 256: turn fractions (counterclockwise) to clockwise degrees.
    if (v > 0 || v < -TurnQuarter) return 360 - v * 140625 / 100000;
    return -v * 140625 / 100000;
}

int32_t ComputeBinaryAngle(int32_t y, int32_t x) {
    int64_t wy = y, wx = x;
    if (wy >= 0 && wx >= 0) return ApproximateQuadrantAngle(wy, wx);
    if (wy >= 0) return ApproximateQuadrantAngle(-wx, wy) + TurnQuarter;
    if (wx < 0) return ApproximateQuadrantAngle(-wy, -wx) + 2 * TurnQuarter;
    return ApproximateQuadrantAngle(wx, -wy) - TurnQuarter;
}

int32_t ApproximateQuadrantAngle(int64_t a, int64_t b) {
    if (b < a) return TurnQuarter - ApproximateOctantAngle(b, a);
    return ApproximateOctantAngle(a, b);
}

int32_t ApproximateOctantAngle(int64_t a, int64_t b) {
    // Piecewise-linear arctangent of a / b: 38t up to t = 1/2, 26t + 6 above. Large inputs
    // halve b instead of doubling a, which changes how their results round.
    if (a > 16383) {
        b >>= 1;
    } else {
        a *= 2;
    }
    if (b == 0) return 0;  // only (0, 0), which callers never pass
    if (b < a) return Narrow(13 * a / b + 6);
    return Narrow(19 * a / b);
}

double ConvertToRadians(int32_t deg) {
    // pi as the single-precision constant, the product in extended precision.
    return static_cast<double>(static_cast<long double>(deg) * 3.1415927f / 180.0L);
}

//------------------------------------------------------------------------------------------
// Boxes
//------------------------------------------------------------------------------------------
int32_t TestRectOverlap(int32_t x1, int32_t y1, int32_t w1, int32_t h1, int32_t x2, int32_t y2,
                        int32_t w2, int32_t h2) {
    return x2 < int64_t{x1} + w1 && x1 < int64_t{x2} + w2 && y2 < int64_t{y1} + h1 &&
                   y1 < int64_t{y2} + h2
               ? 1
               : 0;
}
