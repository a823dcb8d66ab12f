// kit_draw_test.cpp - the back buffer: boxes, image draws, blending, tiles, rotation,
// clipping, handles and text, on the headless face.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "platform/headless.h"
#include "platform/kit.h"
#include "tests/support/png_writer.h"
#include "tests/support/test_support.h"

namespace {

// Test colours are 0xRRGGBBAA with full alpha, the form WriteTestPng takes; Rgb565 turns them into
// the 16-bit value the back buffer is expected to hold.
constexpr uint32_t Red = 0xFF0000FF, Green = 0x00FF00FF, Blue = 0x0000FFFF, White = 0xFFFFFFFF;
constexpr uint32_t Black = 0x000000FF;

// Each test starts the kit on the headless face, uses the temporary directory for the pictures it
// writes, and ends the kit in TearDown.
class KitDraw : public ::testing::Test {
protected:
    TempDir dir;
    void SetUp() override {
        // The headless face is chosen before StartKit, so the start runs on it.
        KitUseHeadless(true);
        ASSERT_EQ(StartKit(), 0);
        // The log is emptied after starting, so a test that compares KitCallLog sees only its own
        // calls.
        KitClearCallLog();
    }
    void TearDown() override { EndKit(); }

    // Writes a picture and loads it; pixels row by row as 0xRRGGBBAA.
    int Load(const std::string &name, int width, int height, const std::vector<uint32_t> &pixels,
             bool withAlpha = false) {
        std::filesystem::path path = dir.path / name;
        EXPECT_TRUE(WriteTestPng(path, width, height, pixels, withAlpha));
        // Returns the handle LoadImageFile gives: the tests expect a positive number on success
        // and -1 for a missing file.
        return LoadImageFile(path.c_str());
    }

