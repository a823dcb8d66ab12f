// items.cpp - the stage reset, and the items' effects, drawing and expiry.
#include "game/items.h"

#include "game/attacks.h"
#include "game/bullets.h"
#include "game/enemies.h"
#include "game/field.h"
#include "game/player.h"
#include "game/score.h"
#include "game/startup.h"
#include "platform/kit.h"

// Value-initialized, so every record starts free, with type ItemTypeNone and collected 0.
std::array<ItemRecord, ItemPoolSize> items = {};

// Rebuilds the field as a one-cell border ring around empty cells and frees every enemy, bullet
// and item record. The respawn point is copied from the player's current position, so the player
// must already be placed when this runs.
void ResetStage(void) {
    for (int32_t x = 0; x < FieldWidthCells; x++) {
        for (int32_t y = 0; y < FieldHeightCells; y++) {
            const bool ring =
                x == 0 || x == FieldWidthCells - 1 || y == 0 || y == FieldHeightCells - 1;
            fieldGrid[x][y] = ring ? CellBorder : CellEmpty;
            // These counts are written straight into redrawGrid: ring cells repaint on the next
            // two RedrawDirtyCells passes and all other cells on the next one.
            redrawGrid[x][y] = ring ? 2 : 1;
        }
    }
    // The counts above bypass AddRedrawCount, so every column is marked here; otherwise
    // RedrawDirtyCells would skip them.
    redrawColumns.fill(true);
    // A dead enemy keeps its position, velocity and timer: only these two mark it free.
    for (EnemyRecord &enemy : enemies) {
        enemy.attackId = 0;
        enemy.phase = 0;
    }
    for (BulletRecord &bullet : bullets) bullet.movement = BulletMoveFree;
    for (ItemRecord &item : items) {
        item.type = ItemTypeNone;
        item.collected = 0;
    }
    ClearBossAttackWords();

    walkCounter = 0;
    playerFacing = DirectionDown;
    pendingMoveDirection = 0;
    pendingMoveCount = 0;
    respawnX = playerX;
    respawnY = playerY;
    capturedCount = BorderCellCount;
    // Integer division of the cells inside the ring: 400 x 300 = 120000 cells, minus
    // BorderCellCount, divided by 1000.
    perMilleDivisor = (FieldWidthCells * FieldHeightCells - BorderCellCount) / 1000;
    timeLeft = StageTimeSeconds;
    previousPressed.fill(0);
    endingPageLoaded = -1;
    lineIndex = 0;
    dialogueEnd = DialogueEndRunning;
}

void ApplyItemEffect(int32_t type) {
    switch (type) {
        case ItemTypeSpeedUp:
            // At SpeedLevelMax, a further speed item pays 500 points instead.
            if (speedLevel < SpeedLevelMax) speedLevel++;
            else AddScore(500);
            break;
        case ItemTypePoints100: AddScore(100); break;
        case ItemTypePoints500: AddScore(500); break;
        default: break;
    }
}

void DrawItems(void) {
    for (const ItemRecord &item : items) {
        if (item.type == ItemTypeNone) continue;
        if (item.collected == 0) {
            DrawImage(item.x + FieldOriginX, item.y + FieldOriginY, commonImages[5], 1);
        } else if (item.type >= 1 && item.type <= static_cast<int32_t>(itemImages.size())) {
            // The picture sits 15 pixels right of and below the box's corner.
            DrawImage(item.x + FieldOriginX + 15, item.y + FieldOriginY + 15,
                      itemImages[item.type - 1], 1);
        }
    }
}

// Only claimed items age here; a present item (collected 0) is never freed by this loop.
void ExpireItems(void) {
    const uint32_t now = ClockMilliseconds(0);
    for (ItemRecord &item : items) {
        if (item.type <= 0 || item.collected <= 0) continue;
        // Signed difference of two clock values: correct across a wrap of the clock.
        if (static_cast<int32_t>(now - item.collectedAt) < ItemVanishMs)
            continue;
        item.type = ItemTypeNone;
        item.collected = 0;
        // The screen is never cleared, so without this mark the collected picture would stay
        // visible after its record is freed.
        MarkRectForRedraw(item.x, item.y, ItemBoxSize, ItemBoxSize);
    }
}
