/*******************************************************************************************
 *
 *  decompress.cpp - expansion of an archive member's LZ block
 *
 *  Depends on: nothing.
 *  Notes: one byte value per block, the escape byte, introduces every match; any other
 *  byte is a literal, and the escape byte twice stands for itself. The literals between
 *  two escapes are found with one search and copied as one block. A match copies from the
 *  output already written, in block copies whose size doubles, so a long run of a short
 *  pattern costs few copies. Every token is checked against the block's end and every
 *  copy against the output's bounds: a damaged block fails, it never reads or writes
 *  outside its buffers.
 *
 *******************************************************************************************/
#include <cstddef>
#include <cstring>

#include "resfile/archive.h"

namespace {

// Bits of a match's code value.
constexpr uint32_t CodeDistanceFormMask = 0x03;    // 0: one distance byte, 1: two, 2: three
constexpr uint32_t CodeExtraLengthBit = 0x04;      // a length byte follows the code byte
constexpr int CodeLengthShift = 3;                 // bits 3..7: length - 4, low five bits
constexpr uint32_t ExtraLengthUnit = 32;
constexpr ptrdiff_t ShortRun = 16;                 // literal runs scanned byte by byte up to here

// Copies length bytes from distance back; the source of each chunk ends where its
// destination begins, so no chunk overlaps itself and the result equals a byte loop.
void CopyMatch(uint8_t *out, uint32_t length, uint32_t distance) {
    uint32_t done = 0;
    uint32_t chunk = distance;  // always a whole number of periods, at most done + distance
    while (done < length) {
        uint32_t n = length - done < chunk ? length - done : chunk;
        std::memcpy(out + done, out + done - chunk, n);
        done += n;
        chunk *= 2;
    }
}

}  // namespace

int64_t DecompressArchiveBlock(const uint8_t *block, uint32_t blockSize, uint8_t *output,
                               uint32_t outputSize) {
    if (block == nullptr || blockSize < CompressedBlockHeaderSize) return -1;
    const uint32_t originalSize = LoadArchiveU32(block);
    const uint32_t packedSize = LoadArchiveU32(block + 4);
    const uint8_t escape = block[8];
    if (output == nullptr) return originalSize;
    if (packedSize < CompressedBlockHeaderSize || packedSize > blockSize || originalSize > outputSize)
        return -1;

    const uint8_t *in = block + CompressedBlockHeaderSize;
    const uint8_t *const inEnd = block + packedSize;
    uint32_t written = 0;
    while (in < inEnd) {
        if (*in != escape) {
            // Literals run up to the next escape byte: a short run is scanned here, a long
            // one found with one search.
            const uint8_t *runEnd = in + 1;
            const uint8_t *scanEnd = inEnd - in > ShortRun ? in + ShortRun : inEnd;
            while (runEnd < scanEnd && *runEnd != escape) ++runEnd;
            if (runEnd == scanEnd && runEnd < inEnd) {
                const void *found = std::memchr(runEnd, escape, size_t(inEnd - runEnd));
                runEnd = found != nullptr ? static_cast<const uint8_t *>(found) : inEnd;
            }
            size_t run = size_t(runEnd - in);
            if (run > originalSize - written) return -1;
            std::memcpy(output + written, in, run);
            written += uint32_t(run);
            in = runEnd;
            continue;
        }
        if (inEnd - in < 2) return -1;
        if (in[1] == escape) {
            if (written == originalSize) return -1;
            output[written++] = escape;
            in += 2;
            continue;
        }
        uint32_t code = in[1] > escape ? in[1] - 1u : in[1];
        in += 2;
        uint32_t length = (code >> CodeLengthShift) + ArchiveMinMatch;
        if (code & CodeExtraLengthBit) {
            if (in == inEnd) return -1;
            length += ExtraLengthUnit * *in++;
        }
        uint32_t form = code & CodeDistanceFormMask;
        if (form == 3) return -1;   // not a distance form of the format
        uint32_t distanceBytes = form + 1;
        if (uint32_t(inEnd - in) < distanceBytes) return -1;
        uint32_t distance = 0;
        for (uint32_t k = 0; k < distanceBytes; ++k) distance |= uint32_t(in[k]) << (8 * k);
        in += distanceBytes;
        distance += 1;
        if (distance > written || length > originalSize - written) return -1;
        CopyMatch(output + written, length, distance);
        written += length;
    }
    if (written != originalSize) return -1;
    return originalSize;
}
