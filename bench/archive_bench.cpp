// archive_bench.cpp - the sample set read through the file table as the game reads it
// (open, read whole, close, every file in turn) from res.dat and from the plain res folder,
// and the LZ expansion of a member against zlib's inflate of the same bytes. Each peer runs
// in the same iteration, so both see the same machine load; the counters carry the ratios.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "bench/sample_set.h"
#include "platform/headless.h"
#include "platform/kit.h"
#include "resfile/archive.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double>(to - from).count();
}

// Reads every file of the set from the current directory; the bytes delivered.
size_t ReadWholeSet(const SampleSet &set, std::vector<char> &buffer) {
    size_t total = 0;
    for (const std::string &path : set.paths) {
        FileHandle handle = CallFileOpen(path.c_str(), FileModeDirect, 1);
        for (int32_t got; (got = CallFileRead(buffer.data(), 1, uint32_t(buffer.size()), handle)) > 0;)
            total += size_t(got);
        CallFileClose(handle);
    }
    return total;
}

void BM_SampleSetArchiveAgainstPlain(benchmark::State &state) {
    SampleSet &set = TheSampleSet();
    if (!set.ok) state.SkipWithError("sample set not written");
    size_t expected = 0;
    for (const PackFile &file : set.files) expected += file.bytes.size();
    KitUseHeadless(true);
    StartKit();
    SetArchiveFileExtension("dat");
    std::vector<char> buffer(64 * 1024);
    double plainTime = 0, archiveTime = 0;
    for (auto _ : state) {
        std::filesystem::current_path(set.plainGame);
        Clock::time_point start = Clock::now();
        size_t plain = ReadWholeSet(set, buffer);
        Clock::time_point middle = Clock::now();
        std::filesystem::current_path(set.archiveGame);
        size_t archived = ReadWholeSet(set, buffer);
        Clock::time_point end = Clock::now();
        plainTime += Seconds(start, middle);
        archiveTime += Seconds(middle, end);
        if (plain != expected || archived != expected) state.SkipWithError("short read");
        state.SetIterationTime(Seconds(middle, end));
    }
    EndKit();
    double n = double(state.iterations());
    state.counters["plain_ms"] = plainTime / n * 1e3;
    state.counters["archive_ms"] = archiveTime / n * 1e3;
    state.counters["archive_speed_vs_plain"] = plainTime / archiveTime;  // goal: >= 0.9
    state.counters["files"] = double(set.paths.size());
}

//------------------------------------------------------------------------------------------
// LZ expansion against inflate
//------------------------------------------------------------------------------------------

// Picture-like bytes: rows that repeat with small changes.
std::string PictureBytes(size_t size) {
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

// The sample set's files end to end: the game's own data, mostly PNG and MP3.
std::string SampleSetBytes() {
    std::string out;
    for (const PackFile &file : TheSampleSet().files) out += file.bytes;
    return out;
}

void ExpandAgainstInflate(benchmark::State &state, const std::string &data) {
    std::string block = CompressBlock(data);
    uLongf deflatedSize = compressBound(uLong(data.size()));
    std::vector<Bytef> deflated(deflatedSize);
    if (compress2(deflated.data(), &deflatedSize, reinterpret_cast<const Bytef *>(data.data()), uLong(data.size()),
                  Z_DEFAULT_COMPRESSION) != Z_OK)
        state.SkipWithError("deflate failed");
    z_stream zlib{};
    inflateInit(&zlib);
    std::vector<uint8_t> out(data.size());
    double oursTime = 0, inflateTime = 0;
    for (auto _ : state) {
        Clock::time_point start = Clock::now();
        int64_t ours = DecompressArchiveBlock(reinterpret_cast<const uint8_t *>(block.data()), uint32_t(block.size()),
                                              out.data(), uint32_t(out.size()));
        benchmark::DoNotOptimize(out.data());
        Clock::time_point middle = Clock::now();
        inflateReset(&zlib);
        zlib.next_in = deflated.data();
        zlib.avail_in = uInt(deflatedSize);
        zlib.next_out = out.data();
        zlib.avail_out = uInt(out.size());
        int result = inflate(&zlib, Z_FINISH);
        benchmark::DoNotOptimize(out.data());
        Clock::time_point end = Clock::now();
        if (ours != int64_t(data.size()) || result != Z_STREAM_END) state.SkipWithError("expansion failed");
        oursTime += Seconds(start, middle);
        inflateTime += Seconds(middle, end);
        state.SetIterationTime(Seconds(start, middle));
    }
    inflateEnd(&zlib);
    double n = double(state.iterations());
    state.counters["ours_us"] = oursTime / n * 1e6;
    state.counters["inflate_us"] = inflateTime / n * 1e6;
    state.counters["speed_vs_inflate"] = inflateTime / oursTime;  // goal: >= 2
    state.counters["block_vs_deflate"] = double(block.size()) / double(deflatedSize);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(data.size()));
}

void BM_ExpandPictureBytes(benchmark::State &state) { ExpandAgainstInflate(state, PictureBytes(1 << 20)); }
void BM_ExpandSampleSet(benchmark::State &state) { ExpandAgainstInflate(state, SampleSetBytes()); }

BENCHMARK(BM_SampleSetArchiveAgainstPlain)->UseManualTime()->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_ExpandPictureBytes)->UseManualTime()->Unit(benchmark::kMicrosecond)->Repetitions(5);
BENCHMARK(BM_ExpandSampleSet)->UseManualTime()->Unit(benchmark::kMicrosecond)->Repetitions(5);

}  // namespace
