// Placeholders for the play frame and the stage reset until they land; delete with them.
#include "game/items.h"
#include "game/play.h"

void RunPlayFrame(void) {}
void ResetStage(void) {}
