// Placeholders for the stage pictures until the start-up module lands; delete with it.
#include "game/startup.h"

int32_t uncapturedPicture = -1;
int32_t capturedPicture = -1;
