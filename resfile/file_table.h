/*******************************************************************************************
 *
 *  file_table.h - the file function table, the stream interfaces and the text line reader
 *
 *  The kit reads every file through one table of nine operations, fileFunctions; the image
 *  and sound decoders read through a narrower StreamInterface over either a file of that
 *  table or a memory image. Whoever fills the table decides where files come from (plain
 *  files, or members of "dat" archives); callers never learn which.
 *
 *******************************************************************************************/
#pragma once

#include <cstdint>

using FileHandle = uint32_t;                // 0 means the open failed

constexpr uint32_t FileHandleTag = 0xF0000000u;
constexpr int32_t FileModeDirect = 0;       // the only open mode this system uses
constexpr int32_t SeekFromStart = 0;
constexpr int32_t SeekFromCurrent = 1;
constexpr int32_t SeekFromEnd = 2;

//------------------------------------------------------------------------------------------
// The file function table: nine slots in this order
//------------------------------------------------------------------------------------------
struct FileFunctionTable {
    FileHandle (*open)(const char *path, int32_t mode, int32_t unused);  // 0 on failure
    int32_t (*close)(FileHandle handle);                                // 0; -1 bad handle
    int32_t (*tell)(FileHandle handle);                                 // position; -1 bad handle
    int32_t (*seek)(FileHandle handle, int32_t offset, int32_t origin); // 0; -1 bad or refused
    int32_t (*read)(void *buffer, uint32_t size, uint32_t count, FileHandle handle);  // elements read; -1
    int32_t (*atEnd)(FileHandle handle);                // -1 once a read found the end, else 0
    int32_t (*idleCheck)(FileHandle handle);            // 1 when nothing is pending
    int32_t (*setDirectory)(const char *path);          // 0
    int32_t (*getDirectory)(char *buffer);              // 0; -1 (emptied) when 256 bytes cannot hold it
};

extern FileFunctionTable fileFunctions;     // the one table of the system

// The archive-aware set, the system's own: each open is served from a member of a "dat"
// archive named after one of the path's directories, or from the plain file.
extern const FileFunctionTable routedFileFunctions;

// The plain set: plain files of the file system behind tagged handles (slot | FileHandleTag,
// up to PlainHandleMax open at once), for callers that want no archives.
extern const FileFunctionTable plainFileFunctions;
constexpr int PlainHandleMax = 512;

int32_t InstallFileFunctions(const FileFunctionTable *source);  // null: the archive-aware set

// Dispatchers: each calls one slot of fileFunctions, unchanged.
FileHandle CallFileOpen(const char *path, int32_t mode, int32_t unused);
int32_t CallFileClose(FileHandle handle);
int32_t CallFileTell(FileHandle handle);
int32_t CallFileSeek(FileHandle handle, int32_t offset, int32_t origin);
int32_t CallFileRead(void *buffer, uint32_t size, uint32_t count, FileHandle handle);
int32_t CallFileAtEnd(FileHandle handle);
int32_t CallFileIdle(FileHandle handle);
int32_t CallSetDirectory(const char *path);
int32_t CallGetDirectory(char *buffer);

//------------------------------------------------------------------------------------------
// Stream interfaces: what the decoders read through
//------------------------------------------------------------------------------------------
struct StreamFunctions {
    int32_t (*tell)(uintptr_t handle);
    int32_t (*seek)(uintptr_t handle, int32_t offset, int32_t origin);
    int32_t (*read)(void *buffer, uint32_t size, uint32_t count, uintptr_t handle);
    int32_t (*atEnd)(uintptr_t handle);         // non-zero at the end: -1 files, 1 memory
    int32_t (*idleCheck)(uintptr_t handle);
    int32_t (*close)(uintptr_t handle);         // closes the file, or frees a memory stream record
};

struct StreamInterface {
    StreamFunctions functions;
    uintptr_t handle;                           // a FileHandle, or a memory stream record
};

const StreamFunctions *FetchFileStreamFunctions(void);
const StreamFunctions *FetchMemoryStreamFunctions(void);

// Memory streams over a memory image the caller keeps alive; the stream never copies,
// writes or frees the image, and closing it frees only its own record.
uintptr_t CreateMemoryStream(const void *data, int32_t size);   // 0 on failure
int32_t TellMemoryStream(uintptr_t stream);                     // position
int32_t SeekMemoryStream(uintptr_t stream, int32_t offset, int32_t origin);  // 0; clamped to 0..size
int32_t ReadMemoryStream(void *buffer, uint32_t size, uint32_t count, uintptr_t stream);  // elements
int32_t MemoryStreamAtEnd(uintptr_t stream);                    // 1 once a read found no byte left
int32_t MemoryStreamIdle(uintptr_t stream);                     // 1
int32_t DeleteMemoryStream(uintptr_t stream);                   // 0; frees the record

//------------------------------------------------------------------------------------------
// Module life, run by StartKit and EndKit
//------------------------------------------------------------------------------------------
int32_t ClearArchiveModule(void);
int32_t EndArchiveModule(void);
int SetArchiveFileExtension(const char *extension);     // kit entry; takes effect after StartKit
int32_t StoreArchiveExtension(const char *extension);   // 1..63 bytes kept as given, else none: 0

constexpr int ArchiveExtensionSize = 64;
extern char archiveExtension[ArchiveExtensionSize];     // as set, NUL-terminated; empty: the default
extern int32_t archiveExtensionLength;                  // 0: none set, the default applies

//------------------------------------------------------------------------------------------
// Text line reader (kit entries)
//------------------------------------------------------------------------------------------
FileHandle OpenTextFile(const char *path);                      // 0 when the open fails
int32_t CloseTextFile(FileHandle handle);                       // 0; -1 bad handle
// Line length, or -1 at the end; also -1 where a buffer of 2 meets a double-byte character.
int32_t ReadTextLine(char *buffer, int32_t size, FileHandle handle);
int32_t IsLeadByte(const unsigned char *p, int32_t charset);    // 1 for a double-byte lead byte

// A Shift-JIS (code page 932) lead byte: its character's second byte follows.
constexpr bool IsShiftJisLead(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }
