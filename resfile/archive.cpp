/*******************************************************************************************
 *
 *  archive.cpp - archive files and the archive table
 *
 *  Depends on: plain_file (the archive file itself), the kit's tracked allocator.
 *  Notes: an archive is opened once and shared by every handle reading one of its members;
 *  it stays open when idle, until the table is full or the kit ends, so the next member
 *  is found without reading the header block again. The header and the header block are
 *  checked against the file's size at open, before anything is allocated for them. Why a
 *  file is refused can be asked in words for the player, once a load has failed.
 *
 *******************************************************************************************/
#include "resfile/archive.h"

#include <cstring>

#include "platform/kit_host.h"

std::array<ArchiveTableEntry *, ArchiveMax> archiveTable{};
int32_t archiveKeyStringSet = 0;
char archiveKeyString[ArchiveKeyStringSize];
int32_t archiveCount = 0;

//------------------------------------------------------------------------------------------
// Little-endian loads from the header block
//------------------------------------------------------------------------------------------
uint32_t LoadArchiveU32(const uint8_t *p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

uint16_t LoadArchiveU16(const uint8_t *p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

int32_t ArchiveRecordSize(const ArchiveState *archive) {
    return archive->header.version >= ArchiveVersionPacked ? ArchivePackedFileRecordSize
                                                           : ArchiveFileRecordSize;
}

uint32_t ArchiveMemberPackedSize(const ArchiveState *archive, const uint8_t *record) {
    return archive->header.version >= ArchiveVersionPacked ? LoadArchiveU32(record + ArchiveRecordPackedSize)
                                                           : ArchiveStoredMarker;
}

//------------------------------------------------------------------------------------------
// Keys and scrambled reads
//------------------------------------------------------------------------------------------
void BuildArchiveKey(const char *keyString, ArchiveKey &key) {
    // Only the first 12 bytes of a key string count.
    size_t length = keyString != nullptr ? strnlen(keyString, ArchiveKeySize) : 0;
    for (int i = 0; i < ArchiveKeySize; ++i) {
        uint8_t b = length > 0 ? static_cast<uint8_t>(keyString[size_t(i) % length]) : ArchiveKeyRule.fill;
        const ArchiveKeyStep &step = ArchiveKeyRule.steps[size_t(i)];
        uint8_t rotated = static_cast<uint8_t>((b << step.rotate) | (b >> ((8 - step.rotate) & 7)));
        key[size_t(i)] = static_cast<uint8_t>(rotated ^ step.mask);
    }
}

ArchiveKey FallbackArchiveKey(void) {
    ArchiveKey key;
    key.fill(ArchiveKeyRule.fallback);
    return key;
}

void XorWithArchiveKey(uint8_t *buffer, uint32_t length, uint32_t offset, const ArchiveKey &key) {
    // The key as it lines up with the buffer's first byte, twice over: 24 bytes, three words.
    uint32_t phase = offset % ArchiveKeySize;
    uint8_t pattern[2 * ArchiveKeySize];
    for (uint32_t k = 0; k < sizeof pattern; ++k) pattern[k] = key[(phase + k) % ArchiveKeySize];
    uint64_t words[3];
    std::memcpy(words, pattern, sizeof words);
    uint32_t i = 0;
    for (; length - i >= sizeof pattern; i += sizeof pattern) {
        uint64_t run[3];
        std::memcpy(run, buffer + i, sizeof run);
        run[0] ^= words[0];
        run[1] ^= words[1];
        run[2] ^= words[2];
        std::memcpy(buffer + i, run, sizeof run);
    }
    for (uint32_t k = 0; i < length; ++i, ++k) buffer[i] ^= pattern[k];
}

bool ReadArchiveBytes(void *buffer, uint32_t n, PlainFileRecord *file, const ArchiveKey &key) {
    if (n == 0) return true;
    int32_t phase = TellPlainFile(file);
    if (ReadPlainFile(buffer, n, 1, file) != 1) return false;
    XorWithArchiveKey(static_cast<uint8_t *>(buffer), n, static_cast<uint32_t>(phase), key);
    return true;
}

//------------------------------------------------------------------------------------------
// Archive files
//------------------------------------------------------------------------------------------
namespace {

// Why an archive file is refused, in words for the player: each completes "res.dat is
// damaged: ". NoMark is told apart by its address: the fallback key is tried after it only.
constexpr const char *Unopenable = "it cannot be opened for reading";
constexpr const char *Empty = "it is empty";
constexpr const char *ShorterThanHeader = "it is shorter than an archive header";
constexpr const char *Unreadable = "it cannot be read";
constexpr const char *NoMark = "it does not start with the archive mark";
constexpr const char *Newer = "its version is newer than this game reads";
constexpr const char *TooLarge = "it is 2 GiB or larger";
constexpr const char *CutShort = "it is cut short (its tables lie past its end)";
constexpr const char *TablesOutside = "its tables point outside themselves";
constexpr const char *NoMemory = "there is no memory for its tables";

// Null when the header was read and bears the mark.
const char *ReadHeader(ArchiveState *state) {
    if (state->file->size == 0) return Empty;
    if (state->file->size < ArchiveHeaderSize) return ShorterThanHeader;
    uint8_t raw[ArchiveHeaderSize];
    if (SeekPlainFile(state->file, 0, SeekFromStart) != 0) return Unreadable;
    if (!ReadArchiveBytes(raw, sizeof raw, state->file, state->key)) return Unreadable;
    ArchiveHeader &h = state->header;
    h.magic[0] = raw[0];
    h.magic[1] = raw[1];
    h.version = LoadArchiveU16(raw + 2);
    h.headerBlockSize = LoadArchiveU32(raw + 4);
    h.dataOffset = LoadArchiveU32(raw + 8);
    h.headerBlockOffset = LoadArchiveU32(raw + 12);
    h.fileTableOffset = LoadArchiveU32(raw + 16);
    h.directoryTableOffset = LoadArchiveU32(raw + 20);
    return h.magic[0] == ArchiveMagic0 && h.magic[1] == ArchiveMagic1 ? nullptr : NoMark;
}

// The header block must lie inside the file and hold the root directory's record; the
// file table's offset must lie inside the block. The data area is checked member by member.
const char *HeaderRefusal(const ArchiveHeader &h, uint32_t fileSize) {
    if (h.version > ArchiveVersionMax) return Newer;
    if (uint64_t(h.headerBlockOffset) + h.headerBlockSize > fileSize) return CutShort;
    if (h.fileTableOffset > h.headerBlockSize) return TablesOutside;
    if (uint64_t(h.directoryTableOffset) + ArchiveDirectoryRecordSize > h.headerBlockSize)
        return TablesOutside;
    return nullptr;
}

// Opens the file into a zeroed state: null, or why it was refused (the state left zeroed).
const char *OpenArchive(ArchiveState *state, const char *path, const char *keyString) {
    state->file = OpenPlainFile(path, FileModeDirect);
    // Its positions are int32: a file of 2 GiB or more is refused before it is opened.
    if (state->file == nullptr) return IsPlainFileTooLarge(path) ? TooLarge : Unopenable;
    BuildArchiveKey(keyString, state->key);
    const char *refusal = ReadHeader(state);
    if (refusal == NoMark) {
        state->key = FallbackArchiveKey();
        refusal = ReadHeader(state);
    }
    if (refusal == nullptr) refusal = HeaderRefusal(state->header, state->file->size);
    if (refusal == nullptr) {
        const ArchiveHeader &h = state->header;
        state->headerBlock = static_cast<uint8_t *>(KitAlloc(h.headerBlockSize));
        const auto blockOffset = static_cast<int32_t>(h.headerBlockOffset);
        if (state->headerBlock == nullptr)
            refusal = NoMemory;
        else if (SeekPlainFile(state->file, blockOffset, SeekFromStart) != 0 ||
                 !ReadArchiveBytes(state->headerBlock, h.headerBlockSize, state->file, state->key))
            refusal = Unreadable;
    }
    if (refusal != nullptr) {
        ClosePlainFile(state->file);
        KitFree(state->headerBlock);
        state->file = nullptr;
        state->headerBlock = nullptr;
        return refusal;
    }
    state->nameTable = state->headerBlock;
    state->fileTable = state->headerBlock + state->header.fileTableOffset;
    state->directoryTable = state->headerBlock + state->header.directoryTableOffset;
    state->currentDirectory = state->directoryTable;
    return nullptr;
}

}  // namespace

int32_t ZeroArchiveState(ArchiveState *state) {
    std::memset(state, 0, sizeof *state);
    return 0;
}

int32_t OpenArchiveFile(ArchiveState *state, const char *path, const char *keyString) {
    if (state->file != nullptr) return -1;
    return OpenArchive(state, path, keyString) == nullptr ? 0 : -1;
}

const char *ArchiveRefusal(const char *path) {
    ArchiveState state;
    ZeroArchiveState(&state);
    const char *keyString = archiveKeyStringSet == 1 ? archiveKeyString : nullptr;
    const char *refusal = OpenArchive(&state, path, keyString);
    if (refusal != nullptr) return refusal;
    refusal = ArchiveTreeRefusal(&state);
    CloseArchiveFile(&state);
    return refusal;
}

int32_t CloseArchiveFile(ArchiveState *state) {
    if (state->file == nullptr) return 0;
    ClosePlainFile(state->file);
    KitFree(state->headerBlock);
    ZeroArchiveState(state);
    return 0;
}

int32_t CloseAndZeroArchive(ArchiveState *state) {
    CloseArchiveFile(state);
    return ZeroArchiveState(state);
}

//------------------------------------------------------------------------------------------
// The archive table
//------------------------------------------------------------------------------------------
int32_t AcquireArchive(const char *archivePath, int32_t hint) {
    // Longer paths never get an entry, so they can match none.
    if (std::strlen(archivePath) >= PathBufferSize) return -1;
    if (hint >= 0 && hint < ArchiveMax && archiveTable[size_t(hint)] != nullptr &&
        std::strcmp(archiveTable[size_t(hint)]->path, archivePath) == 0) {
        ++archiveTable[size_t(hint)]->refCount;
        return hint;
    }
    int32_t freeSlot = -1;
    for (int32_t slot = 0, seen = 0; slot < ArchiveMax && seen < archiveCount; ++slot) {
        ArchiveTableEntry *entry = archiveTable[size_t(slot)];
        if (entry == nullptr) {
            if (freeSlot < 0) freeSlot = slot;
            continue;
        }
        ++seen;
        if (std::strcmp(entry->path, archivePath) == 0) {
            ++entry->refCount;
            return slot;
        }
    }
    if (archiveCount >= ArchiveMax) {
        PurgeIdleArchives();
        if (archiveCount >= ArchiveMax) return -1;
        freeSlot = -1;
    }
    if (freeSlot < 0) {
        freeSlot = 0;
        while (archiveTable[size_t(freeSlot)] != nullptr) ++freeSlot;
    }
    ArchiveState state;
    ZeroArchiveState(&state);
    if (OpenArchiveFile(&state, archivePath, archiveKeyStringSet == 1 ? archiveKeyString : nullptr) != 0)
        return -1;
    auto *entry = static_cast<ArchiveTableEntry *>(KitAlloc(sizeof(ArchiveTableEntry)));
    if (entry == nullptr) {
        CloseAndZeroArchive(&state);
        return -1;
    }
    entry->refCount = 1;
    entry->state = state;
    std::strcpy(entry->path, archivePath);
    archiveTable[size_t(freeSlot)] = entry;
    ++archiveCount;
    return freeSlot;
}

int32_t ReleaseArchive(int32_t index) {
    if (index < 0 || index >= ArchiveMax) return -1;
    ArchiveTableEntry *entry = archiveTable[size_t(index)];
    if (entry == nullptr || entry->refCount <= 0) return -1;
    --entry->refCount;
    return 0;
}

void PurgeIdleArchives(void) {
    for (ArchiveTableEntry *&entry : archiveTable) {
        if (entry == nullptr || entry->refCount > 0) continue;
        CloseArchiveFile(&entry->state);
        KitFree(entry);
        entry = nullptr;
        --archiveCount;
    }
}
