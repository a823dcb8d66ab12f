// Scenes and menu input through the headless kit: pad words frame by frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "game/ending.h"
#include "game/items.h"
#include "game/scenes.h"
#include "game/startup.h"
#include "game/state.h"
#include "input/input.h"
#include "platform/headless.h"
#include "platform/kit.h"
#include "tests/support/png_writer.h"
#include "tests/support/test_support.h"

namespace fs = std::filesystem;

namespace {

// Each test runs in its own temporary folder, made the current directory, with a res folder of 4x4
// pictures. The kit is started on its headless face, the game globals are reset and the title is
// entered. The call log is then emptied, so the title pictures that EnterTitle loaded are not in
// it, and LivePictures counts only what the test itself loads and deletes.
class ScenesTest : public ::testing::Test {
protected:
    // Members are built in declaration order, so dir exists before cwd moves into it. They are
    // destroyed in reverse, so the old directory is back before the folder is removed.
    TempDir dir;
    ScopedCurrentDir cwd{dir.path};

    void SetUp() override {
        fs::create_directory(dir.path / "res");
        // Small stand-ins for the scene pictures, so that loads succeed and can be balanced.
        for (const char *name : {"title.png", "title2.png", "selectBG.png", "selectCHARA.png",
                                 "ending.png", "ending_staff.png", "ending_clear.png"})
            ASSERT_TRUE(WriteTestPng(dir.path / "res" / name, 4, 4, std::vector<uint32_t>(16, 0x406080FF)));
        // The headless face is chosen before StartKit, so that it is the face that starts.
        KitUseHeadless(true);
        ASSERT_EQ(StartKit(), 0);
        // These are globals that outlive a single test in the process, so each is set again here
        // rather than left as the previous test left it.
        score = 0;
        gameCleared = 0;
        quitRequested = 0;
        stage = 0;
        character = CharacterSayle;
        ResetStage();
        scene = SceneTitle;
        backgroundDrawn = 0;
        EnterTitle();
        KitClearCallLog();
    }
    // EndKit pairs the StartKit in SetUp, so the next test starts a fresh kit.
    void TearDown() override { EndKit(); }

    // One frame of the current scene with this pad word held.
    void Frame(PadWord pad) {
        HeadlessSetPad(pad);
        HeadlessAdvanceClock(FramePeriodMs);  // the keyboard is read once per millisecond
        // The clock moves before the frame runs, so each call sees a time FramePeriodMs later than
        // the call before.
        RunSceneFrame(ClockMilliseconds(0));
    }
    // A press: one frame held, one frame released.
    void Press(PadWord pad) {
        // The menus act on a new press, as the held button 1 in the dialogue test shows. The
        // release frame lets the next Press count again.
        Frame(pad);
        Frame(0);
    }

    // Handles of scene pictures still loaded: loads minus deletes in the call log.
    int LivePictures() {
        // Counts are kept per handle, since a handle can be loaded, deleted and given out again. A
        // handle whose count reaches zero leaves the map.
        std::map<int, int> live;
        for (const std::string &line : KitCallLog()) {
            // A load line ends in the handle, after the last space. A handle of -1 marks a failed
            // load and is not counted.
            if (line.rfind("LoadImageFile ", 0) == 0) {
                int h = std::stoi(line.substr(line.rfind(' ') + 1));
                if (h != -1) live[h] += 1;
            } else if (line.rfind("DeleteImage ", 0) == 0) {
                // "DeleteImage " is 12 characters, so the handle starts at index 12. Deletes of
                // handles loaded before the log was cleared are not in the map and are ignored.
                // Example: load 5, load 6, delete 5 leaves one live picture.
                int h = std::stoi(line.substr(12));
                if (live.count(h) && --live[h] == 0) live.erase(h);
            }
        }
        return static_cast<int>(live.size());
    }

