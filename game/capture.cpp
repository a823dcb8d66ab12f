// capture.cpp - scan-line flood fill with a fixed seed stack, the capture and its claims.
#include "game/capture.h"

#include "game/enemies.h"
#include "game/field.h"
#include "game/items.h"
#include "game/score.h"
#include "platform/kit.h"

std::array<FillSeed, FillSeedCapacity> fillSeeds;

namespace {

int32_t pendingSeeds = 0;   // pending records of fillSeeds: a pass that would find none ends the fill

// Border and trail cells: the write-back makes them border or captured by the 3 x 3 rule.
bool IsLineValue(int32_t value) {
    return static_cast<uint32_t>(value) - CellBorder <= CellTrailRight - CellBorder;
}

// The boss's side in the scratch grid, as 0 or 1 for branch-free arithmetic.
int32_t IsBoss(int32_t value) { return value == CellFillBossSide ? 1 : 0; }

constexpr int32_t VectorRowsEnd = 296;   // last row of the write-back's vector loop

// Cells inside a wall-bounded run that a scan of this fill has already covered, row-major.
// Only empty cells change during a fill, so walls stay put and a covered run is marked
// whole: a later seed in it would scan the same run and mark nothing, and is skipped.
std::array<std::array<uint8_t, FieldWidthCells>, FieldHeightCells> scannedRun;

bool InsideGrid(int32_t x, int32_t y) {
    return x >= 0 && x < FieldWidthCells && y >= 0 && y < FieldHeightCells;
}

// Pushes (x, y) as a pending seed; a full stack drops it and the search restarts at `dropHint`.
void PushSeed(int32_t x, int32_t y, int32_t &hint, int32_t dropHint) {
    const int32_t i = FindFreeSeed(hint);
    if (i < 0) {
        hint = dropHint;
        return;
    }
    fillSeeds[i] = {x, y, FillSeedPending};
    pendingSeeds++;
    hint = i;
}

// The write-back of one cell outside the vector loop: columns xl..xr and rows up..down are
// its neighbourhood within the grid. Returns 1 for a cell of the boss's side.
int32_t WriteBackCell(int32_t x, int32_t y, int32_t xl, int32_t xr, int32_t up, int32_t down) {
    const int32_t value = scratchGrid[x][y];
    if (value == CellFillBossSide) {
        fieldGrid[x][y] = CellEmpty;
        return 1;
    }
    if (value == CellEmpty || value == CellFillEnclosed) {
        fieldGrid[x][y] = CellCaptured;
        AddRedrawCount(x, y, 2);
    } else if (IsLineValue(value)) {
        bool near = false;
        for (int32_t nx = xl; nx <= xr; nx++)
            for (int32_t ny = up; ny <= down; ny++) near |= scratchGrid[nx][ny] == CellFillBossSide;
        fieldGrid[x][y] = near ? CellBorder : CellCaptured;
        AddRedrawCount(x, y, near ? 2 : 4);
    }
    return 0;
}

void FreeSeed(int32_t k) {
    fillSeeds[k].state = FillSeedFree;
    pendingSeeds--;
}

}  // namespace

int32_t FindFreeSeed(int32_t hint) {
    const int32_t next = hint + 1;
    if (next >= 0 && next < FillSeedCapacity && fillSeeds[next].state < 0) return next;
    for (int32_t i = 0; i < FillSeedCapacity; i++)
        if (fillSeeds[i].state < 0) return i;
    return -1;
}

void FloodFill(int32_t x, int32_t y, int32_t mark) {
    for (FillSeed &seed : fillSeeds) seed.state = FillSeedFree;
    pendingSeeds = 0;
    for (auto &row : scannedRun) row.fill(0);
    // A seed off the grid (a boss record that never lived) marks nothing; so does a mark that
    // cannot be told from an empty cell, which would fill forever.
    if (!InsideGrid(x, y) || mark == CellEmpty) return;
    fillSeeds[0] = {x, y, FillSeedPending};
    pendingSeeds = 1;
    scratchGrid[x][y] = mark;
    int32_t filled = 0, last = -1, hint = 0;

    while (pendingSeeds > 0) {
        for (int32_t k = 0; k < FillSeedCapacity && pendingSeeds > 0; k++) {
            if (fillSeeds[k].state != FillSeedPending) continue;
            const int32_t sx = fillSeeds[k].x, sy = fillSeeds[k].y;
            if (scannedRun[sy][sx] != 0 && filled == last) {
                FreeSeed(k);
                continue;
            }

            int32_t left = sx;
            for (; left >= 0; left--) {
                int32_t &cell = scratchGrid[left][sy];
                if (cell == CellEmpty) {
                    cell = mark;
                    filled++;
                } else if (cell != mark) {
                    break;
                }
            }
            int32_t right = sx;
            for (; right < FieldWidthCells; right++) {
                int32_t &cell = scratchGrid[right][sy];
                if (cell == CellEmpty) {
                    cell = mark;
                    filled++;
                } else if (cell != mark) {
                    break;
                }
            }
            for (int32_t c = left + 1; c < right; c++) scannedRun[sy][c] = 1;
            // The stopping cells are walls, not marked cells: the neighbour rows are examined
            // one column beyond the segment on each side, so runs meeting it only at a corner
            // are seeded too.
            if (left < 0) left = 0;
            if (right > FieldWidthCells - 1) right = FieldWidthCells - 1;

            if (filled == last) {
                FreeSeed(k);
                continue;
            }
            for (int32_t row = sy - 1; row <= sy + 1; row += 2) {
                // Seeds on the outer ring have a neighbour row off the grid: skip it.
                if (row < 0 || row >= FieldHeightCells) continue;
                int32_t pushed = 0;
                for (int32_t c = left; c <= right; c++) {
                    if (scratchGrid[c][row] != CellEmpty) continue;
                    if (c == FieldWidthCells - 1 || scratchGrid[c + 1][row] != CellEmpty) {
                        PushSeed(c, row, hint, k);
                        pushed++;
                    }
                }
                // Only reachable with right < 399: a run at column 399 was pushed above.
                if (pushed == 0 && scratchGrid[right][row] == CellEmpty)
                    PushSeed(right + 1, row, hint, k);
            }
            FreeSeed(k);
            last = filled;
        }
    }
}

