// field.cpp - the three cell grids, the box queries and the repainting of cells.
#include "game/field.h"

#include <algorithm>

#include "game/items.h"
#include "game/motion.h"
#include "game/startup.h"
#include "platform/kit.h"

CellGrid fieldGrid = {};
CellGrid redrawGrid = {};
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

bool IsTrailCell(int32_t cell) { return cell >= CellTrailUp && cell <= CellTrailRight; }

int32_t EndProbe(int32_t result) {
    hitTrailCellX = -1;
    hitTrailCellY = -1;
    return result;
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
    for (int64_t x = xs.first; x < xs.last; x++) {
        for (int64_t y = ys.first; y < ys.last; y++) redrawGrid[x][y] = RedrawMarkCount;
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
    int32_t px = x * FieldCellPixels, py = y * FieldCellPixels;
    int32_t sx = px + FieldOriginX, sy = py + FieldOriginY;
    switch (fieldGrid[x][y]) {
        case CellEmpty:
            DrawImagePart(sx, sy, px, py, 2, 2, uncapturedPicture, 0, 0);
            break;
        case CellCaptured:
            DrawImagePart(sx, sy, px, py, 2, 2, capturedPicture, 0, 0);
            break;
        case CellBorder:
            DrawRectangle(sx, sy, sx + 2, sy + 2, MakeColor(0, 255, 0), 1);
            break;
        case CellTrailUp:
        case CellTrailDown:
        case CellTrailLeft:
        case CellTrailRight:
            DrawRectangle(sx, sy, sx + 2, sy + 2, MakeColor(255, 0, 0), 1);
            break;
        default:
            break;
    }
}

void RedrawDirtyCells(void) {
    for (int32_t x = 0; x < FieldWidthCells; x++) {
        std::array<int32_t, FieldHeightCells> &counts = redrawGrid[x];
        // Most frames touch few columns: a branch-free test of the whole column, which the
        // compiler vectorises, skips the clean ones.
        int32_t highest = counts[0];
        for (int32_t count : counts) highest = std::max(highest, count);
        if (highest <= 0) continue;
        for (int32_t y = 0; y < FieldHeightCells; y++) {
            if (counts[y] > 0) {
                DrawFieldCell(x, y);
                counts[y]--;
            }
        }
    }
}