    // A line counts only on an exact match of the whole line, so the text and its coordinates must
    // both agree.
    bool Logged(const std::string &line) {
        const auto &log = KitCallLog();
        return std::find(log.begin(), log.end(), line) != log.end();
    }
};

}  // namespace

// Each row sets the cleared flag and the cursor, presses one key and expects a cursor. With the
// flag at 0, up and down skip item 1 and wrap between 0 and 2, left and right wrap too, and button
// 2 moves the cursor from 0 to 2. With the flag set, down stops at 2 and up stops at 0.
TEST_F(ScenesTest, TitleCursorBeforeAndAfterTheEnding) {
    struct Step {
        int32_t cleared;
        int32_t from;
        PadWord pad;
        int32_t to;
    };
    const Step steps[] = {
        {0, 1, PadDown, 2}, {0, 2, PadUp, 0}, {0, 1, PadUp, 0},  // item 1 is skipped
        {0, 0, PadLeft, 2}, {0, 2, PadRight, 0}, {0, 0, PadButton2, 2},
        {1, 0, PadDown, 1}, {1, 1, PadDown, 2}, {1, 2, PadDown, 2},
        {1, 2, PadUp, 1}, {1, 0, PadUp, 0},
        {2, 0, PadDown, 1},  // any value but 0 lets the cursor reach item 1
    };
    for (const Step &s : steps) {
        gameCleared = s.cleared;
        menuCursor = s.from;
        Press(s.pad);
        EXPECT_EQ(menuCursor, s.to) << "cleared " << s.cleared << " from " << s.from << " pad " << s.pad;
        // The scene stays on the title for every row, so none of these keys enters a menu.
        EXPECT_EQ(scene, SceneTitle);
    }
}

TEST_F(ScenesTest, ButtonsOneAndTwoTogetherOnTheTitleEnterAndLeaveTheSelectScreen) {
    // With both buttons in one frame, the title stays and the cursor is 0, yet selectBG.png was
    // loaded. The select screen was therefore entered and left within one frame.
    Frame(PadButton1 | PadButton2);
    EXPECT_EQ(scene, SceneTitle);
    EXPECT_EQ(menuCursor, 0);
    EXPECT_TRUE(std::any_of(KitCallLog().begin(), KitCallLog().end(), [](const std::string &l) {
        return l.rfind("LoadImageFile .\\res\\selectBG.png", 0) == 0;
    }));
    EXPECT_EQ(LivePictures(), 2);  // the title pictures, loaded anew
}

TEST_F(ScenesTest, SelectScreenCursorChoicesAndCancel) {
    Press(PadButton1);  // story
    ASSERT_EQ(scene, SceneSelect);
    Frame(PadLeft | PadUp);  // two directions: toggled twice
    EXPECT_EQ(menuCursor, 0);
    // This release of both keys makes the next press new.
    Frame(0);
    Press(PadRight);
    EXPECT_EQ(menuCursor, 1);
    // Button 2 cancels back to the title. The count of 2 means the select pictures were deleted
    // and only the reloaded title pictures remain.
    Press(PadButton2);
    EXPECT_EQ(scene, SceneTitle);
    EXPECT_EQ(LivePictures(), 2);
}

