// The flood fill, the capture of a closed line and what a capture kills and collects.
#include <gtest/gtest.h>

#include <random>

#include "game/capture.h"
#include "game/score.h"
#include "tests/support/play_fixture.h"

namespace {

class CaptureTest : public PlayFixture {};

// A scratch grid of walls with the given runs of empty cells in it.
void WallScratch() {
    // Every cell of every column becomes CellBorder, so only the runs that EmptyScratchRun opens
    // afterwards can be filled.
    for (auto &column : scratchGrid) column.fill(CellBorder);
}
// Opens cells x0 through x1 inclusive in one row; the grid is indexed [x][y], column first.
void EmptyScratchRun(int32_t row, int32_t x0, int32_t x1) {
    for (int32_t x = x0; x <= x1; x++) scratchGrid[x][row] = CellEmpty;
}

// The capture written plainly from its rules, cell by cell, with no shortcut: a scan-line fill
// that rescans every seed's run, and a write-back that tests each cell's 3 x 3 block.
namespace reference {

// The reference works on its own copy of the field and its own seed records, so running it writes
// nothing to the game's fill records.
CellGrid grid;
std::array<FillSeed, FillSeedCapacity> seeds;

// Makes the same choice the FindFreeSeed test expects. It takes the record after the hint if that
// one is free (state below 0), else the lowest free index. It gives -1 when all FillSeedCapacity
// records are pending.
int32_t FreeSeed(int32_t hint) {
    if (hint + 1 < FillSeedCapacity && seeds[hint + 1].state < 0) return hint + 1;
    for (int32_t i = 0; i < FillSeedCapacity; i++)
        if (seeds[i].state < 0) return i;
    return -1;
}

// A scan-line fill from (x, y) that writes mark over every CellEmpty cell it reaches along rows
// and through seeds on the rows above and below. A cell already holding mark is passable but is
// not counted again.
void Fill(int32_t x, int32_t y, int32_t mark) {
    // All records are freed first, so a seed left from an earlier fill never runs. An off-grid
    // start then returns with every record free and nothing marked.
    for (FillSeed &seed : seeds) seed.state = -1;
    if (x < 0 || x > 399 || y < 0 || y > 299) return;
    // The start cell is marked whatever it held and is not counted in filled; the boss-seed-cell
    // test depends on this.
    seeds[0] = {x, y, 0};
    grid[x][y] = mark;
    // filled counts newly marked cells, last holds filled as it was at the latest neighbour scan,
    // and hint is where the next free-seed search starts.
    int32_t filled = 0, last = -1, hint = 0;
    // Sweeps the records in index order until a whole sweep finds no pending seed. Seeds pushed
    // below k wait for the next sweep; those pushed above k run in this one.
    for (bool handled = true; handled;) {
        handled = false;
        for (int32_t k = 0; k < FillSeedCapacity; k++) {
            if (seeds[k].state != 0) continue;
            handled = true;
            const int32_t sx = seeds[k].x, sy = seeds[k].y;
            int32_t l = sx, r = sx;
            // l and r walk out to the first cell that is neither empty nor mark, so they stop on
            // the bounding walls. At the grid's edge they stop at -1 or 400, which the clamps
            // below pull back.
            for (; l >= 0 && (grid[l][sy] == CellEmpty || grid[l][sy] == mark); l--)
                if (grid[l][sy] == CellEmpty) grid[l][sy] = mark, filled++;
            for (; r <= 399 && (grid[r][sy] == CellEmpty || grid[r][sy] == mark); r++)
                if (grid[r][sy] == CellEmpty) grid[r][sy] = mark, filled++;
            l = std::max(l, 0);
            r = std::min(r, 399);
            // Neighbour rows are scanned only when this seed's run marked something since the last
            // scan, so a seed whose run was already filled pushes nothing. The first seed always
            // scans, because last starts at -1.
            if (filled != last) {
                // The scan covers l through r with the walls included, so a run that meets the
                // segment only at a corner still gets a seed. With row 5 open over 11..19, l is 10
                // and r is 20, and an open cell at (20, 4) is looked at.
                for (int32_t row : {sy - 1, sy + 1}) {
                    if (row < 0 || row > 299) continue;
                    int32_t pushed = 0;
                    // When no record is free, the seed is dropped and hint moves back to k.
                    auto push = [&](int32_t c) {
                        const int32_t i = FreeSeed(hint);
                        if (i >= 0) seeds[i] = {c, row, 0}, hint = i;
                        else hint = k;
                    };
                    for (int32_t c = l; c <= r; c++) {
                        // Each run gets one seed, at its right end: an empty cell whose right
                        // neighbour is not empty, or one in column 399.
                        if (grid[c][row] == CellEmpty && (c == 399 || grid[c + 1][row] != CellEmpty))
                            push(c), pushed++;
                    }
                    // Only when no run ended inside l..r but the row is still open at r does a
                    // seed go to r + 1. With row 4 open over 20..25 beside a segment with r = 20,
                    // no run ends by column 20, so the seed lands at (21, 4).
                    if (pushed == 0 && grid[r][row] == CellEmpty) push(r + 1);
                }
                last = filled;
            }
            // Frees the record once its run is handled, so FreeSeed can hand it out again for
            // later seeds.
            seeds[k].state = -1;
        }
    }
}

// The reference for CaptureArea. It fills the boss's side, fills the first pocket still empty,
// then rewrites field and redraw. It returns -1 with field, redraw and count untouched when no
// empty cell is left after the boss fill.
int32_t Capture(CellGrid &field, CellGrid &redraw, int32_t &count) {
    grid = field;
    const EnemyRecord &boss = enemies[0];
    // The seed is the boss position shifted right by 8, plus its hit offset, halved on each axis.
    // If that lands off the grid, no cell gets the boss-side mark.
    Fill(((boss.x >> 8) + boss.hitOffsetX) / 2, ((boss.y >> 8) + boss.hitOffsetY) / 2,
         CellFillBossSide);
    int32_t fx = -1, fy = -1;
    // Searches column by column from x = 1, and within each column from y = 1, stopping at 397 and
    // 297. An empty cell that lies only in column 398 or row 298 is never found.
    for (int32_t x = 1; x <= 397 && fx < 0; x++)
        for (int32_t y = 1; y <= 297 && fx < 0; y++)
            if (grid[x][y] == CellEmpty) fx = x, fy = y;
    if (fx < 0) return -1;
    // Only the first pocket is filled. Any other pocket still holds CellEmpty and is captured by
    // the write-back all the same.
    Fill(fx, fy, CellFillEnclosed);
    count = 0;
    for (int32_t x = 0; x < 400; x++) {
        for (int32_t y = 0; y < 300; y++) {
            const int32_t v = grid[x][y];
            // A cell in the CellBorder..CellTrailRight range stays border only when some cell of
            // its 3 x 3 block, corners included, lies on the boss's side.
            if (v >= CellBorder && v <= CellTrailRight) {
                bool near = false;
                for (int32_t nx = x - 1; nx <= x + 1; nx++)
                    for (int32_t ny = y - 1; ny <= y + 1; ny++)
                        if (nx >= 0 && nx < 400 && ny >= 0 && ny < 300 &&
                            grid[nx][ny] == CellFillBossSide)
                            near = true;
                field[x][y] = near ? CellBorder : CellCaptured;
                // A kept border cell adds 2 to redraw and a newly captured wall cell adds 4; both
                // are counted.
                redraw[x][y] += near ? 2 : 4;
                count++;
            } else if (v == CellFillEnclosed || v == CellEmpty) {
                // Enclosed cells and cells still empty both become captured, with a redraw of 2.
                field[x][y] = CellCaptured;
                redraw[x][y] += 2;
                count++;
            } else if (v == CellFillBossSide) {
                // The boss's side goes back to empty, and it is the only class left out of count.
                field[x][y] = CellEmpty;
            } else {
                // Anything else, such as a cell already captured, is counted but left as it was.
                // count therefore ends as the number of cells not on the boss's side.
                count++;
            }
        }
    }
    return 0;
}

}  // namespace reference

}  // namespace

