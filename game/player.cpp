// player.cpp - border walk, line drawing, closing, the walk animation and the hit.
#include "game/player.h"

#include "game/capture.h"
#include "game/field.h"
#include "game/sound.h"
#include "game/startup.h"
#include "game/state.h"
#include "platform/kit.h"

// The number of trail cells laid by the current line. StepDrawing raises and lowers it, and
// CloseLine reads it and resets it to 0.
int32_t trailLength = 0;
// How far ahead, in field pixels, the border walk and the cut test probe; 2 pixels is exactly one
// cell.
int32_t borderStep = 2;
// How far ahead StepDrawing probes for the next trail cell.
int32_t drawStep = 2;

namespace {

// The held direction: the first of up, down, left, right counts; 0 when none is held.
int32_t HeldDirection(PadWord pad) {
    // Ties go by this order, so up and left held together give DirectionUp.
    if (pad & PadUp) return DirectionUp;
    if (pad & PadDown) return DirectionDown;
    if (pad & PadLeft) return DirectionLeft;
    if (pad & PadRight) return DirectionRight;
    return 0;
}

void StepOffset(int32_t direction, int32_t step, int32_t &dx, int32_t &dy) {
    dx = 0;
    dy = 0;
    switch (direction) {
        case DirectionUp: dy = -step; break;
        case DirectionDown: dy = step; break;
        case DirectionLeft: dx = -step; break;
        case DirectionRight: dx = step; break;
        default: break;
    }
}

bool IsTrailCell(int32_t cell) { return cell >= CellTrailUp && cell <= CellTrailRight; }

// While pendingMoveCount is above 0, UpdatePlayer slides one pixel per sub-step instead of calling
// StepPlayer, so each move lasts PlayerMoveLength sub-steps.
void StartPendingMove(int32_t direction) {
    pendingMoveDirection = direction;
    pendingMoveCount = PlayerMoveLength;
}

// Trail cells at the four diagonal corners of a cell; corners outside the grid are skipped.
int32_t CountDiagonalTrail(int32_t cx, int32_t cy) {
    int32_t count = 0;
    for (int32_t ddx = -1; ddx <= 1; ddx += 2) {
        for (int32_t ddy = -1; ddy <= 1; ddy += 2) {
            int32_t x = cx + ddx, y = cy + ddy;
            if (x < 0 || x >= FieldWidthCells || y < 0 || y >= FieldHeightCells) continue;
            if (IsTrailCell(fieldGrid[x][y])) count++;
        }
    }
    return count;
}

// The line reaches the border (or, with nothing held, the player's own cell is border).
void CloseLine(int32_t dx, int32_t dy) {
    // Pixel to cell, as the field does it: pixel (41, 17) is cell (20, 8).
    const int32_t ownX = playerX / 2, ownY = playerY / 2;
    if (trailLength <= 0) {
        // No trail cell exists (the first step of the line was refused): the player stands on
        // a border cell, which must stay border. Walk on only toward another border cell.
        if (dx != 0 || dy != 0) StartPendingMove(playerFacing);
        playerMode = PlayerModeOnBorder;
        return;
    }
    if (trailLength == 1) {
        // A one-cell line: the player stands on its only trail cell; undo it.
        fieldGrid[ownX][ownY] = CellEmpty;
        AddRedrawCount(ownX, ownY, 2);
        StartPendingMove(playerFacing);
        trailLength = 0;
        playerMode = PlayerModeOnBorder;
        return;
    }
    // CaptureArea's result only decides the sound and the extra mark; the mode reset and
    // ClaimCapturedArea run on either outcome.
    if (CaptureArea() != 0) {
        // Nothing enclosed: the line stays as red trail cells.
        TriggerSound(SoundEffectLoad);
        AddRedrawCount(ownX, ownY, 2);
    }
    StartPendingMove(playerFacing);
    trailLength = 0;
    playerMode = PlayerModeOnBorder;
    ClaimCapturedArea();
}

// dx and dy arrive as 0 from StepPlayer. With nothing held they stay 0, so the probe lands on the
// player's own cell.
void StepDrawing(PadWord pad, int32_t &dx, int32_t &dy) {
    const int32_t direction = HeldDirection(pad);
    if (direction != 0) {
        playerFacing = direction;
        StepOffset(direction, drawStep, dx, dy);
    }
    const int32_t tx = playerX + dx, ty = playerY + dy;
    // An item in the way refuses the step. Setting pendingMoveCount to 0 makes the next sub-step
    // ask StepPlayer again.
    if (TestItemHit(tx, ty, 2, 2, ItemHitModePoint) == 1) {
        pendingMoveCount = 0;
        return;
    }
    const int32_t target = ReadCellAtPixel(tx, ty);
    if (target == CellEmpty) {
        const int32_t cx = tx / 2, cy = ty / 2;
        // An empty cell that diagonally touches two or more trail cells is refused.
        if (CountDiagonalTrail(cx, cy) >= 2) {
            pendingMoveCount = 0;
            return;
        }
        // The trail code comes from the step's sign: dx = +2 gives DirectionRight, while a step
        // with dy < 0 keeps DirectionUp. The same value is stored as the cell and used as the
        // slide's direction.
        int32_t code = DirectionUp;
        if (dx > 0) code = DirectionRight;
        else if (dx < 0) code = DirectionLeft;
        else if (dy > 0) code = DirectionDown;
        fieldGrid[cx][cy] = code;
        AddRedrawCount(cx, cy, 2);
        trailLength++;
        StartPendingMove(code);
    } else if (IsTrailCell(target)) {
        const int32_t own = ReadCellAtPixel(playerX, playerY);
        // Only a step straight back against the direction the own cell was entered counts.
        // Standing on CellTrailRight, a step with dx < 0 erases that cell; any other trail cell
        // refuses the step.
        const bool back = (dx > 0 && own == CellTrailLeft) || (dx < 0 && own == CellTrailRight) ||
                          (dy > 0 && own == CellTrailUp) || (dy < 0 && own == CellTrailDown);
        if (!back) return;
        const int32_t ownX = playerX / 2, ownY = playerY / 2;
        fieldGrid[ownX][ownY] = CellEmpty;
        AddRedrawCount(ownX, ownY, 2);
        StartPendingMove(playerFacing);
        trailLength--;
    } else if (target == CellBorder) {
        CloseLine(dx, dy);
    }
    // Captured cells and the outside refuse the step.
}

}  // namespace

