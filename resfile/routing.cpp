/*******************************************************************************************
 *
 *  routing.cpp - the archive-aware file set: where an open file comes from, and its handle
 *
 *  Depends on: archive.cpp and archive_entry.cpp (members), plain_file (everything else),
 *  the kit's allocator and log.
 *  Notes: an open makes the path absolute, then tries for each directory of it, from the
 *  root down, an archive named after that directory with a '.' and the archive extension.
 *  The outermost archive that exists serves the file, and a file missing from it fails to
 *  open: it is not looked for as a plain file. Only when no archive exists on the path is
 *  the plain file opened, under the caller's own path.
 *
 *  Paths on this system:
 *    - The caller's path is Windows-style (".\res\x.png") or POSIX; both '\' and '/'
 *      separate components. A double-byte Shift-JIS character is one unit, so its second
 *      byte is never a separator; a lead byte left alone at the end is dropped.
 *    - The full path is a POSIX absolute path with '/' separators: the current directory as
 *      the system gives it, then the caller's components. '/' is never the second byte of a
 *      double-byte character, so the full path splits unambiguously. A path starting with a
 *      separator starts at the root; there are no drive letters ("D:" is a name like any).
 *    - Letters keep their case. Directories of this file system differ by case, so an
 *      archive is opened under its directory's real name and the extension as the caller
 *      set it ("res" + "." + "dat": res.dat beside the res folder). Inside an archive names
 *      are matched without regard to the case of ASCII letters, by the name key.
 *    - The root has no name, so no archive stands for it: the search starts with the first
 *      directory below it.
 *    - Full paths, components and archive paths live in 256-byte buffers. A full path that
 *      would not fit stops where it stopped, like an empty component: the search then runs
 *      over what was built, and the plain file is opened with the caller's path.
 *
 *******************************************************************************************/
#include <cstring>

#include "platform/kit_host.h"
#include "resfile/archive.h"

std::array<FileHandleRecord *, FileHandleMax> fileHandleTable{};
int32_t fileHandleCount = 0;
int32_t lastArchiveIndex = 0;
char lastArchivePath[PathBufferSize];
int32_t lastArchivePrefixLength = 0;

char archiveExtension[ArchiveExtensionSize];
int32_t archiveExtensionLength = 0;

namespace {

constexpr char FullSeparator = '/';
constexpr char MemberSeparator = '\\';
constexpr uint32_t HandleSlotMask = 0x0FFFFFFFu;
constexpr uint32_t HandleTagMask = 0xF0000000u;

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

FileHandleRecord *FindHandle(FileHandle handle) {
    if ((handle & HandleTagMask) != FileHandleTag) return nullptr;
    uint32_t slot = handle & HandleSlotMask;
    if (slot >= FileHandleMax) return nullptr;
    return fileHandleTable[slot];
}

// Appends '/' and a component to the full path; false when it would not fit.
bool AppendComponent(char *out, const char *component, size_t length) {
    size_t used = std::strlen(out);
    if (used + 1 + length >= PathBufferSize) return false;
    out[used] = FullSeparator;
    std::memcpy(out + used + 1, component, length);
    out[used + 1 + length] = 0;
    return true;
}

// The member path: the rest of the full path, with the archive's separators.
void MakeMemberPath(const char *rest, char *member) {
    size_t i = 0;
    for (; rest[i] != 0; ++i) member[i] = rest[i] == FullSeparator ? MemberSeparator : rest[i];
    member[i] = 0;
}

// The archive path of a directory prefix into out; false when it does not fit.
bool MakeArchivePath(const char *fullPath, size_t prefixLength, char *out) {
    const char *extension = CurrentArchiveExtension();
    size_t extensionLength = std::strlen(extension);
    if (prefixLength + 1 + extensionLength >= PathBufferSize) return false;
    std::memcpy(out, fullPath, prefixLength);
    out[prefixLength] = '.';
    std::memcpy(out + prefixLength + 1, extension, extensionLength + 1);
    return true;
}

// The search from the root down. Returns the archive's index with the member path, or -1.
int32_t SearchArchive(const char *fullPath, char *member) {
    if (fullPath[0] != FullSeparator) return -1;
    size_t start = 1;
    for (;;) {
        const char *end = std::strchr(fullPath + start, FullSeparator);
        if (end == nullptr || end == fullPath + start) return -1;   // the last component, or empty
        size_t prefixLength = size_t(end - fullPath);
        char archivePath[PathBufferSize];
        if (!MakeArchivePath(fullPath, prefixLength, archivePath)) return -1;
        int32_t index = AcquireArchive(archivePath, -1);
        if (index != -1) {
            std::memcpy(lastArchivePath, archivePath, std::strlen(archivePath) + 1);
            lastArchivePrefixLength = static_cast<int32_t>(prefixLength);
            lastArchiveIndex = index;
            MakeMemberPath(end + 1, member);
            return index;
        }
        start = prefixLength + 1;
    }
}

void FreeHandleSlot(uint32_t slot) {
    KitFree(fileHandleTable[slot]);
    fileHandleTable[slot] = nullptr;
}

}  // namespace

