// archive_writer.cpp - packs a folder into a "dat" archive the game reads.
//
//   archive_writer <out.dat> <folder> [--version 0..3] [--store]
//
// Each file is stored compressed when that makes it smaller (versions 2 and 3), else as it
// is; --store keeps every file as it is. Names are stored upper-cased, relative to folder:
// "archive_writer res.dat res" makes the archive that serves .\res\ from beside it. A folder
// with two paths that differ only in letter case is refused (exit 1): nothing is written.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "tools/archive/pack.h"

int main(int argc, char **argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <out.dat> <folder> [--version 0..3] [--store]\n", argv[0]);
        return 2;
    }
    PackOptions options;
    bool store = false;
    for (int i = 3; i < argc; ++i) {
        if (std::strcmp(argv[i], "--store") == 0) {
            store = true;
        } else if (std::strcmp(argv[i], "--version") == 0 && i + 1 < argc) {
            int version = std::atoi(argv[++i]);
            if (version < 0 || version > ArchiveVersionMax) {
                std::fprintf(stderr, "version must be 0..%d\n", ArchiveVersionMax);
                return 2;
            }
            options.version = static_cast<uint16_t>(version);
        } else {
            std::fprintf(stderr, "unknown option %s\n", argv[i]);
            return 2;
        }
    }
    std::error_code error;
    if (!std::filesystem::is_directory(argv[2], error)) {
        std::fprintf(stderr, "%s is not a folder\n", argv[2]);
        return 1;
    }
    std::vector<PackFile> files = CollectFolder(argv[2]);
    std::string first, second;
    if (FindNameClash(files, &first, &second)) {
        std::fprintf(stderr,
                     "%s and %s differ only in letter case, which an archive does not keep: "
                     "one of them could never be read; rename one\n",
                     first.c_str(), second.c_str());
        return 1;
    }
    if (store)
        for (PackFile &file : files) file.mode = PackMode::Store;
    std::string archive = PackArchive(files, options);
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out.write(archive.data(), static_cast<std::streamsize>(archive.size()));
    if (!out) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    std::printf("%s: %zu files, %zu bytes\n", argv[1], files.size(), archive.size());
    return 0;
}
