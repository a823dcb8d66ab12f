/*******************************************************************************************
 *
 *  text_reader.cpp - the kit's line reader over any file of the file function table
 *
 *  Only CR LF ends a line; a double-byte Shift-JIS character is never split; a line longer
 *  than the buffer comes back in pieces. The reader keeps no state: it reads a chunk, scans
 *  it, and seeks the file back to the start of the next line.
 *
 *******************************************************************************************/
#include "platform/kit_host.h"
#include "resfile/file_table.h"

namespace {

constexpr unsigned char CarriageReturn = 0x0D;
constexpr unsigned char LineFeed = 0x0A;
constexpr int32_t CharsetKorean = 2;    // every byte with bit 7 set leads a pair
constexpr int32_t CharsetShiftJis = 1;

// Whether the file has a byte after the one last read; moves the position past it.
bool ByteFollows(FileHandle handle) {
    unsigned char next;
    return CallFileRead(&next, 1, 1, handle) == 1;
}

}  // namespace

int32_t IsLeadByte(const unsigned char *p, int32_t charset) {
    unsigned char b = *p;
    if (charset == CharsetKorean) return (b & 0x80) ? 1 : 0;
    return IsShiftJisLead(b) ? 1 : 0;
}

FileHandle OpenTextFile(const char *path) {
    KitLockGuard lock;
    const FileHandle handle = CallFileOpen(path, FileModeDirect, 1);
    if (handle == 0) ReportFailedLoad("text", path);
    return handle;
}

int32_t CloseTextFile(FileHandle handle) {
    KitLockGuard lock;
    return CallFileClose(handle);
}

int32_t ReadTextLine(char *buffer, int32_t size, FileHandle handle) {
    KitLockGuard lock;
    if (size < 2) return -1;
    if (CallFileAtEnd(handle) != 0) return -1;
    int32_t start = CallFileTell(handle);
    int32_t n = CallFileRead(buffer, 1, static_cast<uint32_t>(size - 1), handle);
    if (n <= 0) return -1;

    const unsigned char *bytes = reinterpret_cast<const unsigned char *>(buffer);
    int32_t i = 0;
    while (i < n && bytes[i] != 0) {
        if (IsLeadByte(bytes + i, CharsetShiftJis)) {
            if (i + 2 > n) {
                // The character's second byte was not read: it waits for the next call.
                if (i > 0) {
                    CallFileSeek(handle, start + i, SeekFromStart);
                    break;
                }
                // Leading the chunk, it would be read again forever. As the very last byte of
                // the file it is handed out as the line.
                if (n < size - 1 || !ByteFollows(handle)) {
                    i = 1;
                    break;
                }
                // A whole character that a buffer of 2 cannot hold: the reader stops here
                // rather than split it.
                CallFileSeek(handle, start, SeekFromStart);
                buffer[0] = '\0';
                return -1;
            }
            i += 2;
        } else if (bytes[i] == CarriageReturn && i + 1 < n && bytes[i + 1] == LineFeed) {
            CallFileSeek(handle, start + i + 2, SeekFromStart);
            break;
        } else {
            i += 1;
        }
    }
    buffer[i] = '\0';
    return i;
}
