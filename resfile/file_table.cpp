/*******************************************************************************************
 *
 *  file_table.cpp - the file function table, its dispatchers and the two stream tables
 *
 *  Depends on: routing (the system's set), plain_file (the plain set), memory_stream.
 *  Notes: fileFunctions holds the archive-aware set from program load, so the dispatchers
 *  work before the kit starts. In the plain set a handle is a slot of a table of records
 *  with a tag, since a record's address does not fit a 32-bit handle here.
 *
 *******************************************************************************************/
#include "resfile/file_table.h"

#include <array>
#include <cstring>

#include "platform/kit_host.h"
#include "resfile/archive.h"
#include "resfile/plain_file.h"

//------------------------------------------------------------------------------------------
// The plain set: plain files behind tagged handles
//------------------------------------------------------------------------------------------
namespace {

std::array<PlainFileRecord *, PlainHandleMax> plainHandleTable{};

PlainFileRecord *FindPlainHandle(FileHandle handle) {
    if ((handle & 0xF0000000u) != FileHandleTag) return nullptr;
    uint32_t slot = handle & 0x0FFFFFFFu;
    if (slot >= plainHandleTable.size()) return nullptr;
    return plainHandleTable[slot];
}

FileHandle OpenPlainHandle(const char *path, int32_t mode, int32_t) {
    uint32_t slot = 0;
    while (slot < plainHandleTable.size() && plainHandleTable[slot] != nullptr) ++slot;
    if (slot == plainHandleTable.size()) return 0;
    PlainFileRecord *file = OpenPlainFile(path, mode);
    if (file == nullptr) return 0;
    plainHandleTable[slot] = file;
    return slot | FileHandleTag;
}

int32_t ClosePlainHandle(FileHandle handle) {
    PlainFileRecord *file = FindPlainHandle(handle);
    if (file == nullptr) return -1;
    plainHandleTable[handle & 0x0FFFFFFFu] = nullptr;
    return ClosePlainFile(file);
}

int32_t TellPlainHandle(FileHandle handle) {
    PlainFileRecord *file = FindPlainHandle(handle);
    return file ? TellPlainFile(file) : -1;
}

int32_t SeekPlainHandle(FileHandle handle, int32_t offset, int32_t origin) {
    PlainFileRecord *file = FindPlainHandle(handle);
    return file ? SeekPlainFile(file, offset, origin) : -1;
}

int32_t ReadPlainHandle(void *buffer, uint32_t size, uint32_t count, FileHandle handle) {
    PlainFileRecord *file = FindPlainHandle(handle);
    return file ? ReadPlainFile(buffer, size, count, file) : -1;
}

int32_t PlainHandleAtEnd(FileHandle handle) {
    PlainFileRecord *file = FindPlainHandle(handle);
    return file ? PlainFileAtEnd(file) : -1;
}

int32_t PlainHandleIdle(FileHandle) { return 1; }

int32_t SetPlainHandleDirectory(const char *path) {
    SetPlainDirectory(path);
    return 0;
}

// Callers offer 256 bytes.
int32_t GetPlainHandleDirectory(char *buffer) { return GetFittingDirectory(buffer, PathBufferSize); }

}  // namespace

const FileFunctionTable plainFileFunctions = {
    OpenPlainHandle,  ClosePlainHandle, TellPlainHandle,         SeekPlainHandle,        ReadPlainHandle,
    PlainHandleAtEnd, PlainHandleIdle,  SetPlainHandleDirectory, GetPlainHandleDirectory,
};

const FileFunctionTable routedFileFunctions = {
    OpenRoutedFile,  CloseRoutedFile, TellRoutedFile,     SeekRoutedFile,     ReadRoutedFile,
    RoutedFileAtEnd, RoutedFileIdle,  SetRoutedDirectory, GetRoutedDirectory,
};

// Constant-initialised, so it holds the archive-aware set before any code runs.
FileFunctionTable fileFunctions = {
    OpenRoutedFile,  CloseRoutedFile, TellRoutedFile,     SeekRoutedFile,     ReadRoutedFile,
    RoutedFileAtEnd, RoutedFileIdle,  SetRoutedDirectory, GetRoutedDirectory,
};

