/*******************************************************************************************
 *
 *  memory_stream.cpp - streams over a file image already in memory
 *
 *  Depends on: the kit's tracked allocator.
 *  Notes: the stream holds a pointer, a size and a position; it never copies, writes or
 *  frees the image. The stream's handle is the record's address.
 *
 *******************************************************************************************/
#include <cstring>

#include "platform/kit_host.h"
#include "resfile/file_table.h"

namespace {

struct MemoryStreamRecord {
    const uint8_t *data;    // the caller's image
    int32_t size;           // bytes in the image
    int32_t position;       // next byte to read, 0..size
    int32_t atEnd;          // 1 after a read that found no byte left
};

MemoryStreamRecord *Record(uintptr_t stream) { return reinterpret_cast<MemoryStreamRecord *>(stream); }

}  // namespace

uintptr_t CreateMemoryStream(const void *data, int32_t size) {
    if (size < 0 || (data == nullptr && size > 0)) return 0;
    auto *stream = static_cast<MemoryStreamRecord *>(KitAlloc(sizeof(MemoryStreamRecord)));
    if (stream == nullptr) return 0;
    std::memset(stream, 0, sizeof *stream);
    stream->data = static_cast<const uint8_t *>(data);
    stream->size = size;
    return reinterpret_cast<uintptr_t>(stream);
}

int32_t TellMemoryStream(uintptr_t stream) { return Record(stream)->position; }

int32_t SeekMemoryStream(uintptr_t handle, int32_t offset, int32_t origin) {
    MemoryStreamRecord *stream = Record(handle);
    int64_t target = offset;
    if (origin == SeekFromCurrent) target += stream->position;
    else if (origin == SeekFromEnd) target += stream->size;
    if (target > stream->size) target = stream->size;
    if (target < 0) target = 0;
    stream->position = static_cast<int32_t>(target);
    stream->atEnd = 0;
    return 0;
}

int32_t ReadMemoryStream(void *buffer, uint32_t size, uint32_t count, uintptr_t handle) {
    MemoryStreamRecord *stream = Record(handle);
    if (stream->position == stream->size) {
        stream->atEnd = 1;
        return 0;
    }
    if (count == 0) return 0;  // nothing was asked for: the buffer may hold nothing
    uint32_t remaining = static_cast<uint32_t>(stream->size - stream->position);
    // 64-bit product: a wrapped 32-bit one could let a huge request pass the bound.
    if (uint64_t(size) * count > remaining) count = remaining / size;
    if (count > 0) {
        size_t bytes = size_t(size) * count;
        std::memcpy(buffer, stream->data + stream->position, bytes);
        stream->position += static_cast<int32_t>(bytes);
        stream->atEnd = 0;
        return static_cast<int32_t>(count);
    }
    // Less than one element left: the partial last element counts as one delivered.
    std::memcpy(buffer, stream->data + stream->position, remaining);
    stream->position = stream->size;
    stream->atEnd = 0;
    return 1;
}

int32_t MemoryStreamAtEnd(uintptr_t stream) { return Record(stream)->atEnd; }

int32_t MemoryStreamIdle(uintptr_t) { return 1; }

int32_t DeleteMemoryStream(uintptr_t stream) {
    KitFree(Record(stream));
    return 0;
}
