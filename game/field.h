/*******************************************************************************************
 *
 *  field.h - the play field: cell grids, what a cell holds, box queries and cell drawing
 *
 *  The field is 400 x 300 cells of 2 x 2 field pixels, shown at screen (10, 50). The cell
 *  of a field pixel is the pixel divided by 2, truncated toward zero (-1 gives 0). The
 *  screen is never cleared during play: a cell is repainted only while its redraw count is
 *  above 0, and everything that changes a cell or moves a sprite over it raises the count.
 *
 *  Depends on: the kit (drawing), the stage pictures (startup.h), the item pool (items.h).
 *
 *******************************************************************************************/
#pragma once

#include <array>
#include <cstdint>

#include "game/state.h"

//------------------------------------------------------------------------------------------
// Grids: int32 [x][y], x-major, so one column of 300 cells is contiguous
//------------------------------------------------------------------------------------------
using CellGrid = std::array<std::array<int32_t, FieldHeightCells>, FieldWidthCells>;

extern CellGrid fieldGrid;      // Cell of every field cell
extern CellGrid redrawGrid;     // redraw counts: drawn while above 0, may go below 0
extern CellGrid scratchGrid;    // the capture's working copy, with the two fill marks

// Columns that may hold a redraw count above 0. Whatever raises a count marks its column, so
// that RedrawDirtyCells reads only these instead of the whole grid every frame; it unmarks
// a column once its counts are spent.
extern std::array<bool, FieldWidthCells> redrawColumns;

inline void AddRedrawCount(int32_t x, int32_t y, int32_t count) {
    redrawGrid[x][y] += count;
    redrawColumns[x] = true;
}

//------------------------------------------------------------------------------------------
// Cell values
//------------------------------------------------------------------------------------------
enum Cell : int32_t {
    CellOutside = -1,       // never stored: ReadCellAtPixel's answer outside the field
    CellEmpty = 0,          // unclaimed area; drawn from uncapturedPicture
    CellCaptured = 1,       // claimed area; drawn from capturedPicture
    CellBorder = 2,         // line the player walks on; green
    CellTrailUp = 3,        // trail cells, by the direction the player entered them; red
    CellTrailDown = 4,
    CellTrailLeft = 5,
    CellTrailRight = 6,
    CellFillEnclosed = 10,  // scratchGrid only: the enclosed side of a capture
    CellFillBossSide = 11,  // scratchGrid only: the boss's side
};

//------------------------------------------------------------------------------------------
// Probe modes and results
//------------------------------------------------------------------------------------------
enum ProbeMode : int32_t {
    ProbeModeSolid = 0,     // item, outside, captured or border: 1 at the first one
    ProbeModeBounce = 1,    // as Solid but scans on; a trail cell returns ProbeResultTrail
    ProbeModeCaptured = 2,  // a captured cell: 1; outside ignored, items not tested
};

constexpr int32_t ProbeResultTrail = 2;     // ProbeModeBounce met a trail cell (hitTrailCellX/Y)

enum ItemHitMode : int32_t {
    ItemHitModeBox = 0,     // the box given
    ItemHitModePoint = 1,   // a 2 x 2 box at the point; width and height ignored
};

constexpr int32_t RedrawMarkCount = 2;      // MarkRectForRedraw's count: two frames of repaint

//------------------------------------------------------------------------------------------
// Queries (field pixels)
//------------------------------------------------------------------------------------------
// The cell under a pixel, or CellOutside.
int32_t ReadCellAtPixel(int32_t px, int32_t py);
// Count 2 on the box's cells, x from px / 2 to (px + w) / 2 both inclusive (likewise y),
// clipped to the field; sprites call it when they move, die or vanish.
void MarkRectForRedraw(int32_t px, int32_t py, int32_t w, int32_t h);
// 1 when a present item (type > 0, not collected) overlaps the box, by ItemHitMode.
int32_t TestItemHit(int32_t px, int32_t py, int32_t w, int32_t h, int32_t mode);
// 0, 1 or ProbeResultTrail by ProbeMode over cells px / 2 up to but not including
// (px + w) / 2 (likewise y), x-major; leaves the trail cell found in hitTrailCellX/Y, else -1.
int32_t ProbeBoxCells(int32_t px, int32_t py, int32_t w, int32_t h, int32_t mode);

//------------------------------------------------------------------------------------------
// Drawing
//------------------------------------------------------------------------------------------
void DrawFieldFrame(void);                  // the black frame around the field, every play frame
void DrawFieldCell(int32_t x, int32_t y);   // one cell (cell coordinates) by its fieldGrid value
void RedrawDirtyCells(void);                // each cell counted above 0: drawn, count - 1
void DrawAllCells(void);                    // every cell, as DrawFieldCell would; counts untouched