int32_t CaptureArea(void) {
    scratchGrid = fieldGrid;

    const EnemyRecord &boss = enemies[0];
    const int32_t bossX = ((boss.x >> 8) + boss.hitOffsetX) / 2;
    const int32_t bossY = ((boss.y >> 8) + boss.hitOffsetY) / 2;
    FloodFill(bossX, bossY, CellFillBossSide);

    // Column 398 and row 298 are never searched: a one-cell strip there is not found.
    int32_t foundX = -1, foundY = -1;
    for (int32_t x = 1; x <= 397 && foundX < 0; x++) {
        for (int32_t y = 1; y <= 297; y++) {
            if (scratchGrid[x][y] == CellEmpty) {
                foundX = x;
                foundY = y;
                break;
            }
        }
    }
    if (foundX < 0) return -1;
    FloodFill(foundX, foundY, CellFillEnclosed);

    // Every cell counts but the boss's side. Open cells become captured and the boss's side is
    // emptied. Line and border cells next to the boss's side, corners included, stay border;
    // the others become captured.
    int32_t bossSide = 0;
    for (int32_t x = 0; x < FieldWidthCells; x++) {
        const int32_t xl = x > 0 ? x - 1 : x, xr = x < FieldWidthCells - 1 ? x + 1 : x;
        // Rows 1..296 take branch-free arithmetic that the compiler turns into vector code
        // (a count of rows divisible by four, both neighbour rows inside the grid); the four
        // rows left go one by one.
        for (int32_t y = 1; y <= VectorRowsEnd; y++) {
            const int32_t value = scratchGrid[x][y];
            const int32_t near = IsBoss(scratchGrid[xl][y - 1]) | IsBoss(scratchGrid[xl][y]) |
                                 IsBoss(scratchGrid[xl][y + 1]) | IsBoss(scratchGrid[x][y - 1]) |
                                 IsBoss(scratchGrid[x][y + 1]) | IsBoss(scratchGrid[xr][y - 1]) |
                                 IsBoss(scratchGrid[xr][y]) | IsBoss(scratchGrid[xr][y + 1]);
            const int32_t open = (value == CellEmpty) | (value == CellFillEnclosed);
            const int32_t boss = IsBoss(value);
            const int32_t line = IsLineValue(value);
            const int32_t kept = line & near, taken = line & (1 - near);
            fieldGrid[x][y] = value * (1 - (open | boss | line)) + (open | taken) * CellCaptured +
                              kept * CellBorder;
            AddRedrawCount(x, y, (open | kept) * 2 + taken * 4);
            bossSide += boss;
        }
        bossSide += WriteBackCell(x, 0, xl, xr, 0, 1);
        for (int32_t y = VectorRowsEnd + 1; y < FieldHeightCells - 1; y++)
            bossSide += WriteBackCell(x, y, xl, xr, y - 1, y + 1);
        bossSide += WriteBackCell(x, FieldHeightCells - 1, xl, xr, FieldHeightCells - 2,
                                  FieldHeightCells - 1);
    }
    const int32_t count = FieldWidthCells * FieldHeightCells - bossSide;
    capturedCount = count;
    return 0;
}

void ClaimCapturedArea(void) {
    // Unsigned: one closing may kill dozens of enemies, each paying double the last.
    uint32_t bonus = KillBonusStart;
    for (EnemyRecord &enemy : enemies) {
        if (enemy.attackId <= 0 || enemy.isBoss != 0) continue;
        const int32_t left = enemy.x >> 8, top = enemy.y >> 8;
        if (ProbeBoxCells(left + enemy.hitOffsetX, top + enemy.hitOffsetY, enemy.hitWidth,
                          enemy.hitHeight, ProbeModeCaptured) != 1)
            continue;
        AddScore(bonus);
        MarkRectForRedraw(left, top, enemy.width, enemy.height);
        enemy.attackId = 0;
        bonus *= 2;
    }
    for (ItemRecord &item : items) {
        if (item.type <= 0 || item.collected != 0) continue;
        if (ProbeBoxCells(item.x, item.y, ItemBoxSize, ItemBoxSize, ProbeModeCaptured) != 1)
            continue;
        ApplyItemEffect(item.type);
        item.collected = 1;
        item.collectedAt = ClockMilliseconds(0);
    }
}

void EraseTrail(void) {
    for (int32_t x = 0; x < FieldWidthCells; x++) {
        for (int32_t y = 0; y < FieldHeightCells; y++) {
            if (fieldGrid[x][y] >= CellTrailUp && fieldGrid[x][y] <= CellTrailRight) {
                fieldGrid[x][y] = CellEmpty;
                AddRedrawCount(x, y, 1);
            }
        }
    }
}
