// pictures.cpp - writes every picture the game loads, painted from simple shapes of our own.
// Depends on: the painters (painters.h) and the canvas's PNG writer.
//
// Notes: sizes follow what the game cuts and draws: the cell layouts of the sheets, the strip
// frames of the bullets, the screen positions of the panels. Pictures are written by a few
// threads at once; each painter touches only its own canvas.
#include <algorithm>
#include <array>
#include <atomic>
#include <string_view>
#include <thread>
#include <vector>

#include "tools/samples/painters.h"
#include "tools/samples/samples.h"

namespace {

// One picture to write: its file name under the resource folder, its canvas size, the painter that
// fills it and the variant number handed to that painter, so one painter can serve several files
// (the ten digits all use PaintDigit with variants 0 to 9).
struct PictureSpec {
    std::string_view name;
    int width;
    int height;
    // Called once with a fresh canvas of width by height and this entry's variant; it paints in
    // place and returns nothing, so a painter can't report failure.
    void (*paint)(Canvas &, int);
    int variant;
};

// Each entry becomes exactly one file, but threads claim entries by index, so files are not
// written in table order. For the stage and boss pictures the variant is the stage or boss number,
// not a position in the table.
constexpr std::array pictureTable = {
    // Start-up pictures, in the game's load order.
    PictureSpec{"image0.png", 200, 800, PaintPortraitSheet, 0},
    PictureSpec{"image1.png", 800, 108, PaintMessageWindow, 0},
    PictureSpec{"image2.png", 144, 128, PaintPlayerSheet, 0},
    PictureSpec{"image3.png", 800, 600, PaintContinueOverlay, 0},
    PictureSpec{"image4.png", 442, 270, PaintContinueBox, 0},
    PictureSpec{"image5.png", 30, 30, PaintItemIcon, 0},
    PictureSpec{"item0.png", 30, 30, PaintItemPicture, 1},
    PictureSpec{"item1.png", 30, 30, PaintItemPicture, 2},
    PictureSpec{"item2.png", 30, 30, PaintItemPicture, 3},
    PictureSpec{"0.png", 18, 24, PaintDigit, 0},
    PictureSpec{"1.png", 18, 24, PaintDigit, 1},
    PictureSpec{"2.png", 18, 24, PaintDigit, 2},
    PictureSpec{"3.png", 18, 24, PaintDigit, 3},
    PictureSpec{"4.png", 18, 24, PaintDigit, 4},
    PictureSpec{"5.png", 18, 24, PaintDigit, 5},
    PictureSpec{"6.png", 18, 24, PaintDigit, 6},
    PictureSpec{"7.png", 18, 24, PaintDigit, 7},
    PictureSpec{"8.png", 18, 24, PaintDigit, 8},
    PictureSpec{"9.png", 18, 24, PaintDigit, 9},
    PictureSpec{"ten.png", 10, 24, PaintDecimalPoint, 0},
    PictureSpec{"per.png", 18, 24, PaintPercentSign, 0},
    PictureSpec{"sec.png", 18, 24, PaintSecondsSign, 0},
    PictureSpec{"b_star.png", 22, 22, PaintStar, 0},
    PictureSpec{"r_star.png", 22, 22, PaintStar, 1},
    PictureSpec{"sys0.png", 160, 20, PaintPanelLabel, 0},
    PictureSpec{"sys1.png", 160, 20, PaintPanelLabel, 1},
    PictureSpec{"sys2.png", 160, 20, PaintPanelLabel, 2},
    PictureSpec{"sys3.png", 160, 20, PaintPanelLabel, 3},
    PictureSpec{"sys4.png", 160, 20, PaintPanelLabel, 4},
    PictureSpec{"sys5.png", 160, 20, PaintPanelLabel, 5},
    PictureSpec{"enemy0.png", 60, 30, PaintEnemy, 0},
    PictureSpec{"enemy1.png", 60, 30, PaintEnemy, 1},
    PictureSpec{"enemy2.png", 60, 30, PaintEnemy, 2},
    PictureSpec{"enemy3.png", 50, 50, PaintEnemy, 3},
    PictureSpec{"bullet0.png", 36, 6, PaintBullet, 0},
    PictureSpec{"bullet1.png", 60, 10, PaintBullet, 1},
    PictureSpec{"bullet2.png", 96, 16, PaintBullet, 2},
    PictureSpec{"bullet3.png", 96, 16, PaintBullet, 3},
    PictureSpec{"bullet4.png", 96, 16, PaintBullet, 4},
    PictureSpec{"bullet5.png", 54, 16, PaintBullet, 5},
    PictureSpec{"bullet6.png", 180, 30, PaintBullet, 6},
    PictureSpec{"bullet7.png", 48, 18, PaintBullet, 7},
    PictureSpec{"bullet8.png", 9, 16, PaintBullet, 8},
    PictureSpec{"bullet9.png", 13, 15, PaintBullet, 9},
    PictureSpec{"bullet10.png", 49, 49, PaintBullet, 10},
    PictureSpec{"yn.png", 272, 76, PaintYesNo, 0},
    // Stage pictures: the field of stages 1..7 (the extra stage reuses 7) and the bosses.
    PictureSpec{"01-a.png", 800, 600, PaintStageStill, 1},
    PictureSpec{"01-s.png", 800, 600, PaintStageAlive, 1},
    PictureSpec{"02-a.png", 800, 600, PaintStageStill, 2},
    PictureSpec{"02-s.png", 800, 600, PaintStageAlive, 2},
    PictureSpec{"03-a.png", 800, 600, PaintStageStill, 3},
    PictureSpec{"03-s.png", 800, 600, PaintStageAlive, 3},
    PictureSpec{"04-a.png", 800, 600, PaintStageStill, 4},
    PictureSpec{"04-s.png", 800, 600, PaintStageAlive, 4},
    PictureSpec{"05-a.png", 800, 600, PaintStageStill, 5},
    PictureSpec{"05-s.png", 800, 600, PaintStageAlive, 5},
    PictureSpec{"06-a.png", 800, 600, PaintStageStill, 6},
    PictureSpec{"06-s.png", 800, 600, PaintStageAlive, 6},
    PictureSpec{"07-a.png", 800, 600, PaintStageStill, 7},
    PictureSpec{"07-s.png", 800, 600, PaintStageAlive, 7},
    PictureSpec{"boss_1.png", 100, 100, PaintBoss, 1},
    PictureSpec{"boss_2.png", 100, 100, PaintBoss, 2},
    PictureSpec{"boss_3.png", 100, 100, PaintBoss, 3},
    PictureSpec{"boss_4.png", 100, 100, PaintBoss, 4},
    PictureSpec{"boss_5.png", 100, 100, PaintBoss, 5},
    PictureSpec{"boss_6.png", 100, 100, PaintBoss, 6},
    PictureSpec{"boss_7.png", 120, 120, PaintBoss, 7},
    PictureSpec{"boss_8.png", 120, 120, PaintBoss, 8},
    // Scene pictures, loaded and freed as the scenes change.
    PictureSpec{"title.png", 1024, 768, PaintTitle, 0},
    PictureSpec{"title2.png", 700, 240, PaintTitleMenu, 0},
    PictureSpec{"selectBG.png", 1024, 768, PaintSelectBackground, 0},
    PictureSpec{"selectCHARA.png", 2048, 768, PaintSelectCharacters, 0},
    PictureSpec{"ending.png", 1024, 768, PaintEnding, 0},
    PictureSpec{"ending_staff.png", 1024, 768, PaintEnding, 1},
    PictureSpec{"ending_clear.png", 1024, 768, PaintEnding, 2},
};

// Builds a canvas of the spec's size, lets the painter fill it, then saves it as PNG at
// resDir/name. The result is only the save's success. The canvas is local to this call, so no two
// threads ever share one.
bool WritePicture(const PictureSpec &picture, const std::filesystem::path &resDir) {
    Canvas canvas(picture.width, picture.height);
    picture.paint(canvas, picture.variant);
    return SaveCanvasPng(canvas, resDir / picture.name);
}

}  // namespace