// Every record is set pending, then 700, 5 and 0 are freed one at a time to walk the three
// outcomes. A hint of 1023 has no next record, so the search falls to the lowest free index.
TEST(FindFreeSeed, TakesTheNextRecordElseTheLowestFree) {
    for (FillSeed &seed : fillSeeds) seed.state = FillSeedPending;
    EXPECT_EQ(FindFreeSeed(0), -1) << "all 1024 pending";
    fillSeeds[700].state = FillSeedFree;
    fillSeeds[5].state = FillSeedFree;
    EXPECT_EQ(FindFreeSeed(699), 700) << "hint + 1 is free";
    EXPECT_EQ(FindFreeSeed(10), 5) << "hint + 1 pending: the lowest free";
    fillSeeds[0].state = FillSeedFree;
    EXPECT_EQ(FindFreeSeed(1023), 0) << "never 1024";
}

TEST(FloodFill, CrossesDiagonalGapsBetweenWalls) {
    WallScratch();
    EmptyScratchRun(5, 11, 19);     // the seed's segment, walls at 10 and 20
    EmptyScratchRun(4, 20, 25);     // meets the segment only at the corner (19,5)-(20,4)
    FloodFill(15, 5, CellFillBossSide);
    for (int32_t x = 11; x <= 19; x++) EXPECT_EQ(scratchGrid[x][5], CellFillBossSide) << x;
    for (int32_t x = 20; x <= 25; x++) EXPECT_EQ(scratchGrid[x][4], CellFillBossSide) << x;
}

