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
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "resfile/file_table.h"

constexpr int ImageSideMax = 8192;          // larger pictures are refused before any allocation
constexpr int64_t ImagePixelMax = 1 << 24;  // and so are pictures of more pixels than this

// Pixel storage that the decoder fills whole once sized: sizing it leaves it uncleared.
template <class T>
struct UnclearedAllocator : std::allocator<T> {
    template <class U>
    struct rebind {
        using other = UnclearedAllocator<U>;
    };
    UnclearedAllocator() = default;
    template <class U>
    UnclearedAllocator(const UnclearedAllocator<U> &) noexcept {}
    template <class U>
    void construct(U *p) noexcept {
        ::new (static_cast<void *>(p)) U;
    }
    template <class U, class... Args>
    void construct(U *p, Args &&...args) {
        ::new (static_cast<void *>(p)) U(std::forward<Args>(args)...);
    }
};
template <class T>
using PixelVector = std::vector<T, UnclearedAllocator<T>>;

// What a decode produces: a picture in the kit's sheet format, or a mask's alpha values.
enum class DecodeInto {
    Picture,    // colour as RGB565, plane as the alpha (kept only when some pixel is not opaque)
    Mask,       // plane as the red of every pixel (the grey of a grey picture); no colour
};

// A decoded picture, row-major, top row first.
struct DecodedImage {
    DecodeInto into = DecodeInto::Picture;  // set by the caller; a decode keeps it
    int width = 0;
    int height = 0;
    bool hasAlpha = false;                  // a picture: some pixel is not fully opaque
    bool formatAlpha = false;               // the file carries alpha (a PNG alpha channel or
                                            // transparency chunk), whatever its values
    PixelVector<uint16_t> colour;
    PixelVector<uint8_t> plane;
};

// Decodes whatever the stream holds (PNG or JPEG, told by its first bytes) into out; the
// stream is left open. 0, or -1 for anything unreadable.
int DecodeImageStream(const StreamInterface &stream, DecodedImage *out);

// Opens the path through the file table (or wraps the memory image in a memory stream),
// decodes into out and closes. 0, or -1. option is kept for the callers' sake and unused.
int LoadBaseImage(const char *path, const void *memory, int32_t memorySize, int32_t fromMemory,
                  DecodedImage *out, int32_t option);
