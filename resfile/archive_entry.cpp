/*******************************************************************************************
 *
 *  archive_entry.cpp - finding a member of an open archive and reading it like a file
 *
 *  Depends on: archive.cpp (the open archive, scrambled reads), decompress.cpp.
 *  Notes: a member is found by comparing name keys with the name table while walking the
 *  directory tree from the root; lookups always leave the archive at the root. A stored
 *  member is read straight from the archive file and descrambled in the caller's buffer;
 *  a compressed one is expanded whole at open. Every record, name and data range is
 *  checked against the header block and the file before it is used.
 *
 *******************************************************************************************/
#include <array>
#include <cstring>
#include <unordered_set>
#include <vector>

#include "platform/kit_host.h"
#include "resfile/archive.h"

namespace {

constexpr char Separator = '\\';

// The most a compressed block can expand per stream byte: a 4-byte match of 8,195 bytes.
constexpr uint64_t MaxExpansionPerByte = 2049;

// Bytes of the character at p: a lead byte and its partner are one, unless the partner
// would be the terminator.
int CharLength(const char *p) {
    return IsShiftJisLead(static_cast<unsigned char>(p[0])) && p[1] != 0 ? 2 : 1;
}

bool HasSeparator(const char *path) {
    for (const char *p = path; *p != 0; p += CharLength(p))
        if (*p == Separator) return true;
    return false;
}

uint32_t BlockSize(const ArchiveState *archive) { return archive->header.headerBlockSize; }

// The directory record at a directory-table offset, or null when it does not fit the block.
const uint8_t *DirectoryAt(const ArchiveState *archive, uint32_t offset) {
    uint64_t start = uint64_t(archive->header.directoryTableOffset) + offset;
    if (start + ArchiveDirectoryRecordSize > BlockSize(archive)) return nullptr;
    return archive->headerBlock + start;
}

// The name entry at a name-table offset lies whole inside the block.
bool NameFits(const ArchiveState *archive, uint32_t nameOffset) {
    uint64_t start = nameOffset;
    if (start + 4 > BlockSize(archive)) return false;
    uint64_t bytes = uint64_t(LoadArchiveU16(archive->nameTable + start)) * 4;
    return start + 4 + bytes <= BlockSize(archive);
}

bool NameMatches(const ArchiveState *archive, uint32_t nameOffset, const NameKey *key) {
    if (!NameFits(archive, nameOffset)) return false;
    const uint8_t *entry = archive->nameTable + nameOffset;
    if (LoadArchiveU16(entry) != key->wordCount || LoadArchiveU16(entry + 2) != key->byteSum) return false;
    return std::memcmp(entry + 4, key->name, size_t(key->wordCount) * 4) == 0;
}

// The first of a directory's records with their count; null when they do not all fit the
// file table.
const uint8_t *DirectoryRecords(const ArchiveState *archive, const uint8_t *dir, uint32_t *count) {
    *count = LoadArchiveU32(dir + ArchiveDirectoryEntryCount);
    uint32_t first = LoadArchiveU32(dir + ArchiveDirectoryFirstEntry);
    uint64_t tableSize = BlockSize(archive) - archive->header.fileTableOffset;
    uint64_t records = uint64_t(*count) * uint32_t(ArchiveRecordSize(archive));
    if (uint64_t(first) + records > tableSize) return nullptr;
    return archive->fileTable + first;
}

// The first record of the current directory with the given directory bit whose name is the
// key; null when none, or when the directory's records do not fit the file table.
const uint8_t *FindRecord(const ArchiveState *archive, const NameKey *key, bool directory) {
    if (key->wordCount == 0) return nullptr;
    uint32_t count = 0;
    const uint8_t *records = DirectoryRecords(archive, archive->currentDirectory, &count);
    if (records == nullptr) return nullptr;
    uint32_t recordSize = uint32_t(ArchiveRecordSize(archive));
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t *record = records + uint64_t(i) * recordSize;
        bool isDirectory = (LoadArchiveU32(record + ArchiveRecordAttributes) & ArchiveDirectoryAttribute) != 0;
        if (isDirectory == directory && NameMatches(archive, LoadArchiveU32(record + ArchiveRecordNameOffset), key))
            return record;
    }
    return nullptr;
}

uint64_t EntryDataStart(const ArchiveEntryStream *stream) {
    return uint64_t(stream->archive->header.dataOffset) + LoadArchiveU32(stream->entry + ArchiveRecordDataOffset);
}

