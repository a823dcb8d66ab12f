// The continue frame, the heaviest frame of the game: every cell of the field, the enemies,
// the bullets, the side panel and the translucent overlay.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "game/bullets.h"
#include "game/enemies.h"
#include "game/items.h"
#include "game/scenes.h"
#include "game/stages.h"
#include "game/startup.h"
#include "game/state.h"
#include "platform/headless.h"
#include "platform/kit.h"

namespace {

// Uses the sample resources when a res/ folder is in the current directory; without it the
// pictures are missing and the frame measures the kit's calls alone.
void BM_ContinueFrame(benchmark::State &state) {
    KitUseHeadless(true);
    if (GameStartUp() != 0) {
        state.SkipWithError("kit did not start");
        return;
    }
    ResetStage();
    stage = 0;
    SetUpStage(0);
    for (int32_t i = 0; i < 300; i++)
        SpawnBullet(400 * FixedPointOne, 300 * FixedPointOne, BulletPatternLinear, i % 360, FixedPointOne,
                    HarmClassHarmful, i % 11, 0);
    scene = SceneContinue;
    menuCursor = 0;
    for (auto _ : state) RunContinueFrame();
    GameShutDown();
}
BENCHMARK(BM_ContinueFrame)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
