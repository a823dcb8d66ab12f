// Sample pictures: every picture the game loads is written, at the size the game cuts and
// draws it, and the sprites keep to the black-is-transparent rule.
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/headless.h"
#include "platform/kit.h"
#include "tests/support/test_support.h"
#include "tools/samples/canvas.h"
#include "tools/samples/samples.h"

namespace {

struct Expected {
    const char *name;
    int width;
    int height;
};

// Sizes the game relies on: sheet cells, strips of frames, screen-sized backgrounds.
constexpr Expected expectedPictures[] = {
    {"image0.png", 200, 800},  // portraits: 2 columns x 8 rows of 100 x 100
    {"image1.png", 800, 108},  // message window at (14, 660)
    {"image2.png", 144, 128},  // player: 6 columns x 4 rows of 24 x 32
    {"image3.png", 800, 600},  // continue overlay over the field
    {"image4.png", 442, 270},  // continue box at (189, 317), around the yes/no cells
    {"image5.png", 30, 30},    // item icon over a 30 x 30 item box
    {"item0.png", 30, 30},
    {"item1.png", 30, 30},
    {"item2.png", 30, 30},
    {"0.png", 18, 24},
    {"1.png", 18, 24},
    {"2.png", 18, 24},
    {"3.png", 18, 24},
    {"4.png", 18, 24},
    {"5.png", 18, 24},
    {"6.png", 18, 24},
    {"7.png", 18, 24},
    {"8.png", 18, 24},
    {"9.png", 18, 24},
    {"ten.png", 10, 24},
    {"per.png", 18, 24},
    {"sec.png", 18, 24},
    {"b_star.png", 22, 22},
    {"r_star.png", 22, 22},
    {"sys0.png", 160, 20},
    {"sys1.png", 160, 20},
    {"sys2.png", 160, 20},
    {"sys3.png", 160, 20},
    {"sys4.png", 160, 20},
    {"sys5.png", 160, 20},
    {"enemy0.png", 60, 30},  // two 30 x 30 frames
    {"enemy1.png", 60, 30},
    {"enemy2.png", 60, 30},
    {"enemy3.png", 50, 50},  // drawn turned
    {"bullet0.png", 36, 6},  // six frames of each strip kind
    {"bullet1.png", 60, 10},
    {"bullet2.png", 96, 16},
    {"bullet3.png", 96, 16},
    {"bullet4.png", 96, 16},   // 6 tiles of 16 x 16
    {"bullet5.png", 54, 16},   // 6 tiles of 9 x 16
    {"bullet6.png", 180, 30},  // 6 tiles of 30 x 30
    {"bullet7.png", 48, 18},   // 3 tiles of 16 x 18
    {"bullet8.png", 9, 16},
    {"bullet9.png", 13, 15},
    {"bullet10.png", 49, 49},
    {"yn.png", 272, 76},  // 2 x 2 cells of 136 x 38
    {"01-a.png", 800, 600},
    {"01-s.png", 800, 600},
    {"02-a.png", 800, 600},
    {"02-s.png", 800, 600},
    {"03-a.png", 800, 600},
    {"03-s.png", 800, 600},
    {"04-a.png", 800, 600},
    {"04-s.png", 800, 600},
    {"05-a.png", 800, 600},
    {"05-s.png", 800, 600},
    {"06-a.png", 800, 600},
    {"06-s.png", 800, 600},
    {"07-a.png", 800, 600},
    {"07-s.png", 800, 600},
    {"boss_1.png", 100, 100},
    {"boss_2.png", 100, 100},
    {"boss_3.png", 100, 100},
    {"boss_4.png", 100, 100},
    {"boss_5.png", 100, 100},
    {"boss_6.png", 100, 100},
    {"boss_7.png", 120, 120},  // the great bosses of stages 7 and 8
    {"boss_8.png", 120, 120},
    {"title.png", 1024, 768},
    {"title2.png", 700, 240},  // 2 x 3 cells of 350 x 80
    {"selectBG.png", 1024, 768},
    {"selectCHARA.png", 2048, 768},
    {"ending.png", 1024, 768},
    {"ending_staff.png", 1024, 768},
    {"ending_clear.png", 1024, 768},
};

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;

    bool Black(int x, int y) const {
        const uint8_t *p = &rgb[(size_t(y) * width + x) * 3];
        return p[0] == 0 && p[1] == 0 && p[2] == 0;
    }
    int Brightness(int x, int y) const {
        const uint8_t *p = &rgb[(size_t(y) * width + x) * 3];
        return p[0] + p[1] + p[2];
    }
};

// Reads a PNG as 8-bit RGB; width 0 when it cannot be read.
Picture ReadPicture(const std::filesystem::path &path) {
    Picture picture;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return picture;
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) {
        png_image_free(&image);
        return picture;
    }
    picture.width = int(image.width);
    picture.height = int(image.height);
    picture.rgb = std::move(rgb);
    return picture;
}

