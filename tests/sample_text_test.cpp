// The sample ending text as the ending shows it: read page by page through the game's own
// reader, every row within the screen's width.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "game/ending.h"
#include "game/startup.h"
#include "game/state.h"
#include "platform/headless.h"
#include "platform/kit.h"
#include "tests/support/test_support.h"
#include "tools/samples/samples.h"

namespace {

class SampleText : public ::testing::Test {
protected:
    TempDir dir;
    ScopedCurrentDir cwd{dir.path};

    void SetUp() override {
        std::filesystem::create_directory(dir.path / "res");
        ASSERT_TRUE(WriteSampleText(dir.path / "res"));
        KitUseHeadless(true);
        ASSERT_EQ(StartKit(), 0);
        gameFont = CreateFontToHandle(nullptr, 18, 5, -1, -1, -1, 0, -1, -1);
        ASSERT_GT(gameFont, 0);
        endingPageLoaded = -1;
        endingTextHandle = 0;
        lineIndex = 0;
        for (auto &line : endingLines) line[0] = '\0';
    }
    void TearDown() override {
        EndKit();
        gameFont = 0;
        lineIndex = 0;
    }

    // The rows start at EndingRowX, so a row drawn at x 0 must stay left of the width the
    // screen leaves them; drawn in place, whatever runs past the edge would just be clipped.
    static bool WiderThanTheScreenLeaves(const char *text) {
        ClearTarget();
        DrawTextWithFont(0, TextRowY, text, MakeColor(255, 255, 255), gameFont, 0, 0);
        for (int y = TextRowY; y < TextRowY + 32; y++)
            for (int x = KitScreenWidth - EndingRowX; x < KitScreenWidth; x++)
                if (KitReadPixel(x, y) != 0) return true;
        return false;
    }
};

}  // namespace

TEST_F(SampleText, EveryRowOfEveryPageFitsTheScreen) {
    std::string tooWide;  // 46 full-width characters: well within a line's 253 bytes
    for (int i = 0; i < 46; i++) tooWide += "\x82\xA0";
    ASSERT_TRUE(WiderThanTheScreenLeaves(tooWide.c_str())) << "the scan must see a row that is too wide";

    for (lineIndex = 0; lineIndex < EndingTextPages; lineIndex++) {
        RunEndingPage();
        ASSERT_EQ(endingPageLoaded, lineIndex);
        for (int row = 0; row < 3; row++)
            EXPECT_FALSE(WiderThanTheScreenLeaves(endingLines[size_t(row)].data()))
                << "page " << lineIndex << " row " << row;
    }
}
