/*******************************************************************************************
 *
 *  items.h - stage reset and items
 *
 *******************************************************************************************/
#pragma once

void ResetStage(void);          // empties the field inside its border ring and every pool