int32_t InstallFileFunctions(const FileFunctionTable *source) {
    fileFunctions = source != nullptr ? *source : routedFileFunctions;
    return 0;
}

//------------------------------------------------------------------------------------------
// Dispatchers: one slot each, unchanged
//------------------------------------------------------------------------------------------
FileHandle CallFileOpen(const char *path, int32_t mode, int32_t unused) {
    return fileFunctions.open(path, mode, unused);
}
int32_t CallFileClose(FileHandle handle) { return fileFunctions.close(handle); }
int32_t CallFileTell(FileHandle handle) { return fileFunctions.tell(handle); }
int32_t CallFileSeek(FileHandle handle, int32_t offset, int32_t origin) {
    return fileFunctions.seek(handle, offset, origin);
}
int32_t CallFileRead(void *buffer, uint32_t size, uint32_t count, FileHandle handle) {
    return fileFunctions.read(buffer, size, count, handle);
}
int32_t CallFileAtEnd(FileHandle handle) { return fileFunctions.atEnd(handle); }
int32_t CallFileIdle(FileHandle handle) { return fileFunctions.idleCheck(handle); }
int32_t CallSetDirectory(const char *path) { return fileFunctions.setDirectory(path); }
int32_t CallGetDirectory(char *buffer) { return fileFunctions.getDirectory(buffer); }

//------------------------------------------------------------------------------------------
// Stream tables
//------------------------------------------------------------------------------------------
namespace {

// A file stream's handle is a file handle of fileFunctions.
int32_t FileStreamTell(uintptr_t handle) { return CallFileTell(FileHandle(handle)); }
int32_t FileStreamSeek(uintptr_t handle, int32_t offset, int32_t origin) {
    return CallFileSeek(FileHandle(handle), offset, origin);
}
int32_t FileStreamRead(void *buffer, uint32_t size, uint32_t count, uintptr_t handle) {
    return CallFileRead(buffer, size, count, FileHandle(handle));
}
int32_t FileStreamAtEnd(uintptr_t handle) { return CallFileAtEnd(FileHandle(handle)); }
int32_t FileStreamIdle(uintptr_t handle) { return CallFileIdle(FileHandle(handle)); }
int32_t FileStreamClose(uintptr_t handle) { return CallFileClose(FileHandle(handle)); }

constexpr StreamFunctions fileStreamFunctions = {
    FileStreamTell, FileStreamSeek, FileStreamRead, FileStreamAtEnd, FileStreamIdle, FileStreamClose,
};

constexpr StreamFunctions memoryStreamFunctions = {
    TellMemoryStream,  SeekMemoryStream, ReadMemoryStream,
    MemoryStreamAtEnd, MemoryStreamIdle, DeleteMemoryStream,
};

}  // namespace

const StreamFunctions *FetchFileStreamFunctions(void) { return &fileStreamFunctions; }
const StreamFunctions *FetchMemoryStreamFunctions(void) { return &memoryStreamFunctions; }

//------------------------------------------------------------------------------------------
// Module life
//------------------------------------------------------------------------------------------
namespace {

void ClosePlainHandles() {
    for (PlainFileRecord *&file : plainHandleTable) {
        if (file != nullptr) ClosePlainFile(file);
        file = nullptr;
    }
}

}  // namespace

// Nothing should be open at kit start; a file opened before it (the table works from
// program load) is closed rather than left with an open descriptor and no record.
int32_t ClearArchiveModule(void) {
    ClosePlainHandles();
    ReleaseAllRoutedFiles();
    std::memset(archiveExtension, 0, sizeof archiveExtension);
    archiveExtensionLength = 0;
    archiveKeyStringSet = 0;
    std::memset(archiveKeyString, 0, sizeof archiveKeyString);
    lastArchiveIndex = 0;
    std::memset(lastArchivePath, 0, sizeof lastArchivePath);
    lastArchivePrefixLength = 0;
    return 0;
}

// The kit frees its tracked memory right after: files and archives still open are closed
// here, idle or not, so their descriptors do not outlive their records.
int32_t EndArchiveModule(void) {
    ClosePlainHandles();
    ReleaseAllRoutedFiles();
    return 0;
}
