// Start-up, main loop and exit through the headless kit, and the score file.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "game/score.h"
#include "game/startup.h"
#include "game/state.h"
#include "input/input.h"
#include "platform/headless.h"
#include "platform/kit.h"
#include "tests/support/test_support.h"

namespace fs = std::filesystem;

namespace {

std::string ScoreBytes(int32_t high, int32_t cleared) {
    std::string s(8, '\0');
    for (int i = 0; i < 4; i++) {
        s[i] = static_cast<char>(static_cast<uint32_t>(high) >> (8 * i));
        s[4 + i] = static_cast<char>(static_cast<uint32_t>(cleared) >> (8 * i));
    }
    return s;
}

class MainLoopTest : public ::testing::Test {
protected:
    TempDir dir;
    ScopedCurrentDir cwd{dir.path};

    void SetUp() override {
        KitUseHeadless(true);
        HeadlessReleaseAllKeys();
        highScore = 0;
        gameCleared = 0;
        quitRequested = 0;
        endingTextHandle = 0;
    }
};

}  // namespace

TEST(FramePacing, WaitsOutThePeriodWithoutCatchUp) {
    struct Case {
        uint32_t start, now;
        int32_t wait;
    };
    const Case cases[] = {
        {1000, 1000, 34},               // an instant pass waits the whole period
        {1000, 1010, 24},               // a 10 ms pass waits 24
        {1000, 1033, 1},
        {1000, 1034, 0},                // exactly the period: no wait
        {1000, 1050, 0},                // a 50 ms pass is followed at once
        {0xFFFFFFF0u, 0x00000002u, 16}, // across the clock's wrap
        {0x7FFFFFFAu, 0x80000004u, 24}, // across 2^31
        {1000, 990, 0},                 // a clock that stepped back waits nothing
    };
    for (const Case &c : cases)
        EXPECT_EQ(FrameWaitMs(c.start, c.now), c.wait) << c.start << " -> " << c.now;
}

TEST_F(MainLoopTest, EscapeEndsTheLoopAndTheScoreFileIsStillWritten) {
    ASSERT_EQ(GameStartUp(), 0);
    HeadlessSetClock(5000);
    ASSERT_TRUE(GameLoopShouldRun());
    GameRunPass();
    EXPECT_EQ(HeadlessTotalWaited(), 34u);  // the stub scenes take no time
    highScore = 1234;
    HeadlessSetKey(KeyCodeEscape, true);
    EXPECT_FALSE(GameLoopShouldRun());
    GameShutDown();
    EXPECT_EQ(ReadWholeFile(dir.path / "score.dat"), ScoreBytes(1234, 0));
}

TEST_F(MainLoopTest, LoopEndsOnWindowCloseAndOnQuitRequest) {
    ASSERT_EQ(GameStartUp(), 0);
    quitRequested = 1;
    EXPECT_FALSE(GameLoopShouldRun());
    quitRequested = 0;
    EXPECT_TRUE(GameLoopShouldRun());
    HeadlessCloseWindow();
    EXPECT_FALSE(GameLoopShouldRun());
    GameShutDown();
}

TEST_F(MainLoopTest, WinMainRunsUntilEscapeAndReturnsZero) {
    HeadlessSetKey(KeyCodeEscape, true);
    EXPECT_EQ(WinMain(nullptr, nullptr, nullptr, 1), 0);
    EXPECT_EQ(fs::file_size(dir.path / "score.dat"), 8u);
}

TEST_F(MainLoopTest, KitStartFailureReturnsMinusOneAndLeavesTheScoreFileAlone) {
    WriteWholeFile(dir.path / "score.dat", ScoreBytes(777, 1));
    HeadlessFailNextStart();
    EXPECT_EQ(WinMain(nullptr, nullptr, nullptr, 1), -1);
    EXPECT_EQ(highScore, 0);  // never read
    EXPECT_EQ(ReadWholeFile(dir.path / "score.dat"), ScoreBytes(777, 1));
}

TEST_F(MainLoopTest, StartUpLoadsThePicturesInTableOrder) {
    KitClearCallLog();
    ASSERT_EQ(GameStartUp(), 0);
    std::vector<std::string> loads;
    for (const std::string &line : KitCallLog())
        if (line.rfind("LoadImageFile ", 0) == 0) loads.push_back(line.substr(14, line.find(" ->") - 14));
    GameShutDown();
    // Every load also tries the "_a" companion; the table order is that of the pictures.
    std::vector<std::string> pictures;
    for (const std::string &p : loads)
        if (p.find("_a.") == std::string::npos) pictures.push_back(p);
    // The start-up table, then the title scene's two pictures.
    ASSERT_EQ(pictures.size(), 6u + 3 + 15 + 6 + 4 + 11 + 4 + 2);
    EXPECT_EQ(pictures[pictures.size() - 2], ".\\res\\title.png");
    pictures.pop_back();
    pictures.pop_back();
    EXPECT_EQ(pictures.front(), ".\\res\\image0.png");
    EXPECT_EQ(pictures[6], ".\\res\\item0.png");
    EXPECT_EQ(pictures[9], ".\\res\\0.png");
    EXPECT_EQ(pictures[19], ".\\res\\ten.png");
    EXPECT_EQ(pictures[24], ".\\res\\sys0.png");
    EXPECT_EQ(pictures[34], ".\\res\\bullet0.png");
    EXPECT_EQ(pictures[38], ".\\res\\bullet4.png");
    EXPECT_EQ(pictures[45], ".\\res\\01-a.png");
    EXPECT_EQ(pictures.back(), ".\\res\\yn.png");
}

TEST_F(MainLoopTest, ScoreFileRoundTripShortAndLongFiles) {
    struct Case {
        std::string bytes;
        int32_t high, cleared;
    };
    const Case cases[] = {
        {ScoreBytes(123456, 1), 123456, 1},
        {ScoreBytes(-5, 2), -5, 2},                       // taken as they are
        {ScoreBytes(99, 1).substr(0, 7), 0, 0},           // short: nothing taken
        {ScoreBytes(42, 1) + "trailing", 42, 1},          // long: the first 8 bytes
        {"", 0, 0},
    };
    for (const Case &c : cases) {
        WriteWholeFile(dir.path / "score.dat", c.bytes);
        highScore = 0;
        gameCleared = 0;
        LoadScoreFile();
        EXPECT_EQ(highScore, c.high) << c.bytes.size();
        EXPECT_EQ(gameCleared, c.cleared) << c.bytes.size();
        SaveScoreFile();
        EXPECT_EQ(ReadWholeFile(dir.path / "score.dat"), ScoreBytes(c.high, c.cleared));
    }
}

TEST_F(MainLoopTest, MissingScoreFileLeavesZeros) {
    highScore = 0;
    gameCleared = 0;
    LoadScoreFile();
    EXPECT_EQ(highScore, 0);
    EXPECT_EQ(gameCleared, 0);
}

TEST_F(MainLoopTest, FailedSaveKeepsTheOldFile) {
    WriteWholeFile(dir.path / "score.dat", ScoreBytes(5000, 1));
    // The save goes through a temporary file; one that cannot be created stands for a
    // failed write (this also holds when the tests run as root, unlike a read-only folder).
    fs::create_directory(dir.path / "score.dat.tmp");
    highScore = 1;
    gameCleared = 0;
    SaveScoreFile();
    EXPECT_EQ(ReadWholeFile(dir.path / "score.dat"), ScoreBytes(5000, 1));
}
