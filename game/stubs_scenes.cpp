// Placeholders for the scene frames until the scenes module lands; delete with it.
#include "game/scenes.h"

void EnterTitle(void) {}
void RunTitleFrame(void) {}
void RunSelectFrame(void) {}
void RunDialogueFrame(void) {}
void RunResultFrame(void) {}
void RunContinueFrame(void) {}
void RunEndingFrame(void) {}
