// kit_draw_reference_test.cpp - the kit's fast draws against plain per-pixel versions of the
// same rules, written here from kit.h: rotated draws on random angles, scales, sizes, clip
// positions, transparency, alpha and blends must leave the very same back buffer.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <numbers>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "platform/headless.h"
#include "platform/kit.h"
#include "tests/support/png_writer.h"
#include "tests/support/test_support.h"

namespace {

using Screen = std::vector<uint16_t>;

// src over dst by a / 255, per RGB565 channel, rounded: the blend every draw uses.
uint16_t MixByHand(uint32_t src, uint32_t dst, uint32_t a) {
    auto channel = [&](int shift, uint32_t mask) {
        uint32_t s = (src >> shift) & mask, d = (dst >> shift) & mask;
        return ((s * a + d * (255 - a) + 127) / 255) << shift;
    };
    return static_cast<uint16_t>(channel(11, 31) | channel(5, 63) | channel(0, 31));
}

// One pixel drawn by the kit's rules: picture alpha times the blend, or the transparent flag.
void PutByHand(uint16_t &dst, uint16_t colour, bool hasAlpha, uint8_t alpha, bool transparent,
               uint32_t opacity) {
    uint32_t a = opacity;
    if (hasAlpha) a = (alpha * opacity + 127) / 255;
    else if (transparent && colour == 0) return;
    if (a == 255) dst = colour;
    else if (a != 0) dst = MixByHand(colour, dst, a);
}

// A loaded picture: the sheet's pixels as the kit holds them and the handle's rectangle.
struct Picture {
    int handle = -1;
    int sheetWidth = 0, sheetHeight = 0;
    int x = 0, y = 0, width = 0, height = 0;
    bool hasAlpha = false;
    std::vector<uint16_t> colour;
    std::vector<uint8_t> alpha;
};

int64_t FloorDiv(int64_t n, int64_t d) { return n / d - (n % d != 0 && n < 0); }

// DrawImageRotated as kit.h defines it, pixel by pixel over a box sure to hold the picture;
// the count of screen pixels that took a pixel of the picture.
int64_t TurnByHand(Screen &screen, const Picture &p, int x, int y, double scale, double angle,
                   bool transparent, bool mirror, uint32_t opacity) {
    if (!(scale >= 1.0 / (1 << 24)) || !std::isfinite(scale) || !std::isfinite(angle)) return 0;
    const int64_t ux = std::llround(65536 * std::cos(angle) / scale);
    const int64_t uy = std::llround(65536 * std::sin(angle) / scale);
    const int64_t vx = -uy, vy = ux;
    const double reach = std::min((double(p.width) + p.height) * scale + 4, 1e15);
    const int64_t px0 = std::max<int64_t>(0, int64_t(x - reach)), px1 = std::min<int64_t>(KitScreenWidth, int64_t(x + reach));
    const int64_t py0 = std::max<int64_t>(0, int64_t(y - reach)), py1 = std::min<int64_t>(KitScreenHeight, int64_t(y + reach));
    int64_t sampled = 0;
    for (int64_t py = py0; py < py1; ++py) {
        for (int64_t px = px0; px < px1; ++px) {
            const int64_t dx = px - x, dy = py - y;
            int64_t u = FloorDiv(ux * (2 * dx + 1) + uy * (2 * dy + 1) + int64_t(p.width) * 65536, 131072);
            const int64_t v = FloorDiv(vx * (2 * dx + 1) + vy * (2 * dy + 1) + int64_t(p.height) * 65536, 131072);
            if (u < 0 || u >= p.width || v < 0 || v >= p.height) continue;
            if (mirror) u = p.width - 1 - u;
            const int64_t sx = p.x + u, sy = p.y + v;
            if (sx < 0 || sx >= p.sheetWidth || sy < 0 || sy >= p.sheetHeight) continue;
            const size_t at = size_t(sy * p.sheetWidth + sx);
            PutByHand(screen[size_t(py * KitScreenWidth + px)], p.colour[at], p.hasAlpha,
                      p.hasAlpha ? p.alpha[at] : 255, transparent, opacity);
            ++sampled;
        }
    }
    return sampled;
}

Screen BackBuffer() {
    const uint16_t *pixels = KitBackBuffer();
    return Screen(pixels, pixels + KitScreenWidth * KitScreenHeight);
}

// Where the back buffer first differs from the expected screen, or empty.
std::string FirstDifference(const Screen &expected) {
    const uint16_t *actual = KitBackBuffer();
    if (std::memcmp(expected.data(), actual, expected.size() * sizeof actual[0]) == 0) return {};
    for (size_t i = 0; i < expected.size(); ++i) {
        if (expected[i] != actual[i]) {
            std::ostringstream out;
            out << "pixel (" << i % KitScreenWidth << ", " << i / KitScreenWidth << "): expected "
                << expected[i] << ", drawn " << actual[i];
            return out.str();
        }
    }
    return {};
}

class KitDrawReference : public ::testing::Test {
protected:
    TempDir dir;
    std::mt19937 random{20261214};
    std::vector<Picture> pictures;