// Row 4's run 12..13 ends at the wall in column 14 and is seeded from the segment's scan, so no
// fallback seed goes to r + 1. The run 15..25 has no end inside columns 10..20 and therefore stays
// empty.
TEST(FloodFill, ARunBeyondTheSegmentIsLeftWhenAnotherRunOfItsRowWasSeeded) {
    WallScratch();
    EmptyScratchRun(5, 11, 19);
    EmptyScratchRun(4, 12, 13);     // seeded: ends at the wall in column 14
    EmptyScratchRun(4, 15, 25);     // starts inside the segment, runs past its right wall
    FloodFill(15, 5, CellFillEnclosed);
    EXPECT_EQ(scratchGrid[12][4], CellFillEnclosed);
    EXPECT_EQ(scratchGrid[13][4], CellFillEnclosed);
    for (int32_t x = 15; x <= 25; x++) EXPECT_EQ(scratchGrid[x][4], CellEmpty) << x;
}

TEST(FloodFill, SeedsOnTheOuterRingStayInsideTheGrid) {
    // Rows 0 and 299 and column 399 open: a fill along the ring must not look beyond it.
    for (auto &column : scratchGrid) column.fill(CellEmpty);
    // On a fully open grid, a fill from the corner (399, 0) must reach the far corner (0, 299)
    // with every scan held to the grid's bounds.
    FloodFill(399, 0, CellFillBossSide);
    EXPECT_EQ(scratchGrid[0][0], CellFillBossSide);
    EXPECT_EQ(scratchGrid[399][299], CellFillBossSide);
    for (auto &column : scratchGrid) column.fill(CellEmpty);
    FloodFill(0, 299, CellFillEnclosed);
    EXPECT_EQ(scratchGrid[200][150], CellFillEnclosed);
    // A seed off the grid marks nothing.
    for (auto &column : scratchGrid) column.fill(CellEmpty);
    // Both coordinates are out of range, so FloodFill returns before marking anything.
    FloodFill(-1, 400, CellFillBossSide);
    EXPECT_EQ(scratchGrid[0][0], CellEmpty);
}

