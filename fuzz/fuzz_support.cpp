// fuzz_support.cpp - the headless kit, the private folder and the tracked-block check.
#include "fuzz/fuzz_support.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "platform/headless.h"
#include "platform/kit.h"
#include "platform/kit_host.h"
#include "resfile/archive.h"
#include "resfile/file_table.h"

namespace {

size_t baselineBlocks = 0;
std::filesystem::path folder;

void RemoveFolder() {
    std::error_code error;
    if (!folder.empty()) std::filesystem::remove_all(folder, error);
}

}  // namespace

void StartFuzzKit(void) {
    static bool started = false;
    if (started) return;
    started = true;
    KitUseHeadless(true);
    SetLogFileOutput(0);
    if (StartKit() != 0) FuzzFailure("the headless kit did not start");
    SetArchiveFileExtension("dat");  // as the game sets it, after the start
    baselineBlocks = KitLiveAllocations();
}

void CheckNoTrackedBlocks(void) {
    PurgeIdleArchives();
    ReleaseArchiveBuffers();  // the expansion buffers kept for the next member are not leaks
    KitClearCallLog();  // the headless kit logs every load; kept, it would grow without end
    size_t live = KitLiveAllocations();
    if (live != baselineBlocks)
        FuzzFailure("tracked allocator holds " + std::to_string(live) + " blocks, " +
                    std::to_string(baselineBlocks) + " before the input");
}

void FuzzFailure(const std::string &message) {
    std::fprintf(stderr, "fuzz check failed: %s\n", message.c_str());
    std::abort();
}

const std::filesystem::path &FuzzFolder(void) {
    if (!folder.empty()) return folder;
    std::string base = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
    std::string pattern = base + "/quorlin-fuzz-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) FuzzFailure("cannot make a private folder under " + base);
    folder = pattern;
    std::atexit(RemoveFolder);
    return folder;
}

void WriteFuzzFile(const std::filesystem::path &path, const void *data, size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char *>(data), std::streamsize(size));
    if (!out) FuzzFailure("cannot write " + path.string());
}
