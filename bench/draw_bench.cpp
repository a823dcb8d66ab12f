// draw_bench.cpp - the kit's draws beside SDL's own on the same work, on the headless face:
//   - 120,000 opaque 2 x 2 DrawImagePart calls from an 800 x 600 picture at screen offset
//     (10, 50), against SDL_BlitSurface of the same rectangles between RGB565 surfaces. The
//     field is drawn in blocks of like cells, so a repaint makes far fewer calls; this is its
//     worst case (every cell unlike its neighbours) and the single cells a frame redraws.
//     Goal: at least 2.5 times SDL's speed per call.
//   - rotated draws of a 16 x 16 and a 32 x 32 picture with transparent black, at 0, 30, 45 and
//     137 degrees, against SDL_RenderCopyEx with SDL's software renderer onto an RGB565 surface.
//     Goal: no slower than SDL per call.
//   - the continue screen's overlay: an 800 x 600 picture blended at 160 with transparent black.
// After the runs each pair's times per call and their ratio are printed (medians when run
// with --benchmark_repetitions).
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <unistd.h>
#include <string>
#include <vector>

#include "platform/headless.h"
#include "platform/kit.h"
#include "tests/support/png_writer.h"

namespace {

constexpr int FieldWidth = 400, FieldHeight = 300;
constexpr int CellCalls = FieldWidth * FieldHeight;

// 0xRRGGBBAA to RGB565, as the kit loads it.
uint16_t To565(uint32_t rgba) {
    return static_cast<uint16_t>((rgba >> 27) << 11 | ((rgba >> 18) & 63) << 5 | ((rgba >> 11) & 31));
}

std::vector<uint32_t> NoisePixels(int width, int height) {
    std::vector<uint32_t> pixels(size_t(width) * size_t(height));
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = uint32_t(i * 2654435761u) | 0xFF;
    return pixels;
}

// A disc of noise on black: the corners are transparent when drawn with the flag.
std::vector<uint32_t> DiscPixels(int size) {
    std::vector<uint32_t> pixels = NoisePixels(size, size);
    float r = size / 2.0f;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            float dx = x + 0.5f - r, dy = y + 0.5f - r;
            if (dx * dx + dy * dy > r * r) pixels[size_t(y * size + x)] = 0x000000FF;
        }
    }
    return pixels;
}

SDL_Surface *Surface565(int width, int height, const std::vector<uint32_t> &pixels) {
    SDL_Surface *surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 16, SDL_PIXELFORMAT_RGB565);
    for (int y = 0; y < height; ++y) {
        auto *row = reinterpret_cast<uint16_t *>(static_cast<uint8_t *>(surface->pixels) + y * surface->pitch);
        for (int x = 0; x < width; ++x) row[x] = To565(pixels[size_t(y * width + x)]);
    }
    return surface;
}

struct Pictures {
    std::filesystem::path dir;
    int field = -1, overlay = -1, disc16 = -1, disc32 = -1;
    SDL_Surface *sdlField = nullptr, *sdlScreen = nullptr;
    SDL_Renderer *sdlRenderer = nullptr;
    SDL_Texture *sdlDisc16 = nullptr, *sdlDisc32 = nullptr;

    int Load(const char *name, int width, int height, const std::vector<uint32_t> &pixels) {
        std::filesystem::path path = dir / name;
        WriteTestPng(path, width, height, pixels);
        return LoadImageFile(path.c_str());
    }
    SDL_Texture *Disc(int size) {
        SDL_Surface *surface = Surface565(size, size, DiscPixels(size));
        SDL_SetColorKey(surface, SDL_TRUE, 0);
        SDL_Texture *texture = SDL_CreateTextureFromSurface(sdlRenderer, surface);
        SDL_FreeSurface(surface);
        return texture;
    }

    Pictures() {
        KitUseHeadless(true);
        StartKit();
        dir = std::filesystem::temp_directory_path() / ("draw_bench_" + std::to_string(getpid()));
        std::filesystem::create_directories(dir);
        std::vector<uint32_t> noise = NoisePixels(800, 600);
        field = Load("field.png", 800, 600, noise);
        std::vector<uint32_t> holes = noise;
        for (size_t i = 0; i < holes.size(); i += 7) holes[i] = 0x000000FF;
        overlay = Load("overlay.png", 800, 600, holes);
        disc16 = Load("disc16.png", 16, 16, DiscPixels(16));
        disc32 = Load("disc32.png", 32, 32, DiscPixels(32));

        sdlField = Surface565(800, 600, noise);
        sdlScreen = SDL_CreateRGBSurfaceWithFormat(0, KitScreenWidth, KitScreenHeight, 16,
                                                   SDL_PIXELFORMAT_RGB565);
        sdlRenderer = SDL_CreateSoftwareRenderer(sdlScreen);
        sdlDisc16 = Disc(16);
        sdlDisc32 = Disc(32);
    }
    ~Pictures() {
        SDL_DestroyTexture(sdlDisc16);
        SDL_DestroyTexture(sdlDisc32);
        SDL_DestroyRenderer(sdlRenderer);
        SDL_FreeSurface(sdlScreen);
        SDL_FreeSurface(sdlField);
        EndKit();
        std::filesystem::remove_all(dir);
    }
};

Pictures &Kit() {
    static Pictures pictures;
    return pictures;
}

