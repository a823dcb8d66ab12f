/*******************************************************************************************
 *
 *  startup.cpp - entry point: start-up, main loop and exit
 *
 *  Sets up and starts the kit, loads the score file, every picture kept for the whole run
 *  and the one font, then runs one scene frame per pass with a frame period of at least
 *  34 ms. There is no catch-up: a long pass is followed at once by the next, so movement
 *  slows down rather than jumps, while timed events follow the clock.
 *
 *******************************************************************************************/
#include "game/startup.h"

#include <cstdio>

#include "game/items.h"
#include "game/play.h"
#include "game/scenes.h"
#include "game/score.h"
#include "game/state.h"
#include "input/input.h"
#include "platform/kit.h"
#include "resfile/file_table.h"

//------------------------------------------------------------------------------------------
// Handles held for the whole run
//------------------------------------------------------------------------------------------
std::array<int32_t, 6> commonImages = {};
std::array<int32_t, 3> itemImages = {};
std::array<int32_t, 15> hudImages = {};
std::array<int32_t, 6> panelLabelImages = {};
std::array<int32_t, 4> enemyImages = {};
std::array<int32_t, 11> bulletImages = {};     // 4..7 stay 0: those kinds draw from tiles
std::array<int32_t, 6> bulletTiles4 = {};
std::array<int32_t, 6> bulletTiles5 = {};
std::array<int32_t, 6> bulletTiles6 = {};
std::array<int32_t, 3> bulletTiles7 = {};
int32_t uncapturedPicture = 0;
int32_t capturedPicture = 0;
int32_t bossImage = 0;
int32_t yesNoImage = 0;
int32_t gameFont = 0;

// "QuorlinBrisvane　～Quorlin弾幕陣取り遊戯～" in code page 932.
const char windowTitle[] =
    "QuorlinBrisvane\x81\x40\x81\x60Quorlin\x92\x65\x96\x8B\x90\x77\x8E\xE6\x82\xE8"
    "\x97\x56\x8B\x59\x81\x60";

namespace {

constexpr int PathBufferBytes = 256;

// Formats one resource path into a 256-byte buffer, as every load does.
int LoadNumberedImage(const char *format, int number) {
    char path[PathBufferBytes];
    std::snprintf(path, sizeof path, format, number);
    return LoadImageFile(path);
}

void LoadNamedImage(int32_t &handle, const char *name) {
    char path[PathBufferBytes];
    std::snprintf(path, sizeof path, "%s", name);
    handle = LoadImageFile(path);
}

template <size_t N>
void LoadTiles(int number, int total, int across, int down, int width, int height,
               std::array<int32_t, N> &handles) {
    static_assert(N >= 1);
    char path[PathBufferBytes];
    std::snprintf(path, sizeof path, ".\\res\\bullet%d.png", number);
    LoadImageTiles(path, total, across, down, width, height, handles.data());
}

// Every picture of the start-up table, in its load order.
void LoadStartUpImages(void) {
    for (int i = 0; i < 6; i++) commonImages[i] = LoadNumberedImage(".\\res\\image%d.png", i);
    for (int i = 0; i < 3; i++) itemImages[i] = LoadNumberedImage(".\\res\\item%d.png", i);
    for (int i = 0; i < 10; i++) hudImages[i] = LoadNumberedImage(".\\res\\%d.png", i);
    LoadNamedImage(hudImages[10], ".\\res\\ten.png");
    LoadNamedImage(hudImages[11], ".\\res\\per.png");
    LoadNamedImage(hudImages[12], ".\\res\\sec.png");
    LoadNamedImage(hudImages[13], ".\\res\\b_star.png");
    LoadNamedImage(hudImages[14], ".\\res\\r_star.png");
    for (int i = 0; i < 6; i++) panelLabelImages[i] = LoadNumberedImage(".\\res\\sys%d.png", i);
    for (int i = 0; i < 4; i++) enemyImages[i] = LoadNumberedImage(".\\res\\enemy%d.png", i);
    for (int i = 0; i <= 10; i++) {
        switch (i) {
            case 4: LoadTiles(4, 6, 6, 1, 16, 16, bulletTiles4); break;
            case 5: LoadTiles(5, 6, 6, 1, 9, 16, bulletTiles5); break;
            case 6: LoadTiles(6, 6, 6, 1, 30, 30, bulletTiles6); break;
            case 7: LoadTiles(7, 3, 3, 1, 16, 18, bulletTiles7); break;
            default: bulletImages[i] = LoadNumberedImage(".\\res\\bullet%d.png", i); break;
        }
    }
    LoadNamedImage(uncapturedPicture, ".\\res\\01-a.png");
    LoadNamedImage(capturedPicture, ".\\res\\01-s.png");
    LoadNamedImage(bossImage, ".\\res\\boss_1.png");
    LoadNamedImage(yesNoImage, ".\\res\\yn.png");
}

}  // namespace

//------------------------------------------------------------------------------------------
// Start-up, loop and exit
//------------------------------------------------------------------------------------------
int GameStartUp(void) {
    SetWindowTitle(windowTitle);
    SetLogFileOutput(0);
    SetScreenMode(ScreenWidth, ScreenHeight, ScreenColourBits, ScreenRefreshRate);
    ChangeWindowMode(1);
    SetKeepRunningInactive(1);
    if (StartKit() == -1) return -1;

    // StartKit clears the archive settings, so the extension must follow it.
    SetArchiveFileExtension("dat");
    LoadScoreFile();
    LoadStartUpImages();
    gameFont = CreateFontToHandle(nullptr, 18, 5, -1, -1, -1, 0, -1, -1);

    ResetStage();
    EnterTitle();
    SetDrawTarget(DrawTargetBack);
    ClearTarget();
    return 0;
}

bool GameLoopShouldRun(void) {
    if (ProcessMessage() != 0) return false;
    if (quitRequested != 0) return false;
    if (IsKeyPressed(KeyCodeEscape) != 0) return false;
    return true;
}

void RunSceneFrame(uint32_t now) {
    switch (scene) {
        case SceneTitle: RunTitleFrame(); break;
        case ScenePlay: RunPlayFrame(now); break;
        case SceneDialogue: RunDialogueFrame(); break;
        case SceneSelect: RunSelectFrame(); break;
        case SceneResult: RunResultFrame(); break;
        case SceneContinue: RunContinueFrame(); break;
        case SceneEnding: RunEndingFrame(); break;
        default: break;
    }
}

// Modular difference: correct across the clock's wrap; a pass that ran long, or a clock
// that stepped back, waits nothing.
int32_t FrameWaitMs(uint32_t start, uint32_t now) {
    int32_t elapsed = static_cast<int32_t>(now - start);
    return (elapsed >= 0 && elapsed < FramePeriodMs) ? FramePeriodMs - elapsed : 0;
}

void GameRunPass(void) {
    uint32_t start = ClockMilliseconds(0);
    RunSceneFrame(start);
    PresentScreen();
    int32_t wait = FrameWaitMs(start, ClockMilliseconds(0));
    if (wait > 0) WaitMilliseconds(wait);
}

void GameShutDown(void) {
    SaveScoreFile();
    // The ending closes its text file after the last text page and clears the handle, so a
    // handle still set here is still open; its slot may otherwise belong to another file.
    if (endingTextHandle != 0) {
        CloseTextFile(static_cast<FileHandle>(endingTextHandle));
        endingTextHandle = 0;
    }
    EndKit();
}

int WinMain(void *, void *, char *, int) {
    if (GameStartUp() == -1) return -1;
    while (GameLoopShouldRun()) GameRunPass();
    GameShutDown();
    return 0;
}
