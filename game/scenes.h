/*******************************************************************************************
 *
 *  scenes.h - scene frames and menu input: title, select, dialogue, result, continue, ending
 *
 *  The main loop runs one frame routine per pass for the current scene; each ends with
 *  HandleSceneInput, which carries out the scene's transitions.
 *
 *******************************************************************************************/
#pragma once

#include <cstdint>

#include "input/input.h"

extern int32_t titleImage;              // .\res\title.png, while the title is up
extern int32_t titleMenuImage;          // .\res\title2.png: menu cells of 350 x 80
extern int32_t selectBackgroundImage;   // .\res\selectBG.png, while the select screen is up
extern int32_t selectCharacterImage;    // .\res\selectCHARA.png: two 1024-wide halves

// Scene frames, one per pass
void RunTitleFrame(void);
void RunSelectFrame(void);
void RunDialogueFrame(void);
void RunResultFrame(void);
void RunContinueFrame(void);
void RunEndingFrame(void);

// Menu input: presses against the pad state of the last menu frame
void HandleSceneInput(PadWord pad);

// Steps the transitions share
void EnterTitle(void);                  // cursor 0, speed 0, lives 2; loads the title pictures
void FreeTitleImages(void);
void LoadSelectImages(void);            // cursor 0; loads the select pictures
void FreeSelectImages(void);
void StartSelect(int32_t mode);         // GameMode: title pictures out, select pictures in
void StartPlay(void);                   // play from now: timers start at the clock
void ReturnToTitle(void);               // always followed by EnterTitle
