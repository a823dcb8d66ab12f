// The ending pages: each text page read once, the file closed after page 25.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "game/ending.h"
#include "game/state.h"
#include "platform/headless.h"
#include "platform/kit.h"
#include "tests/support/test_support.h"

namespace {

class EndingTest : public ::testing::Test {
protected:
    TempDir dir;
    ScopedCurrentDir cwd{dir.path};

    void SetUp() override {
        std::filesystem::create_directory(dir.path / "res");
        std::string text;
        for (int i = 1; i <= 78; i++) text += (i == 5 ? std::string() : "line " + std::to_string(i)) + "\r\n";
        WriteWholeFile(dir.path / "res" / "text.txt", text);
        KitUseHeadless(true);
        ASSERT_EQ(StartKit(), 0);
        endingPageLoaded = -1;
        endingTextHandle = 0;
        lineIndex = 0;
        for (auto &line : endingLines) line[0] = '\0';
    }
    void TearDown() override { EndKit(); }

    std::string Row(int i) { return endingLines[i].data(); }

    // Frames of the ending up to and including page last, one page per frame.
    void RunPagesThrough(int32_t last) {
        for (; lineIndex <= last; lineIndex++) RunEndingPage();
        lineIndex = last;
    }
};

}  // namespace

TEST_F(EndingTest, FirstPageOpensTheFileAndShowsLinesOneToThree) {
    RunEndingPage();
    EXPECT_NE(endingTextHandle, 0);
    EXPECT_EQ(endingPageLoaded, 0);
    EXPECT_EQ(Row(0), "line 1");
    EXPECT_EQ(Row(2), "line 3");
    RunEndingPage();  // the same page again reads nothing
    EXPECT_EQ(Row(0), "line 1");
    lineIndex = 1;
    RunEndingPage();
    EXPECT_EQ(Row(0), "line 4");
    EXPECT_EQ(Row(1), "");  // an empty line keeps its slot
    EXPECT_EQ(Row(2), "line 6");
    RunPagesThrough(26);
}

TEST_F(EndingTest, PageTwentyFiveClosesTheFileAndLaterPagesReadNothing) {
    RunPagesThrough(25);
    EXPECT_EQ(Row(0), "line 76");
    EXPECT_EQ(Row(2), "line 78");
    EXPECT_EQ(endingTextHandle, 0);
    lineIndex = 26;
    RunEndingPage();
    lineIndex = 27;
    RunEndingPage();
    EXPECT_EQ(endingPageLoaded, 25);
    EXPECT_EQ(Row(0), "line 76");

    // A second ending in the same run starts from the top.
    endingPageLoaded = -1;
    lineIndex = 0;
    RunEndingPage();
    EXPECT_EQ(Row(0), "line 1");
    EXPECT_NE(endingTextHandle, 0);
}

TEST_F(EndingTest, MissingTextKeepsTheRowsAndStillRunsEveryPage) {
    std::filesystem::remove(dir.path / "res" / "text.txt");
    std::snprintf(endingLines[0].data(), EndingLineBytes, "before");
    RunPagesThrough(27);
    EXPECT_EQ(endingTextHandle, 0);
    EXPECT_EQ(Row(0), "before");
}

TEST_F(EndingTest, ShortFileKeepsThePreviousPagesRows) {
    WriteWholeFile(dir.path / "res" / "text.txt", "a\r\nb\r\nc\r\nd\r\n");
    RunEndingPage();
    lineIndex = 1;
    RunEndingPage();
    EXPECT_EQ(Row(0), "d");
    EXPECT_EQ(Row(1), "b");
    EXPECT_EQ(Row(2), "c");
}
