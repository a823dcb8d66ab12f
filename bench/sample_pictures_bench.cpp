// sample_pictures_bench.cpp - writing every sample picture; the goal is well under 2 s, as
// the set-up and the tests write them afresh each time.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "tools/samples/samples.h"

namespace {

void BM_WriteSamplePictures(benchmark::State &state) {
    std::filesystem::path dir = std::filesystem::temp_directory_path() / "quorlin_pictures_bench";
    std::filesystem::create_directories(dir);
    for (auto _ : state) benchmark::DoNotOptimize(WriteSamplePictures(dir));
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_WriteSamplePictures)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