TEST_F(ScenesTest, ChoosingAHeroineStartsTheStoryOrTheExtraStage) {
    // Button 1 on cursor 0 opens the select screen, down moves to the second heroine, and a held
    // button 1 confirms her.
    Press(PadButton1);
    Press(PadDown);
    Frame(PadButton1);
    EXPECT_EQ(scene, SceneDialogue);
    EXPECT_EQ(character, CharacterBrelka);
    EXPECT_EQ(stage, 0);
    EXPECT_EQ(lineIndex, 0);
    EXPECT_EQ(LivePictures(), 0);  // title and select pictures all freed

    scene = SceneTitle;
    // With the cleared flag set, down can reach item 1, which leads to the select screen for the
    // extra stage.
    gameCleared = 1;
    EnterTitle();
    // The last frame held button 1, and this release makes the following presses new.
    Frame(0);
    Press(PadDown);
    Press(PadButton1);  // extra stage
    ASSERT_EQ(scene, SceneSelect);
    // The clock is set just before the confirming frame. Frame adds FramePeriodMs, and entering
    // play stores that time in secondTimer, hence 123456 + FramePeriodMs.
    HeadlessSetClock(123456);
    Frame(PadButton1);
    EXPECT_EQ(scene, ScenePlay);
    EXPECT_EQ(stage, StageExtra);
    EXPECT_EQ(speedLevel, SpeedLevelMax);
    EXPECT_EQ(secondTimer, 123456 + FramePeriodMs);
}

TEST_F(ScenesTest, DialogueAdvancesOnButtonOneOrWhileButtonTwoIsHeld) {
    // HandleSceneInput is called directly, so no clock moves and nothing is drawn. previousPressed
    // is emptied so that the first call sees button 2 as new.
    scene = SceneDialogue;
    lineIndex = 3;
    dialogueEnd = DialogueEndRunning;
    previousPressed = {};
    HandleSceneInput(PadButton2);
    HandleSceneInput(PadButton2);  // held: one line per call
    EXPECT_EQ(lineIndex, 5);
    // Both buttons together advance a single line, from 5 to 6, not two lines.
    HandleSceneInput(PadButton1 | PadButton2);
    EXPECT_EQ(lineIndex, 6);
    HandleSceneInput(PadButton1);  // button 1 still held: no new press, but 2 is gone
    EXPECT_EQ(lineIndex, 6);
    // At the last line, a release and then a press of button 1 start play and reset lineIndex and
    // dialogueEnd for the next dialogue.
    dialogueEnd = DialogueEndLastLine;
    HandleSceneInput(0);
    HandleSceneInput(PadButton1);
    EXPECT_EQ(scene, ScenePlay);
    EXPECT_EQ(lineIndex, 0);
    EXPECT_EQ(dialogueEnd, DialogueEndRunning);

    scene = SceneDialogue;
    lineIndex = LinePostClear;
    // After a clear, auto advance needs no key: an empty pad word leads to the result screen.
    dialogueEnd = DialogueEndAutoAdvance;
    HandleSceneInput(0);
    EXPECT_EQ(scene, SceneResult);
}

TEST_F(ScenesTest, ResultScreenLinesAndItsStoryOrder) {
    scene = SceneResult;
    clearBonus = 11000;
    score = -2;
    // A perMille of 1005 prints as 100.5, a percentage in tenths, and the negative score prints as
    // it is.
    perMille = 1005;
    Frame(0);
    EXPECT_TRUE(Logged("DrawText 250,208 CLEAR BONUS:11000"));
    EXPECT_TRUE(Logged("DrawText 250,240  YOUR SCORE:-2"));
    EXPECT_TRUE(Logged("DrawText 250,276  PERCENTAGE:100.5"));
    EXPECT_TRUE(Logged("DrawText 250,340 please push any key..."));

    Press(PadButton2 | PadDown | PadUp);  // any key but button 1 does nothing
    EXPECT_EQ(scene, SceneResult);

    // Each row holds the heroine, the stage before, the expected stage and the next scene. From
    // stage 2, Sayle goes to 3 but Brelka goes to 4; from 3, Sayle goes to 5, while Brelka goes
    // from 4 to 5. Stage 6 leads to the ending, and the extra stage leads back to the title.
    struct Case {
        int32_t heroine, from, to;
        Scene next;
    };
    const Case cases[] = {
        {CharacterSayle, 0, 1, SceneDialogue}, {CharacterSayle, 2, 3, SceneDialogue},
        {CharacterBrelka, 2, 4, SceneDialogue}, {CharacterSayle, 3, 5, SceneDialogue},
        {CharacterBrelka, 4, 5, SceneDialogue}, {CharacterBrelka, 5, 6, SceneDialogue},
        {CharacterSayle, 6, 6, SceneEnding}, {CharacterSayle, StageExtra, StageExtra, SceneTitle},
    };
    for (const Case &c : cases) {
        scene = SceneResult;
        character = c.heroine;
        stage = c.from;
        lineIndex = LinePostClear;
        // Each row starts on the line after a clear with an empty previous pad, so button 1 counts
        // as a new press.
        previousPressed = {};
        HandleSceneInput(PadButton1);
        EXPECT_EQ(stage, c.to) << c.from;
        EXPECT_EQ(scene, c.next) << c.from;
        // lineIndex is checked only for rows that lead to a scene other than the title.
        if (c.next != SceneTitle) {
            EXPECT_EQ(lineIndex, 0) << c.from;
        }
    }
}

