// Silent placeholder for the sound system until it lands; delete with it.
#include "platform/kit.h"
#include "platform/sound.h"

int StartSound(void) { return 0; }
int EndSound(void) { return 0; }
int PumpSound(void) { return 0; }
int PlayEffectFile(const char *, int) { return 0; }
int StopEffectFile(void) { return 0; }
int PlayMusicFile(const char *, int) { return 0; }
int StopMusicFile(void) { return 0; }
