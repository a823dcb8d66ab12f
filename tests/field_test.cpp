// field_test.cpp - cell queries, redraw marks, probes, and cell drawing on the back buffer.
#include "game/field.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "game/items.h"
#include "game/startup.h"
#include "platform/headless.h"
#include "platform/kit.h"
#include "support/png_writer.h"
#include "support/test_support.h"

namespace {

// Tests the field module: mapping pixels to cells, marking cells for redraw, item hits, box
// probes, and drawing cells on the headless back buffer. Every function under test reads or writes
// shared globals (fieldGrid, redrawGrid, redrawColumns, items, the hit trail cell and the picture
// handles), so each fixture resets them before and after each test. The drawing fixture writes two
// generated stage pictures, starts the kit headless on the back buffer and loads them, then
// compares screen pixels with colours computed from the cell values. Random-field helpers check
// that the block-based repaint and whole-field draw give the same pixels and counts as drawing
// each cell alone.
void ClearField() {
    for (auto &column : fieldGrid) column.fill(CellEmpty);
    for (auto &column : redrawGrid) column.fill(0);
    redrawColumns.fill(false);
    items = {};
    // 77 is neither -1 nor a cell the tests use, so a test can see that a probe has overwritten
    // it.
    hitTrailCellX = 77;
    hitTrailCellY = 77;
}

// Clearing in both SetUp and TearDown keeps grid and item state from leaking between tests in
// either order.
class FieldQueries : public ::testing::Test {
protected:
    void SetUp() override { ClearField(); }
    void TearDown() override { ClearField(); }
};

//------------------------------------------------------------------------------------------
// ReadCellAtPixel
//------------------------------------------------------------------------------------------
TEST_F(FieldQueries, ReadCellAtPixelCornersAndOutside) {
    // Cells are 2 x 2 pixels: the 400 x 300 grid covers an 800 x 600 pixel field, so cell (399,
    // 299) holds pixels 798..799 by 598..599.
    fieldGrid[0][0] = CellBorder;
    fieldGrid[399][299] = CellTrailLeft;
    fieldGrid[399][0] = CellCaptured;
    fieldGrid[0][299] = CellTrailUp;
    struct Case {
        int32_t px, py, cell;
    };
    // Each pixel maps to cell (px / 2, py / 2); pixels beyond 0..799 or 0..599 must give
    // CellOutside rather than index the grid.
    const Case cases[] = {
        {0, 0, CellBorder},       {1, 1, CellBorder},        {799, 599, CellTrailLeft},
        {798, 598, CellTrailLeft}, {799, 0, CellCaptured},   {0, 599, CellTrailUp},
        {2, 0, CellEmpty},        {800, 0, CellOutside},     {-1, 0, CellOutside},
        {0, 600, CellOutside},    {0, -1, CellOutside},      {-1, -1, CellOutside},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(ReadCellAtPixel(c.px, c.py), c.cell) << "pixel (" << c.px << ", " << c.py << ")";
    }
}

//------------------------------------------------------------------------------------------
// MarkRectForRedraw
//------------------------------------------------------------------------------------------
// Checks that exactly the cells x0..x1 by y0..y1 (inclusive) hold 2 and all others 0.
void ExpectMarked(int32_t x0, int32_t x1, int32_t y0, int32_t y1) {
    // Counts every wrong cell but reports only the first five, so one bad mark does not flood the
    // output.
    int32_t wrong = 0;
    for (int32_t x = 0; x < FieldWidthCells; x++) {
        for (int32_t y = 0; y < FieldHeightCells; y++) {
            bool inside = x >= x0 && x <= x1 && y >= y0 && y <= y1;
            if (redrawGrid[x][y] != (inside ? 2 : 0) && wrong++ < 5) {
                ADD_FAILURE() << "cell (" << x << ", " << y << ") count " << redrawGrid[x][y];
            }
        }
    }
    EXPECT_EQ(wrong, 0);
}

// The mark covers cells px / 2 through (px + w) / 2 inclusive, using C++ truncation toward zero,
// then clips to the grid: -11 / 2 = -5 and 13 / 2 = 6 across, -30 / 2 = -15 and 2 / 2 = 1 down.
TEST_F(FieldQueries, MarkRectClipsAtTheTopLeft) {
    MarkRectForRedraw(-11, -30, 24, 32);  // x0 = -5, y0 = -15 clipped; x1 = 6, y1 = 1
    ExpectMarked(0, 6, 0, 1);
}

TEST_F(FieldQueries, MarkRectEndsAreInclusive) {
    // 100 / 2 = 50 to 124 / 2 = 62 across and 50 to 132 / 2 = 66 down.
    MarkRectForRedraw(100, 100, 24, 32);  // 13 x 17 cells: one column and row beyond the box
    ExpectMarked(50, 62, 50, 66);
}

TEST_F(FieldQueries, MarkRectClipsAtTheBottomRight) {
    // 780 / 2 = 390 to 820 / 2 = 410, clipped to 399; 590 / 2 = 295 to 630 / 2 = 315, clipped to
    // 299.
    MarkRectForRedraw(780, 590, 40, 40);
    ExpectMarked(390, 399, 295, 299);
}

TEST_F(FieldQueries, MarkRectOfZeroSizeStillMarksOneCell) {
    // 101 / 2 and (101 + 0) / 2 are both 50, and 201 / 2 is 100, so start and end meet in one
    // cell.
    MarkRectForRedraw(101, 201, 0, 0);
    ExpectMarked(50, 50, 100, 100);
}

TEST_F(FieldQueries, MarkRectOutsideTheFieldMarksNothing) {
    // Each box lies wholly outside: -50..-40 across, 450..460 across, and 350..360 down.
    MarkRectForRedraw(-100, 50, 20, 20);
    MarkRectForRedraw(900, 50, 20, 20);
    MarkRectForRedraw(50, 700, 20, 20);
    // An empty range (x1 < x0), so every cell must still be 0.
    ExpectMarked(0, -1, 0, -1);
}

TEST_F(FieldQueries, MarkRectSetsRatherThanRaises) {
    // Prior counts, one high and one negative, are overwritten by 2 rather than added to or
    // compared.
    redrawGrid[10][10] = 5;
    redrawGrid[11][11] = -3;
    MarkRectForRedraw(20, 20, 2, 2);
    EXPECT_EQ(redrawGrid[10][10], 2);
    EXPECT_EQ(redrawGrid[11][11], 2);
}

//------------------------------------------------------------------------------------------
// TestItemHit
//------------------------------------------------------------------------------------------
TEST_F(FieldQueries, ItemHitCountsOnlyPresentItems) {
    // The last field is the collected flag set below; the item's box is 30 pixels square from
    // (100, 200).
    items[3] = {ItemTypeSpeedUp, 0, 100, 200, 0};  // box 100..129 by 200..229
    struct Case {
        const char *what;
        int32_t px, py, w, h, mode, hit;
    };
    // Box mode needs strict overlap, so boxes that only touch an edge miss. Point mode ignores w
    // and h, and the cases fit a fixed 2 x 2 box at the point: 98 + 2 reaches 100 and misses, 99 +
    // 2 passes it and hits.
    const Case cases[] = {
        {"box over the item", 90, 190, 20, 20, ItemHitModeBox, 1},
        {"box touching its left edge", 80, 200, 20, 20, ItemHitModeBox, 0},
        {"box touching its right edge", 130, 200, 20, 20, ItemHitModeBox, 0},
        {"point at its last pixel", 129, 229, 0, 0, ItemHitModePoint, 1},
        {"point just right of it, size ignored", 130, 229, 50, 50, ItemHitModePoint, 0},
        {"point touching from the upper left", 98, 198, 0, 0, ItemHitModePoint, 0},
        {"point overlapping from the upper left", 99, 199, 0, 0, ItemHitModePoint, 1},
        {"unknown mode finds nothing", 90, 190, 20, 20, 2, 0},
        {"negative mode finds nothing", 90, 190, 20, 20, -1, 0},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(TestItemHit(c.px, c.py, c.w, c.h, c.mode), c.hit) << c.what;
    }

    // Collected items and ItemTypeNone records are skipped, while index 19 is still scanned.
    items[3].collected = 1;
    EXPECT_EQ(TestItemHit(90, 190, 20, 20, ItemHitModeBox), 0) << "a collected item";
    items[3] = {ItemTypeNone, 0, 100, 200, 0};
    EXPECT_EQ(TestItemHit(90, 190, 20, 20, ItemHitModeBox), 0) << "a free record";
    items[19] = {ItemTypePoints500, 0, 100, 200, 0};
    EXPECT_EQ(TestItemHit(90, 190, 20, 20, ItemHitModeBox), 1) << "the last record";
}

//------------------------------------------------------------------------------------------
// ProbeBoxCells
//------------------------------------------------------------------------------------------
TEST_F(FieldQueries, ProbeEndsAreExclusive) {
    // (101, 100, 8, 8) probes cells 50..53 by 50..53: pixel 108 is inside the box but its
    // cell 54 is not probed.
    fieldGrid[54][50] = CellCaptured;
    // 101 / 2 = 50 and 109 / 2 = 54, so the probe scans cells 50..53 with the end excluded, unlike
    // the inclusive redraw mark.
    fieldGrid[50][54] = CellBorder;
    for (int32_t mode : {ProbeModeSolid, ProbeModeBounce, ProbeModeCaptured}) {
        EXPECT_EQ(ProbeBoxCells(101, 100, 8, 8, mode), 0) << "mode " << mode;
    }
    // A captured cell inside the box blocks in all three modes, and a blocking result resets the
    // hit trail cell to -1.
    fieldGrid[53][53] = CellCaptured;
    for (int32_t mode : {ProbeModeSolid, ProbeModeBounce, ProbeModeCaptured}) {
        hitTrailCellX = hitTrailCellY = 77;
        EXPECT_EQ(ProbeBoxCells(101, 100, 8, 8, mode), 1) << "mode " << mode;
        EXPECT_EQ(hitTrailCellX, -1);
        EXPECT_EQ(hitTrailCellY, -1);
    }
}

// Border cells block solid and bounce probes; the captured probe looks only for captured cells.
TEST_F(FieldQueries, ProbeBlockingCellsPerMode) {
    fieldGrid[50][50] = CellBorder;
    EXPECT_EQ(ProbeBoxCells(100, 100, 4, 4, ProbeModeSolid), 1);
    EXPECT_EQ(ProbeBoxCells(100, 100, 4, 4, ProbeModeBounce), 1);
    EXPECT_EQ(ProbeBoxCells(100, 100, 4, 4, ProbeModeCaptured), 0) << "border is not captured";
}

// The scan is x outer, y inner, so (51, 53) is met before (52, 50); a bounce probe keeps scanning
// past the blocking cell at (50, 50) and reports the first trail cell.
TEST_F(FieldQueries, BounceProbeReportsTheFirstTrailCellEvenAfterBlockingCells) {
    fieldGrid[50][50] = CellCaptured;  // met first in the scan
    fieldGrid[51][53] = CellTrailDown;
    fieldGrid[52][50] = CellTrailRight;  // later in x-major order
    EXPECT_EQ(ProbeBoxCells(100, 100, 8, 8, ProbeModeBounce), ProbeResultTrail);
    EXPECT_EQ(hitTrailCellX, 51);
    EXPECT_EQ(hitTrailCellY, 53);

    // Trail cells do not stop the other modes.
    fieldGrid[50][50] = CellEmpty;
    // With only trail cells left, a solid probe finds nothing and still resets the hit cell.
    EXPECT_EQ(ProbeBoxCells(100, 100, 8, 8, ProbeModeSolid), 0);
    EXPECT_EQ(hitTrailCellX, -1);
    EXPECT_EQ(ProbeBoxCells(100, 100, 8, 8, ProbeModeCaptured), 0);
}

// A probe that finds no trail cell clears the hit cell, so a stale position from an earlier probe
// never survives.
TEST_F(FieldQueries, ProbeResetsTheTrailCellWhenItFindsNone) {
    fieldGrid[60][60] = CellTrailUp;
    ASSERT_EQ(ProbeBoxCells(120, 120, 2, 2, ProbeModeBounce), ProbeResultTrail);
    ASSERT_EQ(hitTrailCellX, 60);
    EXPECT_EQ(ProbeBoxCells(200, 200, 4, 4, ProbeModeBounce), 0);
    EXPECT_EQ(hitTrailCellX, -1);
    EXPECT_EQ(hitTrailCellY, -1);
}

// The item box 110..139 covers the probe box 120..121, so the item decides for solid and bounce
// probes before the trail cell at (60, 60) is reported.
TEST_F(FieldQueries, ItemsDecideBeforeCells) {
    fieldGrid[60][60] = CellTrailUp;
    ASSERT_EQ(ProbeBoxCells(120, 120, 2, 2, ProbeModeBounce), ProbeResultTrail);
    items[0] = {ItemTypePoints100, 0, 110, 110, 0};
    for (int32_t mode : {ProbeModeSolid, ProbeModeBounce}) {
        hitTrailCellX = hitTrailCellY = 77;
        EXPECT_EQ(ProbeBoxCells(120, 120, 2, 2, mode), 1) << "mode " << mode;
        EXPECT_EQ(hitTrailCellX, -1);
        EXPECT_EQ(hitTrailCellY, -1);
    }
    EXPECT_EQ(ProbeBoxCells(120, 120, 2, 2, ProbeModeCaptured), 0) << "items are not tested";

    items[0].collected = 1;
    EXPECT_EQ(ProbeBoxCells(120, 120, 2, 2, ProbeModeBounce), ProbeResultTrail)
        << "a collected item no longer blocks";
}

// -4 / 2 = -2 and 4 / 2 = 2 exclusive give cells -2..1; outside cells block solid and bounce
// probes but not captured probes.
TEST_F(FieldQueries, ProbeOutsideCellsPerMode) {
    // Box from pixel -4: cells -2..1 across, so two cells lie outside.
    EXPECT_EQ(ProbeBoxCells(-4, 100, 8, 8, ProbeModeSolid), 1);
    EXPECT_EQ(ProbeBoxCells(-4, 100, 8, 8, ProbeModeBounce), 1);
    EXPECT_EQ(ProbeBoxCells(-4, 100, 8, 8, ProbeModeCaptured), 0);
    // 796 / 2 = 398 to 804 / 2 = 402 exclusive: cells 398..401, two of them past the right and
    // bottom edges.
    EXPECT_EQ(ProbeBoxCells(796, 596, 8, 8, ProbeModeCaptured), 0);
    EXPECT_EQ(ProbeBoxCells(5000, 5000, 8, 8, ProbeModeCaptured), 0);

    // An outside cell met first does not hide a trail cell from a bounce probe.
    fieldGrid[1][51] = CellTrailLeft;
    EXPECT_EQ(ProbeBoxCells(-4, 100, 8, 8, ProbeModeBounce), ProbeResultTrail);
    EXPECT_EQ(hitTrailCellX, 1);
    EXPECT_EQ(hitTrailCellY, 51);

    // A captured cell inside the grid part of a box that overhangs the corner is still found.
    fieldGrid[399][299] = CellCaptured;
    EXPECT_EQ(ProbeBoxCells(796, 596, 8, 8, ProbeModeCaptured), 1);

    // Pixel -1 lies in cell 0 (truncation toward zero): (-1, 100, 4, 4) probes cell 0 only
    // across, all inside the field.
    EXPECT_EQ(ProbeBoxCells(-1, 100, 4, 4, ProbeModeSolid), 0);
}

// Every cell is captured, so any cell scanned would give a hit; a result of 0 shows the ranges are
// empty.
TEST_F(FieldQueries, ProbeOfZeroSizeSeesNoCell) {
    for (auto &column : fieldGrid) column.fill(CellCaptured);
    for (int32_t mode : {ProbeModeSolid, ProbeModeBounce, ProbeModeCaptured}) {
        EXPECT_EQ(ProbeBoxCells(100, 100, 0, 8, mode), 0) << "mode " << mode;
        EXPECT_EQ(ProbeBoxCells(100, 100, 8, 1, mode), 0) << "mode " << mode;  // 100/2 == 101/2
        EXPECT_EQ(ProbeBoxCells(-10, -10, 0, 0, mode), 0) << "mode " << mode;
    }
}

//------------------------------------------------------------------------------------------
// Drawing on the headless back buffer
//------------------------------------------------------------------------------------------

// The two stage pictures: every pixel a colour that RGB565 keeps exactly and that tells
// both the picture and the position apart.
struct Rgb {
    int r, g, b;
};
// Red steps by 8 and green by 4, which RGB565 keeps exactly; the captured picture swaps the
// coordinates and adds blue 248, so the two pictures differ at every pixel.
Rgb UncapturedPixel(int x, int y) { return {(x % 32) * 8, (y % 64) * 4, 0}; }
Rgb CapturedPixel(int x, int y) { return {(y % 32) * 8, (x % 64) * 4, 248}; }

// Packs each colour into the top three bytes of a 32-bit word, row-major at y * 800 + x, for an
// 800 x 600 picture matching the field.
void WriteStagePicture(const std::filesystem::path &path, Rgb (*pixel)(int, int)) {
    std::vector<uint32_t> pixels(800 * 600);
    for (int y = 0; y < 600; y++) {
        for (int x = 0; x < 800; x++) {
            Rgb c = pixel(x, y);
            pixels[y * 800 + x] = uint32_t(c.r) << 24 | uint32_t(c.g) << 16 | uint32_t(c.b) << 8;
        }
    }
    // A failing ASSERT here returns only from this helper, not from SetUp.
    ASSERT_TRUE(WriteTestPng(path, 800, 600, pixels));
}

// Narrows MakeColor's result to the 16-bit form that KitReadPixel returns.
uint16_t Pixel565(Rgb c) { return static_cast<uint16_t>(MakeColor(c.r, c.g, c.b)); }

constexpr Rgb Green = {0, 255, 0};
constexpr Rgb Red = {255, 0, 0};
constexpr Rgb Marker = {248, 0, 248};  // never drawn by the field

class FieldDrawing : public ::testing::Test {
protected:
    TempDir dir;