    static void Fill(uint32_t rgba) {
        // A solid box from the origin to the screen size covers every pixel, because the right and
        // bottom edges are excluded.
        DrawRectangle(0, 0, KitScreenWidth, KitScreenHeight, Rgb565(rgba), 1);
    }
};

// Channels keep their top 5, 6 and 5 bits: 8, 4, 8 give 1, 1, 1, packed as 1 << 11 | 1 << 5 | 1 =
// 0x0821. Out-of-range input is clamped, so 300 gives full red and -5 gives zero, while 7 is below
// one blue step.
TEST_F(KitDraw, MakeColorPacksRgb565) {
    struct Case { int r, g, b; KitColor expected; };
    const Case cases[] = {
        {0, 0, 0, 0x0000}, {255, 255, 255, 0xFFFF}, {255, 0, 0, 0xF800}, {0, 255, 0, 0x07E0},
        {0, 0, 255, 0x001F}, {8, 4, 8, 0x0821}, {300, -5, 7, 0xF800},
    };
    for (const Case &c : cases)
        EXPECT_EQ(MakeColor(c.r, c.g, c.b), c.expected) << c.r << "," << c.g << "," << c.b;
}

TEST_F(KitDraw, RectangleExcludesRightAndBottomEdges) {
    KitColor red = MakeColor(255, 0, 0);
    ASSERT_EQ(DrawRectangle(10, 20, 14, 23, red, 1), 0);
    // The scan runs two pixels past each side, so a box that is too large by one pixel shows up.
    for (int y = 18; y < 26; ++y) {
        for (int x = 8; x < 17; ++x) {
            bool inside = x >= 10 && x < 14 && y >= 20 && y < 23;
            EXPECT_EQ(KitReadPixel(x, y), inside ? red : 0) << x << "," << y;
        }
    }
    // A cell box of the field: exactly its 2 x 2 pixels.
    ClearTarget();
    // Corners (12, 52) and (14, 54) cover only columns 12 and 13 and rows 52 and 53. The 6 x 6
    // scan around them must find exactly those 4.
    DrawRectangle(12, 52, 14, 54, red, 1);
    int count = 0;
    for (int y = 50; y < 56; ++y)
        for (int x = 10; x < 16; ++x) count += KitReadPixel(x, y) == red;
    EXPECT_EQ(count, 4);
}

// Filled boxes of every width up to a few words, at every alignment, in colours whose two
// bytes match and differ: exactly the box, on a background left alone around it.
TEST_F(KitDraw, FilledBoxesOfEveryWidthAndAlignment) {
    // Colours with equal bytes (0x0000, 0xFFFF, 0x5A5A) and with unequal bytes, so a fill that
    // writes bytes in the wrong order changes the result.
    const KitColor colours[] = {0x0000, 0xFFFF, 0x5A5A, 0xF800, 0x07E0, 0x1234, 0x00FF};
    for (KitColor colour : colours) {
        // Eight starting columns times widths 1 to 13 place the box's edges at every offset within
        // a run of pixels.
        for (int left = 100; left < 108; ++left) {
            for (int width = 1; width <= 13; ++width) {
                // The background always differs from the colour under test, so a stray write can
                // be told from a correct one.
                const KitColor background = colour == 0x0821 ? 0x0842 : 0x0821;
                // The background is repainted before each box. This wipes the last box and gives a
                // border of one row above and below and at least ten columns on each side.
                DrawRectangle(90, 9, 130, 14, background, 1);
                DrawRectangle(left, 10, left + width, 13, colour, 1);
                int wrong = 0;
                for (int y = 9; y < 14; ++y)
                    for (int x = 90; x < 130; ++x) {
                        const bool inside = x >= left && x < left + width && y >= 10 && y < 13;
                        wrong += KitReadPixel(x, y) != (inside ? colour : background);
                    }
                EXPECT_EQ(wrong, 0) << "colour " << colour << " at " << left << " width " << width;
            }
        }
    }
}

TEST_F(KitDraw, RectangleOutlineIsOnePixelInside) {
    KitColor green = MakeColor(0, 255, 0);
    // A last argument of 0 draws only the outline. Its right and bottom sides lie on the last
    // included column (104) and row (103), not on x1 and y1.
    DrawRectangle(100, 100, 105, 104, green, 0);
    for (int y = 99; y < 105; ++y) {
        for (int x = 99; x < 106; ++x) {
            bool inBox = x >= 100 && x < 105 && y >= 100 && y < 104;
            bool edge = inBox && (x == 100 || x == 104 || y == 100 || y == 103);
            EXPECT_EQ(KitReadPixel(x, y), edge ? green : 0) << x << "," << y;
        }
    }
}

TEST_F(KitDraw, RectangleClipsAtEveryEdgeAndClearTargetBlackens) {
    KitColor white = MakeColor(255, 255, 255);
    // A box far larger than the screen is clipped to it: both the first pixel and the last one,
    // (1023, 767), become white.
    DrawRectangle(-50, -50, 2000, 2000, white, 1);
    EXPECT_EQ(KitReadPixel(0, 0), white);
    EXPECT_EQ(KitReadPixel(1023, 767), white);
    // All four sides of this outline lie off the screen, so the call must draw nothing and must
    // not fail.
    DrawRectangle(-10, -10, 5000, 5000, 0, 0);  // outline entirely outside but the corner
    ClearTarget();
    EXPECT_EQ(KitReadPixel(500, 500), 0);
    // Reads outside the screen return 0 rather than failing.
    EXPECT_EQ(KitReadPixel(-1, 0), 0);
    EXPECT_EQ(KitReadPixel(1024, 0), 0);
}

TEST_F(KitDraw, TransparentFlagSkipsBlackOnly) {
    // The third pixel is almost black. It packs to 0x0821, which is not zero, so the transparent
    // flag must let it through.
    int image = Load("t.png", 3, 1, {Black, Red, 0x080408FF});
    ASSERT_GT(image, 0);
    Fill(White);
    DrawImage(10, 10, image, 1);
    EXPECT_EQ(KitReadPixel(10, 10), Rgb565(White));
    EXPECT_EQ(KitReadPixel(11, 10), Rgb565(Red));
    EXPECT_EQ(KitReadPixel(12, 10), 0x0821);  // nearly black is still drawn
    // With the flag off, pure black is drawn and covers the white.
    DrawImage(10, 10, image, 0);
    EXPECT_EQ(KitReadPixel(10, 10), 0);
}

TEST_F(KitDraw, BlendAlphaMixesByParam) {
    int image = Load("w.png", 2, 2, {White, White, White, White});
    Fill(Black);
    // The blend setting stays in force for later calls until it is changed, so it also applies to
    // the rectangle below.
    ASSERT_EQ(SetBlend(BlendModeAlpha, 160), 0);
    DrawImage(0, 0, image, 0);
    // 31 * 160 / 255 = 19.45 -> 19; 63 * 160 / 255 = 39.5 -> 40
    EXPECT_EQ(KitReadPixel(0, 0), uint16_t(19 << 11 | 40 << 5 | 19));
    DrawRectangle(10, 10, 11, 11, MakeColor(255, 255, 255), 1);
    EXPECT_EQ(KitReadPixel(10, 10), uint16_t(19 << 11 | 40 << 5 | 19));
    // A parameter of 0 leaves the black under the image unchanged. BlendModeNone ignores the
    // parameter and draws full white.
    SetBlend(BlendModeAlpha, 0);
    DrawImage(20, 20, image, 0);
    EXPECT_EQ(KitReadPixel(20, 20), 0);
    SetBlend(BlendModeNone, 160);
    DrawImage(0, 0, image, 0);
    EXPECT_EQ(KitReadPixel(0, 0), 0xFFFF);
}

TEST_F(KitDraw, PictureAlphaBlendsPerPixelAndWithTheBlendParam) {
    // withAlpha writes a real alpha channel. The three pixels have alpha 0, 128 and 255.
    int image = Load("a.png", 3, 1, {0xFFFFFF00, 0xFFFFFF80, 0xFFFFFFFF}, true);
    ASSERT_GT(image, 0);
    Fill(Black);
    DrawImage(0, 0, image, 0);
    EXPECT_EQ(KitReadPixel(0, 0), 0);
    // 31 * 128 / 255 = 15.6 rounds to 16 and 63 * 128 / 255 = 31.6 rounds to 32.
    EXPECT_EQ(KitReadPixel(1, 0), uint16_t(16 << 11 | 32 << 5 | 16));  // 128 / 255 of white
    EXPECT_EQ(KitReadPixel(2, 0), 0xFFFF);
    Fill(Black);
    SetBlend(BlendModeAlpha, 128);
    DrawImage(0, 0, image, 0);
    // Pixel alpha and blend parameter multiply: 255 / 255 * 128 gives the same result as a pixel
    // of alpha 128 drawn alone.
    EXPECT_EQ(KitReadPixel(2, 0), uint16_t(16 << 11 | 32 << 5 | 16));
}

TEST_F(KitDraw, TilesAreCutRowByRowLeftToRight) {
    // 4 x 2 picture of 2 x 1 tiles: red, green / blue, white.
    std::filesystem::path path = dir.path / "tiles.png";
    ASSERT_TRUE(WriteTestPng(path, 4, 2, {Red, Red, Green, Green, Blue, Blue, White, White}));
    int tiles[4];
    // The arguments are 4 tiles in a grid 2 across and 2 down, each 2 x 1. Tile i comes from
    // column i % 2 and row i / 2, so tile 2 starts at (0, 1).
    ASSERT_EQ(LoadImageTiles(path.c_str(), 4, 2, 2, 2, 1, tiles), 0);
    const uint32_t expected[4] = {Red, Green, Blue, White};
    for (int i = 0; i < 4; ++i) {
        ASSERT_GT(tiles[i], 0);
        int w = 0, h = 0;
        ASSERT_EQ(GetImageSize(tiles[i], &w, &h), 0);
        EXPECT_EQ(w, 2);
        EXPECT_EQ(h, 1);
        DrawImage(0, 0, tiles[i], 0);
        EXPECT_EQ(KitReadPixel(0, 0), Rgb565(expected[i])) << "tile " << i;
        EXPECT_EQ(KitReadPixel(1, 0), Rgb565(expected[i])) << "tile " << i;
        // Pixel (2, 0) stays 0, which shows each tile is only 2 wide and not the whole picture.
        EXPECT_EQ(KitReadPixel(2, 0), 0) << "tile " << i;
    }
    // Deleting a tile leaves its siblings' shared pixels alone.
    EXPECT_EQ(DeleteImage(tiles[0], 0), 0);
    DrawImage(0, 0, tiles[3], 0);
    EXPECT_EQ(KitReadPixel(0, 0), Rgb565(White));
}

TEST_F(KitDraw, TilesPartlyOutsideAreClippedAndFailuresFillEverySlot) {
    std::filesystem::path path = dir.path / "tiles.png";
    ASSERT_TRUE(WriteTestPng(path, 4, 1, {Red, Red, Green, Green}));
    int tiles[2];
    // The grid is 2 across and 1 down with tiles 3 wide. Tile 1 starts at x = 3 of a 4-wide
    // picture, so only its first column exists.
    ASSERT_EQ(LoadImageTiles(path.c_str(), 2, 2, 1, 3, 1, tiles), 0);
    int w = 0, h = 0;
    GetImageSize(tiles[1], &w, &h);
    // The size reported is the requested width of 3, not the single column that lies inside the
    // picture.
    EXPECT_EQ(w, 3);
    Fill(Blue);
    DrawImage(0, 0, tiles[1], 0);  // one column of the picture lies under this tile
    EXPECT_EQ(KitReadPixel(0, 0), Rgb565(Green));
    // The missing columns draw nothing, so the blue background remains at x = 1.
    EXPECT_EQ(KitReadPixel(1, 0), Rgb565(Blue));

    struct Case { const char *what; std::string file; int total, across, down, w, h; };
    const Case failures[] = {
        {"missing file", (dir.path / "none.png").string(), 3, 3, 1, 1, 1},
        {"more tiles than the grid", path.string(), 3, 2, 1, 1, 1},
        {"zero tile width", path.string(), 3, 3, 1, 0, 1},
        {"zero across", path.string(), 3, 0, 1, 1, 1},
    };
    // On each failure the call returns -1 and writes -1 into every slot, replacing the 7s. This
    // includes asking for 3 tiles from a 2 x 1 grid.
    for (const Case &c : failures) {
        int slots[3] = {7, 7, 7};
        EXPECT_EQ(LoadImageTiles(c.file.c_str(), c.total, c.across, c.down, c.w, c.h, slots), -1) << c.what;
        for (int s : slots) EXPECT_EQ(s, -1) << c.what;
    }
}

TEST_F(KitDraw, RotationTurnsClockwiseAroundTheCentre) {
    // 4 x 2: left half red, right half blue.
    int image = Load("r.png", 4, 2, {Red, Red, Blue, Blue, Red, Red, Blue, Blue});
    // The argument order is centre x, centre y, scale, angle in radians, image, transparent flag,
    // mirror flag. With no turn, the 4 x 2 picture covers x 98..101 and y 99..100 around (100,
    // 100).
    ASSERT_EQ(DrawImageRotated(100, 100, 1.0, 0.0, image, 0, 0), 0);
    EXPECT_EQ(KitReadPixel(98, 99), Rgb565(Red));
    EXPECT_EQ(KitReadPixel(101, 100), Rgb565(Blue));
    EXPECT_EQ(KitReadPixel(97, 99), 0);
    EXPECT_EQ(KitReadPixel(102, 99), 0);

    // A quarter turn clockwise: the left (red) end points up, the right (blue) end down.
    ClearTarget();
    // After a quarter turn the footprint is 2 x 4: x 99..100 and y 98..101, with red in the upper
    // half and blue in the lower.
    DrawImageRotated(100, 100, 1.0, std::numbers::pi / 2, image, 0, 0);
    for (int y = 96; y < 104; ++y) {
        for (int x = 97; x < 103; ++x) {
            uint16_t expected = 0;
            if (x >= 99 && x < 101 && y >= 98 && y < 100) expected = Rgb565(Red);
            if (x >= 99 && x < 101 && y >= 100 && y < 102) expected = Rgb565(Blue);
            EXPECT_EQ(KitReadPixel(x, y), expected) << x << "," << y;
        }
    }
    // Mirrored before turning: blue now points up. Twice the scale doubles the extent.
    ClearTarget();
    DrawImageRotated(100, 100, 1.0, std::numbers::pi / 2, image, 0, 1);
    EXPECT_EQ(KitReadPixel(99, 98), Rgb565(Blue));
    ClearTarget();
    // At scale 2 the picture covers 8 x 4, from x 96 to 103 and y 98 to 101, so x = 104 stays
    // empty.
    DrawImageRotated(100, 100, 2.0, 0.0, image, 0, 0);
    EXPECT_EQ(KitReadPixel(96, 98), Rgb565(Red));
    EXPECT_EQ(KitReadPixel(103, 101), Rgb565(Blue));
    EXPECT_EQ(KitReadPixel(104, 101), 0);
    // Off every edge: nothing outside is touched, nothing crashes.
    ClearTarget();
    // Three times the size and turned one radian, centred on a corner. Part of the picture lands
    // on that corner pixel and the rest is clipped.
    DrawImageRotated(0, 0, 3.0, 1.0, image, 0, 0);
    DrawImageRotated(1023, 767, 3.0, 1.0, image, 0, 0);
    EXPECT_NE(KitReadPixel(0, 0), 0);
    EXPECT_NE(KitReadPixel(1023, 767), 0);
}

TEST_F(KitDraw, DrawsClipAtEveryScreenEdge) {
    // 4 x 4 picture whose pixel (x, y) has red = x * 64, green = y * 64.
    std::vector<uint32_t> pixels;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) pixels.push_back(uint32_t(x * 64) << 24 | uint32_t(y * 64) << 16 | 0xFF);
    int image = Load("g.png", 4, 4, pixels);
    // Gives the expected back-buffer value for a picture coordinate. For example, drawing at (-2,
    // -2) puts picture pixel (2, 2) at screen (0, 0).
    auto at = [&](int x, int y) { return Rgb565(pixels[size_t(y * 4 + x)]); };
    struct Case { int x, y; int screenX, screenY, picX, picY; };
    const Case cases[] = {
        {-2, -2, 0, 0, 2, 2},         // top-left
        {1022, -3, 1023, 0, 1, 3},    // top-right
        {-1, 765, 0, 767, 1, 2},      // bottom-left
        {1021, 766, 1023, 767, 2, 1}, // bottom-right
    };
    for (const Case &c : cases) {
        ClearTarget();
        ASSERT_EQ(DrawImage(c.x, c.y, image, 0), 0);
        EXPECT_EQ(KitReadPixel(c.screenX, c.screenY), at(c.picX, c.picY)) << c.x << "," << c.y;
    }
    ClearTarget();
    // Each of these draws lies wholly off the screen. The ones near the int limits are where
    // adding the picture's size would pass INT32_MAX.
    DrawImage(-4, 0, image, 0);
    DrawImage(1024, 0, image, 0);
    DrawImage(0, 768, image, 0);
    DrawImage(INT32_MAX - 1, INT32_MIN + 1, image, 0);
    DrawImagePart(INT32_MIN, 0, INT32_MAX, 0, INT32_MAX, INT32_MAX, image, 0, 1);
    // The comma expression clears the buffer and then takes its checksum, so the two sides match
    // only if none of the draws above wrote a pixel.
    EXPECT_EQ(KitBackBufferChecksum(), (ClearTarget(), KitBackBufferChecksum()));
}