// Sub-steps per frame depend on character and mode. CharacterBrelka drawing at speedLevel 1 gets 4
// + 2 = 6; any other character on the border at speedLevel 0 gets 4.
int32_t PlayerSubSteps(void) {
    const bool drawing = playerMode == PlayerModeDrawing;
    int32_t base;
    if (character == CharacterBrelka) base = drawing ? 4 : 6;
    else base = drawing ? 6 : 4;
    return base + 2 * speedLevel;
}

// Each sub-step either moves one pixel of the pending slide or, when none is pending, lets
// StepPlayer decide the next move; StepPlayer itself never changes playerX or playerY.
void UpdatePlayer(PadWord pad) {
    const int32_t steps = PlayerSubSteps();
    for (int32_t i = 0; i < steps; i++) {
        if (pendingMoveCount == 0) {
            StepPlayer(pad);
            continue;
        }
        int32_t dx, dy;
        StepOffset(pendingMoveDirection, 1, dx, dy);
        playerX += dx;
        playerY += dy;
        pendingMoveCount--;
    }
}

// Always returns 0, and does nothing outside ScenePlay.
int32_t StepPlayer(PadWord pad) {
    if (scene != ScenePlay) return 0;
    const int32_t ox = playerX, oy = playerY;
    int32_t dx = 0, dy = 0;

    if (playerMode == PlayerModeOnBorder) {
        const int32_t direction = HeldDirection(pad);
        if (direction != 0) {
            playerFacing = direction;
            StepOffset(direction, borderStep, dx, dy);
        }
        // A border step only starts when the probed pixel's cell is border. Anything else leaves
        // the player standing, but facing the new way.
        if ((dx != 0 || dy != 0) && ReadCellAtPixel(playerX + dx, playerY + dy) == CellBorder)
            StartPendingMove(playerFacing);
        // The button takes effect in this same call, after any move started above.
        if (pad & PadButton1) playerMode = PlayerModeCutHeld;
    } else if (playerMode == PlayerModeCutHeld) {
        if (!(pad & PadButton1)) {
            playerMode = PlayerModeOnBorder;
        } else {
            const int32_t direction = HeldDirection(pad);
            if (direction != 0) {
                int32_t sx, sy;
                StepOffset(direction, borderStep, sx, sy);
                const int32_t target = ReadCellAtPixel(playerX + sx, playerY + sy);
                // Along the border, the player keeps sliding while the button is held; an empty
                // cell switches to drawing within this same call.
                if (target == CellBorder) StartPendingMove(direction);
                else if (target == CellEmpty) playerMode = PlayerModeDrawing;
                playerFacing = direction;
            }
            if (playerMode == PlayerModeDrawing) {
                trailLength = 0;
                StepDrawing(pad, dx, dy);
            } else {
                MarkRectForRedraw(ox - 11, oy - 30, 24, 32);
            }
        }
    } else if (playerMode == PlayerModeDrawing) {
        StepDrawing(pad, dx, dy);
    }

    // The sprite box is 24 x 32 pixels, with its corner 11 left of and 30 above the player's
    // point. walkCounter counts consecutive calls with an attempted step and drops to 0 on the
    // first call without one.
    if (playerX != ox || playerY != oy || dx != 0 || dy != 0) {
        MarkRectForRedraw(ox - 11, oy - 30, 24, 32);
        walkCounter++;
    } else {
        walkCounter = 0;
    }
    return 0;
}