//------------------------------------------------------------------------------------------
// The archive extension
//------------------------------------------------------------------------------------------
int32_t StoreArchiveExtension(const char *extension) {
    size_t length = extension != nullptr ? strnlen(extension, ArchiveExtensionSize) : 0;
    if (length == 0 || length >= ArchiveExtensionSize) {
        archiveExtension[0] = 0;
        archiveExtensionLength = 0;
        return 0;
    }
    std::memcpy(archiveExtension, extension, length + 1);
    archiveExtensionLength = static_cast<int32_t>(length);
    return 0;
}

const char *CurrentArchiveExtension(void) {
    return archiveExtensionLength > 0 ? archiveExtension : ArchiveDefaultExtension;
}

int SetArchiveFileExtension(const char *extension) {
    KitLockGuard lock;
    return StoreArchiveExtension(extension);
}

//------------------------------------------------------------------------------------------
// Full paths
//------------------------------------------------------------------------------------------
int32_t NormalizeFullPath(const char *path, char *out) {
    char current[PlainDirectoryBufferSize];
    out[0] = 0;
    // A current directory the system cannot give, or that does not fit, leaves no full path.
    if (GetPlainDirectory(current) == 0 || current[0] != FullSeparator ||
        std::strlen(current) >= PathBufferSize)
        return -1;
    if (path == nullptr) {
        std::strcpy(out, current);
        return 0;
    }
    const char *p = path;
    if (IsSeparator(*p)) {
        ++p;    // from the root: out stays empty, the root has no name
    } else {
        std::strcpy(out, current);
        size_t length = std::strlen(out);
        if (length > 0 && out[length - 1] == FullSeparator) out[length - 1] = 0;
    }
    char component[PathBufferSize];
    size_t length = 0;
    for (;; ++p) {
        auto c = static_cast<unsigned char>(*p);
        if (c != 0 && !IsSeparator(*p)) {
            int n = IsShiftJisLead(c) ? (p[1] != 0 ? 2 : 0) : 1;     // a lone lead byte is dropped
            if (length + size_t(n) >= PathBufferSize) return -1;
            for (int k = 0; k < n; ++k) component[length++] = p[k];
            if (n == 2) ++p;
            continue;
        }
        component[length] = 0;
        if (c == 0) {
            // The last component is taken as it is: "." and ".." stay.
            if (length > 0 && !AppendComponent(out, component, length)) return -1;
            return 0;
        }
        if (length == 0) return -1;
        if (std::strcmp(component, "..") == 0) {
            char *cut = std::strrchr(out, FullSeparator);
            if (cut != nullptr) *cut = 0;   // at the root it stays the root
        } else if (std::strcmp(component, ".") != 0 && !AppendComponent(out, component, length)) {
            return -1;
        }
        length = 0;
    }
}

