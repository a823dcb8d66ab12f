// Placeholder for the text line reader until it lands; delete with it.
#include "resfile/file_table.h"

int32_t CloseTextFile(FileHandle handle) { return CallFileClose(handle); }