// The line is column 200, rows 1..298, and the boss seeds from the left, so columns 1..199 become
// the boss's side.
TEST_F(CaptureTest, ALineBottomToTopWithTheBossLeftClaimsTheRightSide) {
    FillCells(200, 1, 200, 298, CellTrailUp);
    PlaceBoss(100, 150);
    ASSERT_EQ(CaptureArea(), 0);

    // 199 columns by 298 rows is 59302 cells, and the count covers every other cell of the 400 x
    // 300 grid: 120000 - 59302 = 60698.
    const int32_t bossSide = 199 * 298;     // interior columns 1..199
    EXPECT_EQ(capturedCount, 120000 - bossSide);
    for (int32_t y = 1; y <= 298; y++) {
        EXPECT_EQ(fieldGrid[200][y], CellBorder) << "the line touches the boss's side, y " << y;
        EXPECT_EQ(fieldGrid[250][y], CellCaptured);
        EXPECT_EQ(fieldGrid[399][y], CellCaptured) << "old ring cut off from the boss";
        EXPECT_EQ(fieldGrid[100][y], CellEmpty);
    }
    // The 3 x 3 rule: ring cells next to the boss's side, corners included, stay border.
    EXPECT_EQ(fieldGrid[200][0], CellBorder);
    EXPECT_EQ(fieldGrid[201][0], CellCaptured);
    EXPECT_EQ(fieldGrid[200][299], CellBorder);
    EXPECT_EQ(fieldGrid[201][299], CellCaptured);
    EXPECT_EQ(fieldGrid[0][150], CellBorder);
    // Redraw counts: +2 for empty to captured and for border kept, +4 for line or ring captured.
    EXPECT_EQ(redrawGrid[250][150], 2);
    EXPECT_EQ(redrawGrid[200][150], 2);
    EXPECT_EQ(redrawGrid[399][150], 4);
    EXPECT_EQ(redrawGrid[100][150], 0);
    // This is integer division: (60698 - 1396) / 118 is 59302 / 118, which truncates to 502.
    EXPECT_EQ((static_cast<uint32_t>(capturedCount) - 1396) / 118, 502u);
}

// A wall in column 200 from row 151 down and a line along row 150 split the lower half into two
// pockets, leaving rows 1..149 of columns 1..398 as the boss's side.
TEST_F(CaptureTest, OneClosingClaimsTwoPockets) {
    FillCells(200, 151, 200, 298, CellBorder);  // an old wall down to the bottom border
    FillCells(1, 150, 398, 150, CellTrailRight);
    PlaceBoss(100, 50);
    ASSERT_EQ(CaptureArea(), 0);
    EXPECT_EQ(fieldGrid[100][200], CellCaptured);
    EXPECT_EQ(fieldGrid[300][200], CellCaptured);
    EXPECT_EQ(fieldGrid[200][200], CellCaptured) << "the wall no longer touches the boss's side";
    EXPECT_EQ(fieldGrid[150][150], CellBorder);
    // Only the 398 x 149 = 59302 boss-side cells are left out of the count.
    EXPECT_EQ(capturedCount, 120000 - 398 * 149);
}

