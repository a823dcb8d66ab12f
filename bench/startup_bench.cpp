// startup_bench.cpp - the game's own start-up on the headless face, up to the first title
// frame presented: kit start, score file, every picture kept for the run, the font, the
// title scene's first pass. Read from res.dat and from the plain res folder in the same
// iteration, taking turns at going first; the counters carry both and their ratio.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>

#include "bench/sample_set.h"
#include "game/startup.h"
#include "platform/headless.h"

namespace {

using Clock = std::chrono::steady_clock;

// One start-up in the game folder, to the first presented frame; its seconds.
double StartUpOnce(const std::filesystem::path &game, bool &failed) {
    std::filesystem::current_path(game);
    Clock::time_point start = Clock::now();
    failed = failed || GameStartUp() != 0 || !GameLoopShouldRun();
    GameRunPass();
    Clock::time_point end = Clock::now();
    GameShutDown();
    return std::chrono::duration<double>(end - start).count();
}

void BM_StartUpToTitleFrame(benchmark::State &state) {
    SampleSet &set = TheSampleSet();
    if (!set.ok) state.SkipWithError("sample set not written");
    KitUseHeadless(true);
    // The process's first start-up also meets the font system and the files cold.
    static double firstTime = -1;
    if (firstTime < 0) {
        bool failed = false;
        firstTime = StartUpOnce(set.archiveGame, failed);
        if (failed) state.SkipWithError("start-up failed");
    }
    double plainTime = 0, archiveTime = 0;
    bool failed = false, archiveFirst = false;
    for (auto _ : state) {
        double plain, archived;
        if (archiveFirst) {
            archived = StartUpOnce(set.archiveGame, failed);
            plain = StartUpOnce(set.plainGame, failed);
        } else {
            plain = StartUpOnce(set.plainGame, failed);
            archived = StartUpOnce(set.archiveGame, failed);
        }
        archiveFirst = !archiveFirst;
        plainTime += plain;
        archiveTime += archived;
        state.SetIterationTime(archived);
    }
    if (failed) state.SkipWithError("start-up failed");
    double n = double(state.iterations());
    state.counters["plain_ms"] = plainTime / n * 1e3;        // goal: <= 120
    state.counters["archive_ms"] = archiveTime / n * 1e3;    // goal: <= 120, and no more than plain
    state.counters["archive_speed_vs_plain"] = plainTime / archiveTime;
    state.counters["first_archive_ms"] = firstTime * 1e3;
}

BENCHMARK(BM_StartUpToTitleFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Repetitions(5);

}  // namespace
