/*******************************************************************************************
 *
 *  motion.h - angles and 24.8 fixed-point motion
 *
 *  Enemies and bullets keep positions and velocities in 24.8 fixed point (field pixel x 256)
 *  and headings in whole degrees: 0 points right and angles grow clockwise on the screen
 *  (90 down, 180 left, 270 up). Sines and cosines come from two constant tables of 256 x the
 *  value, headings from an integer arctangent approximation, so every mover moves exactly
 *  the same on every machine. Only ConvertToRadians uses floating point, for drawing.
 *
 *  Depends on: nothing but the standard library.
 *
 *******************************************************************************************/
#pragma once

#include <array>
#include <cstdint>

//------------------------------------------------------------------------------------------
// Sine and cosine tables: 256 x the value, indexed by whole degrees 0..359
//------------------------------------------------------------------------------------------

// floor(256 x sin d) for every d, with two deliberate exceptions that movers depend on:
// [180] is -1, not 0 (movers heading left drift up by speed / 256 pixels a frame), and
// [330] is -129, not -128.
inline constexpr std::array<int32_t, 360> sinTable = {
       0,    4,    8,   13,   17,   22,   26,   31,   35,   40,  // 0..9
      44,   48,   53,   57,   61,   66,   70,   74,   79,   83,  // 10..19
      87,   91,   95,  100,  104,  108,  112,  116,  120,  124,  // 20..29
     128,  131,  135,  139,  143,  146,  150,  154,  157,  161,  // 30..39
     164,  167,  171,  174,  177,  181,  184,  187,  190,  193,  // 40..49
     196,  198,  201,  204,  207,  209,  212,  214,  217,  219,  // 50..59
     221,  223,  226,  228,  230,  232,  233,  235,  237,  238,  // 60..69
     240,  242,  243,  244,  246,  247,  248,  249,  250,  251,  // 70..79
     252,  252,  253,  254,  254,  255,  255,  255,  255,  255,  // 80..89
     256,  255,  255,  255,  255,  255,  254,  254,  253,  252,  // 90..99
     252,  251,  250,  249,  248,  247,  246,  244,  243,  242,  // 100..109
     240,  238,  237,  235,  233,  232,  230,  228,  226,  223,  // 110..119
     221,  219,  217,  214,  212,  209,  207,  204,  201,  198,  // 120..129
     196,  193,  190,  187,  184,  181,  177,  174,  171,  167,  // 130..139
     164,  161,  157,  154,  150,  146,  143,  139,  135,  131,  // 140..149
     128,  124,  120,  116,  112,  108,  104,  100,   95,   91,  // 150..159
      87,   83,   79,   74,   70,   66,   61,   57,   53,   48,  // 160..169
      44,   40,   35,   31,   26,   22,   17,   13,    8,    4,  // 170..179
      -1,   -5,   -9,  -14,  -18,  -23,  -27,  -32,  -36,  -41,  // 180..189 ([180] by design)
     -45,  -49,  -54,  -58,  -62,  -67,  -71,  -75,  -80,  -84,  // 190..199
     -88,  -92,  -96, -101, -105, -109, -113, -117, -121, -125,  // 200..209
    -128, -132, -136, -140, -144, -147, -151, -155, -158, -162,  // 210..219
    -165, -168, -172, -175, -178, -182, -185, -188, -191, -194,  // 220..229
    -197, -199, -202, -205, -208, -210, -213, -215, -218, -220,  // 230..239
    -222, -224, -227, -229, -231, -233, -234, -236, -238, -239,  // 240..249
    -241, -243, -244, -245, -247, -248, -249, -250, -251, -252,  // 250..259
    -253, -253, -254, -255, -255, -256, -256, -256, -256, -256,  // 260..269
    -256, -256, -256, -256, -256, -256, -255, -255, -254, -253,  // 270..279
    -253, -252, -251, -250, -249, -248, -247, -245, -244, -243,  // 280..289
    -241, -239, -238, -236, -234, -233, -231, -229, -227, -224,  // 290..299
    -222, -220, -218, -215, -213, -210, -208, -205, -202, -199,  // 300..309
    -197, -194, -191, -188, -185, -182, -178, -175, -172, -168,  // 310..319
    -165, -162, -158, -155, -151, -147, -144, -140, -136, -132,  // 320..329
    -129, -125, -121, -117, -113, -109, -105, -101,  -96,  -92,  // 330..339 ([330] by design)
     -88,  -84,  -80,  -75,  -71,  -67,  -62,  -58,  -54,  -49,  // 340..349
     -45,  -41,  -36,  -32,  -27,  -23,  -18,  -14,   -9,   -5,  // 350..359
};

// cosTable[d] = sinTable[(d + 90) mod 360], so [90] is -1 (movers heading down drift left)
// and [240] is -129.
inline constexpr std::array<int32_t, 360> cosTable = [] {
    std::array<int32_t, 360> table{};
    for (int32_t d = 0; d < 360; d++) table[d] = sinTable[(d + 90) % 360];
    return table;
}();

//------------------------------------------------------------------------------------------
// Turn fractions: ComputeHeading's approximation measures angles in 256ths of a turn,
// counterclockwise from +x with y counted upward: 0 = +x, 64 = up, 128 = -x, -64 = down.
//------------------------------------------------------------------------------------------
constexpr int32_t TurnQuarter = 64;     // 90 degrees in 256ths of a turn
constexpr int32_t TurnEighth = 32;      // 45 degrees

//------------------------------------------------------------------------------------------
// Lookups and velocities
//------------------------------------------------------------------------------------------
int32_t LookUpSine(int32_t deg);        // sinTable at deg mod 360 (every integer maps into 0..359)
int32_t LookUpCosine(int32_t deg);      // cosTable at deg mod 360
void SetVelocityFromAngle(int32_t angle, int32_t speed, int32_t &vx,
                          int32_t &vy);  // 24.8 velocity of speed pixels a frame along angle
// Velocity from a 24.8 position toward field pixel (tx, ty): speed pixels a frame along the
// longer axis, the shorter in proportion.
void AimAtPoint(int32_t x, int32_t y, int32_t tx, int32_t ty, int32_t speed, int32_t &vx,
                int32_t &vy);

//------------------------------------------------------------------------------------------
// Headings. The two approximation steps take 64-bit parts so that negating any int32 stays
// defined; the game's offsets are far smaller.
//------------------------------------------------------------------------------------------
int32_t ComputeHeading(int32_t dx, int32_t dy);     // 0..359 of (dx right, dy up); (0, 0): 0
int32_t ComputeBinaryAngle(int32_t y, int32_t x);   // 256ths of a turn, -64..192, of (x, y up)
int32_t ApproximateQuadrantAngle(int64_t a, int64_t b);  // 0..64 for a (up) >= 0, b (right) >= 0
int32_t ApproximateOctantAngle(int64_t a, int64_t b);    // 0..32 for 0 <= a <= b, b > 0
double ConvertToRadians(int32_t deg);               // for DrawImageRotated only

//------------------------------------------------------------------------------------------
// Boxes
//------------------------------------------------------------------------------------------
int32_t TestRectOverlap(int32_t x1, int32_t y1, int32_t w1, int32_t h1, int32_t x2, int32_t y2,
                        int32_t w2, int32_t h2);    // 1 when they overlap; a shared edge is apart
