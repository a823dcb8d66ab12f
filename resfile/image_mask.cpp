/*******************************************************************************************
 *
 *  image_mask.cpp - loading an image with its "_a" alpha-mask companion
 *
 *  Depends on: the kit's base-image loader (platform/image_decode.h).
 *  Notes: the companion name is built with a plain byte scan for the last '.' of the whole
 *  path: a '.' is never the second byte of a double-byte character, and a '.' in a
 *  directory name counts like any other.
 *
 *******************************************************************************************/
#include "resfile/image_mask.h"

#include <cstring>

bool MakeCompanionName(const char *path, char *out) {
    size_t length = std::strlen(path);
    const char *dot = std::strrchr(path, '.');
    size_t head = dot != nullptr ? size_t(dot - path) : length;
    // A name that does not fit the buffer gets no companion rather than an overrun.
    if (length + 2 >= size_t(CompanionNameSize)) return false;
    std::memcpy(out, path, head);
    out[head] = '_';
    out[head + 1] = 'a';
    std::memcpy(out + head + 2, path + head, length - head + 1);
    return true;
}

int32_t LoadImageAndMask(const char *path, const void *imageMemory, int32_t imageMemorySize,
                         int32_t imageFromMemory, const void *maskMemory, int32_t maskMemorySize,
                         int32_t maskSource, DecodedImage *imageOut, DecodedImage *maskOut,
                         int32_t option) {
    if (LoadBaseImage(path, imageMemory, imageMemorySize, imageFromMemory, imageOut, option) != 0)
        return -1;
    if (maskOut == nullptr) return 1;
    if (maskSource == MaskSourceMemory) {
        if (maskMemory == nullptr) return 1;
        return LoadBaseImage(nullptr, maskMemory, maskMemorySize, 1, maskOut, option) == 0 ? 0 : 1;
    }
    if (maskSource != MaskSourceCompanion || path == nullptr) return 1;
    char companion[CompanionNameSize];
    if (!MakeCompanionName(path, companion)) return 1;
    return LoadBaseImage(companion, nullptr, 0, 0, maskOut, option) == 0 ? 0 : 1;
}