// Shares the table among up to four threads, the calling one included. A failed picture clears ok
// but doesn't stop the rest, so the result is true only when every picture was saved.
bool WriteSamplePictures(const std::filesystem::path &resDir) {
    // Index of the next entry to claim; each atomic post-increment hands out a distinct index, so
    // no entry is painted twice or skipped.
    std::atomic<size_t> next = 0;
    std::atomic<bool> ok = true;
    // Captures by reference; this is safe because every thread is joined before next and ok go out
    // of scope. Each worker stops at its first claimed index past the end; the increments past the
    // table's size are never used.
    auto worker = [&] {
        for (size_t i = next++; i < pictureTable.size(); i = next++)
            if (!WritePicture(pictureTable[i], resDir)) ok = false;
    };
    // hardware_concurrency() may return 0 when the count is unknown; the clamp turns that into 1,
    // so only the calling thread works. With 8 cores it gives 4: three spawned threads plus this
    // one.
    unsigned count = std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
    std::vector<std::thread> threads;
    for (unsigned i = 1; i < count; ++i) threads.emplace_back(worker);
    // The calling thread works through the table too, instead of idling until the joins.
    worker();
    // All threads must finish before ok is read, or a late failure could be missed.
    for (std::thread &t : threads) t.join();
    return ok;
}
