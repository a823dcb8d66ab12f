/*******************************************************************************************
 *
 *  plain_file.h - the plain-file backend: files of the file system, read in whole elements
 *
 *  Each open file keeps its own position and end flag in a PlainFileRecord; the system is
 *  never asked where the file stands, so a tell costs nothing. Used by the file table's
 *  plain set and, through their records, by the routed opens and the archive reader.
 *
 *  Paths are Shift-JIS with '\' separators; a '\' that is not the second byte of a
 *  double-byte character becomes '/' for the system.
 *
 *******************************************************************************************/
#pragma once

#include <cstdint>

// One open plain file; allocated from the kit's tracked allocator.
struct PlainFileRecord {
    int descriptor;     // the system's file descriptor
    int32_t mode;       // FileModeDirect
    int32_t atEnd;      // 1 after a read that found nothing to read; cleared by a seek
    int32_t position;   // set by seek, advanced by each read by the amount requested
    uint32_t size;      // bytes, taken once at open; below 2 GiB
};

//------------------------------------------------------------------------------------------
// The nine plain operations, in the order of their slots
//------------------------------------------------------------------------------------------
PlainFileRecord *OpenPlainFile(const char *path, int32_t mode);   // null when it cannot be opened or is 2 GiB+
int32_t ClosePlainFile(PlainFileRecord *file);                    // 0; -1 when the system refuses (freed anyway)
int32_t TellPlainFile(PlainFileRecord *file);                     // position
int32_t SeekPlainFile(PlainFileRecord *file, int32_t offset, int32_t origin);  // 0; -1 refused, nothing changed
int32_t ReadPlainFile(void *buffer, uint32_t size, uint32_t count, PlainFileRecord *file);  // whole elements
int32_t PlainFileAtEnd(PlainFileRecord *file);                    // -1 once a read found the end, else 0
int32_t PlainFileIdle(PlainFileRecord *file);                     // 1: direct mode has nothing pending
int32_t SetPlainDirectory(const char *path);                      // non-zero on success
int32_t GetPlainDirectory(char *buffer);                          // length of the text (buffer of 260), 0 on failure

constexpr int PlainDirectoryBufferSize = 260;

// The current directory into a buffer of size bytes: 0; -1 with the buffer emptied when the
// system cannot give it or it does not fit whole. A cut directory would name another folder.
int32_t GetFittingDirectory(char *buffer, int size);

// The path names a regular file of 2 GiB or more: one OpenPlainFile refuses for its size alone.
bool IsPlainFileTooLarge(const char *path);

// Copies a Shift-JIS path into out (outSize bytes) with its '\' separators as '/'; false
// when it does not fit. A lone lead byte at the end is dropped.
bool ConvertPathForSystem(const char *path, char *out, int outSize);
