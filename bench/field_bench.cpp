// field_bench.cpp - repainting the field: the full repaint after a stage reset, and the
// scan of a frame in which nothing changed.
#include <benchmark/benchmark.h>
#include <png.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/field.h"
#include "game/startup.h"
#include "platform/headless.h"
#include "platform/kit.h"

namespace {

// An 800 x 600 picture with a different colour on every pixel, written for the kit's loader.
std::string WriteStagePicture(const std::string &dir, const char *name, int blue) {
    std::string path = dir + "/" + name;
    FILE *file = std::fopen(path.c_str(), "wb");
    if (!file) return path;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, file);
    png_set_IHDR(png, info, 800, 600, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<png_byte> row(800 * 3);
    for (int y = 0; y < 600; y++) {
        for (int x = 0; x < 800; x++) {
            row[x * 3] = static_cast<png_byte>(x);
            row[x * 3 + 1] = static_cast<png_byte>(y);
            row[x * 3 + 2] = static_cast<png_byte>(blue);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    return path;
}

// The headless kit with both stage pictures loaded, for the whole program.
struct KitWithPictures {
    KitWithPictures() {
        char dir[] = "/tmp/field_bench_XXXXXX";
        if (!mkdtemp(dir)) std::abort();
        std::string uncaptured = WriteStagePicture(dir, "uncaptured.png", 0);
        std::string captured = WriteStagePicture(dir, "captured.png", 200);
        KitUseHeadless(true);
        if (StartKit() != 0) std::abort();
        SetDrawTarget(DrawTargetBack);
        uncapturedPicture = LoadImageFile(uncaptured.c_str());
        capturedPicture = LoadImageFile(captured.c_str());
        if (uncapturedPicture <= 0 || capturedPicture <= 0) std::abort();
        std::remove(uncaptured.c_str());
        std::remove(captured.c_str());
        rmdir(dir);
    }
    ~KitWithPictures() { EndKit(); }
};

void EnsureKit() { static KitWithPictures kit; }

// The grids as a stage reset leaves them: a border ring drawn twice, the rest once.
void ResetGrids() {
    for (int32_t x = 0; x < FieldWidthCells; x++) {
        for (int32_t y = 0; y < FieldHeightCells; y++) {
            bool ring = x == 0 || y == 0 || x == FieldWidthCells - 1 || y == FieldHeightCells - 1;
            fieldGrid[x][y] = ring ? CellBorder : CellEmpty;
            redrawGrid[x][y] = ring ? 2 : 1;
        }
    }
    redrawColumns.fill(true);
}

void BM_RedrawAfterStageReset(benchmark::State &state) {
    EnsureKit();
    for (auto _ : state) {
        state.PauseTiming();
        ResetGrids();
        state.ResumeTiming();
        RedrawDirtyCells();
    }
}
BENCHMARK(BM_RedrawAfterStageReset)->Unit(benchmark::kMillisecond);

void BM_RedrawNothingDirty(benchmark::State &state) {
    EnsureKit();
    ResetGrids();
    RedrawDirtyCells();
    RedrawDirtyCells();
    for (auto _ : state) RedrawDirtyCells();
}
BENCHMARK(BM_RedrawNothingDirty)->Unit(benchmark::kMicrosecond);

}  // namespace