//------------------------------------------------------------------------------------------
// The routed set
//------------------------------------------------------------------------------------------
FileHandle OpenRoutedFile(const char *path, int32_t mode, int32_t) {
    if (fileHandleCount >= FileHandleMax) {
        WriteLog("同時に開けるファイルの数が限界を超えました\n");
        return 0;
    }
    uint32_t slot = 0;
    while (slot < FileHandleMax && fileHandleTable[slot] != nullptr) ++slot;
    if (slot == FileHandleMax) return 0;
    auto *record = static_cast<FileHandleRecord *>(KitAlloc(sizeof(FileHandleRecord)));
    if (record == nullptr) {
        WriteLog("ファイルの情報を格納するメモリの確保に失敗しました\n");
        return 0;
    }
    std::memset(record, 0, sizeof *record);
    fileHandleTable[slot] = record;
    record->inArchive = 1;

    char fullPath[PathBufferSize];
    NormalizeFullPath(path, fullPath);  // after a stop, what was built is the full path
    char member[PathBufferSize];
    int32_t index = -1;
    size_t cached = size_t(lastArchivePrefixLength);
    if (cached > 0 && std::strncmp(fullPath, lastArchivePath, cached) == 0 &&
        fullPath[cached] == FullSeparator) {
        index = AcquireArchive(lastArchivePath, lastArchiveIndex);
        if (index != -1) MakeMemberPath(fullPath + cached + 1, member);
    } else {
        index = SearchArchive(fullPath, member);
    }

    if (index != -1) {
        record->archiveIndex = index;
        if (OpenArchiveEntry(&record->entryStream, &archiveTable[size_t(index)]->state, member) != 0) {
            ReleaseArchive(index);
            FreeHandleSlot(slot);
            return 0;
        }
    } else {
        record->plainFile = path != nullptr ? OpenPlainFile(path, mode) : nullptr;
        if (record->plainFile == nullptr) {
            FreeHandleSlot(slot);
            return 0;
        }
        record->inArchive = 0;
    }
    ++fileHandleCount;
    return slot | FileHandleTag;
}

int32_t CloseRoutedFile(FileHandle handle) {
    FileHandleRecord *record = FindHandle(handle);
    if (record == nullptr) return -1;
    if (record->inArchive) {
        ReleaseArchive(record->archiveIndex);
        CloseArchiveEntry(&record->entryStream);
    } else {
        ClosePlainFile(record->plainFile);
        record->plainFile = nullptr;
    }
    FreeHandleSlot(handle & HandleSlotMask);
    --fileHandleCount;
    return 0;
}

int32_t TellRoutedFile(FileHandle handle) {
    FileHandleRecord *record = FindHandle(handle);
    if (record == nullptr) return -1;
    return record->inArchive ? TellArchiveEntry(&record->entryStream) : TellPlainFile(record->plainFile);
}

int32_t SeekRoutedFile(FileHandle handle, int32_t offset, int32_t origin) {
    FileHandleRecord *record = FindHandle(handle);
    if (record == nullptr) return -1;
    return record->inArchive ? SeekArchiveEntry(&record->entryStream, offset, origin)
                             : SeekPlainFile(record->plainFile, offset, origin);
}

// A member reads exactly like a plain file of the same bytes: whole elements, the end flag
// set by a read that delivers nothing (a count of 0, or a tail shorter than one element),
// and bytes still ahead delivered to later reads whatever the flag says.
int32_t ReadRoutedFile(void *buffer, uint32_t size, uint32_t count, FileHandle handle) {
    FileHandleRecord *record = FindHandle(handle);
    if (record == nullptr) return -1;
    if (!record->inArchive) return ReadPlainFile(buffer, size, count, record->plainFile);
    ArchiveEntryStream *stream = &record->entryStream;
    if (size == 0) return 0;
    uint32_t left = ArchiveEntryDataSize(stream) - static_cast<uint32_t>(stream->position);
    if (uint64_t(size) * count > left) count = left / size;
    if (count == 0) {
        stream->atEnd = 1;
        return 0;
    }
    return ReadArchiveEntry(stream, buffer, size * count) / static_cast<int32_t>(size);
}

int32_t RoutedFileAtEnd(FileHandle handle) {
    FileHandleRecord *record = FindHandle(handle);
    if (record == nullptr) return -1;
    return record->inArchive ? ArchiveEntryAtEnd(&record->entryStream) : PlainFileAtEnd(record->plainFile);
}

int32_t RoutedFileIdle(FileHandle) { return 1; }

int32_t SetRoutedDirectory(const char *path) {
    SetPlainDirectory(path);
    return 0;
}

// Callers offer 256 bytes.
int32_t GetRoutedDirectory(char *buffer) { return GetFittingDirectory(buffer, PathBufferSize); }

//------------------------------------------------------------------------------------------
// Module life
//------------------------------------------------------------------------------------------
void ReleaseAllRoutedFiles(void) {
    for (uint32_t slot = 0; slot < FileHandleMax; ++slot) {
        if (fileHandleTable[slot] != nullptr) CloseRoutedFile(slot | FileHandleTag);
    }
    fileHandleCount = 0;
    // Archives acquired without a handle are closed too: nothing may use them any more.
    for (ArchiveTableEntry *entry : archiveTable)
        if (entry != nullptr) entry->refCount = 0;
    PurgeIdleArchives();
    ReleaseArchiveBuffers();
}
