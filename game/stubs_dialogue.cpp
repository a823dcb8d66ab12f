// Placeholder for the dialogue script until it lands; delete with it.
#include "game/dialogue.h"
#include "game/state.h"

void RunDialogueScript(void) { dialogueEnd = DialogueEndLastLine; }
void DrawDialogueRow(const char *, int32_t) {}
