/*******************************************************************************************
 *
 *  plain_file.cpp - plain files of the file system, read in whole elements
 *
 *  Depends on: the kit's tracked allocator (kit_host.h), POSIX file calls.
 *  Notes: reads use pread at the record's own position, so a short or failed read, which
 *  still moves the position on by the amount asked for, never leaves the descriptor out of
 *  step with the record. Positions are int32: files of 2 GiB or more are refused at open.
 *
 *******************************************************************************************/
#include "resfile/plain_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstring>

#include "platform/kit_host.h"
#include "resfile/file_table.h"

bool ConvertPathForSystem(const char *path, char *out, int outSize) {
    if (path == nullptr || outSize <= 0) return false;
    int n = 0;
    for (const unsigned char *p = reinterpret_cast<const unsigned char *>(path); *p != 0; ++p) {
        if (IsShiftJisLead(*p)) {
            if (p[1] == 0) break;  // a lone lead byte would swallow the terminator
            if (n + 2 >= outSize) return false;
            out[n++] = static_cast<char>(p[0]);
            out[n++] = static_cast<char>(p[1]);
            ++p;
            continue;
        }
        if (n + 1 >= outSize) return false;
        out[n++] = *p == '\\' ? '/' : static_cast<char>(*p);
    }
    out[n] = 0;
    return true;
}

PlainFileRecord *OpenPlainFile(const char *path, int32_t mode) {
    char systemPath[PATH_MAX];
    if (!ConvertPathForSystem(path, systemPath, sizeof systemPath) || systemPath[0] == 0)
        return nullptr;
    auto *file = static_cast<PlainFileRecord *>(KitAlloc(sizeof(PlainFileRecord)));
    if (file == nullptr) return nullptr;
    std::memset(file, 0, sizeof *file);
    file->mode = mode;
    file->descriptor = open(systemPath, O_RDONLY | O_CLOEXEC);
    struct stat info;
    // A size past INT32_MAX would not fit the positions (nor, from 4 GiB, the size field).
    if (file->descriptor < 0 || fstat(file->descriptor, &info) != 0 || !S_ISREG(info.st_mode) ||
        info.st_size > INT32_MAX) {
        if (file->descriptor >= 0) close(file->descriptor);
        KitFree(file);
        return nullptr;
    }
    file->size = static_cast<uint32_t>(info.st_size);
    file->atEnd = 0;
    file->position = 0;
    return file;
}

bool IsPlainFileTooLarge(const char *path) {
    char systemPath[PATH_MAX];
    struct stat info;
    return ConvertPathForSystem(path, systemPath, sizeof systemPath) && stat(systemPath, &info) == 0 &&
           S_ISREG(info.st_mode) && info.st_size > INT32_MAX;
}

int32_t ClosePlainFile(PlainFileRecord *file) {
    if (file == nullptr) return -1;
    int result = close(file->descriptor);
    KitFree(file);
    return result == 0 ? 0 : -1;
}

int32_t TellPlainFile(PlainFileRecord *file) { return file->position; }

int32_t SeekPlainFile(PlainFileRecord *file, int32_t offset, int32_t origin) {
    int64_t target = offset;
    if (origin == SeekFromCurrent) target += file->position;
    else if (origin == SeekFromEnd) target += file->size;
    // Negative targets and targets past the signed 32-bit range are refused.
    if (target < 0 || target > INT32_MAX) return -1;
    file->position = static_cast<int32_t>(target);
    file->atEnd = 0;
    return 0;
}

int32_t ReadPlainFile(void *buffer, uint32_t size, uint32_t count, PlainFileRecord *file) {
    if (size == 0) return 0;
    if (file->position < 0 || static_cast<uint32_t>(file->position) >= file->size) {
        file->atEnd = 1;
        return 0;
    }
    uint64_t remaining = file->size - static_cast<uint32_t>(file->position);
    if (uint64_t(size) * count > remaining) count = static_cast<uint32_t>(remaining / size);
    if (count == 0) {
        file->atEnd = 1;
        return 0;
    }
    size_t bytes = size_t(size) * count;
    size_t delivered = 0;
    bool failed = false;
    while (delivered < bytes) {
        ssize_t got = pread(file->descriptor, static_cast<char *>(buffer) + delivered,
                            bytes - delivered, off_t(file->position) + off_t(delivered));
        if (got < 0) {
            failed = true;
            break;
        }
        if (got == 0) break;
        delivered += size_t(got);
    }
    // The position moves by the amount requested, whatever arrived.
    int64_t next = int64_t(file->position) + int64_t(bytes);
    file->position = next > INT32_MAX ? INT32_MAX : static_cast<int32_t>(next);
    return failed ? 0 : static_cast<int32_t>(delivered / size);
}

int32_t PlainFileAtEnd(PlainFileRecord *file) { return file->atEnd ? -1 : 0; }

int32_t PlainFileIdle(PlainFileRecord *) { return 1; }

int32_t SetPlainDirectory(const char *path) {
    char systemPath[PATH_MAX];
    if (!ConvertPathForSystem(path, systemPath, sizeof systemPath)) return 0;
    return chdir(systemPath) == 0 ? 1 : 0;
}

int32_t GetFittingDirectory(char *buffer, int size) {
    char full[PlainDirectoryBufferSize];
    int32_t length = GetPlainDirectory(full);
    if (length == 0 || length >= size) {
        buffer[0] = 0;
        return -1;
    }
    std::memcpy(buffer, full, size_t(length) + 1);
    return 0;
}

int32_t GetPlainDirectory(char *buffer) {
    if (getcwd(buffer, PlainDirectoryBufferSize) == nullptr) {
        buffer[0] = 0;
        return 0;
    }
    return static_cast<int32_t>(std::strlen(buffer));
}