void DrawPlayer(void) {
    // The frame comes from walkCounter / 4 mod 4: 0 and 2 give column 24, 1 gives 48 and 3 gives
    // 0, so walkCounter 12 gives column 0. Each character's three frames span 72 pixels; rows are
    // 32 for right, 64 for down, 96 for left and 0 otherwise.
    const int32_t m = walkCounter >> 2;
    int32_t srcX = 24;
    if ((m & 3) == 1) srcX = 48;
    else if ((m & 3) == 3) srcX = 0;
    srcX += character * 72;
    int32_t srcY = 0;
    switch (playerFacing) {
        case DirectionRight: srcY = 32; break;
        case DirectionDown: srcY = 64; break;
        case DirectionLeft: srcY = 96; break;
        default: break;
    }
    DrawImagePart(playerX + playerSpriteOffsetX + FieldOriginX,
                  playerY + playerSpriteOffsetY + FieldOriginY, srcX, srcY, playerSpriteWidth,
                  playerSpriteHeight, commonImages[2], 1, 0);
}

void PlacePlayerAtStart(void) {
    playerX = PlayerStartX;
    playerY = PlayerStartY;
    hurryLevel = HurryLevelNone;
    // No stage may start in the middle of a line.
    playerMode = PlayerModeOnBorder;
    trailLength = 0;
}

void HandlePlayerHit(void) {
    // Marks the sprite box at the hit position before the player jumps to the respawn point, so
    // the old sprite gets repainted.
    MarkRectForRedraw(playerX - 11, playerY - 30, 24, 32);
    TriggerSound(SoundEffectCancel);
    playerX = respawnX;
    playerY = respawnY;
    // Cancels any slide in progress.
    pendingMoveCount = 0;
    playerMode = PlayerModeOnBorder;
    EraseTrail();
    lives--;
    // A lives value of 0 still counts as a life; the continue scene opens only once it drops below
    // 0.
    if (lives < 0) {
        scene = SceneContinue;
        menuCursor = 0;
    }
}
