/*******************************************************************************************
 *
 *  archive.h - "dat" archives: the format, the archive table, member streams, routing
 *
 *  An archive packs a directory tree into one file: a 24-byte header, a data area and a
 *  header block (name table, file table, directory table). Every byte of the file is
 *  XORed with a 12-byte key chosen by the byte's absolute offset. Members are stored as
 *  they are or LZ-compressed (from version 2).
 *
 *  The routed file set looks for an archive named after each directory of a path, from
 *  the root down; the outermost that exists serves every file below it. Every offset,
 *  size, count and name index read from an archive is checked against the header block
 *  and the file before use: a damaged archive fails to open, or its member fails to open.
 *
 *******************************************************************************************/
#pragma once

#include <array>
#include <cstdint>

#include "resfile/file_table.h"
#include "resfile/plain_file.h"

//------------------------------------------------------------------------------------------
// Format constants
//------------------------------------------------------------------------------------------
constexpr int ArchiveKeySize = 12;
constexpr int ArchiveHeaderSize = 24;
constexpr uint16_t ArchiveVersionMax = 3;
constexpr uint16_t ArchiveVersionPacked = 2;        // from here: 44-byte records, compression
constexpr int ArchiveFileRecordSize = 40;           // versions 0 and 1
constexpr int ArchivePackedFileRecordSize = 44;     // versions 2 and 3
constexpr int ArchiveDirectoryRecordSize = 16;
// Field offsets of a file record and a directory record.
constexpr int ArchiveRecordNameOffset = 0;
constexpr int ArchiveRecordAttributes = 4;
constexpr int ArchiveRecordDataOffset = 32;
constexpr int ArchiveRecordDataSize = 36;
constexpr int ArchiveRecordPackedSize = 40;
constexpr int ArchiveDirectoryParentOffset = 4;
constexpr int ArchiveDirectoryEntryCount = 8;
constexpr int ArchiveDirectoryFirstEntry = 12;
constexpr uint32_t ArchiveDirectoryAttribute = 0x10;
constexpr uint32_t ArchiveStoredMarker = 0xFFFFFFFFu;   // packedSize of a member stored as is
constexpr uint32_t ArchiveNoParent = 0xFFFFFFFFu;
constexpr uint8_t ArchiveMagic0 = 0x44;
constexpr uint8_t ArchiveMagic1 = 0x58;
constexpr char ArchiveDefaultExtension[] = {0x44, 0x58, 0x41, 0};  // when no extension was set

using ArchiveKey = std::array<uint8_t, ArchiveKeySize>;

// The built-in key. Archives on disk are scrambled with it, so these values are part of
// the format: every tool that writes archives must use the same ones. A byte of the key
// starts as the fill value (or a byte of a key string) and becomes rotl(byte, rotate) ^ mask
// with its position's row; the fallback key is the fallback byte twelve times, untransformed.
struct ArchiveKeyStep {
    uint8_t rotate;
    uint8_t mask;
};
struct ArchiveKeyRules {
    uint8_t fill;
    std::array<ArchiveKeyStep, ArchiveKeySize> steps;
    uint8_t fallback;
};
constexpr ArchiveKeyRules ArchiveKeyRule = {
    0xA7,
    {{
        {1, 0x3C},  // position 0
        {3, 0x91},  // position 1
        {5, 0x4E},  // position 2
        {2, 0xD2},  // position 3
        {7, 0x17},  // position 4
        {4, 0xA8},  // position 5
        {6, 0x65},  // position 6
        {0, 0xF3},  // position 7
        {3, 0x2B},  // position 8
        {1, 0xCE},  // position 9
        {5, 0x59},  // position 10
        {2, 0x86},  // position 11
    }},
    0x6B,
};

//------------------------------------------------------------------------------------------
// Sizes of the module's tables and buffers
//------------------------------------------------------------------------------------------
constexpr int ArchiveMax = 512;             // archive table slots
constexpr int FileHandleMax = 512;          // routed handle slots
constexpr int PathBufferSize = 256;         // full paths, components, archive paths
constexpr int NameKeyBufferSize = 1024;
constexpr int ArchiveKeyStringSize = 16;