    void SetUp() override {
        KitUseHeadless(true);
        ASSERT_EQ(StartKit(), 0);
    }
    void TearDown() override { EndKit(); }

    uint32_t Next(uint32_t n) { return std::uniform_int_distribution<uint32_t>(0, n - 1)(random); }
    double Uniform(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(random); }

    // Noise with a share of black pixels (and, with alpha, of fully clear and opaque ones).
    std::vector<uint32_t> Noise(int width, int height, bool withAlpha) {
        std::vector<uint32_t> pixels(size_t(width) * size_t(height));
        for (uint32_t &pixel : pixels) {
            pixel = random() | 0xFF;
            if (Next(4) == 0) pixel = 0x000000FF;
            if (withAlpha) pixel = (pixel & ~0xFFu) | (Next(3) == 0 ? Next(2) * 255 : Next(256));
        }
        return pixels;
    }

    // Loads a sheet and cuts tiles of tileWidth x tileHeight across it, row by row; a tile
    // may reach past the sheet.
    void AddSheet(int width, int height, bool withAlpha, int across = 1, int down = 1,
                  int tileWidth = 0, int tileHeight = 0) {
        if (tileWidth == 0) tileWidth = width, tileHeight = height;
        std::vector<uint32_t> pixels = Noise(width, height, withAlpha);
        std::filesystem::path path = dir.path / ("sheet" + std::to_string(pictures.size()) + ".png");
        ASSERT_TRUE(WriteTestPng(path, width, height, pixels, withAlpha));
        std::vector<int> handles(size_t(across * down), -1);
        ASSERT_EQ(LoadImageTiles(path.c_str(), across * down, across, down, tileWidth, tileHeight,
                                 handles.data()), 0);
        Picture sheet;
        sheet.sheetWidth = width, sheet.sheetHeight = height, sheet.hasAlpha = withAlpha;
        for (uint32_t pixel : pixels) {
            sheet.colour.push_back(Rgb565(pixel));
            sheet.alpha.push_back(static_cast<uint8_t>(pixel));
        }
        for (int i = 0; i < across * down; ++i) {
            Picture tile = sheet;
            tile.handle = handles[size_t(i)];
            tile.x = (i % across) * tileWidth, tile.y = (i / across) * tileHeight;
            tile.width = tileWidth, tile.height = tileHeight;
            pictures.push_back(tile);
        }
    }

