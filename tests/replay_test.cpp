// End-to-end replay from program start: title, select, the whole first dialogue, stage 0
// played until it is cleared, the text after the clear, the result screen and into the
// second stage's dialogue. The random source is seeded and the clock is the headless one,
// which only the main loop's frame wait moves, so a run repeats exactly.
//
// The stage is played by a script that watches the state: three cuts, each splitting the
// boss's region in half, started when the boss is away from the line and pulled back while
// an enemy or a bullet comes close. Every pad word it hands the game is recorded; replaying
// the recording from a fresh start must pass the same scenes to the same score and pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "game/bullets.h"
#include "game/dialogue_script.h"
#include "game/enemies.h"
#include "game/field.h"
#include "game/player.h"
#include "game/startup.h"
#include "game/state.h"
#include "input/input.h"
#include "platform/headless.h"
#include "platform/kit.h"
#include "tests/support/test_support.h"
#include "tools/samples/samples.h"

namespace fs = std::filesystem;

namespace {

constexpr uint32_t ReplaySeed = 39;         // a seed whose stage 0 the script clears unhurt
constexpr uint32_t ClockStart = 100000;
constexpr int32_t FrameLimit = 3000;        // the whole run, far above what it needs

//------------------------------------------------------------------------------------------
// A run: every pass goes through the main loop's own test and pass, and is recorded
//------------------------------------------------------------------------------------------
struct Checkpoint {
    std::string name;   // scene and how often it was entered, or a named moment of play
    int32_t frame;
    uint32_t checksum;
    bool operator==(const Checkpoint &) const = default;
};

void PrintTo(const Checkpoint &c, std::ostream *os) {
    char checksum[16];
    std::snprintf(checksum, sizeof checksum, "0x%08x", c.checksum);
    *os << c.name << " at frame " << c.frame << ": " << checksum;
}

struct Session {
    bool savePictures = false;
    bool stopped = false;                   // the loop ended or the frame limit was reached
    std::vector<uint32_t> pads;             // the pad word of every pass
    std::vector<int32_t> scenesPassed;      // each scene as it was entered
    std::vector<int32_t> dialogueLines;     // lineIndex of each dialogue frame, stage 0
    std::vector<Checkpoint> checkpoints;
    int32_t perMilleAtClear = -1;           // the panel's value in the frame that found the clear
    int32_t lastScene = -1;
    int32_t entries[7] = {};

    void Snapshot(const std::string &name) {
        const int32_t frame = static_cast<int32_t>(pads.size());
        checkpoints.push_back({name, frame, KitBackBufferChecksum()});
        if (savePictures) {
            const std::string png = std::string(TEST_BINARY_DIR) + "/replay_" + name + ".png";
            EXPECT_EQ(KitSaveBackBufferPng(png.c_str()), 0) << png;
        }
    }

    // One pass of the main loop with this pad word; the first frame of every scene entry
    // is a checkpoint.
    bool Pass(uint32_t pad) {
        if (stopped) return false;
        if (static_cast<int32_t>(pads.size()) >= FrameLimit) {
            ADD_FAILURE() << "frame limit reached in scene " << scene;
            stopped = true;
            return false;
        }
        HeadlessSetPad(pad);
        if (!GameLoopShouldRun()) {
            ADD_FAILURE() << "the main loop ended at frame " << pads.size();
            stopped = true;
            return false;
        }
        const int32_t ran = scene;
        if (ran == SceneDialogue && stage == 0 && lineIndex != LinePostClear &&
            (dialogueLines.empty() || dialogueLines.back() != lineIndex)) {
            dialogueLines.push_back(lineIndex);
        }
        GameRunPass();
        pads.push_back(pad);
        if (ran == ScenePlay && scene != ScenePlay) {
            perMilleAtClear = perMille;
            Snapshot("play_cleared");
        }
        if (ran != lastScene) {
            scenesPassed.push_back(ran);
            static const char *const names[] = {"title", "play", "dialogue", "select",
                                                "result", "continue", "ending"};
            Snapshot(std::string(names[ran]) + "_" + std::to_string(++entries[ran]));
            lastScene = ran;
        }
        return true;
    }

    // A press: held for one pass, then released for one.
    void Tap(uint32_t pad) {
        Pass(pad);
        Pass(0);
    }

