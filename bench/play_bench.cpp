// The capture of a closed line on a field cut into many pockets, and a whole play frame
// (draws and updates) while the player draws a line.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "game/capture.h"
#include "game/enemies.h"
#include "game/field.h"
#include "game/items.h"
#include "game/play.h"
#include "game/player.h"
#include "game/startup.h"
#include "game/state.h"
#include "input/input.h"
#include "platform/headless.h"
#include "platform/kit.h"

namespace {

void PlaceBoss(int32_t cellX, int32_t cellY) {
    EnemyRecord &boss = enemies[0];
    boss = {};
    boss.attackId = 1;
    boss.isBoss = 1;
    boss.x = (cellX * 2 - 10) * FixedPointOne;
    boss.y = (cellY * 2 - 10) * FixedPointOne;
    boss.hitOffsetX = boss.hitOffsetY = 10;
}

// The upper half, the boss's side, strewn with captured 10 x 10 islands; the lower half cut
// into 7 x 7 pockets by old border walls; a new line between them.
CellGrid PocketField() {
    enemies = {};
    items = {};
    ResetStage();
    for (int32_t x = 1; x < 399; x++) {
        for (int32_t y = 1; y < 150; y++)
            if (x % 40 >= 30 && y % 30 >= 20) fieldGrid[x][y] = CellCaptured;
        fieldGrid[x][150] = CellTrailRight;
        for (int32_t y = 151; y < 299; y++)
            if (x % 8 == 0 || y % 8 == 0) fieldGrid[x][y] = CellBorder;
    }
    PlaceBoss(3, 3);
    return fieldGrid;
}

void BM_CaptureManyPockets(benchmark::State &state) {
    static CellGrid pattern = PocketField();
    for (auto _ : state) {
        state.PauseTiming();
        fieldGrid = pattern;
        for (auto &column : redrawGrid) column.fill(0);
        state.ResumeTiming();
        benchmark::DoNotOptimize(CaptureArea());
    }
}
BENCHMARK(BM_CaptureManyPockets)->Unit(benchmark::kMillisecond)->Repetitions(5);

int SolidPicture(const std::string &name, int red, int green, int blue) {
    ClearTarget();
    DrawRectangle(0, 0, 800, 600, MakeColor(red, green, blue), 1);
    const std::string path = (std::filesystem::temp_directory_path() / name).string();
    KitSaveBackBufferPng(path.c_str());
    int handle = -1;
    LoadImageTiles(path.c_str(), 1, 1, 1, 800, 600, &handle);
    std::filesystem::remove(path);
    ClearTarget();
    return handle;
}

// The player goes up a line and back down it, never reaching the far border.
void BM_PlayFrameWhileDrawing(benchmark::State &state) {
    KitUseHeadless(true);
    StartKit();
    SetDrawTarget(DrawTargetBack);
    uncapturedPicture = SolidPicture("bench_uncaptured.png", 0, 0, 128);
    capturedPicture = SolidPicture("bench_captured.png", 255, 255, 0);
    enemies = {};
    items = {};
    ResetStage();
    PlacePlayerAtStart();
    PlaceBoss(100, 100);
    scene = ScenePlay;
    uint32_t now = 1000;
    HeadlessSetClock(now);
    secondTimer = tickTimer = static_cast<int32_t>(now);
    bool goingUp = true;
    for (auto _ : state) {
        PadWord pad;
        if (playerMode != PlayerModeDrawing) {
            pad = PadUp | PadButton1;
            goingUp = true;
        } else {
            if (trailLength > 60) goingUp = false;
            if (trailLength < 10) goingUp = true;
            pad = goingUp ? PadUp : PadDown;
        }
        HeadlessSetPad(pad);
        now += FramePeriodMs;
        HeadlessSetClock(now);
        RunPlayFrame(now);
        timeLeft = StageTimeSeconds;    // no hurry music changes mid-run
    }
    EndKit();
}
BENCHMARK(BM_PlayFrameWhileDrawing)->Unit(benchmark::kMillisecond)->Repetitions(5);

}  // namespace