TEST_F(KitDraw, ImagePartClipsOnTheSourceSideToo) {
    int image = Load("p.png", 2, 1, {Red, Green});
    struct Case { const char *what; int srcX, width, mirror; uint32_t at10, at11, at12; };
    const Case cases[] = {
        {"whole", 0, 2, 0, Red, Green, Blue},
        {"left of the picture", -1, 3, 0, Blue, Red, Green},
        {"right of the picture", 1, 3, 0, Green, Blue, Blue},
        {"mirrored whole", 0, 2, 1, Green, Red, Blue},
        {"mirrored, left of the picture", -1, 3, 1, Green, Red, Blue},
        {"entirely outside", 5, 2, 0, Blue, Blue, Blue},
    };
    for (const Case &c : cases) {
        Fill(Blue);
        // The source span maps onto the destination one to one, and columns outside the picture
        // are skipped. With srcX -1, x = 10 gets nothing, 11 gets red and 12 gets green. Mirroring
        // reverses the whole requested span, so source -1 lands at x = 12 instead.
        DrawImagePart(10, 0, c.srcX, 0, c.width, 1, image, 0, c.mirror);
        EXPECT_EQ(KitReadPixel(10, 0), Rgb565(c.at10)) << c.what;
        EXPECT_EQ(KitReadPixel(11, 0), Rgb565(c.at11)) << c.what;
        EXPECT_EQ(KitReadPixel(12, 0), Rgb565(c.at12)) << c.what;
    }
    Fill(Blue);
    // Source rows -1 and 1 do not exist, so only destination row 1, from source row 0, is drawn.
    DrawImagePart(10, 0, 0, -1, 2, 3, image, 0, 0);  // rows above and below do not exist
    EXPECT_EQ(KitReadPixel(10, 0), Rgb565(Blue));
    EXPECT_EQ(KitReadPixel(10, 1), Rgb565(Red));
    EXPECT_EQ(KitReadPixel(10, 2), Rgb565(Blue));
}

TEST_F(KitDraw, HandlesNotIssuedDrawAndDeleteNothing) {
    int image = Load("h.png", 1, 1, {Red});
    ASSERT_GT(image, 0);
    int deleted = Load("d.png", 1, 1, {Red});
    ASSERT_EQ(DeleteImage(deleted, 0), 0);
    // The handles tried are ones never issued, one already deleted, and one past the last issued.
    // Every call rejects them with -1, including GetImageSize with null outputs.
    for (int handle : {-1, 0, 12345, deleted, image + 1}) {
        EXPECT_EQ(DrawImage(0, 0, handle, 0), -1) << handle;
        EXPECT_EQ(DrawImagePart(0, 0, 0, 0, 1, 1, handle, 0, 0), -1) << handle;
        EXPECT_EQ(DrawImageRotated(5, 5, 1.0, 0.0, handle, 0, 0), -1) << handle;
        EXPECT_EQ(DeleteImage(handle, 0), -1) << handle;
        EXPECT_EQ(GetImageSize(handle, nullptr, nullptr), -1) << handle;
    }
    // Pixel (0, 0) is still black, so none of the rejected draws wrote anything.
    EXPECT_EQ(KitReadPixel(0, 0), 0);
    // A new image in the deleted one's slot does not answer to the old handle.
    int next = Load("n.png", 1, 1, {Green});
    // The new image gets a handle different from the deleted one, and the old handle stays
    // invalid.
    EXPECT_NE(next, deleted);
    EXPECT_EQ(DrawImage(0, 0, deleted, 0), -1);
    EXPECT_EQ(SetDrawTarget(DrawTargetBack), 0);
    EXPECT_EQ(SetDrawTarget(3), -1);
}