//------------------------------------------------------------------------------------------
// Records
//------------------------------------------------------------------------------------------

// The 24 bytes at offset 0, descrambled.
struct ArchiveHeader {
    uint8_t magic[2];
    uint16_t version;
    uint32_t headerBlockSize;
    uint32_t dataOffset;            // absolute offset of the data area
    uint32_t headerBlockOffset;     // absolute offset of the header block
    uint32_t fileTableOffset;       // from the start of the header block
    uint32_t directoryTableOffset;  // from the start of the header block
};

// One open archive. The table pointers point into headerBlock; records inside it are read
// with little-endian loads, never through casts.
struct ArchiveState {
    ArchiveHeader header;
    PlainFileRecord *file;              // shared by every member read from the archive
    uint8_t *headerBlock;               // the whole descrambled header block
    const uint8_t *fileTable;
    const uint8_t *directoryTable;
    const uint8_t *nameTable;
    const uint8_t *currentDirectory;    // where lookups start: the root
    ArchiveKey key;                     // the key that opened it, used for every read
};

struct ArchiveTableEntry {
    int32_t refCount;                   // open handles reading members; 0 = idle
    ArchiveState state;
    char path[PathBufferSize];          // exactly as passed to AcquireArchive
};

// The search key of one path component, laid out like a name table entry.
struct NameKey {
    uint8_t name[NameKeyBufferSize];    // upper-cased, then 1..4 zero bytes to a whole word
    uint16_t byteSum;
    uint16_t wordCount;                 // (length + 4) / 4
};

// One open member.
struct ArchiveEntryStream {
    ArchiveState *archive;
    const uint8_t *entry;               // the member's file record in the header block
    uint8_t *unpacked;                  // whole expanded contents of a compressed member
    int32_t atEnd;                      // 1 after a read that found nothing left; cleared by a seek
    int32_t position;                   // 0..dataSize
};

// One open routed handle.
struct FileHandleRecord {
    int32_t inArchive;                  // 1 member, 0 plain file
    PlainFileRecord *plainFile;
    int32_t archiveIndex;
    ArchiveEntryStream entryStream;
};

//------------------------------------------------------------------------------------------
// Module state (zeroed by ClearArchiveModule)
//------------------------------------------------------------------------------------------
extern std::array<ArchiveTableEntry *, ArchiveMax> archiveTable;
extern std::array<FileHandleRecord *, FileHandleMax> fileHandleTable;
extern int32_t archiveKeyStringSet;                 // nothing in the game sets a key string
extern char archiveKeyString[ArchiveKeyStringSize];
extern int32_t archiveCount;
extern int32_t fileHandleCount;
extern int32_t lastArchiveIndex;
extern char lastArchivePath[PathBufferSize];
extern int32_t lastArchivePrefixLength;             // 0: nothing cached

//------------------------------------------------------------------------------------------
// Keys and scrambled reads
//------------------------------------------------------------------------------------------
void BuildArchiveKey(const char *keyString, ArchiveKey &key);   // null: the fill value
ArchiveKey FallbackArchiveKey(void);
void XorWithArchiveKey(uint8_t *buffer, uint32_t length, uint32_t offset, const ArchiveKey &key);
// Reads n bytes at the file's position and descrambles them; false when they are not all there.
bool ReadArchiveBytes(void *buffer, uint32_t n, PlainFileRecord *file, const ArchiveKey &key);

//------------------------------------------------------------------------------------------
// Archive files and the archive table
//------------------------------------------------------------------------------------------
int32_t OpenArchiveFile(ArchiveState *state, const char *path, const char *keyString);  // 0 or -1
// Why the archive file would be refused, for the player: null when it opens with the key in
// use and every record of its tree lies inside it, else a short phrase ("it is empty").
// Opens the file afresh, apart from the table.
const char *ArchiveRefusal(const char *path);
int32_t CloseArchiveFile(ArchiveState *state);
int32_t ZeroArchiveState(ArchiveState *state);
int32_t CloseAndZeroArchive(ArchiveState *state);
int32_t AcquireArchive(const char *archivePath, int32_t hint);  // index with its count raised, or -1
int32_t ReleaseArchive(int32_t index);                          // 0; -1 empty slot or count 0
void PurgeIdleArchives(void);