class SamplePictures : public testing::Test {
protected:
    static void SetUpTestSuite() {
        dir = std::make_unique<TempDir>();
        written = WriteSamplePictures(dir->path);
    }
    static void TearDownTestSuite() { dir.reset(); }
    static Picture Read(const char *name) { return ReadPicture(dir->path / name); }
    // A stage's still picture (the unclaimed field) and its alive one (what claims reveal).
    static std::pair<Picture, Picture> ReadStage(int stage) {
        const std::string number = std::to_string(stage);
        return {Read(("0" + number + "-a.png").c_str()), Read(("0" + number + "-s.png").c_str())};
    }

    static std::unique_ptr<TempDir> dir;
    static bool written;
};

std::unique_ptr<TempDir> SamplePictures::dir;
bool SamplePictures::written = false;

TEST_F(SamplePictures, EveryPictureIsWrittenAtItsSize) {
    ASSERT_TRUE(written);
    for (const Expected &e : expectedPictures) {
        Picture p = Read(e.name);
        EXPECT_EQ(p.width, e.width) << e.name;
        EXPECT_EQ(p.height, e.height) << e.name;
    }
    size_t files = 0;
    for (const auto &entry : std::filesystem::directory_iterator(dir->path)) {
        (void)entry;
        ++files;
    }
    EXPECT_EQ(files, std::size(expectedPictures)) << "a picture the game does not name";
}

// A box of a sprite sheet: black at its corner (the transparent background) and something
// visible inside.
void ExpectSpriteBox(const Picture &p, int x, int y, int w, int h, const std::string &what) {
    EXPECT_TRUE(p.Black(x, y)) << what << ": corner not transparent";
    bool visible = false;
    for (int yy = y; yy < y + h; ++yy)
        for (int xx = x; xx < x + w; ++xx) visible |= !p.Black(xx, yy);
    EXPECT_TRUE(visible) << what << ": nothing to see";
}

TEST_F(SamplePictures, SpritesStandOnBlackAndShowSomething) {
    struct Sheet {
        const char *name;
        int cellWidth, cellHeight;
    };
    constexpr Sheet sheets[] = {
        {"image2.png", 24, 32},   {"image5.png", 30, 30},   {"item0.png", 30, 30},
        {"item1.png", 30, 30},    {"item2.png", 30, 30},    {"enemy0.png", 30, 30},
        {"enemy1.png", 30, 30},   {"enemy2.png", 30, 30},   {"enemy3.png", 50, 50},
        {"bullet6.png", 30, 30},  {"bullet10.png", 49, 49}, {"boss_1.png", 100, 100},
        {"boss_4.png", 100, 100}, {"boss_7.png", 120, 120}, {"boss_8.png", 120, 120},
        {"b_star.png", 22, 22},   {"r_star.png", 22, 22},   {"0.png", 18, 24},
        {"sys0.png", 160, 20},
    };
    for (const Sheet &s : sheets) {
        Picture p = Read(s.name);
        ASSERT_GT(p.width, 0) << s.name;
        for (int y = 0; y + s.cellHeight <= p.height; y += s.cellHeight)
            for (int x = 0; x + s.cellWidth <= p.width; x += s.cellWidth)
                ExpectSpriteBox(
                    p, x, y, s.cellWidth, s.cellHeight,
                    std::string(s.name) + " cell " + std::to_string(x) + "," + std::to_string(y));
    }
}

TEST_F(SamplePictures, NoSpritePixelTurnsBlackInSixteenBitColour) {
    // RGB565 keeps 5 bits of red and blue and 6 of green: darker pixels would become
    // transparent on the screen although they are not black in the file.
    for (const char *name :
         {"image0.png", "image2.png", "image5.png", "enemy0.png", "enemy3.png", "bullet0.png",
          "bullet4.png", "boss_2.png", "boss_8.png", "selectCHARA.png", "title2.png", "yn.png"}) {
        Picture p = Read(name);
        ASSERT_GT(p.width, 0) << name;
        int dim = 0;
        for (size_t i = 0; i < p.rgb.size(); i += 3)
            if ((p.rgb[i] | p.rgb[i + 1] | p.rgb[i + 2]) != 0 && p.rgb[i] < 8 && p.rgb[i + 1] < 4 &&
                p.rgb[i + 2] < 8)
                ++dim;
        EXPECT_EQ(dim, 0) << name;
    }
}