TEST_F(KitDraw, CallLogRecordsLoadsAndDeletes) {
    int image = Load("log.png", 1, 1, {Red});
    std::string path = (dir.path / "log.png").string();
    LoadImageFile((dir.path / "none.png").c_str());
    DeleteImage(image, 0);
    // Each entry names the call, then the path and the resulting handle, or the handle deleted. A
    // failed load records -1.
    std::vector<std::string> expected = {
        "LoadImageFile " + path + " -> " + std::to_string(image),
        "LoadImageFile " + (dir.path / "none.png").string() + " -> -1",
        "DeleteImage " + std::to_string(image),
    };
    EXPECT_EQ(KitCallLog(), expected);
}

TEST_F(KitDraw, BackBufferSavesAsPngThatLoadsBack) {
    DrawRectangle(0, 0, 512, 768, MakeColor(255, 0, 0), 1);
    // 8, 252, 16 sit exactly on 565 steps (1, 63, 2). This lets the pixels survive the trip to an
    // 8-bit PNG and back unchanged.
    DrawRectangle(512, 0, 1024, 768, MakeColor(8, 252, 16), 1);
    uint32_t before = KitBackBufferChecksum();
    std::filesystem::path path = dir.path / "screen.png";
    ASSERT_EQ(KitSaveBackBufferPng(path.c_str()), 0);
    int image = LoadImageFile(path.c_str());
    ClearTarget();
    EXPECT_NE(KitBackBufferChecksum(), before);
    DrawImage(0, 0, image, 0);
    // Drawing the reloaded screenshot restores the original checksum, so saving and loading lose
    // nothing for these colours.
    EXPECT_EQ(KitBackBufferChecksum(), before);
    // Saving into a directory that does not exist fails with -1.
    EXPECT_EQ(KitSaveBackBufferPng((dir.path / "no" / "dir.png").c_str()), -1);
}