    void TapUntilSceneLeaves(int32_t from, int32_t limit) {
        for (int32_t n = 0; n < limit && scene == from && !stopped; n++) Tap(PadButton1);
    }
};

// Brings the game's variables back to their program-start values, so that every run of
// this file, in one process or several, starts alike.
void BackToProgramStart(void) {
    scene = SceneTitle;
    quitRequested = 0;
    stage = 0;
    character = CharacterSayle;
    gameMode = GameModeStory;
    backgroundDrawn = 0;
    lineIndex = 0;
    dialogueEnd = DialogueEndRunning;
    endingTextHandle = 0;
    currentMusicKey = -1;
    playerMode = PlayerModeOnBorder;
    lives = StartLives;
    speedLevel = 0;
    score = 0;
    highScore = 0;
    gameCleared = 0;
    perMille = 0;
    clearBonus = 0;
    animationToggle = 0;
}

//------------------------------------------------------------------------------------------
// The stage script: reads the state and chooses pad words
//------------------------------------------------------------------------------------------
struct Move {
    uint32_t pad;
    int32_t dx, dy;
};
constexpr Move MoveUp = {PadUp, 0, -1};
constexpr Move MoveDown = {PadDown, 0, 1};
constexpr Move MoveLeft = {PadLeft, -1, 0};
constexpr Move MoveRight = {PadRight, 1, 0};

Move Reverse(const Move &m) {
    if (m.pad == PadUp) return MoveDown;
    if (m.pad == PadDown) return MoveUp;
    if (m.pad == PadLeft) return MoveRight;
    return MoveLeft;
}

constexpr int32_t DangerGap = 12;       // pixels between the player's hitbox and a threat
constexpr int32_t BossClearance = 110;  // boss centre to the planned line before a cut

// Pixels between the player's hitbox and the nearest enemy or bullet hitbox.
int32_t NearestThreat(void) {
    const int32_t px = playerX + playerSpriteOffsetX + playerHitOffsetX;
    const int32_t py = playerY + playerSpriteOffsetY + playerHitOffsetY;
    int32_t nearest = 1 << 20;
    auto gap = [&](int32_t x, int32_t y, int32_t w, int32_t h) {
        const int32_t gx = std::max({x - (px + playerHitWidth), px - (x + w), 0});
        const int32_t gy = std::max({y - (py + playerHitHeight), py - (y + h), 0});
        nearest = std::min(nearest, std::max(gx, gy));
    };
    for (const EnemyRecord &e : enemies) {
        if (e.attackId == EnemyAttackDead) continue;
        gap((e.x >> 8) + e.hitOffsetX, (e.y >> 8) + e.hitOffsetY, e.hitWidth, e.hitHeight);
    }
    for (const BulletRecord &b : bullets) {
        if (b.movement == BulletMoveFree) continue;
        gap((b.x >> 8) + b.hitOffsetX, (b.y >> 8) + b.hitOffsetY, b.hitWidth, b.hitHeight);
    }
    return nearest;
}

// Walks along the border line the player stands on until one coordinate is near target.
void WalkTo(Session &run, bool horizontal, int32_t target) {
    for (int32_t n = 0; n < 400 && scene == ScenePlay && !run.stopped; n++) {
        const int32_t at = horizontal ? playerX : playerY;
        if (std::abs(target - at) <= 2) break;
        const Move m = horizontal ? (target > at ? MoveRight : MoveLeft)
                                  : (target > at ? MoveDown : MoveUp);
        run.Pass(m.pad);
    }
    run.Pass(0);
}

// The side of the line under the player that is still unclaimed: the boss's side.
Move IntoRegion(bool lineIsHorizontal) {
    if (lineIsHorizontal)
        return ReadCellAtPixel(playerX, playerY - 2) == CellEmpty ? MoveUp : MoveDown;
    return ReadCellAtPixel(playerX - 2, playerY) == CellEmpty ? MoveLeft : MoveRight;
}

// Waits on the border until the boss's centre is well away from the planned line.
void WaitForBossAway(Session &run, bool lineIsVertical, int32_t at) {
    for (int32_t n = 0; n < 300 && scene == ScenePlay && !run.stopped; n++) {
        const EnemyRecord &boss = enemies[0];
        const int32_t centre = lineIsVertical ? (boss.x >> 8) + boss.width / 2
                                              : (boss.y >> 8) + boss.height / 2;
        if (std::abs(centre - at) > BossClearance) break;
        run.Pass(0);
    }
}

// Cuts a line in one direction until it closes on the far border. While a threat is near
// the line is pulled back (and not started); a hit ends the try. True when it closed.
bool Cut(Session &run, const Move &m) {
    const int32_t livesBefore = lives;
    const int32_t capturedBefore = capturedCount;
    for (int32_t n = 0; n < 900 && scene == ScenePlay && !run.stopped; n++) {
        const bool threat = NearestThreat() < DangerGap;
        if (playerMode == PlayerModeDrawing && threat) run.Pass(Reverse(m).pad);
        else if (threat) run.Pass(0);
        else run.Pass(PadButton1 | m.pad);
        if (lives != livesBefore) break;
        if (capturedCount != capturedBefore && playerMode != PlayerModeDrawing) break;
    }
    run.Pass(0);
    return lives == livesBefore && capturedCount != capturedBefore;
}

// Three halvings of the boss's region: up from the start point; across from the middle of
// that line; then from the middle of the second line toward the boss. A hit puts the
// player back where the try started, so a try is simply made again.
void PlayStageZero(Session &run) {
    constexpr int32_t Tries = 3;
    for (int32_t t = 0; t < Tries && scene == ScenePlay; t++) {
        WaitForBossAway(run, true, playerX);
        if (Cut(run, MoveUp)) break;
    }
    run.Snapshot("play_cut1");
    for (int32_t t = 0; t < Tries && scene == ScenePlay; t++) {
        WalkTo(run, false, FieldHeightPixels / 2 + 1);
        WaitForBossAway(run, false, playerY);
        if (Cut(run, IntoRegion(false))) break;
    }
    run.Snapshot("play_cut2");
    const int32_t middle = playerX < FieldWidthPixels / 2 ? FieldWidthPixels / 4
                                                          : FieldWidthPixels * 3 / 4;
    for (int32_t t = 0; t < Tries && scene == ScenePlay; t++) {
        WalkTo(run, true, middle);
        WaitForBossAway(run, true, playerX);
        if (Cut(run, IntoRegion(true))) break;
    }
    // The clear is found by the play frame after the closing.
    for (int32_t n = 0; n < 5 && scene == ScenePlay && !run.stopped; n++) run.Pass(0);
}

//------------------------------------------------------------------------------------------
// The whole run, scripted or replayed
//------------------------------------------------------------------------------------------
class ReplayTest : public ::testing::Test {
protected:
    static inline fs::path resources;   // written once for every test of this file
    TempDir dir;
    ScopedCurrentDir cwd{dir.path};

