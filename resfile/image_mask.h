/*******************************************************************************************
 *
 *  image_mask.h - an image and its "_a" alpha-mask companion
 *
 *  Every image the kit loads from a file is looked for twice: under its own name and under
 *  the companion name, "_a" before the last '.' of the whole path, whose picture becomes
 *  the image's alpha channel. A missing companion is the normal case, no error.
 *
 *******************************************************************************************/
#pragma once

#include <cstdint>

#include "platform/image_decode.h"

constexpr int MaskSourceCompanion = 0;  // the mask is the companion file of the path
constexpr int MaskSourceMemory = 1;     // the mask is a file image in memory
constexpr int CompanionNameSize = 260;

// -1: the image failed (no mask tried); 0: image and mask loaded; 1: image only.
int32_t LoadImageAndMask(const char *path, const void *imageMemory, int32_t imageMemorySize,
                         int32_t imageFromMemory, const void *maskMemory, int32_t maskMemorySize,
                         int32_t maskSource, DecodedImage *imageOut, DecodedImage *maskOut,
                         int32_t option);

// The companion name of path into out (CompanionNameSize bytes): false when it does not fit.
bool MakeCompanionName(const char *path, char *out);