TEST_F(SamplePictures, PortraitSheetHasAnEmptyCellAndADistinctFacePerRow) {
    Picture p = Read("image0.png");
    ASSERT_EQ(p.width, 200);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x) ASSERT_TRUE(p.Black(x, y)) << "the no-portrait cell";
    // Each row's speaking cell differs from every other row's in many pixels.
    for (int a = 1; a < 8; ++a)
        for (int b = a + 1; b < 8; ++b) {
            int differing = 0;
            for (int y = 0; y < 100; ++y)
                for (int x = 0; x < 100; ++x)
                    differing += p.Brightness(x, a * 100 + y) != p.Brightness(x, b * 100 + y);
            EXPECT_GT(differing, 1500) << "rows " << a << " and " << b;
        }
    for (int row = 1; row < 8; ++row) {
        ExpectSpriteBox(p, 0, row * 100, 100, 100, "speaking row " + std::to_string(row));
        ExpectSpriteBox(p, 100, row * 100, 100, 100, "listening row " + std::to_string(row));
    }
}

TEST_F(SamplePictures, MenuCellsCoverTheSamePixelsInBothStates) {
    // The background under a menu is not redrawn when the cursor moves.
    struct Menu {
        const char *name;
        int cellWidth, cellHeight, rows;
    };
    for (const Menu &m : {Menu{"title2.png", 350, 80, 3}, Menu{"yn.png", 136, 38, 2}}) {
        Picture p = Read(m.name);
        ASSERT_EQ(p.width, 2 * m.cellWidth) << m.name;
        for (int row = 0; row < m.rows; ++row) {
            int mismatched = 0;
            for (int y = row * m.cellHeight; y < (row + 1) * m.cellHeight; ++y)
                for (int x = 0; x < m.cellWidth; ++x)
                    mismatched += p.Black(x, y) != p.Black(x + m.cellWidth, y);
            EXPECT_EQ(mismatched, 0) << m.name << " row " << row;
        }
    }
}

TEST_F(SamplePictures, CollectedItemPicturesStayInsideTheRepaintedCorner) {
    // Shown 15 pixels into the 30 x 30 box; only the box's cells are repainted afterwards.
    for (const char *name : {"item0.png", "item1.png", "item2.png"}) {
        Picture p = Read(name);
        ASSERT_EQ(p.width, 30) << name;
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 30; ++x)
                if (x >= 16 || y >= 16) {
                    EXPECT_TRUE(p.Black(x, y)) << name << " " << x << "," << y;
                }
    }
}

TEST_F(SamplePictures, CapturedDistrictIsBrighterThanItsStillPictureAndStagesDiffer) {
    std::array<double, 8> still{}, scene{};
    std::array<Picture, 8> scenes;
    for (int stage = 1; stage <= 7; ++stage) {
        auto [a, s] = ReadStage(stage);
        ASSERT_EQ(a.width, 800);
        ASSERT_EQ(s.width, 800);
        double sumA = 0, sumS = 0;
        for (int y = 0; y < 600; y += 3)
            for (int x = 0; x < 800; x += 3) {
                sumA += a.Brightness(x, y);
                sumS += s.Brightness(x, y);
            }
        still[size_t(stage)] = sumA / (267.0 * 200);
        scene[size_t(stage)] = sumS / (267.0 * 200);
        EXPECT_GT(scene[size_t(stage)], still[size_t(stage)] * 2.5) << "stage " << stage;
        scenes[size_t(stage)] = std::move(s);
    }
    for (int a = 1; a <= 7; ++a)
        for (int b = a + 1; b <= 7; ++b) {
            int differing = 0;
            for (int y = 0; y < 600; y += 4)
                for (int x = 0; x < 800; x += 4)
                    differing += std::abs(scenes[size_t(a)].Brightness(x, y) -
                                          scenes[size_t(b)].Brightness(x, y)) > 60;
            EXPECT_GT(differing, 3000) << "stages " << a << " and " << b;
        }
}

TEST_F(SamplePictures, StillPicturesAreGreyAndCapturedOnesAreNot) {
    // The unclaimed field shows the district drained of colour, so the green border ring and
    // the red trail stand out on it; a colour left in would hide them.
    for (int stage = 1; stage <= 7; ++stage) {
        auto [a, s] = ReadStage(stage);
        ASSERT_EQ(a.width, 800);
        ASSERT_EQ(s.width, 800);
        int tinted = 0, colourful = 0;
        for (size_t i = 0; i < a.rgb.size(); i += 3) {
            auto spread = [&](const std::vector<uint8_t> &rgb) {
                return std::max({rgb[i], rgb[i + 1], rgb[i + 2]}) -
                       std::min({rgb[i], rgb[i + 1], rgb[i + 2]});
            };
            tinted += spread(a.rgb) > 32;
            colourful += spread(s.rgb) > 60;
        }
        EXPECT_EQ(tinted, 0) << "stage " << stage;
        EXPECT_GT(colourful, 800 * 600 / 4) << "stage " << stage;
    }
}