    static void SetUpTestSuite() {
        static TempDir shared;
        resources = shared.path / "res";
        fs::create_directories(resources);
        ASSERT_TRUE(WriteSamplePictures(resources));
        ASSERT_TRUE(WriteSampleSounds(resources));
        ASSERT_TRUE(WriteSampleText(resources));
    }

    void StartProgram(void) {
        // A folder with the resources and no score file, as on a first run.
        if (!fs::exists(dir.path / "res")) fs::create_directory_symlink(resources, dir.path / "res");
        fs::remove(dir.path / "score.dat");
        KitUseHeadless(true);
        HeadlessReleaseAllKeys();
        BackToProgramStart();
        HeadlessSeedRandom(ReplaySeed);
        HeadlessSetClock(ClockStart);
        ASSERT_EQ(GameStartUp(), 0);
    }
};

// Scripted: the menus by presses, the stage by the script above.
void PlayFromTitle(Session &run) {
    run.Pass(0);
    run.Pass(0);
    run.Tap(PadButton1);                    // title: the story
    run.Pass(0);
    run.Tap(PadButton1);                    // select: Sayle
    for (int32_t n = 0; n < 40 && dialogueEnd != DialogueEndLastLine && !run.stopped; n++)
        run.Tap(PadButton1);
    run.Snapshot("dialogue_last_line");
    run.TapUntilSceneLeaves(SceneDialogue, 1);
    PlayStageZero(run);
    run.TapUntilSceneLeaves(SceneDialogue, 5);  // the text after the clear
    for (int32_t n = 0; n < 3; n++) run.Pass(0);
    run.TapUntilSceneLeaves(SceneResult, 3);
    run.Pass(0);
    run.Pass(0);                            // the second stage's title line, drawn twice
}

// What the seeded run reaches, and its pictures at the chosen frames.
constexpr int32_t ExpectedScore = 34149;       // ticks while cutting, kills, items, the bonus
constexpr int32_t ExpectedClearBonus = 17000;
constexpr int32_t ExpectedPerMille = 878;
const std::vector<Checkpoint> expectedCheckpoints = {
    {"title_1", 1, 0xd8480c8au},
    {"select_1", 4, 0xae0c853au},
    {"dialogue_1", 7, 0x84fda8a8u},             // the stage title line
    {"dialogue_last_line", 23, 0x6f159dd4u},
    {"play_1", 25, 0xf8250616u},
    {"play_cut1", 176, 0xe52adab6u},            // half the field claimed
    {"play_cut2", 328, 0xdbc0e09fu},            // three quarters
    {"play_cleared", 477, 0x562b2113u},         // the frame that finds the clear
    {"dialogue_2", 478, 0xc1a85310u},           // the text after the clear
    {"result_1", 481, 0x3447ce8du},
    {"dialogue_3", 486, 0xfab439e3u},           // the second stage's title line
};

std::string SceneList(const std::vector<int32_t> &scenes) {
    std::string s;
    for (int32_t v : scenes) s += std::to_string(v) + " ";
    return s;
}

}  // namespace

