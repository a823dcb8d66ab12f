/*******************************************************************************************
 *
 *  stages.h - the stage set-up table: pictures, items, boss and enemies of each stage
 *
 *  SetUpStage dresses a field that ResetStage has just emptied. The boss always takes
 *  enemies[0], the other entries records 1, 2, ... in table order.
 *
 *  Random draws, in this order: the item types, then per spawn try the position (x, then
 *  y), the random kind, stage 5's random speed, then SpawnEnemy's heading.
 *
 *  Depends on: enemies, items, field (ProbeBoxCells), the kit (pictures, random).
 *
 *******************************************************************************************/
#pragma once

#include <cstdint>

void SetUpStage(int32_t stageNumber);  // 0..7; expects the pools emptied by ResetStage
