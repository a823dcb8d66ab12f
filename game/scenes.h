/*******************************************************************************************
 *
 *  scenes.h - scene frames and menu input: title, select, dialogue, result, continue, ending
 *
 *******************************************************************************************/
#pragma once

void EnterTitle(void);          // title scene from scratch: cursor 0, speed 0, lives 2
void RunTitleFrame(void);
void RunSelectFrame(void);
void RunDialogueFrame(void);
void RunResultFrame(void);
void RunContinueFrame(void);
void RunEndingFrame(void);