//------------------------------------------------------------------------------------------
// Cell blits
//------------------------------------------------------------------------------------------
// Every cell of the field alone, column by column: the block draw's worst case.
void BM_CellsKit(benchmark::State &state) {
    int picture = Kit().field;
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
    state.counters["calls"] = CellCalls;
}
BENCHMARK(BM_CellsKit)->Unit(benchmark::kMillisecond);

void BM_CellsSdl(benchmark::State &state) {
    SDL_Surface *field = Kit().sdlField, *screen = Kit().sdlScreen;
    for (auto _ : state) {
        for (int x = 0; x < FieldWidth; ++x) {
            for (int y = 0; y < FieldHeight; ++y) {
                SDL_Rect from{2 * x, 2 * y, 2, 2}, to{2 * x + 10, 2 * y + 50, 2, 2};
                SDL_BlitSurface(field, &from, screen, &to);
            }
        }
        benchmark::ClobberMemory();
    }
    state.counters["calls"] = CellCalls;
}
BENCHMARK(BM_CellsSdl)->Unit(benchmark::kMillisecond);

//------------------------------------------------------------------------------------------
// Rotated draws: 64 calls an iteration, spread over the screen, each wholly inside it
//------------------------------------------------------------------------------------------
constexpr int RotatedCalls = 64;

int RotatedX(int i) { return 64 + (i % 8) * 112; }
int RotatedY(int i) { return 64 + (i / 8) * 80; }

void BM_RotatedKit(benchmark::State &state) {
    const int size = int(state.range(0));
    const int picture = size == 16 ? Kit().disc16 : Kit().disc32;
    const double radians = double(state.range(1)) * 3.14159265358979 / 180;
    for (auto _ : state) {
        for (int i = 0; i < RotatedCalls; ++i)
            DrawImageRotated(RotatedX(i), RotatedY(i), 1.0, radians, picture, 1, 0);
        benchmark::ClobberMemory();
    }
    state.counters["calls"] = RotatedCalls;
}

void BM_RotatedSdl(benchmark::State &state) {
    const int size = int(state.range(0));
    SDL_Texture *texture = size == 16 ? Kit().sdlDisc16 : Kit().sdlDisc32;
    SDL_Renderer *renderer = Kit().sdlRenderer;
    const double degrees = double(state.range(1));
    for (auto _ : state) {
        for (int i = 0; i < RotatedCalls; ++i) {
            SDL_Rect to{RotatedX(i) - size / 2, RotatedY(i) - size / 2, size, size};
            SDL_RenderCopyEx(renderer, texture, nullptr, &to, degrees, nullptr, SDL_FLIP_NONE);
            SDL_RenderFlush(renderer);
        }
        benchmark::ClobberMemory();
    }
    state.counters["calls"] = RotatedCalls;
}

void RotatedArguments(benchmark::internal::Benchmark *b) {
    for (int size : {16, 32})
        for (int degrees : {0, 30, 45, 137}) b->Args({size, degrees});
    b->Unit(benchmark::kMicrosecond);
}
BENCHMARK(BM_RotatedKit)->Apply(RotatedArguments);
BENCHMARK(BM_RotatedSdl)->Apply(RotatedArguments);

//------------------------------------------------------------------------------------------
// The continue screen's overlay
//------------------------------------------------------------------------------------------
void BM_OverlayBlend(benchmark::State &state) {
    int picture = Kit().overlay;
    for (auto _ : state) {
        SetBlend(BlendModeAlpha, 160);
        DrawImage(10, 50, picture, 1);
        SetBlend(BlendModeNone, 0);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_OverlayBlend)->Unit(benchmark::kMicrosecond);

void BM_PresentScreen(benchmark::State &state) {
    Kit();
    for (auto _ : state) PresentScreen();
}
BENCHMARK(BM_PresentScreen)->Unit(benchmark::kMicrosecond);

//------------------------------------------------------------------------------------------
// Ratios: each kit run beside its SDL peer, per call
//------------------------------------------------------------------------------------------
class RatioReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> nsPerCall;    // the median when repeated, else the one run

    void ReportRuns(const std::vector<Run> &runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            if (run.error_occurred) continue;
            bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (run.run_type == Run::RT_Aggregate && !median) continue;
            std::string name = run.run_name.function_name;
            if (!run.run_name.args.empty()) name += "/" + run.run_name.args;
            if (!median && nsPerCall.count(name) != 0 && run.repetitions > 1) continue;
            double calls = run.counters.count("calls") ? double(run.counters.at("calls")) : 1.0;
            double ns = run.GetAdjustedRealTime() * 1e9 / benchmark::GetTimeUnitMultiplier(run.time_unit);
            nsPerCall[name] = ns / calls;
        }
    }

    void PrintRatios() const {
        std::printf("\n%-22s %12s %12s %10s\n", "per call", "kit ns", "SDL ns", "SDL/kit");
        for (const auto &[name, kitNs] : nsPerCall) {
            size_t at = name.find("Kit");
            if (at == std::string::npos) continue;
            std::string peer = name;
            peer.replace(at, 3, "Sdl");
            auto found = nsPerCall.find(peer);
            if (found == nsPerCall.end()) continue;
            std::string label = name.substr(3, at - 3) + name.substr(at + 3);
            std::printf("%-22s %12.1f %12.1f %9.2fx\n", label.c_str(), kitNs, found->second,
                        found->second / kitNs);
        }
    }
};

}  // namespace

int main(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    benchmark::Shutdown();
    return 0;
}
