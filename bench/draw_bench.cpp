// draw_bench.cpp - the field's full repaint (120,000 opaque 2 x 2 DrawImagePart calls from an
// 800 x 600 picture at screen offset (10, 50)) and one PresentScreen, on the headless face.
// Goal: the repaint in at most 3 ms.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <vector>

#include "platform/headless.h"
#include "platform/kit.h"
#include "tests/support/png_writer.h"

namespace {

constexpr int FieldWidth = 400, FieldHeight = 300;

struct HeadlessKit {
    int picture = -1;
    std::filesystem::path file;
    HeadlessKit() {
        KitUseHeadless(true);
        StartKit();
        std::vector<uint32_t> pixels(800 * 600);
        for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = uint32_t(i * 2654435761u) | 0xFF;
        file = std::filesystem::temp_directory_path() / "draw_bench_picture.png";
        WriteTestPng(file, 800, 600, pixels);
        picture = LoadImageFile(file.c_str());
    }
    ~HeadlessKit() {
        EndKit();
        std::filesystem::remove(file);
    }
};

HeadlessKit &Kit() {
    static HeadlessKit kit;
    return kit;
}

void BM_FieldRepaint(benchmark::State &state) {
    int picture = Kit().picture;
    if (picture <= 0) {
        state.SkipWithError("picture did not load");
        return;
    }
    for (auto _ : state) {
        for (int x = 0; x < FieldWidth; ++x) {
            for (int y = 0; y < FieldHeight; ++y)
                DrawImagePart(2 * x + 10, 2 * y + 50, 2 * x, 2 * y, 2, 2, picture, 0, 0);
        }
        benchmark::ClobberMemory();
    }
    state.counters["calls"] = FieldWidth * FieldHeight;
}
BENCHMARK(BM_FieldRepaint)->Unit(benchmark::kMillisecond);

void BM_PresentScreen(benchmark::State &state) {
    Kit();
    for (auto _ : state) PresentScreen();
}
BENCHMARK(BM_PresentScreen)->Unit(benchmark::kMicrosecond);

}  // namespace
