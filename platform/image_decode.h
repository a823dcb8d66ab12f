/*******************************************************************************************
 *
 *  image_decode.h - the kit's base-image loader: PNG and JPEG through a StreamInterface
 *
 *  Called by the file layer's mask rule (LoadImageAndMask) for an image and its companion,
 *  and by the kit's image entries through it. The bytes come through the file function
 *  table (a path) or a memory stream (a file image in memory), never straight from disk.
 *
 *******************************************************************************************/
#pragma once

#include <cstdint>
#include <vector>

#include "resfile/file_table.h"

constexpr int ImageSideMax = 8192;          // larger pictures are refused before any allocation
constexpr int64_t ImagePixelMax = 1 << 24;  // and so are pictures of more pixels than this

// A decoded picture: 8-bit RGBA, row-major, top row first.
struct DecodedImage {
    int width = 0;
    int height = 0;
    bool hasAlpha = false;              // some pixel is not fully opaque
    std::vector<uint8_t> rgba;
};

// Decodes whatever the stream holds (PNG or JPEG, told by its first bytes) into out; the
// stream is left open. 0, or -1 for anything unreadable.
int DecodeImageStream(const StreamInterface &stream, DecodedImage *out);

// Opens the path through the file table (or wraps the memory image in a memory stream),
// decodes into out and closes. 0, or -1. option is kept for the callers' sake and unused.
int LoadBaseImage(const char *path, const void *memory, int32_t memorySize, int32_t fromMemory,
                  DecodedImage *out, int32_t option);