TEST_F(ScenesTest, ContinueAnswers) {
    // Button 1 held across the last hit: play stores no pad state, so the first continue
    // frame sees a new press and answers yes at once.
    scene = SceneContinue;
    // Yes sits at cursor 0. Choosing it wipes the score, refills lives, drops speedLevel from 2 to
    // 1 and replays the same stage from its first dialogue line.
    menuCursor = 0;
    score = 5000;
    lives = -1;
    speedLevel = 2;
    stage = 3;
    previousPressed = {};
    Frame(PadButton1);
    EXPECT_EQ(scene, SceneDialogue);
    EXPECT_EQ(score, 0);
    EXPECT_EQ(lives, StartLives);
    EXPECT_EQ(speedLevel, 1);
    EXPECT_EQ(stage, 3);
    EXPECT_EQ(lineIndex, 0);

    scene = SceneContinue;
    menuCursor = 0;
    score = 5000;
    // This release comes first, since the previous frame held button 1.
    Frame(0);
    Press(PadDown);
    EXPECT_EQ(menuCursor, 1);
    Press(PadRight);
    Press(PadLeft);
    EXPECT_EQ(menuCursor, 1);
    // No sits at cursor 1. Choosing it returns to the title and also clears the score.
    Press(PadButton1);
    EXPECT_EQ(scene, SceneTitle);
    EXPECT_EQ(score, 0);
}

TEST_F(ScenesTest, EndingTurnsPagesSwapsPicturesAndSetsTheClearedFlag) {
    scene = SceneEnding;
    lineIndex = 0;
    // The frame with no key held ensures that the first frame of button 2 is a new press.
    Frame(0);
    for (int page = 0; page < 25; page++) Frame(PadButton2);  // one page per frame
    EXPECT_EQ(lineIndex, 25);
    // A 26th held frame still turns a page, to 26, but the cleared flag stays at 0.
    Frame(PadButton2);
    EXPECT_EQ(lineIndex, 26);
    EXPECT_EQ(gameCleared, 0);
    Frame(0);
    // From page 26, a press of button 1 shows page 27 and loads the clear picture. The next press
    // sets the flag and returns to the title.
    Press(PadButton1);
    EXPECT_EQ(lineIndex, 27);
    EXPECT_TRUE(std::any_of(KitCallLog().begin(), KitCallLog().end(), [](const std::string &l) {
        return l.rfind("LoadImageFile .\\res\\ending_clear.png", 0) == 0;
    }));
    Press(PadButton1);
    EXPECT_EQ(gameCleared, 1);
    EXPECT_EQ(scene, SceneTitle);
    EXPECT_EQ(LivePictures(), 2);  // ending pictures freed, title pictures loaded
}

TEST_F(ScenesTest, TitleQuitItemRequestsTheEnd) {
    // Left from item 0 wraps to item 2, and button 1 there sets quitRequested.
    Press(PadLeft);
    Press(PadButton1);
    EXPECT_EQ(quitRequested, 1);
}
