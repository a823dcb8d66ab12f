// archive_bench.cpp - opening and reading archive members through the routed file table:
// a compressed 1 MiB member (expanded whole at open), the same member stored (read and
// descrambled piece by piece), and the bare expansion of its block. The archive stays open
// between iterations, as it does in the game after the first member.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "platform/headless.h"
#include "platform/kit.h"
#include "resfile/archive.h"
#include "tools/archive/pack.h"

namespace fs = std::filesystem;

namespace {

// Picture-like bytes: rows that repeat with small changes.
std::string MemberBytes(size_t size) {
    std::mt19937 random(7);
    std::string out;
    std::string row(512, '\0');
    for (char &c : row) c = static_cast<char>(random() % 16);
    while (out.size() < size) {
        row[random() % row.size()] = static_cast<char>(random());
        out += row;
    }
    out.resize(size);
    return out;
}

struct ArchiveFixture {
    fs::path folder;
    std::string bytes = MemberBytes(1 << 20);
    ArchiveFixture() {
        folder = fs::temp_directory_path() / ("quorlin-archive-bench-" + std::to_string(std::random_device{}()));
        fs::create_directories(folder / "res");
        std::string archive = PackArchive({{"PACKED.BIN", bytes, PackMode::Compress},
                                           {"STORED.BIN", bytes, PackMode::Store}}, {});
        std::ofstream(folder / "res.dat", std::ios::binary).write(archive.data(), std::streamsize(archive.size()));
        KitUseHeadless(true);
        StartKit();
        SetArchiveFileExtension("dat");
    }
    ~ArchiveFixture() {
        EndKit();
        std::error_code error;
        fs::remove_all(folder, error);
    }
};

ArchiveFixture &Fixture() {
    static ArchiveFixture fixture;
    return fixture;
}

void ReadMember(benchmark::State &state, const char *name) {
    ArchiveFixture &f = Fixture();
    std::string path = (f.folder / "res" / name).string();
    std::vector<char> buffer(64 * 1024);
    for (auto _ : state) {
        FileHandle handle = CallFileOpen(path.c_str(), FileModeDirect, 1);
        size_t total = 0;
        for (int32_t got; (got = CallFileRead(buffer.data(), 1, uint32_t(buffer.size()), handle)) > 0;)
            total += size_t(got);
        CallFileClose(handle);
        if (total != f.bytes.size()) state.SkipWithError("short read");
        benchmark::DoNotOptimize(total);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(f.bytes.size()));
}

void BM_OpenAndReadCompressedMember(benchmark::State &state) { ReadMember(state, "packed.bin"); }
void BM_OpenAndReadStoredMember(benchmark::State &state) { ReadMember(state, "stored.bin"); }

void BM_ExpandBlock(benchmark::State &state) {
    std::string data = MemberBytes(1 << 20);
    std::string block = CompressBlock(data);
    std::vector<uint8_t> out(data.size());
    for (auto _ : state) {
        auto result = DecompressArchiveBlock(reinterpret_cast<const uint8_t *>(block.data()), uint32_t(block.size()),
                                             out.data(), uint32_t(out.size()));
        benchmark::DoNotOptimize(result);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(data.size()));
}

BENCHMARK(BM_OpenAndReadCompressedMember)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenAndReadStoredMember)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExpandBlock)->Unit(benchmark::kMillisecond);

}  // namespace
