// Placeholders for the drawing side and the file layer's life until they land; delete then.
#include <unistd.h>

#include <cstring>

#include "platform/kit_internal.h"
#include "resfile/file_table.h"

uint16_t kitBackBuffer[KitScreenWidth * KitScreenHeight];

int StartGraphics(void) { return 0; }
int EndGraphics(void) { return 0; }

int32_t ClearArchiveModule(void) { return 0; }
int32_t EndArchiveModule(void) { return 0; }
int32_t InstallFileFunctions(const FileFunctionTable *) { return 0; }
int32_t CallSetDirectory(const char *path) { return chdir(path) == 0 ? 0 : -1; }

int32_t CallGetDirectory(char *buffer) {
    if (getcwd(buffer, 256) == nullptr) std::memset(buffer, 0, 256);
    return 0;
}