// The member's bytes lie inside the archive file, and a compressed block can expand to
// the size its record gives.
bool MemberFitsFile(const ArchiveState *archive, const uint8_t *record) {
    uint64_t start =
        uint64_t(archive->header.dataOffset) + LoadArchiveU32(record + ArchiveRecordDataOffset);
    uint32_t dataSize = LoadArchiveU32(record + ArchiveRecordDataSize);
    uint32_t packedSize = ArchiveMemberPackedSize(archive, record);
    bool packed = packedSize != ArchiveStoredMarker;
    uint32_t stored = packed ? packedSize : dataSize;
    if (dataSize > uint32_t(INT32_MAX) || start + stored > archive->file->size) return false;
    if (!packed) return true;
    return packedSize >= CompressedBlockHeaderSize &&
           dataSize <= uint64_t(packedSize - CompressedBlockHeaderSize) * MaxExpansionPerByte;
}

//------------------------------------------------------------------------------------------
// Expansion buffers: a compressed member needs one for its block while it is expanded and
// one for its contents while it is open. Buffers given back are kept for the next member
// rather than returned to the C library, which hands large blocks back to the system and
// takes them again at once; they are never cleared, as the block read or the expansion
// fills them whole. Idle buffers are few and bounded in size, and a failed expansion frees
// what it used, so a damaged archive leaves nothing behind.
//------------------------------------------------------------------------------------------
constexpr int SpareBufferMax = 4;
constexpr uint32_t SpareBufferBytesMax = 8u << 20;   // larger buffers are freed at once

struct SpareBuffer {
    uint8_t *bytes;
    uint32_t capacity;
    bool lent;
};
std::array<SpareBuffer, SpareBufferMax> spareBuffers{};

uint8_t *BorrowBuffer(uint32_t size) {
    SpareBuffer *fit = nullptr, *idle = nullptr;
    for (SpareBuffer &spare : spareBuffers) {
        if (spare.lent) continue;
        if (spare.bytes != nullptr && spare.capacity >= size && (fit == nullptr || spare.capacity < fit->capacity))
            fit = &spare;
        if (idle == nullptr || spare.capacity < idle->capacity) idle = &spare;
    }
    if (fit == nullptr && idle != nullptr && size <= SpareBufferBytesMax) {
        // The smallest idle buffer makes room for a larger one.
        KitFree(idle->bytes);
        idle->bytes = static_cast<uint8_t *>(KitAllocUncleared(size));
        idle->capacity = idle->bytes != nullptr ? size : 0;
        if (idle->bytes != nullptr) fit = idle;
    }
    if (fit == nullptr) return static_cast<uint8_t *>(KitAllocUncleared(size));
    fit->lent = true;
    return fit->bytes;
}

// Takes a buffer back; keep false frees it, so nothing stays after a failure.
void GiveBackBuffer(uint8_t *bytes, bool keep) {
    if (bytes == nullptr) return;
    for (SpareBuffer &spare : spareBuffers) {
        if (spare.bytes != bytes) continue;
        spare.lent = false;
        if (!keep) {
            KitFree(spare.bytes);
            spare = SpareBuffer{};
        }
        return;
    }
    KitFree(bytes);
}

// Reads and expands a compressed member; false when its block is damaged.
bool UnpackEntry(ArchiveEntryStream *stream, uint64_t start, uint32_t dataSize, uint32_t packedSize) {
    ArchiveState *archive = stream->archive;
    stream->unpacked = BorrowBuffer(dataSize);
    uint8_t *packed = BorrowBuffer(packedSize);
    bool ok = stream->unpacked != nullptr && packed != nullptr &&
              SeekPlainFile(archive->file, static_cast<int32_t>(start), SeekFromStart) == 0 &&
              ReadArchiveBytes(packed, packedSize, archive->file, archive->key) &&
              LoadArchiveU32(packed + 4) == packedSize &&
              DecompressArchiveBlock(packed, packedSize, stream->unpacked, dataSize) == int64_t(dataSize);
    GiveBackBuffer(packed, ok);
    if (!ok) {
        GiveBackBuffer(stream->unpacked, false);
        stream->unpacked = nullptr;
    }
    return ok;
}

}  // namespace