    // A noisy opaque background, so every blend and every skipped pixel shows.
    void PaintBackground() {
        AddSheet(KitScreenWidth, KitScreenHeight, false);
        Picture background = pictures.back();
        pictures.pop_back();
        ASSERT_EQ(DrawImage(0, 0, background.handle, 0), 0);
    }
};

TEST_F(KitDrawReference, RotatedDrawsMatchTheSamplingRulePixelForPixel) {
    PaintBackground();
    AddSheet(1, 1, false);
    AddSheet(2, 2, false);
    AddSheet(3, 5, false);
    AddSheet(16, 16, false);
    AddSheet(17, 9, true);
    AddSheet(32, 32, false);
    AddSheet(33, 20, true);
    AddSheet(64, 48, false);
    AddSheet(20, 12, false, 2, 1, 13, 15);  // the second tile reaches past the sheet's corner
    AddSheet(20, 12, true, 2, 1, 13, 15);

    // Quarter turns both exact and as the game forms them from degrees in single precision.
    std::vector<double> quarterTurns;
    for (int k = -4; k <= 4; ++k) {
        quarterTurns.push_back(k * std::numbers::pi / 2);
        quarterTurns.push_back(double(k * 90) * double(3.1415927f) / 180);
    }
    Screen expected = BackBuffer();  // kept in step with every draw
    for (int trial = 0; trial < 1500; ++trial) {
        const Picture &p = pictures[Next(uint32_t(pictures.size()))];
        double angle = Next(3) == 0 ? quarterTurns[Next(uint32_t(quarterTurns.size()))]
                                    : Uniform(-7, 7);
        if (Next(10) == 0) angle = Uniform(-1e-6, 1e-6);
        const double scales[] = {1.0, 1.0, 1.0, 0.5, 2.0, 3.0, Uniform(0.05, 5)};
        const double scale = scales[Next(std::size(scales))];
        // Anywhere around the screen, a third of the time straddling an edge.
        int x = int(Next(KitScreenWidth + 160)) - 80, y = int(Next(KitScreenHeight + 160)) - 80;
        if (Next(3) == 0) x = Next(2) * KitScreenWidth + int(Next(41)) - 20;
        if (Next(3) == 0) y = Next(2) * KitScreenHeight + int(Next(41)) - 20;
        const bool transparent = Next(2) != 0, mirror = Next(2) != 0;
        const uint32_t opacity = Next(2) != 0 ? 255 : Next(256);
        SetBlend(opacity == 255 && Next(2) != 0 ? BlendModeNone : BlendModeAlpha, int(opacity));

        TurnByHand(expected, p, x, y, scale, angle, transparent, mirror, opacity);
        ASSERT_EQ(DrawImageRotated(x, y, scale, angle, p.handle, transparent, mirror), 0);
        std::string difference = FirstDifference(expected);
        ASSERT_EQ(difference, "") << "trial " << trial << ": picture " << p.width << "x" << p.height
                                  << " at " << p.x << "," << p.y << (p.hasAlpha ? " with alpha" : "")
                                  << ", centre " << x << "," << y << ", scale " << scale << ", angle "
                                  << angle << ", transparent " << transparent << ", mirror " << mirror
                                  << ", opacity " << opacity;
    }
}

// Pictures whose columns, or rows, hold each channel value 0..63 once in red, green and blue,
// so one 64 x 64 draw over the other meets every pair of channel values. The columns are
// shuffled to put black (value 0) in column 60, among the last pixels of a cut row.
uint32_t ChannelsOf(int n) {
    return uint32_t(n & 31) << 27 | uint32_t(n) << 18 | uint32_t(n & 31) << 11 | 0xFF;
}
int ShuffledColumn(int i) { return (37 * (i + 4)) % 64; }

TEST_F(KitDrawReference, ConstantBlendsMatchTheMixForEveryChannelPairAndOpacity) {
    std::vector<uint32_t> across, down;
    for (int j = 0; j < 64; ++j)
        for (int i = 0; i < 64; ++i) across.push_back(ChannelsOf(ShuffledColumn(i))), down.push_back(ChannelsOf(j));
    std::filesystem::path acrossPath = dir.path / "across.png", downPath = dir.path / "down.png";
    ASSERT_TRUE(WriteTestPng(acrossPath, 64, 64, across));
    ASSERT_TRUE(WriteTestPng(downPath, 64, 64, down));
    const int source = LoadImageFile(acrossPath.c_str()), under = LoadImageFile(downPath.c_str());
    ASSERT_GT(source, 0);
    ASSERT_GT(under, 0);

    // Places that start the rows on every alignment and cut them at the right edge.
    struct Place { int x, y; };
    const Place places[] = {{0, 0}, {101, 7}, {KitScreenWidth - 61, 300}, {-3, KitScreenHeight - 40}};
    const uint16_t fills[] = {0x0000, 0xFFFF, 0xF800, 0x07E0, 0x001F, 0x8410, 0x7BEF};
    Screen expected = BackBuffer();  // kept in step with every draw
    // Calls put(pixel, i, j) for each of the 64 x 64 pixels at a place that is on the screen.
    auto forEachAt = [&](const Place &at, auto put) {
        for (int j = 0; j < 64; ++j) {
            for (int i = 0; i < 64; ++i) {
                const int x = at.x + i, y = at.y + j;
                if (x >= 0 && x < KitScreenWidth && y >= 0 && y < KitScreenHeight)
                    put(expected[size_t(y * KitScreenWidth + x)], i, j);
            }
        }
    };
    auto drawUnder = [&](const Place &at) {
        SetBlend(BlendModeNone, 0);
        ASSERT_EQ(DrawImage(at.x, at.y, under, 0), 0);
        forEachAt(at, [&](uint16_t &pixel, int i, int j) { pixel = Rgb565(down[size_t(j * 64 + i)]); });
    };
    for (int opacity = 0; opacity <= 255; ++opacity) {
        const Place &at = places[size_t(opacity) % std::size(places)];
        const bool keyed = opacity % 2 != 0;
        drawUnder(at);
        forEachAt(at, [&](uint16_t &pixel, int i, int j) {
            PutByHand(pixel, Rgb565(across[size_t(j * 64 + i)]), false, 255, keyed, uint32_t(opacity));
        });
        SetBlend(BlendModeAlpha, opacity);
        ASSERT_EQ(DrawImage(at.x, at.y, source, keyed), 0);
        ASSERT_EQ(FirstDifference(expected), "") << "picture at opacity " << opacity;

        // A filled box of one colour, 63 x 64, over the same pixels of every channel value.
        const uint16_t fill = fills[size_t(opacity) % std::size(fills)];
        drawUnder(at);
        forEachAt(at, [&](uint16_t &pixel, int i, int) {
            if (i < 63) PutByHand(pixel, fill, false, 255, false, uint32_t(opacity));
        });
        SetBlend(BlendModeAlpha, opacity);
        ASSERT_EQ(DrawRectangle(at.x, at.y, at.x + 63, at.y + 64, fill, 1), 0);
        ASSERT_EQ(FirstDifference(expected), "") << "box " << fill << " at opacity " << opacity;
    }
}

TEST_F(KitDrawReference, RotatedDrawEdgeScalesAndAngles) {
    PaintBackground();
    AddSheet(7, 5, false);
    const Picture &p = pictures.back();
    struct Case { const char *what; double scale, angle; };
    const Case cases[] = {
        {"below the smallest scale", 1.0 / (1 << 25), 0.3},
        {"at the smallest scale", 1.0 / (1 << 24), 0.3},
        {"zero scale", 0.0, 0.0},
        {"negative scale", -1.0, 0.0},
        {"infinite scale", INFINITY, 0.0},
        {"NaN scale", NAN, 0.0},
        {"NaN angle", 1.0, NAN},
        {"infinite angle", 1.0, -INFINITY},
        {"huge scale: one pixel fills the screen", 1e6, 0.7},
        {"largest scale", 1e300, 0.0},
        {"huge angle", 1.0, 1e12},
    };
    for (const Case &c : cases) {
        Screen expected = BackBuffer();
        TurnByHand(expected, p, 500, 400, c.scale, c.angle, false, false, 255);
        ASSERT_EQ(DrawImageRotated(500, 400, c.scale, c.angle, p.handle, 0, 0), 0);
        EXPECT_EQ(FirstDifference(expected), "") << c.what;
    }

    // A tile far larger than its sheet, centred so that the sheet's corner, all of it that
    // exists, lands on the screen.
    AddSheet(20, 12, true, 1, 1, 1 << 20, 1 << 20);
    const Picture &huge = pictures.back();
    for (double scale : {1.0, 3.0}) {
        for (double angle : {0.0, 0.001, -0.002}) {
            const int centre = int(scale * (1 << 19)) + 100;
            Screen expected = BackBuffer();
            TurnByHand(expected, huge, centre, centre, scale, angle, false, false, 255);
            ASSERT_EQ(DrawImageRotated(centre, centre, scale, angle, huge.handle, 0, 0), 0);
            EXPECT_EQ(FirstDifference(expected), "")
                << "huge tile at scale " << scale << ", angle " << angle;
        }
    }

    // Steps of whole multiples of 2^14 (ux = 16384 p, uy = 16384 q) land the mapping exactly
    // on picture pixel edges again and again, where a span edge found one pixel off shows.
    AddSheet(24, 14, false);
    const Picture &q = pictures.back();
    const int ratios[][2] = {{2, 1}, {1, 2}, {3, 1}, {3, 2}, {-2, 1}, {1, -3}, {-4, -3}, {5, 2}};
    for (const auto &[along, across] : ratios) {
        const double angle = std::atan2(double(across), double(along));
        const double scale = 4 / std::hypot(double(along), double(across));
        for (int mirror = 0; mirror < 2; ++mirror) {
            Screen expected = BackBuffer();
            TurnByHand(expected, q, 300, 300, scale, angle, true, mirror != 0, 255);
            ASSERT_EQ(DrawImageRotated(300, 300, scale, angle, q.handle, 1, mirror), 0);
            EXPECT_EQ(FirstDifference(expected), "")
                << along << ":" << across << " mirror " << mirror;
        }
    }

    // The smallest scales, where a step is up to 2^40, against angles whose other step is a
    // unit or none, near-quarter turns that swap the two, and huge angles, at places from the
    // screen's centre to the ends of int. Besides small pictures, each scale has a tile whose
    // sheet corner, about a millionth of a pixel wide, is sampled by screen pixel (x - 2, y - 2)
    // (its side is chosen so that w * 2^16 - 3 ux is 5 * 2^16 or a little more), then the
    // largest tile there is (at the smallest scale alone: the reference's box for it is
    // 520 pixels square) and the next one cut from its sheet, past the sheet's end.
    const Picture small = pictures.front();  // the 7 x 5 picture
    AddSheet(2, 2, false);
    const Picture tiny = pictures.back();
    AddSheet(20, 12, true, 2, 1, INT32_MAX, INT32_MAX);
    const Picture largest = pictures[pictures.size() - 2], offset = pictures.back();
    const double smallScales[] = {0x1p-24, 0x1.0000000000001p-24, 0x1.000002p-24, 0x1.8p-24,
                                  0x1p-23};
    const double angles[] = {1e-12, -1e-12, 1e-300, -1e-300, 1e-9, -1e-9,
                             std::numbers::pi / 2 + 1e-12, -std::numbers::pi / 2 - 1e-9,
                             std::numbers::pi - 1e-12, 1e12, -1e15, 1e300, -1.7e308};
    struct Place { int x, y; };
    const Place places[] = {
        {500, 400}, {2, 2}, {1025, 769}, {0, 0}, {1023, 767}, {-1, 384}, {512, 768},
        {-1000000, 400}, {500, 1 << 30}, {INT_MIN, INT_MIN}, {INT_MAX, INT_MAX}, {INT_MIN, INT_MAX},
    };
    Screen expected = BackBuffer();  // kept in step with every draw
    int n = 0;
    for (double scale : smallScales) {
        const int64_t ux = std::llround(65536 / scale);
        const int side = int((3 * ux + 65535) / 65536 + 5);
        AddSheet(20, 12, true, 1, 1, side, side);
        const Picture aligned = pictures.back();
        int64_t sampled = 0;
        std::vector<const Picture *> drawn = {&tiny, &small, &aligned, &offset};
        if (scale == smallScales[0]) drawn.push_back(&largest);
        for (const Picture *picture : drawn) {
            for (double angle : angles) {
                for (const Place &at : places) {
                    const bool mirror = n % 2 != 0, transparent = n / 2 % 2 != 0;
                    const uint32_t opacity = n % 3 == 0 ? 160 : 255;
                    ++n;
                    SetBlend(BlendModeAlpha, int(opacity));
                    sampled += TurnByHand(expected, *picture, at.x, at.y, scale, angle,
                                          transparent, mirror, opacity);
                    ASSERT_EQ(DrawImageRotated(at.x, at.y, scale, angle, picture->handle,
                                               transparent, mirror), 0);
                    ASSERT_EQ(FirstDifference(expected), "")
                        << picture->width << "x" << picture->height << " at " << picture->x
                        << "," << picture->y << ", centre " << at.x << "," << at.y << ", scale "
                        << scale << ", angle " << angle << ", transparent " << transparent
                        << ", mirror " << mirror << ", opacity " << opacity;
                }
            }
        }
        EXPECT_GT(sampled, 0) << "nothing drawn at scale " << scale;
    }
}

}  // namespace
