// field.cpp - the three cell grids, the box queries and the repainting of cells.
#include "game/field.h"

#include <algorithm>

#include "game/items.h"
#include "game/motion.h"
#include "game/startup.h"
#include "platform/kit.h"

CellGrid fieldGrid = {};
CellGrid redrawGrid = {};
std::array<bool, FieldWidthCells> redrawColumns = {};
CellGrid scratchGrid = {};

namespace {

// Half-open cell range [first, last) of a pixel span, with both pixel ends divided by 2
// toward zero. Wide arithmetic: px + w may pass the int32 range for absurd boxes.
struct CellSpan {
    int64_t first;
    int64_t last;
};

CellSpan SpanOfPixels(int32_t p, int32_t length) {
    return {p / 2, (int64_t{p} + length) / 2};
}

// Whether the non-empty half-open span reaches outside 0..cells-1.
bool SpanLeavesField(CellSpan span, int64_t cells) { return span.first < 0 || span.last > cells; }

CellSpan ClipSpan(CellSpan span, int64_t cells) {
    return {std::max<int64_t>(span.first, 0), std::min<int64_t>(span.last, cells)};
}

// A column of fresh marks: MarkRectForRedraw copies a span of it, which moves many counts a
// store, instead of storing counts one at a time (the bullets mark some 400,000 a frame).
constexpr std::array<int32_t, FieldHeightCells> markedColumn = [] {
    std::array<int32_t, FieldHeightCells> column{};
    column.fill(RedrawMarkCount);
    return column;
}();

bool IsTrailCell(int32_t cell) { return cell >= CellTrailUp && cell <= CellTrailRight; }

int32_t EndProbe(int32_t result) {
    hitTrailCellX = -1;
    hitTrailCellY = -1;
    return result;
}

// Draws the block of cells x..x + columns - 1 by y..y + rows - 1, which all hold the value
// cell, exactly as drawing each cell alone would: its own block of a stage picture, or a box
// of its colour.
void DrawCellBlock(int32_t x, int32_t y, int32_t columns, int32_t rows, int32_t cell) {
    int32_t px = x * FieldCellPixels, py = y * FieldCellPixels;
    int32_t sx = px + FieldOriginX, sy = py + FieldOriginY;
    int32_t width = columns * FieldCellPixels, height = rows * FieldCellPixels;
    switch (cell) {
        case CellEmpty:
            DrawImagePart(sx, sy, px, py, width, height, uncapturedPicture, 0, 0);
            break;
        case CellCaptured:
            DrawImagePart(sx, sy, px, py, width, height, capturedPicture, 0, 0);
            break;
        case CellBorder:
            DrawRectangle(sx, sy, sx + width, sy + height, MakeColor(0, 255, 0), 1);
            break;
        case CellTrailUp:
        case CellTrailDown:
        case CellTrailLeft:
        case CellTrailRight:
            DrawRectangle(sx, sy, sx + width, sy + height, MakeColor(255, 0, 0), 1);
            break;
        default:
            break;
    }
}

// RedrawDirtyCells and DrawAllCells hand the kit blocks rather than single cells: cells of
// one value that follow each other down a column form a run, and the same run in the next
// columns widens it into a block. A repaint after a stage reset, or the continue screen's
// whole field, is then a handful of large copies instead of 120,000 two-pixel ones; the
// pixels are the same.
struct PendingBlock {
    int32_t firstX;     // first column of the block
    int32_t lastX;      // last column so far
    int32_t rows;       // 0: no block starts at this row
    int32_t cell;
};
std::array<PendingBlock, FieldHeightCells> pendingBlocks;    // by the block's first row
std::array<int32_t, FieldHeightCells> pendingRows;           // first rows of open blocks
int32_t pendingCount = 0;

void FlushBlock(int32_t y) {
    PendingBlock &block = pendingBlocks[y];
    DrawCellBlock(block.firstX, y, block.lastX - block.firstX + 1, block.rows, block.cell);
    block.rows = 0;
}

// A run of column x: widens the block of column x - 1 that has the same rows and value,
// else starts a block (drawing the one it replaces).
void AddRun(int32_t x, int32_t y, int32_t rows, int32_t cell) {
    PendingBlock &block = pendingBlocks[y];
    if (block.rows == rows && block.cell == cell && block.lastX == x - 1) {
        block.lastX = x;
        return;
    }
    if (block.rows > 0) {
        FlushBlock(y);
    } else {
        pendingRows[pendingCount++] = y;
    }
    block = {x, x, rows, cell};
}

// After column x: blocks that it did not widen can grow no more.
void FlushBlocksEndedBefore(int32_t x) {
    int32_t kept = 0;
    for (int32_t i = 0; i < pendingCount; i++) {
        int32_t y = pendingRows[i];
        if (pendingBlocks[y].lastX >= x) {
            pendingRows[kept++] = y;
        } else {
            FlushBlock(y);
        }
    }
    pendingCount = kept;
}

}  // namespace

//------------------------------------------------------------------------------------------
// Queries
//------------------------------------------------------------------------------------------
int32_t ReadCellAtPixel(int32_t px, int32_t py) {
    if (px < 0 || py < 0 || px >= FieldWidthPixels || py >= FieldHeightPixels) return CellOutside;
    return fieldGrid[px / 2][py / 2];
}

void MarkRectForRedraw(int32_t px, int32_t py, int32_t w, int32_t h) {
    // Both ends inclusive: a box whose right or bottom pixel end is even marks one more
    // column or row than it covers, which is harmless for repainting.
    CellSpan xs = ClipSpan({px / 2, (int64_t{px} + w) / 2 + 1}, FieldWidthCells);
    CellSpan ys = ClipSpan({py / 2, (int64_t{py} + h) / 2 + 1}, FieldHeightCells);
    if (ys.first >= ys.last) return;    // wholly above or below the field
    for (int64_t x = xs.first; x < xs.last; x++) {
        std::copy(markedColumn.begin() + ys.first, markedColumn.begin() + ys.last,
                  redrawGrid[x].begin() + ys.first);
        redrawColumns[x] = true;
    }
}