TEST_F(CaptureTest, OneCellStripsInColumn398AndRow298AreNeverFound) {
    struct Case {
        const char *name;
        int32_t x0, y0, x1, y1;     // the line
        int32_t bossX, bossY;
        int32_t result;
        int32_t count;              // capturedCount after a capture
    };
    // In the first two cases the only empty cells left are in row 298 or column 398, outside the
    // pocket search. The row 1 and column 1 lines put the boss below or to the right of them, so
    // its side is 398 x 296 or 396 x 298 cells.
    const Case cases[] = {
        {"strip in row 298", 1, 297, 398, 297, 200, 100, -1, 0},
        {"strip in column 398", 397, 1, 397, 298, 200, 100, -1, 0},
        {"strip in row 1", 1, 2, 398, 2, 200, 100, 0, 120000 - 398 * 296},
        {"strip in column 1", 2, 1, 2, 298, 200, 100, 0, 120000 - 396 * 298},
        {"nothing enclosed", 200, 297, 201, 298, 100, 100, -1, 0},
    };
    for (const Case &c : cases) {
        ResetStage();
        FillCells(c.x0, c.y0, c.x1, c.y1, CellTrailUp);
        PlaceBoss(c.bossX, c.bossY);
        const CellGrid before = fieldGrid;
        EXPECT_EQ(CaptureArea(), c.result) << c.name;
        if (c.result == -1) {
            EXPECT_TRUE(fieldGrid == before) << c.name << ": field unchanged";
            EXPECT_EQ(capturedCount, BorderCellCount) << c.name;
        } else {
            EXPECT_EQ(capturedCount, c.count) << c.name;
        }
    }
}

// The fill marks the boss's seed cell whatever it held, so even a captured cell there ends empty.
TEST_F(CaptureTest, TheBossSeedCellEndsEmptyWhateverItHeld) {
    FillCells(200, 1, 200, 298, CellTrailUp);
    PlaceBoss(100, 150);
    fieldGrid[100][150] = CellCaptured;
    ASSERT_EQ(CaptureArea(), 0);
    EXPECT_EQ(fieldGrid[100][150], CellEmpty);
}

TEST_F(CaptureTest, KillsPayDoublingBonusesAndTheBossIsNeverKilled) {
    FillCells(1, 1, 100, 100, CellCaptured);
    PlaceBoss(50, 50);              // its hitbox lies over captured cells
    PlaceEnemy(1, 20, 20);
    PlaceEnemy(2, 300, 300);        // over empty cells: survives
    PlaceEnemy(3, 60, 60);
    PlaceEnemy(4, 100, 20);
    ClaimCapturedArea();
    // Three kills pay 1000, 2000 and then 4000, since the bonus doubles with each kill. Killed
    // enemies end with attackId 0, while the boss and the enemy over empty cells keep 1.
    EXPECT_EQ(score, 1000 + 2000 + 4000);
    EXPECT_EQ(enemies[0].attackId, 1);
    EXPECT_EQ(enemies[1].attackId, 0);
    EXPECT_EQ(enemies[2].attackId, 1);
    EXPECT_EQ(enemies[3].attackId, 0);
    EXPECT_EQ(enemies[4].attackId, 0);
    EXPECT_EQ(redrawGrid[15][15], 2) << "the dead enemy's box is marked";
}

TEST_F(CaptureTest, ManyKillsWrapTheScoreAsAnUnsignedCount) {
    FillCells(1, 1, 398, 298, CellCaptured);
    // Every enemy but the boss is placed 6 apart along one row.
    for (int32_t i = 1; i < EnemyPoolSize; i++) PlaceEnemy(i, 20 + 6 * i, 100);
    score = 0;
    ClaimCapturedArea();
    // The bonus doubles modulo 2^32 and the score keeps the low 32 bits of the sum.
    uint32_t expected = 0, bonus = 1000;
    // The expected sum is kept in uint32_t, so each bonus and the running total wrap modulo 2^32
    // as they grow.
    for (int32_t i = 1; i < EnemyPoolSize; i++, bonus *= 2) expected += bonus;
    EXPECT_EQ(static_cast<uint32_t>(score), expected);
}

