/*******************************************************************************************
 *
 *  dialogue.h - the dialogue script: the lines before each story stage and after its clear
 *
 *******************************************************************************************/
#pragma once

#include <cstdint>

void RunDialogueScript(void);   // every dialogue frame: rows of the line, portrait cells, dialogueEnd
void DrawDialogueRow(const char *text, int32_t row);  // one Shift-JIS row in slot 0..2
