/*******************************************************************************************
 *
 *  ending.cpp - the ending pages
 *
 *  Pages 0..25 carry three rows of text over .\res\ending.png; 26 and 27 show the staff and
 *  clear pictures alone (the ending scene swaps them in). The text file is opened on the
 *  first page and closed, with its handle cleared, right after page 25 is read.
 *
 *******************************************************************************************/
#include "game/ending.h"

#include "game/startup.h"
#include "game/state.h"
#include "platform/kit.h"
#include "resfile/file_table.h"

int32_t endingImage = 0;
std::array<std::array<char, EndingLineBytes>, 3> endingLines = {};

namespace {

constexpr int32_t LastTextPage = EndingTextPages - 1;

void ReadEndingPageLines(void) {
    for (auto &line : endingLines)
        ReadTextLine(line.data(), EndingLineBytes, static_cast<FileHandle>(endingTextHandle));
}

}  // namespace

void RunEndingPage(void) {
    int32_t page = lineIndex;
    if (page > LastTextPage) {
        DrawImage(0, 0, endingImage, 0);
        return;
    }
    if (page != endingPageLoaded) {
        if (endingPageLoaded == -1) {
            endingImage = LoadImageFile(".\\res\\ending.png");
            endingTextHandle = static_cast<int32_t>(OpenTextFile(".\\res\\text.txt"));
        }
        ReadEndingPageLines();
        endingPageLoaded += 1;
        // Cleared once closed: the exit closes only a file still open, and the slot may
        // soon hold another file.
        if (page == LastTextPage && endingTextHandle != 0) {
            CloseTextFile(static_cast<FileHandle>(endingTextHandle));
            endingTextHandle = 0;
        }
    }
    DrawImage(0, 0, endingImage, 0);
    for (int32_t i = 0; i < 3; i++)
        DrawTextWithFont(EndingRowX, TextRowY + 32 * i, endingLines[i].data(),
                         MakeColor(255, 255, 255), gameFont, 0, 0);
}