TEST_F(SamplePictures, StillPicturesCarryNoStageNumber) {
    // One district's picture is played as a different stage number in each route, so a number
    // painted on it would contradict the dialogue's stage title. Looks for "STAGE n" in the
    // samples' own lettering across the middle: lettering shows as its strokes standing out
    // from the gaps between them.
    for (int stage = 1; stage <= 7; ++stage) {
        const Picture a = ReadStage(stage).first;
        ASSERT_EQ(a.width, 800);
        long best = 0;
        std::string seen;
        for (int n = 0; n <= 9; ++n) {
            const std::string label = "STAGE " + std::to_string(n);
            for (int scale = 6; scale <= 14; scale += 2) {
                Canvas stencil(TextWidth(label, scale), 7 * scale);
                DrawText(stencil, 0, 0, label, scale, {255, 255, 255});
                const int left = 400 - stencil.width / 2;
                for (int top = 200; top + stencil.height <= 400; top += 5) {
                    long on = 0, off = 0, ons = 0, offs = 0;
                    for (int y = 0; y < stencil.height; ++y)
                        for (int x = 0; x < stencil.width; ++x) {
                            const bool stroke = GetPixel(stencil, x, y).r != 0;
                            (stroke ? on : off) += a.Brightness(left + x, top + y);
                            ++(stroke ? ons : offs);
                        }
                    if (on / ons - off / offs > best) {
                        best = on / ons - off / offs;
                        seen = label;
                    }
                }
            }
        }
        EXPECT_LT(best, 45) << "picture 0" << stage << "-a.png reads \"" << seen << "\"";
    }
}

TEST_F(SamplePictures, TheTwoHeroinesDifferInEveryWalkingFrame) {
    // Columns 0..2 are Sayle's, 3..5 Brelka's; the same frame of each must not look alike.
    Picture p = Read("image2.png");
    ASSERT_EQ(p.width, 144);
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 3; ++column) {
            int differing = 0;
            for (int y = row * 32; y < (row + 1) * 32; ++y)
                for (int x = column * 24; x < (column + 1) * 24; ++x)
                    differing += std::abs(p.Brightness(x, y) - p.Brightness(x + 72, y)) > 90;
            EXPECT_GT(differing, 120) << "row " << row << " column " << column;
        }
}

TEST_F(SamplePictures, TheKitLoadsEveryPictureAndCutsTheBulletTiles) {
    KitUseHeadless(true);
    SetLogFileOutput(0);
    ASSERT_EQ(StartKit(), 0);
    for (const Expected &e : expectedPictures) {
        int image = LoadImageFile((dir->path / e.name).c_str());
        int w = 0, h = 0;
        ASSERT_EQ(GetImageSize(image, &w, &h), 0) << e.name;
        EXPECT_EQ(w, e.width) << e.name;
        EXPECT_EQ(h, e.height) << e.name;
        DeleteImage(image, 0);
    }
    // The cuts the game asks for at start-up.
    struct Cut {
        const char *name;
        int total, width, height;
    };
    for (const Cut &cut : {Cut{"bullet4.png", 6, 16, 16}, Cut{"bullet5.png", 6, 9, 16},
                           Cut{"bullet6.png", 6, 30, 30}, Cut{"bullet7.png", 3, 16, 18}}) {
        int tiles[6] = {};
        ASSERT_EQ(LoadImageTiles((dir->path / cut.name).c_str(), cut.total, cut.total, 1, cut.width,
                                 cut.height, tiles),
                  0)
            << cut.name;
        for (int i = 0; i < cut.total; ++i) {
            int w = 0, h = 0;
            ASSERT_EQ(GetImageSize(tiles[i], &w, &h), 0) << cut.name << " tile " << i;
            EXPECT_EQ(w, cut.width) << cut.name;
            EXPECT_EQ(h, cut.height) << cut.name;
        }
    }
    // A transparent sprite draw keeps the screen under the sprite's background.
    KitColor grey = MakeColor(100, 100, 100);
    DrawRectangle(0, 0, 100, 100, grey, 1);
    int enemy = LoadImageFile((dir->path / "enemy0.png").c_str());
    DrawImagePart(10, 10, 0, 0, 30, 30, enemy, 1, 0);
    EXPECT_EQ(KitReadPixel(10, 10), grey) << "corner of the frame";
    EXPECT_NE(KitReadPixel(25, 25), grey) << "middle of the slime";
    EndKit();
}

TEST(SamplePicturesFailure, ReportsAFolderThatCannotBeWritten) {
    TempDir dir;
    std::filesystem::path notAFolder = dir.path / "plain-file";
    WriteWholeFile(notAFolder, "x");
    EXPECT_FALSE(WriteSamplePictures(notAFolder));
}

}  // namespace