//------------------------------------------------------------------------------------------
// Lookup
//------------------------------------------------------------------------------------------
int32_t MakeNameKey(NameKey *key, const char *text, int32_t *countOut) {
    int32_t length = 0;
    uint32_t sum = 0;
    bool fits = true;
    const char *p = text;
    for (; *p != 0 && *p != Separator;) {
        int n = CharLength(p);
        for (int k = 0; k < n; ++k, ++p) {
            auto b = static_cast<uint8_t>(*p);
            if (n == 1 && b >= 'a' && b <= 'z') b = static_cast<uint8_t>(b - 0x20);
            if (length + 4 <= NameKeyBufferSize) key->name[length] = b;
            else fits = false;
            sum += b;
            ++length;
        }
    }
    if (countOut != nullptr) *countOut = length;
    if (!fits) {
        key->wordCount = 0;  // matches no name
        key->byteSum = 0;
        return -1;
    }
    int32_t words = (length + 4) / 4;
    std::memset(key->name + length, 0, size_t(words * 4 - length));
    key->byteSum = static_cast<uint16_t>(sum);
    key->wordCount = static_cast<uint16_t>(words);
    return 0;
}

int32_t EnterArchiveDirectory(ArchiveState *archive, const NameKey *key) {
    const uint8_t *record = FindRecord(archive, key, true);
    if (record == nullptr) return -1;
    const uint8_t *dir = DirectoryAt(archive, LoadArchiveU32(record + ArchiveRecordDataOffset));
    if (dir == nullptr) return -1;
    archive->currentDirectory = dir;
    return 0;
}

int32_t SetArchiveDirectory(ArchiveState *archive, const char *path, int32_t restoreOnFailure,
                            NameKey *keyOut) {
    if (std::strcmp(path, ".") == 0) return 0;
    if (std::strcmp(path, "\\") == 0) {
        archive->currentDirectory = archive->directoryTable;
        return 0;
    }
    if (std::strcmp(path, "..") == 0) {
        uint32_t parent = LoadArchiveU32(archive->currentDirectory + ArchiveDirectoryParentOffset);
        const uint8_t *dir = parent == ArchiveNoParent ? nullptr : DirectoryAt(archive, parent);
        if (dir == nullptr) return -1;
        archive->currentDirectory = dir;
        return 0;
    }
    const uint8_t *remembered = archive->currentDirectory;
    NameKey key;
    if (!HasSeparator(path)) {
        MakeNameKey(&key, path, nullptr);
        if (EnterArchiveDirectory(archive, &key) == 0) {
            if (keyOut != nullptr) *keyOut = key;
            return 0;
        }
        if (keyOut != nullptr) *keyOut = key;
        return -1;
    }
    const char *p = path;
    for (;;) {
        int32_t count = 0;
        MakeNameKey(&key, p, &count);
        p += count;
        if (count == 0 && *p == Separator) {
            archive->currentDirectory = archive->directoryTable;    // leading or doubled separator
        } else if (EnterArchiveDirectory(archive, &key) != 0) {
            if (restoreOnFailure == 1) archive->currentDirectory = remembered;
            if (keyOut != nullptr) *keyOut = key;
            return -1;
        }
        if (*p == 0 || (*p == Separator && p[1] == 0)) break;
        ++p;
    }
    if (keyOut != nullptr) *keyOut = key;
    return 0;
}

const uint8_t *FindArchiveEntry(ArchiveState *archive, const char *path) {
    const uint8_t *remembered = archive->currentDirectory;
    const uint8_t *result = nullptr;
    NameKey key;
    bool search = true;
    if (HasSeparator(path)) {
        // A walk through directories only names no file.
        search = SetArchiveDirectory(archive, path, 0, &key) != 0;
    } else {
        MakeNameKey(&key, path, nullptr);
    }
    if (search) result = FindRecord(archive, &key, false);
    archive->currentDirectory = remembered;
    return result;
}