    // The pictures are written before they are loaded, and ClearTarget leaves the screen at 0,
    // which later tests read as untouched outside the field.
    void SetUp() override {
        ClearField();
        WriteStagePicture(dir.path / "uncaptured.png", UncapturedPixel);
        WriteStagePicture(dir.path / "captured.png", CapturedPixel);
        KitUseHeadless(true);
        ASSERT_EQ(StartKit(), 0);
        SetDrawTarget(DrawTargetBack);
        ClearTarget();
        uncapturedPicture = LoadImageFile((dir.path / "uncaptured.png").string().c_str());
        capturedPicture = LoadImageFile((dir.path / "captured.png").string().c_str());
        // Positive handles mean the pictures loaded; the field drawing reads these two globals.
        ASSERT_GT(uncapturedPicture, 0);
        ASSERT_GT(capturedPicture, 0);
    }
    void TearDown() override {
        // The kit is ended before the globals are cleared.
        EndKit();
        ClearField();
    }

public:
    // Filling the field area with Marker makes any pixel that a draw leaves alone still read
    // Marker afterwards.
    static void PaintFieldWithMarker() {
        DrawRectangle(FieldOriginX, FieldOriginY, FieldOriginX + 800, FieldOriginY + 600,
                      MakeColor(Marker.r, Marker.g, Marker.b), 1);
    }