TEST_F(CaptureTest, ItemsUnderCapturedCellsAreCollectedOnceInRecordOrder) {
    // Items are claimed in record order, so item 0 lifts speedLevel from 2 to 3 before item 1 is
    // reached. The 1000 in score comes from items 1 and 3, and item 2 lies over empty cells.
    speedLevel = 2;
    items[0] = {ItemTypeSpeedUp, 0, 40, 40, 0};
    items[1] = {ItemTypeSpeedUp, 0, 100, 40, 0};      // speed is at 3 by now: 500 points
    items[2] = {ItemTypePoints100, 0, 500, 500, 0};   // over empty cells
    items[3] = {ItemTypePoints500, 0, 140, 140, 0};
    FillCells(1, 1, 70, 70, CellCaptured);
    // The fixed clock value should reappear as items[0].collectedAt.
    HeadlessSetClock(777);
    ClaimCapturedArea();
    EXPECT_EQ(speedLevel, 3);
    EXPECT_EQ(score, 500 + 500);
    EXPECT_EQ(items[0].collected, 1);
    EXPECT_EQ(items[0].collectedAt, 777u);
    EXPECT_EQ(items[2].collected, 0);
    // A second claim over the same cells adds nothing, because a collected item is passed over.
    ClaimCapturedArea();
    EXPECT_EQ(score, 1000) << "a collected item pays once";
}

TEST_F(CaptureTest, EraseTrailEmptiesTrailCellsWithOneRedraw) {
    // Two trail strokes that meet at (10, 20); after the erase no trail value is left and an
    // erased cell's redraw count is 1.
    FillCells(10, 10, 10, 20, CellTrailDown);
    FillCells(11, 20, 30, 20, CellTrailRight);
    EraseTrail();
    EXPECT_EQ(CountCells(fieldGrid, CellTrailDown) + CountCells(fieldGrid, CellTrailRight), 0);
    EXPECT_EQ(fieldGrid[10][15], CellEmpty);
    EXPECT_EQ(redrawGrid[10][15], 1);
    EXPECT_EQ(redrawGrid[0][0], 0) << "the border is untouched";
}

// Runs CaptureArea and reference::Capture from the same field, redraw grid and count on 60 random
// fields. After each round the result, the count and both grids must match exactly.
TEST_F(CaptureTest, MatchesThePlainRulesOnRandomFields) {
    std::mt19937 random(2026);
    for (int32_t round = 0; round < 60; round++) {
        ResetStage();
        // Straight strokes of line, border, captured or empty cells; a boss anywhere, also on
        // the ring or on a line.
        const int32_t strokes = 20 + static_cast<int32_t>(random() % 200);
        for (int32_t i = 0; i < strokes; i++) {
            const int32_t x0 = random() % 400, y0 = random() % 300, length = random() % 200;
            // Odd rounds draw only values 2 to 6; even rounds draw 0 to 6.
            const int32_t value = round % 2 ? 2 + random() % 5 : random() % 7;
            const bool across = random() & 1;
            for (int32_t k = 0; k < length; k++) {
                const int32_t x = across ? x0 + k : x0, y = across ? y0 : y0 + k;
                // A stroke stops at the grid's far edge instead of wrapping.
                if (x > 399 || y > 299) break;
                fieldGrid[x][y] = value;
            }
        }
        PlaceBoss(5 + random() % 390, 5 + random() % 290);
        // Every fifth round moves the boss to any cell, ring included, instead of keeping it at
        // least 5 cells in from the edge.
        if (round % 5 == 0) PlaceBoss(random() % 400, random() % 300);

        CellGrid expectedField = fieldGrid, expectedRedraw = redrawGrid;
        // The reference changes expectedCount only on success, so it starts from the current count
        // to match a failed CaptureArea.
        int32_t expectedCount = capturedCount;
        const int32_t expected =
            reference::Capture(expectedField, expectedRedraw, expectedCount);
        ASSERT_EQ(CaptureArea(), expected) << "round " << round;
        ASSERT_EQ(capturedCount, expectedCount) << "round " << round;
        ASSERT_TRUE(fieldGrid == expectedField) << "round " << round;
        ASSERT_TRUE(redrawGrid == expectedRedraw) << "round " << round;
    }
}
