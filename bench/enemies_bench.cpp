// A play frame under full load: the 20 enemies of stage 5 and all 1024 bullet records live,
// every movement type among them and the bullet kinds the attacks fire, drawn with pictures
// of their real sizes. Goal: 1 ms median for the whole frame. The parts are measured too.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "game/bullets.h"
#include "game/enemies.h"
#include "game/field.h"
#include "game/items.h"
#include "game/play.h"
#include "game/player.h"
#include "game/stages.h"
#include "game/startup.h"
#include "game/state.h"
#include "platform/headless.h"
#include "platform/kit.h"

namespace fs = std::filesystem;

namespace {

constexpr uint32_t StartClock = 100000;

// The back buffer is saved whole; each picture is cut out of it as one tile of its size.
int CutPicture(const fs::path &path, int width, int height) {
    ClearTarget();
    DrawRectangle(0, 0, width, height, MakeColor(250, 200, 40), 1);
    DrawRectangle(width / 4, height / 4, width - width / 4, height - height / 4,
                  MakeColor(200, 40, 40), 1);
    KitSaveBackBufferPng(path.string().c_str());
    int handle = -1;
    LoadImageTiles(path.string().c_str(), 1, 1, 1, width, height, &handle);
    return handle;
}

template <size_t N>
void CutTiles(const fs::path &path, int width, int height, std::array<int32_t, N> &tiles) {
    CutPicture(path, width * static_cast<int>(N), height);
    LoadImageTiles(path.string().c_str(), static_cast<int>(N), static_cast<int>(N), 1, width,
                   height, tiles.data());
}

void LoadPictures(const fs::path &res) {
    fs::create_directories(res);
    CutPicture(res / "06-a.png", 800, 600);
    CutPicture(res / "06-s.png", 800, 600);
    CutPicture(res / "boss_6.png", 100, 100);
    for (int k = 0; k < 4; k++) {
        enemyImages[k] = CutPicture(res / ("enemy" + std::to_string(k) + ".png"), k == 3 ? 50 : 60,
                                    k == 3 ? 50 : 30);
    }
    for (int k : {0, 1, 2, 3}) {
        const BulletKindSize &size = bulletKindSizes[k];
        bulletImages[k] =
            CutPicture(res / ("bullet" + std::to_string(k) + ".png"), 6 * size.width, size.height);
    }
    for (int k : {8, 9, 10}) {
        const BulletKindSize &size = bulletKindSizes[k];
        bulletImages[k] =
            CutPicture(res / ("bullet" + std::to_string(k) + ".png"), size.width, size.height);
    }
    CutTiles(res / "bullet4.png", 16, 16, bulletTiles4);
    CutTiles(res / "bullet5.png", 9, 16, bulletTiles5);
    CutTiles(res / "bullet6.png", 30, 30, bulletTiles6);
    CutTiles(res / "bullet7.png", 16, 18, bulletTiles7);
    ClearTarget();
}

// Every record live: the movement types in turn, spread over the field, slow enough to stay.
// Kinds 0..9 in turn; satellites are four at most in play.
void FillBulletPool(void) {
    constexpr int32_t patterns[] = {BulletPatternLinear,    BulletPatternAccelerate,
                                    BulletPatternFastStart, BulletPatternPauseAim,
                                    BulletPatternOrbitAim,  BulletPatternTurn};
    for (int32_t i = 0; FindFreeBullet() >= 0; i++) {
        const int32_t x = 60 + (i * 37) % 650, y = 60 + (i * 53) % 450;
        const int32_t b = SpawnBullet(x * 256, y * 256, patterns[i % 6], (i * 29) % 360, 1,
                                      HarmClassHarmful, i % 10, i % 3);
        if (b < 0) break;
        bullets[b].timer = static_cast<int32_t>(StartClock);
        bullets[b].drawAngle = (i * 7) % 360;
    }
}

struct Stage {
    fs::path dir;
    fs::path previous;
    std::array<EnemyRecord, EnemyPoolSize> enemiesAtStart;
    std::array<BulletRecord, BulletPoolSize> bulletsAtStart;

    Stage() {
        dir = fs::temp_directory_path() / "quorlin_enemies_bench";
        fs::create_directories(dir);
        previous = fs::current_path();
        fs::current_path(dir);
        KitUseHeadless(true);
        StartKit();
        SetDrawTarget(DrawTargetBack);
        LoadPictures(dir / "res");
        HeadlessSetClock(StartClock);
        HeadlessSeedRandom(1);
        stage = 5;
        ResetStage();
        PlacePlayerAtStart();
        SetUpStage(5);
        bossImage = CutPicture(dir / "res" / "boss_6.png", 100, 100);
        scene = ScenePlay;
        secondTimer = tickTimer = static_cast<int32_t>(StartClock);
        FillBulletPool();
        RunPlayFrame(StartClock);  // the first frame repaints the whole field: not what is measured
        enemiesAtStart = enemies;
        bulletsAtStart = bullets;
    }

    ~Stage() {
        EndKit();
        fs::current_path(previous);
        fs::remove_all(dir);
    }

    // The same loaded stage at the next frame's clock.
    void Restore(uint32_t now) {
        enemies = enemiesAtStart;
        bullets = bulletsAtStart;
        scene = ScenePlay;
        HeadlessSetClock(now);
    }
};

template <typename Step>
void MeasureFrames(benchmark::State &state, Step step) {
    Stage loaded;
    uint32_t now = StartClock;
    for (auto _ : state) {
        state.PauseTiming();
        now += 34;
        loaded.Restore(now);
        state.ResumeTiming();
        step(now);
    }
    int32_t live = 0;
    for (const BulletRecord &b : bullets) live += b.movement != BulletMoveFree;
    state.counters["liveBullets"] = live;
}

void BM_PlayFrameFullLoad(benchmark::State &state) {
    MeasureFrames(state, [](uint32_t now) { RunPlayFrame(now); });
}

void BM_UpdateEnemiesAndBullets(benchmark::State &state) {
    MeasureFrames(state, [](uint32_t) {
        UpdateEnemies();
        UpdateBullets();
    });
}

void BM_DrawEnemiesAndBullets(benchmark::State &state) {
    MeasureFrames(state, [](uint32_t) {
        DrawEnemies();
        DrawBullets();
    });
}

}  // namespace

BENCHMARK(BM_PlayFrameFullLoad)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_UpdateEnemiesAndBullets)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_DrawEnemiesAndBullets)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
