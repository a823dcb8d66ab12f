/*******************************************************************************************
 *
 *  items.h - stage reset and items
 *
 *  Items are up to 20 bonus boxes placed by the stage set-up. A present item blocks lines,
 *  enemies and bullets (the field's probes test it) until a capture claims it; then its
 *  picture shows for ItemVanishMs and the record is freed.
 *
 *******************************************************************************************/
#pragma once

#include <array>
#include <cstdint>

#include "game/state.h"

//------------------------------------------------------------------------------------------
// Items
//------------------------------------------------------------------------------------------
enum ItemType : int32_t {
    ItemTypeNone = 0,       // free record
    ItemTypeSpeedUp = 1,    // speedLevel + 1 while below SpeedLevelMax, else 500 points
    ItemTypePoints100 = 2,  // 100 points
    ItemTypePoints500 = 3,  // 500 points
};

struct ItemRecord {
    int32_t type;           // ItemType; 0 = no item in this record
    int32_t collected;      // 0 = present and blocking; 1 = claimed, its picture still showing
    int32_t x;              // field-pixel x of the top-left corner of its ItemBoxSize box
    int32_t y;              // field-pixel y of that corner
    uint32_t collectedAt;   // ClockMilliseconds value at which it was claimed
};

extern std::array<ItemRecord, ItemPoolSize> items;  // the item pool, tested in index order

//------------------------------------------------------------------------------------------
// Stage reset and items
//------------------------------------------------------------------------------------------
void ResetStage(void);          // empties the field inside its border ring and every pool
void ApplyItemEffect(int32_t type);  // the effect of an ItemType; any other value does nothing
void DrawItems(void);           // icons of present items, pictures of collected ones
void ExpireItems(void);         // frees collected items ItemVanishMs after their claim