const char *ArchiveTreeRefusal(const ArchiveState *archive) {
    // Each folder is walked once, as a damaged tree may loop, and the records looked at are
    // bounded, so a hostile file cannot hold the game up: past the bound it counts as whole.
    std::vector<const uint8_t *> pending = {archive->directoryTable};
    std::unordered_set<const uint8_t *> seen = {archive->directoryTable};
    uint32_t budget = 1u << 20;
    const uint32_t recordSize = uint32_t(ArchiveRecordSize(archive));
    while (!pending.empty()) {
        const uint8_t *dir = pending.back();
        pending.pop_back();
        uint32_t count = 0;
        const uint8_t *records = DirectoryRecords(archive, dir, &count);
        if (records == nullptr) return "a folder lists records outside the archive";
        for (uint32_t i = 0; i < count; ++i, --budget) {
            if (budget == 0) return nullptr;
            const uint8_t *record = records + uint64_t(i) * recordSize;
            const uint32_t attributes = LoadArchiveU32(record + ArchiveRecordAttributes);
            const uint32_t dataOffset = LoadArchiveU32(record + ArchiveRecordDataOffset);
            if (!NameFits(archive, LoadArchiveU32(record + ArchiveRecordNameOffset)))
                return "a name lies outside the archive";
            if ((attributes & ArchiveDirectoryAttribute) == 0) {
                if (!MemberFitsFile(archive, record))
                    return "a file's data lies outside the archive";
                continue;
            }
            const uint8_t *sub = DirectoryAt(archive, dataOffset);
            if (sub == nullptr) return "a folder lies outside the archive";
            if (seen.insert(sub).second) pending.push_back(sub);
        }
    }
    return nullptr;
}

//------------------------------------------------------------------------------------------
// Member streams
//------------------------------------------------------------------------------------------
int32_t OpenArchiveEntry(ArchiveEntryStream *stream, ArchiveState *archive, const char *path) {
    const uint8_t *record = FindArchiveEntry(archive, path);
    if (record == nullptr || !MemberFitsFile(archive, record)) return -1;

    ArchiveEntryStream opened{archive, record, nullptr, 0, 0};
    const uint32_t dataSize = LoadArchiveU32(record + ArchiveRecordDataSize);
    const uint32_t packedSize = ArchiveMemberPackedSize(archive, record);
    if (packedSize != ArchiveStoredMarker &&
        !UnpackEntry(&opened, EntryDataStart(&opened), dataSize, packedSize))
        return -1;
    *stream = opened;
    return 0;
}

int32_t CloseArchiveEntry(ArchiveEntryStream *stream) {
    GiveBackBuffer(stream->unpacked, true);
    std::memset(stream, 0, sizeof *stream);
    return 0;
}

// The end flag works as a plain file's: set only by a read that finds nothing left, cleared
// only by a seek. A set flag stops no read, so bytes still ahead are delivered.
int32_t ReadArchiveEntry(ArchiveEntryStream *stream, void *buffer, uint32_t n) {
    uint32_t dataSize = ArchiveEntryDataSize(stream);
    uint32_t position = static_cast<uint32_t>(stream->position);
    if (position >= dataSize) {
        stream->atEnd = 1;
        return 0;
    }
    if (n > dataSize - position) n = dataSize - position;
    if (stream->unpacked != nullptr) {
        std::memcpy(buffer, stream->unpacked + position, n);
    } else {
        ArchiveState *archive = stream->archive;
        auto target = static_cast<int32_t>(EntryDataStart(stream) + position);
        if (TellPlainFile(archive->file) != target) SeekPlainFile(archive->file, target, SeekFromStart);
        // The range was checked at open; only a file changed on disk gets here, and a
        // reader looping until the end must still see one.
        if (!ReadArchiveBytes(buffer, n, archive->file, archive->key)) {
            stream->atEnd = 1;
            return 0;
        }
    }
    stream->position = static_cast<int32_t>(position + n);
    return static_cast<int32_t>(n);
}

int32_t SeekArchiveEntry(ArchiveEntryStream *stream, int32_t offset, int32_t origin) {
    int64_t dataSize = ArchiveEntryDataSize(stream);
    int64_t target = offset;
    if (origin == SeekFromCurrent) target += stream->position;
    else if (origin == SeekFromEnd) target += dataSize;
    if (target > dataSize) target = dataSize;
    if (target < 0) target = 0;
    stream->position = static_cast<int32_t>(target);
    stream->atEnd = 0;
    return 0;
}

uint32_t ArchiveEntryDataSize(const ArchiveEntryStream *stream) {
    return LoadArchiveU32(stream->entry + ArchiveRecordDataSize);
}

void ReleaseArchiveBuffers(void) {
    // A buffer still lent belongs to a member not closed: the kit frees it with the rest.
    for (SpareBuffer &spare : spareBuffers) {
        if (!spare.lent) KitFree(spare.bytes);
        spare = SpareBuffer{};
    }
}

int32_t TellArchiveEntry(ArchiveEntryStream *stream) { return stream->position; }

int32_t ArchiveEntryAtEnd(ArchiveEntryStream *stream) { return stream->atEnd ? -1 : 0; }
