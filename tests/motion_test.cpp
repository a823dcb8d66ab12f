// motion_test.cpp - angle tables, lookups, velocities, headings and the box overlap test.
#include "game/motion.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

namespace {

// floor(256 x sin d) computed exactly: by Niven's theorem the only rational sines of whole
// degrees are 0, +-1/2 and +-1, where 256 x sin is an integer that rounding must hit.
int32_t ExactSine256(int32_t d) {
    // The sine is taken in long double, so the exact cases such as 30 degrees land within 1e-9 of
    // their integer instead of just below it.
    long double v = 256.0L * std::sin(static_cast<long double>(d) * 3.14159265358979323846264338L /
                                      180.0L);
    // Snap to the nearest integer only when v is that close to it, and otherwise floor. So 30
    // degrees gives 128, not 127, and 1 degree (v about 4.47) gives 4.
    long double nearest = std::round(v);
    if (std::fabs(v - nearest) < 1e-9L) return static_cast<int32_t>(nearest);
    return static_cast<int32_t>(std::floor(v));
}

TEST(SineTables, EveryEntryFollowsTheRuleExceptTheTwoDeliberateOnes) {
    for (int32_t d = 0; d < 360; d++) {
        int32_t expected = ExactSine256(d);
        // These two entries hold -1 and -129 where the exact values are 0 and -128.
        if (d == 180) expected = -1;
        if (d == 330) expected = -129;
        EXPECT_EQ(sinTable[d], expected) << "sinTable[" << d << "]";
        // The cosine table is the sine table read 90 degrees ahead. So the two odd entries show up
        // again as cos 90 = -1 and cos 240 = -129.
        EXPECT_EQ(cosTable[d], sinTable[(d + 90) % 360]) << "cosTable[" << d << "]";
    }
}

TEST(SineTables, TellingRows) {
    struct Row {
        int32_t deg, sine, cosine;
    };
    // Flooring pushes negative values one step further from zero than their positive mirrors. For
    // example, sin 135 is 181 while cos 135 is -182.
    const Row rows[] = {
        {0, 0, 256},      {1, 4, 255},      {30, 128, 221},   {45, 181, 181},  {60, 221, 128},
        {90, 256, -1},    {91, 255, -5},    {135, 181, -182}, {180, -1, -256}, {181, -5, -256},
        {225, -182, -182}, {240, -222, -129}, {270, -256, 0},  {330, -129, 221}, {359, -5, 255},
    };
    for (const Row &row : rows) {
        EXPECT_EQ(sinTable[row.deg], row.sine) << "sin " << row.deg;
        EXPECT_EQ(cosTable[row.deg], row.cosine) << "cos " << row.deg;
        EXPECT_EQ(LookUpSine(row.deg), row.sine) << "LookUpSine " << row.deg;
        EXPECT_EQ(LookUpCosine(row.deg), row.cosine) << "LookUpCosine " << row.deg;
    }
}

TEST(LookUps, WrapEveryIntegerIntoOneTurn) {
    struct Case {
        int32_t deg, index;
    };
    // The index is the non-negative remainder modulo 360, so -370 gives 350. INT_MIN gives 232,
    // because 2^31 = 5965232 x 360 + 128.
    const Case cases[] = {
        {-10, 350}, {360, 0},   {370, 10},  {720, 0},        {-360, 0},      {-1, 359},
        {-370, 350}, {-721, 359}, {1000, 280}, {INT_MAX, 127}, {INT_MIN, 232},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(LookUpSine(c.deg), sinTable[c.index]) << "LookUpSine(" << c.deg << ")";
        EXPECT_EQ(LookUpCosine(c.deg), cosTable[c.index]) << "LookUpCosine(" << c.deg << ")";
    }
}

TEST(Velocity, FromAngleAndSpeed) {
    struct Case {
        int32_t angle, speed, vx, vy;
    };
    // vx is the cosine entry times the speed and vy the sine entry times the speed. So the -1
    // entries at 180 and 90 degrees leave a drift of minus the speed on the other axis.
    const Case cases[] = {
        {45, 4, 724, 724},   // 181 x 4 on both axes
        {180, 3, -768, -3},  // the upward drift of a mover heading left
        {90, 2, -2, 512},    // the leftward drift of a mover heading down
        {270, 5, 0, -1280},
        {-90, 5, 0, -1280},
    };
    for (const Case &c : cases) {
        // Both outputs start at 99, so an output left unwritten fails the check.
        int32_t vx = 99, vy = 99;
        SetVelocityFromAngle(c.angle, c.speed, vx, vy);
        EXPECT_EQ(vx, c.vx) << "angle " << c.angle << " speed " << c.speed;
        EXPECT_EQ(vy, c.vy) << "angle " << c.angle << " speed " << c.speed;
    }
}

TEST(Velocity, AimAtPoint) {
    struct Case {
        const char *what;
        int32_t x, y, tx, ty, speed, vx, vy;
    };
    // Positions are in 1/256 pixel and targets in whole pixels. Each component is the fixed-point
    // offset times the speed, divided by the longer axis distance truncated to whole pixels. For
    // -128 to 3, the offset is 896 and the distance is 3, so 896 / 3 gives 298.
    const Case cases[] = {
        {"100 right, 50 down: the longer axis sets the pace", 200 * 256, 100 * 256, 300, 150, 4,
         1024, 512},
        {"up and left", 200 * 256, 100 * 256, 150, 0, 2, -256, -512},
        {"3.5 pixels count as 3", -128, 0, 3, 0, 1, 298, 0},
        {"distance of 1.5 pixels counts as 1", 256 + 128, 0, 3, 0, 1, 384, 0},
        {"under one pixel: the raw offset times the speed", 300 * 256 - 100, 150 * 256 + 50, 300,
         150, 4, 400, -200},
        {"on the target", 300 * 256, 150 * 256, 300, 150, 4, 0, 0},
    };
    for (const Case &c : cases) {
        int32_t vx = 99, vy = 99;
        AimAtPoint(c.x, c.y, c.tx, c.ty, c.speed, vx, vy);
        EXPECT_EQ(vx, c.vx) << c.what;
        EXPECT_EQ(vy, c.vy) << c.what;
    }
}

TEST(Headings, ExamplesAndTheZeroVector) {
    struct Case {
        int32_t dx, dy, heading;
    };
    // dy grows downward, so (0, 256) points at 270 and (0, -256) at 90. The approximation gives
    // 344 for (3, 1), where the true angle is about 341.6.
    const Case cases[] = {
        {256, 0, 0},      {0, 256, 270},    {-256, 0, 180},  {0, -256, 90},
        {256, 256, 315},  {-1, -1, 135},    {512, 256, 334}, {256, -512, 63},
        {-512, -256, 154}, {3, 1, 344},     {-256, 256, 225}, {0, 0, 0},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(ComputeHeading(c.dx, c.dy), c.heading)
            << "ComputeHeading(" << c.dx << ", " << c.dy << ")";
    }
    EXPECT_EQ(ComputeBinaryAngle(256, 512), 19);
    EXPECT_EQ(ComputeBinaryAngle(-512, 256), -45);
    EXPECT_EQ(ComputeBinaryAngle(-256, -512), 147);
}

TEST(Headings, OctantApproximation) {
    // These results are in units where an octant is 32 and a quadrant is 64. Both sides of the
    // 16384 threshold give 27 for a ratio of about 0.82.
    EXPECT_EQ(ApproximateOctantAngle(16383, 20000), 27);  // doubling a
    EXPECT_EQ(ApproximateOctantAngle(16384, 20000), 27);  // halving b agrees at the threshold
    EXPECT_EQ(ApproximateOctantAngle(1, 1), 32);
    EXPECT_EQ(ApproximateOctantAngle(0, 5), 0);
    EXPECT_EQ(ApproximateQuadrantAngle(5, 0), 64);
    EXPECT_EQ(ApproximateQuadrantAngle(0, 5), 0);
}

// Whatever the direction, the heading stays within the approximation's few degrees of the
// true one and inside 0..359, so a mover never turns the wrong way.
TEST(Headings, StayCloseToTheTrueDirectionAllRound) {
    // The sweep covers every tenth of a degree, on a circle of 800 pixels in 1/256 fixed point.
    for (int32_t tenth = 0; tenth < 3600; tenth++) {
        double radians = tenth / 10.0 * M_PI / 180.0;
        // Screen convention: clockwise, so the upward part is minus the screen sine.
        int32_t dx = static_cast<int32_t>(std::lround(std::cos(radians) * 800 * 256));
        int32_t dy = static_cast<int32_t>(std::lround(-std::sin(radians) * 800 * 256));
        int32_t heading = ComputeHeading(dx, dy);
        ASSERT_GE(heading, 0);
        ASSERT_LE(heading, 359);
        double error = std::fabs(heading - tenth / 10.0);
        // The error is taken around the circle, so heading 359 against a direction of 0.5 counts
        // as 1.5, not 358.5.
        error = std::min(error, 360.0 - error);
        EXPECT_LE(error, 3.5) << "direction " << tenth / 10.0 << " gave " << heading;
    }
}

// These inputs sit where negating or doubling a component would leave int32. The results must
// still be the exact axis and diagonal headings.
TEST(Headings, ExtremeInputsStayDefined) {
    EXPECT_EQ(ComputeHeading(INT_MIN, 0), 180);
    EXPECT_EQ(ComputeHeading(0, INT_MIN), 90);
    EXPECT_EQ(ComputeHeading(INT_MAX, 0), 0);
    int32_t heading = ComputeHeading(INT_MIN, INT_MIN);
    EXPECT_EQ(heading, 135);
}

TEST(Radians, SinglePrecisionPi) {
    // The single-precision pi differs from the double one by about 8.7e-8. EXPECT_DOUBLE_EQ's
    // few-ULP tolerance tells the two apart.
    EXPECT_DOUBLE_EQ(ConvertToRadians(180), static_cast<double>(3.1415927f));
    EXPECT_DOUBLE_EQ(ConvertToRadians(90), static_cast<double>(3.1415927f) / 2);
    EXPECT_DOUBLE_EQ(ConvertToRadians(0), 0.0);
    EXPECT_DOUBLE_EQ(ConvertToRadians(-45), -static_cast<double>(3.1415927f) / 4);
}

TEST(RectOverlap, StrictComparisons) {
    struct Case {
        const char *what;
        int32_t x1, y1, w1, h1, x2, y2, w2, h2, result;
    };
    // Touching edges do not count as overlap. In the last row both right edges lie past INT_MAX,
    // and the boxes must still be found overlapping.
    const Case cases[] = {
        {"shared vertical edge", 0, 0, 10, 10, 10, 0, 10, 10, 0},
        {"shared horizontal edge", 0, 0, 10, 10, 0, 10, 10, 10, 0},
        {"shared edge, other side", 10, 0, 10, 10, 0, 0, 10, 10, 0},
        {"one pixel of overlap", 0, 0, 10, 10, 9, 9, 10, 10, 1},
        {"inside", 0, 0, 30, 30, 10, 10, 2, 2, 1},
        {"apart", 0, 0, 10, 10, 20, 20, 5, 5, 0},
        {"a zero-width box inside still overlaps", 0, 0, 10, 10, 5, 5, 0, 3, 1},
        {"near the int32 limit", INT_MAX - 5, 0, 10, 10, INT_MAX - 1, 0, 10, 10, 1},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(TestRectOverlap(c.x1, c.y1, c.w1, c.h1, c.x2, c.y2, c.w2, c.h2), c.result)
            << c.what;
    }
}

}  // namespace
