// archive_fixture.h - shared by the archive tests: a headless kit with the file layer
// cleared for each test, and archives written with the packer.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "platform/headless.h"
#include "platform/kit.h"
#include "platform/kit_host.h"
#include "resfile/archive.h"
#include "tests/support/test_support.h"
#include "tools/archive/pack.h"

class ArchiveTest : public ::testing::Test {
protected:
    TempDir dir;
    void SetUp() override {
        KitUseHeadless(true);
        ASSERT_EQ(StartKit(), 0);
    }
    void TearDown() override { EndKit(); }

    std::string Write(const std::string &name, const std::vector<PackFile> &files,
                      const PackOptions &options = {}, PackLayout *layout = nullptr) {
        std::filesystem::path path = dir.path / name;
        std::filesystem::create_directories(path.parent_path());
        WriteWholeFile(path, PackArchive(files, options, layout));
        return path.string();
    }

    ArchiveState &State(int32_t index) { return archiveTable[size_t(index)]->state; }
};

// Bytes that compress: runs and repeats of a small alphabet, with some noise.
inline std::string SampleBytes(size_t size, uint32_t seed) {
    std::mt19937 random(seed);
    std::string out;
    while (out.size() < size) {
        uint32_t r = random();
        if (r % 3 == 0 && out.size() > 8) {
            size_t from = out.size() - 1 - r / 3 % std::min<size_t>(out.size() - 1, 4000);
            size_t length = 4 + r / 7 % 300;
            for (size_t k = 0; k < length && out.size() < size; ++k) out += out[from + k];
        } else {
            out += static_cast<char>(r >> 8);
        }
    }
    return out;
}

// Reads a member whole through the file table, one byte element at a time in chunks.
inline std::string ReadAllThroughTable(FileHandle handle, uint32_t chunk = 4096) {
    std::string out;
    std::vector<char> buffer(chunk);
    for (;;) {
        int32_t got = CallFileRead(buffer.data(), 1, chunk, handle);
        if (got <= 0) break;
        out.append(buffer.data(), size_t(got));
    }
    return out;
}

// Writes plain bytes into a scrambled archive at an absolute offset.
inline void PatchPlain(std::string &archive, size_t offset, const std::string &plain, const ArchiveKey &key) {
    for (size_t i = 0; i < plain.size() && offset + i < archive.size(); ++i)
        archive[offset + i] = static_cast<char>(static_cast<uint8_t>(plain[i]) ^ key[(offset + i) % ArchiveKeySize]);
}

inline std::string U32(uint32_t v) {
    return std::string{char(v & 0xFF), char(v >> 8 & 0xFF), char(v >> 16 & 0xFF), char(v >> 24 & 0xFF)};
}

inline ArchiveKey BuiltInKey() {
    ArchiveKey key;
    BuildArchiveKey(nullptr, key);
    return key;
}
