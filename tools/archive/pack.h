// pack.h - writes "dat" archives: the packer behind tools/archive_writer and the tests'
// fixtures. It shares the key values with the reader (resfile/archive.h) and nothing else.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "resfile/archive.h"

enum class PackMode {
    Auto,       // compressed when that is smaller (versions 2 and 3 only)
    Store,      // stored as it is
    Compress,   // compressed even when larger (versions 2 and 3 only)
};

struct PackFile {
    std::string path;       // inside the archive, '/' or '\' separated: "SUB/A.PNG"
    std::string bytes;
    PackMode mode = PackMode::Auto;
};

struct PackOptions {
    uint16_t version = ArchiveVersionMax;
    bool fallbackKey = false;   // scramble with the fallback key instead of the built-in one
    std::string keyString;      // non-empty: the built-in key made from this string
    bool recordsLast = false;   // the file table after the directory table: legal, if not ours
};

// Where the pieces of a written archive lie (absolute offsets), for tests that damage them.
struct PackLayout {
    uint32_t dataOffset = 0;
    uint32_t headerBlockOffset = 0;
    uint32_t headerBlockSize = 0;
    uint32_t fileTableOffset = 0;       // from the header block
    uint32_t directoryTableOffset = 0;  // from the header block
    uint32_t recordSize = 0;
    uint32_t recordCount = 0;
    uint32_t directoryCount = 0;
};

// The whole archive file, scrambled.
std::string PackArchive(const std::vector<PackFile> &files, const PackOptions &options,
                        PackLayout *layout = nullptr);

// A compressed block (header and stream, not scrambled) of data; escape -1 picks the
// rarest byte value.
std::string CompressBlock(const std::string &data, int escape = -1);

// XORs every byte with the key byte of its absolute offset: scrambles and descrambles.
void ScrambleBytes(std::string &bytes, const ArchiveKey &key);
ArchiveKey PackKey(const PackOptions &options);

// Every regular file below folder, with its path relative to it.
std::vector<PackFile> CollectFolder(const std::filesystem::path &folder);

// Names in an archive keep no letter case, so two files whose paths differ only in the case
// of ASCII letters (readme.txt, README.TXT) would get one name, and the second could never
// be read. Finds the first such pair: true, with their paths in first and second.
bool FindNameClash(const std::vector<PackFile> &files, std::string *first, std::string *second);