    // What the cell's four screen pixels should show for its value now.
    static void ExpectCellShows(int32_t x, int32_t y, const char *what) {
        // Cell (x, y) covers field pixels 2x..2x+1 by 2y..2y+1: empty cells show the uncaptured
        // picture, captured cells show the captured picture, borders are green and the trail
        // values reach the red default. Callers pass only cells holding those values.
        for (int dy = 0; dy < 2; dy++) {
            for (int dx = 0; dx < 2; dx++) {
                int px = 2 * x + dx, py = 2 * y + dy;
                Rgb expected = Marker;
                switch (fieldGrid[x][y]) {
                    case CellEmpty: expected = UncapturedPixel(px, py); break;
                    case CellCaptured: expected = CapturedPixel(px, py); break;
                    case CellBorder: expected = Green; break;
                    default: expected = Red; break;
                }
                EXPECT_EQ(KitReadPixel(px + FieldOriginX, py + FieldOriginY), Pixel565(expected))
                    << what << ": cell (" << x << ", " << y << ") pixel (" << px << ", " << py
                    << ")";
            }
        }
    }
    // All four pixels of the cell must still hold Marker.
    static void ExpectCellUntouched(int32_t x, int32_t y, const char *what) {
        for (int dy = 0; dy < 2; dy++) {
            for (int dx = 0; dx < 2; dx++) {
                EXPECT_EQ(KitReadPixel(2 * x + dx + FieldOriginX, 2 * y + dy + FieldOriginY),
                          Pixel565(Marker))
                    << what << ": cell (" << x << ", " << y << ")";
            }
        }
    }
};

// Border cells get count 2 and interior cells count 1, so one repaint must draw every cell and
// then leave 1 and 0.
TEST_F(FieldDrawing, EveryCellValueDrawsItsOwnPixels) {
    // A field as after a reset, with a few claimed and trail cells.
    for (int32_t x = 0; x < FieldWidthCells; x++) {
        for (int32_t y = 0; y < FieldHeightCells; y++) {
            bool ring = x == 0 || y == 0 || x == 399 || y == 299;
            fieldGrid[x][y] = ring ? CellBorder : CellEmpty;
            redrawGrid[x][y] = ring ? 2 : 1;
        }
    }
    redrawColumns.fill(true);
    fieldGrid[0][150] = CellCaptured;
    fieldGrid[123][45] = CellCaptured;
    fieldGrid[200][100] = CellTrailUp;
    fieldGrid[201][100] = CellTrailDown;
    fieldGrid[202][100] = CellTrailLeft;
    fieldGrid[203][100] = CellTrailRight;
    PaintFieldWithMarker();

    RedrawDirtyCells();

    struct Sample {
        int32_t x, y;
    };
    const Sample samples[] = {{0, 0},     {399, 0},   {0, 299},   {399, 299}, {1, 1},
                              {398, 298}, {17, 33},   {250, 299}, {0, 150},   {123, 45},
                              {200, 100}, {201, 100}, {202, 100}, {203, 100}, {204, 100}};
    for (const Sample &s : samples) ExpectCellShows(s.x, s.y, "first frame");
    EXPECT_EQ(redrawGrid[0][0], 1);
    EXPECT_EQ(redrawGrid[5][5], 0);

    // Nothing outside the field was touched.
    EXPECT_EQ(KitReadPixel(FieldOriginX - 1, FieldOriginY), 0);
    EXPECT_EQ(KitReadPixel(FieldOriginX + 800, FieldOriginY + 599), 0);
    EXPECT_EQ(KitReadPixel(FieldOriginX, FieldOriginY + 600), 0);
}

// A positive count draws the cell that many frames, falling by one each frame; zero and negative
// counts never draw.
TEST_F(FieldDrawing, CountsDecideHowManyFramesACellIsDrawn) {
    fieldGrid[10][10] = CellCaptured;
    fieldGrid[11][10] = CellBorder;
    redrawGrid[10][10] = 2;
    redrawGrid[11][10] = 1;
    redrawGrid[12][10] = -1;  // after frames of the continue scene
    redrawGrid[13][10] = 0;
    redrawColumns.fill(true);

    PaintFieldWithMarker();
    RedrawDirtyCells();
    ExpectCellShows(10, 10, "count 2, frame 1");
    ExpectCellShows(11, 10, "count 1, frame 1");
    ExpectCellUntouched(12, 10, "count -1, frame 1");
    ExpectCellUntouched(13, 10, "count 0, frame 1");

    PaintFieldWithMarker();
    RedrawDirtyCells();
    ExpectCellShows(10, 10, "count 2, frame 2");
    ExpectCellUntouched(11, 10, "count 1, frame 2");
    ExpectCellUntouched(12, 10, "count -1, frame 2");

    PaintFieldWithMarker();
    RedrawDirtyCells();
    ExpectCellUntouched(10, 10, "count 2, frame 3");

    EXPECT_EQ(redrawGrid[10][10], 0);
    EXPECT_EQ(redrawGrid[11][10], 0);
    EXPECT_EQ(redrawGrid[12][10], -1) << "negative counts are left alone";

    // A mark raises a negative count again.
    MarkRectForRedraw(24, 20, 0, 0);
    EXPECT_EQ(redrawGrid[12][10], 2);
    RedrawDirtyCells();
    ExpectCellShows(12, 10, "marked after a negative count");
}

// A column whose counts are spent is no longer read; each way of raising a count brings it
// back, for as many frames as the count says.
TEST_F(FieldDrawing, SpentColumnsComeBackWhenACountIsRaised) {
    struct Raise {
        const char *what;
        void (*raise)();
        int frames;     // frames the cell (20, 20) is drawn
    };
    const Raise raises[] = {
        {"AddRedrawCount by 1", [] { AddRedrawCount(20, 20, 1); }, 1},
        {"AddRedrawCount by 4", [] { AddRedrawCount(20, 20, 4); }, 4},
        {"MarkRectForRedraw", [] { MarkRectForRedraw(40, 40, 0, 0); }, RedrawMarkCount},
    };
    // Each pass starts with the cell's count at 0, so the first repaint draws nothing and clears
    // the column's flag; the raise must set it again.
    for (const Raise &r : raises) {
        fieldGrid[20][20] = CellCaptured;
        PaintFieldWithMarker();
        RedrawDirtyCells();
        ExpectCellUntouched(20, 20, r.what);
        EXPECT_FALSE(redrawColumns[20]) << r.what;
        r.raise();
        // Runs one frame past the count so the last frame shows the cell is no longer drawn.
        for (int frame = 0; frame < r.frames + 1; ++frame) {
            PaintFieldWithMarker();
            RedrawDirtyCells();
            const std::string what = std::string(r.what) + ", frame " + std::to_string(frame);
            if (frame < r.frames) ExpectCellShows(20, 20, what.c_str());
            else ExpectCellUntouched(20, 20, what.c_str());
        }
        EXPECT_EQ(redrawGrid[20][20], 0) << r.what;
    }
}

// A field of random patches of every value and count, with clean columns between dirty ones.
void FillRandomField(uint32_t seed) {
    // A fixed seed makes each random field the same on every run.
    std::mt19937 random(seed);
    auto pick = [&](int32_t n) { return static_cast<int32_t>(random() % n); };
    const int32_t values[] = {CellEmpty,     CellCaptured,  CellBorder,     CellTrailUp,
                              CellTrailDown, CellTrailLeft, CellTrailRight, CellFillEnclosed};
    const int32_t counts[] = {-1, 0, 1, 2, 4};
    // Each patch sets either values or counts, never both, so values and counts vary independently
    // across the field.
    for (int i = 0; i < 300; i++) {
        int32_t x0 = pick(400), y0 = pick(300), w = pick(120) + 1, h = pick(90) + 1;
        int32_t value = values[pick(8)], count = counts[pick(5)];
        bool countsOnly = pick(2) == 0;
        for (int32_t x = x0; x < std::min(x0 + w, 400); x++) {
            for (int32_t y = y0; y < std::min(y0 + h, 300); y++) {
                if (countsOnly) {
                    redrawGrid[x][y] = count;
                } else {
                    fieldGrid[x][y] = value;
                }
            }
        }
    }
    // Single cells that differ from their neighbours.
    for (int i = 0; i < 2000; i++) {
        int32_t x = pick(400), y = pick(300);
        fieldGrid[x][y] = values[pick(8)];
        redrawGrid[x][y] = counts[pick(5)];
    }
    // Clean columns between dirty ones: a block must not reach across them.
    for (int32_t x : {40, 41, 100, 200, 300, 399}) redrawGrid[x].fill(x % 2 == 0 ? 0 : -1);
    // Every column flag is set so the repaint reads all columns.
    redrawColumns.fill(true);
}

// The back buffer holds exactly the pixels given.
void ExpectScreenShows(const std::vector<uint16_t> &pixels, const char *what) {
    // Compares the whole screen, not just the field, so a block drawn past the field also fails.
    int32_t wrongPixels = 0;
    for (int32_t y = 0; y < ScreenHeight; y++) {
        for (int32_t x = 0; x < ScreenWidth; x++) {
            if (pixels[y * ScreenWidth + x] != KitReadPixel(x, y) && wrongPixels++ < 5) {
                ADD_FAILURE() << what << ": screen pixel (" << x << ", " << y << ")";
            }
        }
    }
    EXPECT_EQ(wrongPixels, 0) << what;
}

// The repaint hands the kit whole blocks of like cells; the picture and the counts must be
// those that drawing every dirty cell alone gives.
void ExpectRepaintMatchesCellByCell(const char *what) {
    // Counts are saved first because the cell-by-cell pass needs to know which cells were dirty
    // before the repaint lowered them.
    CellGrid countsBefore = redrawGrid;
    FieldDrawing::PaintFieldWithMarker();
    RedrawDirtyCells();
    std::vector<uint16_t> repainted(KitBackBuffer(), KitBackBuffer() + ScreenWidth * ScreenHeight);

    FieldDrawing::PaintFieldWithMarker();
    int32_t wrongCounts = 0;
    for (int32_t x = 0; x < FieldWidthCells; x++) {
        for (int32_t y = 0; y < FieldHeightCells; y++) {
            int32_t before = countsBefore[x][y];
            if (before > 0) DrawFieldCell(x, y);
            // A repaint must lower each positive count by exactly one and leave zero and negative
            // counts as they were.
            if (redrawGrid[x][y] != (before > 0 ? before - 1 : before)) wrongCounts++;
        }
    }
    EXPECT_EQ(wrongCounts, 0) << what;
    ExpectScreenShows(repainted, what);
}

// The continue screen's whole-field draw hands the kit blocks as well: the same picture as
// drawing every cell alone, and no count moves.
void ExpectAllCellsMatchCellByCell(const char *what, int opacity = 255) {
    // DrawAllCells must not change any count; the result is compared with DrawFieldCell on every
    // cell under the same blend.
    CellGrid countsBefore = redrawGrid;
    FieldDrawing::PaintFieldWithMarker();
    SetBlend(BlendModeAlpha, opacity);
    DrawAllCells();
    // The blend is reset so the next Marker fill is drawn unblended.
    SetBlend(BlendModeNone, 0);
    std::vector<uint16_t> drawn(KitBackBuffer(), KitBackBuffer() + ScreenWidth * ScreenHeight);
    EXPECT_TRUE(redrawGrid == countsBefore) << what;

    FieldDrawing::PaintFieldWithMarker();
    SetBlend(BlendModeAlpha, opacity);
    for (int32_t x = 0; x < FieldWidthCells; x++) {
        for (int32_t y = 0; y < FieldHeightCells; y++) DrawFieldCell(x, y);
    }
    SetBlend(BlendModeNone, 0);
    ExpectScreenShows(drawn, what);
}

TEST_F(FieldDrawing, RepaintMatchesDrawingEachDirtyCellAlone) {
    FillRandomField(1234);
    ExpectRepaintMatchesCellByCell("stage pictures");
}

TEST_F(FieldDrawing, RepaintMatchesCellByCellWithPicturesTooSmallOrMissing) {
    // A 301 x 157 picture is smaller than the field, and handle -1 stands for a missing uncaptured
    // picture; the block draws must still match cell-by-cell drawing.
    std::vector<uint32_t> pixels(301 * 157, 0x80C04000u);
    ASSERT_TRUE(WriteTestPng(dir.path / "small.png", 301, 157, pixels));
    capturedPicture = LoadImageFile((dir.path / "small.png").string().c_str());
    ASSERT_GT(capturedPicture, 0);
    uncapturedPicture = -1;
    FillRandomField(99);
    ExpectRepaintMatchesCellByCell("small and missing pictures");
    ExpectAllCellsMatchCellByCell("all cells, small and missing pictures");
}

TEST_F(FieldDrawing, WholeFieldDrawMatchesDrawingEachCellAlone) {
    FillRandomField(4321);
    ExpectAllCellsMatchCellByCell("random field");
    // Under a blend each pixel is still blended once.
    ExpectAllCellsMatchCellByCell("random field, blended", 160);
    // One value over the whole field: a single block.
    for (auto &column : fieldGrid) column.fill(CellCaptured);
    ExpectAllCellsMatchCellByCell("all claimed");
}

// CellFillEnclosed, CellOutside and the unlisted value 7 draw nothing.
TEST_F(FieldDrawing, UnknownCellValuesAndCellsOutsideDrawNothing) {
    fieldGrid[30][30] = CellFillEnclosed;
    fieldGrid[31][30] = CellOutside;
    fieldGrid[32][30] = 7;
    PaintFieldWithMarker();
    DrawFieldCell(30, 30);
    DrawFieldCell(31, 30);
    DrawFieldCell(32, 30);
    ExpectCellUntouched(30, 30, "fill mark");
    ExpectCellUntouched(31, 30, "-1");
    ExpectCellUntouched(32, 30, "7");

    // A checksum of the whole back buffer shows that cells outside the grid write no pixel
    // anywhere.
    uint32_t before = KitBackBufferChecksum();
    DrawFieldCell(-1, 0);
    DrawFieldCell(400, 0);
    DrawFieldCell(0, 300);
    DrawFieldCell(0, -1);
    EXPECT_EQ(KitBackBufferChecksum(), before) << "cells outside the grid draw nothing";
}

// The probes place the field at pixels 10..809 by 50..649 on a 1024 x 768 screen: the frame
// blackens everything outside it and leaves the field untouched.
TEST_F(FieldDrawing, FrameIsBlackAroundTheFieldOnly) {
    DrawRectangle(0, 0, ScreenWidth, ScreenHeight, MakeColor(Marker.r, Marker.g, Marker.b), 1);
    DrawFieldFrame();
    struct Probe {
        int x, y;
        bool black;
    };
    const Probe probes[] = {
        {0, 0, true},      {1023, 49, true},  {0, 767, true},   {9, 50, true},
        {10, 49, true},    {10, 50, false},   {809, 649, false}, {810, 50, true},
        {809, 650, true},  {1023, 767, true}, {400, 300, false}, {1023, 400, true},
    };
    for (const Probe &p : probes) {
        EXPECT_EQ(KitReadPixel(p.x, p.y), p.black ? 0 : Pixel565(Marker))
            << "(" << p.x << ", " << p.y << ")";
    }
}

}  // namespace