// The record size and a record's fields, for the lookup and the member reader.
int32_t ArchiveRecordSize(const ArchiveState *archive);
// A file record's packed size; ArchiveStoredMarker for records before version 2, which have
// no such field (nothing is read past their 40 bytes).
uint32_t ArchiveMemberPackedSize(const ArchiveState *archive, const uint8_t *record);
uint32_t LoadArchiveU32(const uint8_t *p);
uint16_t LoadArchiveU16(const uint8_t *p);

//------------------------------------------------------------------------------------------
// Lookup and member streams
//------------------------------------------------------------------------------------------
int32_t MakeNameKey(NameKey *key, const char *text, int32_t *countOut);  // 0; -1 too long
int32_t EnterArchiveDirectory(ArchiveState *archive, const NameKey *key);
int32_t SetArchiveDirectory(ArchiveState *archive, const char *path, int32_t restoreOnFailure,
                            NameKey *keyOut);
const uint8_t *FindArchiveEntry(ArchiveState *archive, const char *path);  // file record, or null
// Walks the whole directory tree with the checks a lookup and a member open make: null when
// every folder's records, name and member range fits, else a phrase for the player.
// Compressed blocks are not expanded.
const char *ArchiveTreeRefusal(const ArchiveState *archive);
int32_t OpenArchiveEntry(ArchiveEntryStream *stream, ArchiveState *archive, const char *path);
int32_t CloseArchiveEntry(ArchiveEntryStream *stream);
int32_t ReadArchiveEntry(ArchiveEntryStream *stream, void *buffer, uint32_t n);  // bytes delivered
int32_t SeekArchiveEntry(ArchiveEntryStream *stream, int32_t offset, int32_t origin);
int32_t TellArchiveEntry(ArchiveEntryStream *stream);
int32_t ArchiveEntryAtEnd(ArchiveEntryStream *stream);
uint32_t ArchiveEntryDataSize(const ArchiveEntryStream *stream);
void ReleaseArchiveBuffers(void);   // frees the idle expansion buffers (module start and end)

//------------------------------------------------------------------------------------------
// Decompression
//------------------------------------------------------------------------------------------
constexpr int CompressedBlockHeaderSize = 9;
constexpr int ArchiveMinMatch = 4;
constexpr int ArchiveMaxMatch = 8195;

// Expands a descrambled compressed block of blockSize bytes into output (outputSize bytes).
// Returns the block's original size; with no output, reads only the header. -1 when the
// block is damaged: a token past the block, a distance before the output's start, output
// beyond or short of the original size, or a distance form the format does not have.
int64_t DecompressArchiveBlock(const uint8_t *block, uint32_t blockSize, uint8_t *output,
                               uint32_t outputSize);

//------------------------------------------------------------------------------------------
// Path routing: the archive-aware file set
//------------------------------------------------------------------------------------------
int32_t NormalizeFullPath(const char *path, char *out);     // 0, or -1 when the build stopped
const char *CurrentArchiveExtension(void);                  // as set, or the default
FileHandle OpenRoutedFile(const char *path, int32_t mode, int32_t unused);
int32_t CloseRoutedFile(FileHandle handle);
int32_t TellRoutedFile(FileHandle handle);
int32_t SeekRoutedFile(FileHandle handle, int32_t offset, int32_t origin);
int32_t ReadRoutedFile(void *buffer, uint32_t size, uint32_t count, FileHandle handle);
int32_t RoutedFileAtEnd(FileHandle handle);
int32_t RoutedFileIdle(FileHandle handle);
int32_t SetRoutedDirectory(const char *path);
int32_t GetRoutedDirectory(char *buffer);                   // 0; -1 when it does not fit 256 bytes

// Closes every routed handle and archive still open (kit start and end).
void ReleaseAllRoutedFiles(void);