int32_t TestItemHit(int32_t px, int32_t py, int32_t w, int32_t h, int32_t mode) {
    if (mode == ItemHitModePoint) {
        w = 2;
        h = 2;
    } else if (mode != ItemHitModeBox) {
        return 0;
    }
    for (const ItemRecord &item : items) {
        if (item.type > 0 && item.collected == 0 &&
            TestRectOverlap(item.x, item.y, ItemBoxSize, ItemBoxSize, px, py, w, h)) {
            return 1;
        }
    }
    return 0;
}

int32_t ProbeBoxCells(int32_t px, int32_t py, int32_t w, int32_t h, int32_t mode) {
    if (mode != ProbeModeCaptured && TestItemHit(px, py, w, h, ItemHitModeBox)) return EndProbe(1);

    // Both ends exclusive, unlike MarkRectForRedraw.
    CellSpan xs = SpanOfPixels(px, w);
    CellSpan ys = SpanOfPixels(py, h);
    if (xs.first >= xs.last || ys.first >= ys.last) return EndProbe(0);

    // Outside cells decide nothing about where a trail cell lies, so they are settled up
    // front and the scan runs over the clipped box only: a solid probe stops at the first
    // one, a bounce probe remembers it, a captured probe ignores it.
    int32_t result = 0;
    if (SpanLeavesField(xs, FieldWidthCells) || SpanLeavesField(ys, FieldHeightCells)) {
        if (mode == ProbeModeSolid) return EndProbe(1);
        if (mode == ProbeModeBounce) result = 1;
    }
    xs = ClipSpan(xs, FieldWidthCells);
    ys = ClipSpan(ys, FieldHeightCells);

    for (int64_t x = xs.first; x < xs.last; x++) {
        for (int64_t y = ys.first; y < ys.last; y++) {
            int32_t cell = fieldGrid[x][y];
            if (cell == CellEmpty) continue;    // decides nothing in any mode; most of the field
            switch (mode) {
                case ProbeModeSolid:
                    if (cell == CellCaptured || cell == CellBorder) return EndProbe(1);
                    break;
                case ProbeModeBounce:
                    if (cell == CellCaptured || cell == CellBorder) {
                        result = 1;
                    } else if (IsTrailCell(cell)) {
                        // A trail cell wins over blocking cells met earlier in the scan.
                        hitTrailCellX = static_cast<int32_t>(x);
                        hitTrailCellY = static_cast<int32_t>(y);
                        return ProbeResultTrail;
                    }
                    break;
                case ProbeModeCaptured:
                    if (cell == CellCaptured) return EndProbe(1);
                    break;
                default:
                    break;
            }
        }
    }
    return EndProbe(result);
}

//------------------------------------------------------------------------------------------
// Drawing
//------------------------------------------------------------------------------------------
void DrawFieldFrame(void) {
    KitColor black = MakeColor(0, 0, 0);
    DrawRectangle(0, 0, ScreenWidth, FieldOriginY, black, 1);
    DrawRectangle(0, FieldOriginY, FieldOriginX, ScreenHeight, black, 1);
    DrawRectangle(FieldOriginX, FieldOriginY + FieldHeightPixels, ScreenWidth, ScreenHeight, black,
                  1);
    DrawRectangle(FieldOriginX + FieldWidthPixels, FieldOriginY, ScreenWidth,
                  FieldOriginY + FieldHeightPixels, black, 1);
}

void DrawFieldCell(int32_t x, int32_t y) {
    if (x < 0 || y < 0 || x >= FieldWidthCells || y >= FieldHeightCells) return;
    DrawCellBlock(x, y, 1, 1, fieldGrid[x][y]);
}

void RedrawDirtyCells(void) {
    for (int32_t x = 0; x < FieldWidthCells; x++) {
        if (!redrawColumns[x]) continue;
        std::array<int32_t, FieldHeightCells> &counts = redrawGrid[x];
        const std::array<int32_t, FieldHeightCells> &cells = fieldGrid[x];
        // A branch-free test of the whole column, which the compiler vectorises, skips a
        // marked column whose counts are spent; every count above 0 drops by one below.
        int32_t highest = counts[0];
        for (int32_t count : counts) highest = std::max(highest, count);
        redrawColumns[x] = highest > 1;
        if (highest <= 0) continue;
        int32_t y = 0;
        while (y < FieldHeightCells) {
            if (counts[y] <= 0) {
                y++;
                continue;
            }
            int32_t first = y;
            int32_t cell = cells[y];
            for (; y < FieldHeightCells && counts[y] > 0 && cells[y] == cell; y++) counts[y]--;
            AddRun(x, first, y - first, cell);
        }
        FlushBlocksEndedBefore(x);
    }
    FlushBlocksEndedBefore(FieldWidthCells);
}

void DrawAllCells(void) {
    for (int32_t x = 0; x < FieldWidthCells; x++) {
        const std::array<int32_t, FieldHeightCells> &cells = fieldGrid[x];
        int32_t y = 0;
        while (y < FieldHeightCells) {
            int32_t first = y;
            int32_t cell = cells[y];
            for (; y < FieldHeightCells && cells[y] == cell; y++) {}
            AddRun(x, first, y - first, cell);
        }
        FlushBlocksEndedBefore(x);
    }
    FlushBlocksEndedBefore(FieldWidthCells);
}