TEST_F(KitDraw, TextPutsPixelsAndSurvivesBrokenShiftJis) {
    // Only the size 18 and thickness 5 are given; the other settings are -1 or null. Success is a
    // positive handle.
    int font = CreateFontToHandle(nullptr, 18, 5, -1, -1, -1, 0, -1, -1);
    ASSERT_GT(font, 0);
    // Counts the nonzero pixels in the half-open box from (x0, y0) to (x1, y1).
    auto lit = [](int x0, int y0, int x1, int y1) {
        int count = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) count += KitReadPixel(x, y) != 0;
        return count;
    };
    // "あいう" in Shift-JIS, then a lone lead byte at the end.
    ASSERT_EQ(DrawTextWithFont(100, 200, "\x82\xA0\x82\xA2\x82\xA4\x82", MakeColor(255, 255, 255),
                               font, 0, 0), 0);
    EXPECT_GT(lit(100, 200, 160, 225), 20);
    // Nothing is lit above row 199, so the text is drawn downward from its y coordinate.
    EXPECT_EQ(lit(0, 0, 1024, 199), 0);
    // The log records the text as UTF-8, without the lone trailing byte.
    EXPECT_EQ(KitCallLog().back(), "DrawText 100,200 \xE3\x81\x82\xE3\x81\x84\xE3\x81\x86");

    const char *broken[] = {"\x82", "a\xFF" "b", "\x85\x40x", "\xA0\xFD", ""};
    // Each malformed sequence, and the empty string, still returns 0.
    for (const char *text : broken) EXPECT_EQ(DrawTextWithFont(5, 700, text, 0xFFFF, font, 0, 0), 0);
    // Starting left of the screen and close to its bottom, the text is partly clipped but still
    // lights pixels in rows 760 to 767.
    ASSERT_EQ(DrawTextFormatted(-5, 760, MakeColor(255, 255, 0), "score %d", 1234), 0);
    EXPECT_EQ(KitCallLog().back(), "DrawText -5,760 score 1234");
    EXPECT_GT(lit(0, 760, 100, 768), 0);

    // The same text again, from the cache, takes the new colour.
    KitColor red = MakeColor(255, 0, 0), green = MakeColor(0, 255, 0);
    // Returns how many pixels equal the colour, or -1 if any lit pixel has bits the colour lacks.
    // A leftover colour from an earlier draw of the same text would cause that.
    auto count = [](int x0, int x1, uint16_t colour) {
        int n = 0, other = 0;
        for (int y = 300; y < 330; ++y) {
            for (int x = x0; x < x1; ++x) {
                uint16_t p = KitReadPixel(x, y);
                n += p == colour;
                other += p != 0 && (p & ~colour) != 0;  // some channel the colour lacks
            }
        }
        return other == 0 ? n : -1;
    };
    DrawTextWithFont(100, 300, "ABC", red, font, 0, 0);
    DrawTextWithFont(300, 300, "ABC", green, font, 0, 0);
    EXPECT_GT(count(100, 200, red), 10);
    EXPECT_GT(count(300, 400, green), 10);
    // The red text drawn after the green must match the first red draw pixel for pixel over a 100
    // x 30 area.
    DrawTextWithFont(500, 300, "ABC", red, font, 0, 0);
    for (int y = 300; y < 330; ++y)
        for (int x = 0; x < 100; ++x) ASSERT_EQ(KitReadPixel(100 + x, y), KitReadPixel(500 + x, y));
    // Longer than the formatting buffer: cut, drawn, no overrun.
    EXPECT_EQ(DrawTextFormatted(0, 400, red, "%s", std::string(5000, 'w').c_str()), 0);

    // Font handle -1 is rejected. Once a font is deleted, a second delete and any drawing with it
    // return -1.
    EXPECT_EQ(DrawTextWithFont(0, 0, "x", 0xFFFF, -1, 0, 0), -1);
    EXPECT_EQ(DeleteFont(font), 0);
    EXPECT_EQ(DeleteFont(font), -1);
    EXPECT_EQ(DrawTextWithFont(0, 0, "x", 0xFFFF, font, 0, 0), -1);
}

}  // namespace