TEST_F(ReplayTest, StoryFromTitleThroughAClearToTheNextDialogue) {
    StartProgram();
    Session run;
    run.savePictures = true;
    KitClearCallLog();
    PlayFromTitle(run);
    ASSERT_FALSE(run.stopped);

    const std::vector<int32_t> expectedScenes = {SceneTitle,    SceneSelect, SceneDialogue,
                                                 ScenePlay,     SceneDialogue, SceneResult,
                                                 SceneDialogue};
    EXPECT_EQ(run.scenesPassed, expectedScenes) << SceneList(run.scenesPassed);

    // Every line of the first dialogue was shown, in order, before play started.
    const int32_t script = FindDialogueScript(CharacterSayle, 0);
    ASSERT_GE(script, 0);
    const size_t lineCount = dialogueScripts[static_cast<size_t>(script)].lines.size();
    ASSERT_EQ(run.dialogueLines.size(), lineCount);
    for (size_t i = 0; i < lineCount; i++) EXPECT_EQ(run.dialogueLines[i], static_cast<int32_t>(i));

    // Cleared unhurt; the result screen showed the bonus, the score and the percentage; the
    // second stage's dialogue is up from its first line.
    EXPECT_EQ(lives, StartLives);
    EXPECT_GE(run.perMilleAtClear, ClearPerMille);
    EXPECT_EQ(score, ExpectedScore);
    EXPECT_EQ(clearBonus, ExpectedClearBonus);
    EXPECT_EQ(run.perMilleAtClear, ExpectedPerMille);
    EXPECT_EQ(scene, SceneDialogue);
    EXPECT_EQ(stage, 1);
    EXPECT_EQ(lineIndex, 0);
    const std::vector<std::string> resultLines = {
        "DrawText 250,208 CLEAR BONUS:" + std::to_string(clearBonus),
        "DrawText 250,240  YOUR SCORE:" + std::to_string(score),
        "DrawText 250,276  PERCENTAGE:" + std::to_string(run.perMilleAtClear / 10) + "." +
            std::to_string(run.perMilleAtClear % 10),
        "DrawText 250,340 please push any key...",
    };
    for (const std::string &line : resultLines) {
        EXPECT_NE(std::find(KitCallLog().begin(), KitCallLog().end(), line), KitCallLog().end())
            << line;
    }

    // The pictures at the chosen frames (saved as build/replay_<name>.png).
    EXPECT_EQ(run.checkpoints, expectedCheckpoints);
    GameShutDown();
    const std::string saved = ReadWholeFile(dir.path / "score.dat");
    ASSERT_EQ(saved.size(), 8u);
    uint32_t savedHigh = 0;
    for (int i = 3; i >= 0; i--) savedHigh = savedHigh << 8 | static_cast<uint8_t>(saved[size_t(i)]);
    EXPECT_EQ(savedHigh, static_cast<uint32_t>(ExpectedScore)) << "high score saved at exit";

    // The recorded pad words alone, from a fresh start, play the same game.
    StartProgram();
    Session replay;
    for (uint32_t pad : run.pads) replay.Pass(pad);
    EXPECT_EQ(replay.scenesPassed, run.scenesPassed);
    EXPECT_EQ(score, ExpectedScore);
    EXPECT_EQ(replay.perMilleAtClear, run.perMilleAtClear);
    // Named moments of play are the script's, not the replay's: compare scene entries.
    std::vector<Checkpoint> entries;
    for (const Checkpoint &c : run.checkpoints)
        if (c.name.rfind("play_cut", 0) != 0 && c.name != "dialogue_last_line") entries.push_back(c);
    EXPECT_EQ(replay.checkpoints, entries);
    GameShutDown();
}
