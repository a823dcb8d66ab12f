// image_load_test.cpp - pictures through the kit's loader: every PNG colour type and depth
// (files written by an outside encoder), broken files, JPEG, the "_a" mask companion and
// the file table as the only way in.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "platform/headless.h"
#include "platform/kit.h"
#include "resfile/file_table.h"
#include "resfile/image_mask.h"
#include "tests/support/png_writer.h"
#include "tests/support/test_support.h"

namespace fs = std::filesystem;

namespace {

// Blue background painted under every test draw, so any pixel the image leaves clear reads back as
// this colour.
constexpr uint32_t Background = 0x0000FFFF;  // blue, under every test draw
// Path of the outside encoder; every test that shells out to it needs it installed there.
constexpr const char *Convert = "/usr/bin/convert";

// Packs one grey level into 0xRRGGBBAA with alpha in the low byte; for example, Grey(85) is
// 0x555555FF.
uint32_t Grey(uint32_t v, uint32_t a = 0xFF) { return v << 24 | v << 16 | v << 8 | a; }

class ImageLoad : public ::testing::Test {
protected:
    TempDir dir;
    void SetUp() override {
        KitUseHeadless(true);
        ASSERT_EQ(StartKit(), 0);
    }
    void TearDown() override { EndKit(); }

    // Runs the outside encoder on a 4 x 2 source picture.
    fs::path Encode(const std::string &name, const std::vector<uint32_t> &pixels,
                    const std::string &arguments) {
        fs::path source = dir.path / (name + "_source.png"), out = dir.path / (name + ".png");
        // The source is written with an alpha channel, and the encoder then rewrites it in the
        // colour type and depth the case asks for.
        EXPECT_TRUE(WriteTestPng(source, 4, 2, pixels, true));
        // "PNG8" asks for an 8-bit palette through the output name's prefix.
        std::string target = arguments == "PNG8" ? "PNG8:" + out.string() : arguments + " " + out.string();
        std::string command = std::string(Convert) + " " + source.string() + " " + target + " 2>/dev/null";
        // A failed command is reported, but the path is still returned, and the later checks on
        // the file fail too.
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        return out;
    }

    // Draws the image at (0, 0) over the background; the 4 x 2 pixels drawn.
    static std::vector<uint16_t> Drawn(int image) {
        // An 8 x 8 rectangle covers the 4 x 2 area, so every pixel read back is either the image
        // or the background.
        DrawRectangle(0, 0, 8, 8, Rgb565(Background), 1);
        DrawImage(0, 0, image, 0);
        std::vector<uint16_t> out;
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 4; ++x) out.push_back(KitReadPixel(x, y));
        return out;
    }

    // What a picture of fully opaque or fully clear pixels should leave on the background.
    static std::vector<uint16_t> Expected(const std::vector<uint32_t> &pixels) {
        std::vector<uint16_t> out;
        // No blending is done, so only alpha 0 or 255 gives a correct expectation; alpha 0 maps to
        // the background.
        for (uint32_t p : pixels) out.push_back((p & 0xFF) == 0 ? Rgb565(Background) : Rgb565(p));
        return out;
    }
};

struct PngCase {
    const char *name;
    std::vector<uint32_t> pixels;   // 4 x 2, 0xRRGGBBAA, alpha 0 or 255 only
    const char *arguments;          // for the outside encoder
    int colourType, depth;          // what the file must turn out to be
    bool transparencyChunk;
};

// blackWhite has two levels for depth 1. greys has four levels, 0, 85, 170 and 255, which are 0 to
// 3 times 85, so 2-bit grey holds them exactly.
const std::vector<uint32_t> blackWhite = {Grey(0), Grey(255), Grey(0), Grey(255),
                                          Grey(255), Grey(0), Grey(255), Grey(0)};
const std::vector<uint32_t> greys = {Grey(0), Grey(85), Grey(170), Grey(255),
                                     Grey(255), Grey(170), Grey(85), Grey(0)};
// fourColours uses exactly four colours, which fit a 2-bit palette; colours has eight distinct
// ones for the 4- and 8-bit palettes.
const std::vector<uint32_t> fourColours = {0xFF0000FF, 0x00FF00FF, 0x0000FFFF, 0xFFFFFFFF,
                                           0xFFFFFFFF, 0x0000FFFF, 0x00FF00FF, 0xFF0000FF};
const std::vector<uint32_t> colours = {0xFF0000FF, 0x00FF00FF, 0x0000FFFF, 0xFFFFFFFF,
                                       0x000000FF, 0x336699FF, 0xCC9933FF, 0x808080FF};
const std::vector<uint32_t> greysClear = {Grey(0, 0), Grey(85), Grey(170), Grey(255),
                                          Grey(255), Grey(170, 0), Grey(85), Grey(0)};
const std::vector<uint32_t> coloursClear = {0xFF000000, 0x00FF00FF, 0x0000FFFF, 0xFFFFFFFF,
                                            0x000000FF, 0x33669900, 0xCC9933FF, 0x808080FF};

// A transparency chunk names one colour clear, so these clear only that one.
const std::vector<uint32_t> greysKeyed = {Grey(0, 0), Grey(85), Grey(170), Grey(255),
                                          Grey(255), Grey(0, 0), Grey(85), Grey(170)};
// In each keyed set, the clear pixels share one colour that appears nowhere opaque: the grey set
// swaps its last Grey(0) for Grey(170), so the one key clears only the intended pixels.
const std::vector<uint32_t> coloursKeyed = {0x33669900, 0x00FF00FF, 0x0000FFFF, 0xFFFFFFFF,
                                            0x000000FF, 0x33669900, 0xCC9933FF, 0x808080FF};

// Each case fixes the encoder arguments and the colour type, depth and tRNS presence that the file
// must turn out to have. The palette case with tRNS uses the PNG8 route and coloursClear, so its
// clear pixels come from palette alpha.
const PngCase pngCases[] = {
    {"grey1", blackWhite, "-define png:color-type=0 -define png:bit-depth=1", 0, 1, false},
    {"grey2", greys, "-define png:color-type=0 -define png:bit-depth=2", 0, 2, false},
    {"grey4", greys, "-define png:color-type=0 -define png:bit-depth=4", 0, 4, false},
    {"grey8", greys, "-define png:color-type=0 -define png:bit-depth=8", 0, 8, false},
    {"grey16", greys, "-define png:color-type=0 -define png:bit-depth=16", 0, 16, false},
    {"palette1", blackWhite, "-define png:color-type=3 -define png:bit-depth=1", 3, 1, false},
    {"palette2", fourColours, "-define png:color-type=3 -define png:bit-depth=2", 3, 2, false},
    {"palette4", colours, "-define png:color-type=3 -define png:bit-depth=4", 3, 4, false},
    {"palette8", colours, "-define png:color-type=3 -define png:bit-depth=8", 3, 8, false},
    {"rgb8", colours, "-define png:color-type=2 -define png:bit-depth=8", 2, 8, false},
    {"rgb16", colours, "-define png:color-type=2 -define png:bit-depth=16", 2, 16, false},
    {"greyAlpha8", greysClear, "-define png:color-type=4 -define png:bit-depth=8", 4, 8, false},
    {"greyAlpha16", greysClear, "-define png:color-type=4 -define png:bit-depth=16", 4, 16, false},
    {"rgba8", coloursClear, "-define png:color-type=6 -define png:bit-depth=8", 6, 8, false},
    {"rgba16", coloursClear, "-define png:color-type=6 -define png:bit-depth=16", 6, 16, false},
    {"greyTrns", greysKeyed, "-define png:color-type=0 -define png:bit-depth=8", 0, 8, true},
    {"rgbTrns", coloursKeyed, "-define png:color-type=2 -define png:bit-depth=8", 2, 8, true},
    {"paletteTrns", coloursClear, "PNG8", 3, 8, true},
    {"interlaced", colours, "-interlace PNG -define png:color-type=2 -define png:bit-depth=8", 2, 8, false},
};

TEST_F(ImageLoad, EveryColourTypeAndDepthDecodes) {
    for (const PngCase &c : pngCases) {
        fs::path file = Encode(c.name, c.pixels, c.arguments);
        std::string bytes = ReadWholeFile(file);
        // 33 bytes is the 8-byte signature plus a whole IHDR chunk (4 length, 4 type, 13 data, 4
        // CRC), so the header bytes read below exist.
        ASSERT_GT(bytes.size(), 33u) << c.name;
        // The file is what the case is about: colour type, depth, transparency chunk.
        EXPECT_EQ(uint8_t(bytes[25]), c.colourType) << c.name;
        EXPECT_EQ(uint8_t(bytes[24]), c.depth) << c.name;
        // Presence is found by searching for the chunk type anywhere in the bytes.
        EXPECT_EQ(bytes.find("tRNS") != std::string::npos, c.transparencyChunk) << c.name;
        int image = LoadImageFile(file.c_str());
        ASSERT_GT(image, 0) << c.name;
        int w = 0, h = 0;
        GetImageSize(image, &w, &h);
        EXPECT_EQ(w, 4) << c.name;
        EXPECT_EQ(h, 2) << c.name;
        EXPECT_EQ(Drawn(image), Expected(c.pixels)) << c.name;
    }
}

TEST_F(ImageLoad, DecodedPixelsAreTheFilesPixelsInSheetFormat) {
    // Random pixels, an odd size, every way the rows can arrive: each pixel's RGB565, its
    // alpha only when some pixel is not opaque, and a mask's red.
    struct Case {
        const char *name;
        bool withAlpha;
        bool partlyClear;
        bool interlaced;
    };
    const Case cases[] = {
        {"rgb", false, false, false},
        {"rgbaOpaque", true, false, false},
        {"rgbaPartlyClear", true, true, false},
        {"rgbaPartlyClearInterlaced", true, true, true},
        {"rgbInterlaced", false, false, true},
    };
    // 67 x 45 is not a multiple of 8, so Adam7 passes and row ends come out uneven.
    constexpr int Width = 67, Height = 45;
    // The seed is fixed so that a failure repeats with the same pixels.
    std::mt19937 random(2024);
    for (const Case &c : cases) {
        std::vector<uint32_t> pixels(Width * Height);
        // The opaque cases OR in 0xFF to force alpha to 255. The partly clear cases keep a random
        // alpha byte, so alpha may take any value.
        for (uint32_t &p : pixels) p = c.partlyClear ? uint32_t(random()) : uint32_t(random()) | 0xFF;
        fs::path file = dir.path / (std::string(c.name) + ".png");
        ASSERT_TRUE(WriteTestPng(file, Width, Height, pixels, c.withAlpha)) << c.name;
        if (c.interlaced) {
            // The same file is rewritten in place as interlaced.
            std::string command = std::string(Convert) + " " + file.string() + " -interlace PNG " + file.string();
            ASSERT_EQ(std::system(command.c_str()), 0) << command;
            // Byte 28 is IHDR's interlace method, and 1 means Adam7.
            ASSERT_EQ(ReadWholeFile(file)[28], 1) << c.name << ": not interlaced";
        }
        DecodedImage picture, mask;
        mask.into = DecodeInto::Mask;
        // The same file is decoded twice: once into a picture, once into a mask, which was chosen
        // through into before the call.
        ASSERT_EQ(LoadBaseImage(file.c_str(), nullptr, 0, 0, &picture, 0), 0) << c.name;
        ASSERT_EQ(LoadBaseImage(file.c_str(), nullptr, 0, 0, &mask, 0), 0) << c.name;
        EXPECT_EQ(mask.into, DecodeInto::Mask) << c.name;
        ASSERT_EQ(picture.width, Width) << c.name;
        ASSERT_EQ(picture.height, Height) << c.name;
        ASSERT_EQ(picture.colour.size(), pixels.size()) << c.name;
        // The opaque RGBA case has an alpha channel that is all 255, and the test expects no alpha
        // flag or plane for it; only partly clear pixels bring a plane.
        EXPECT_EQ(picture.hasAlpha, c.partlyClear) << c.name;
        ASSERT_EQ(picture.plane.size(), c.partlyClear ? pixels.size() : 0u) << c.name;
        ASSERT_EQ(mask.plane.size(), pixels.size()) << c.name;
        EXPECT_TRUE(mask.colour.empty()) << c.name;
        for (size_t i = 0; i < pixels.size(); ++i) {
            ASSERT_EQ(picture.colour[i], Rgb565(pixels[i])) << c.name << " pixel " << i;
            if (c.partlyClear) {
                ASSERT_EQ(picture.plane[i], uint8_t(pixels[i])) << c.name << " pixel " << i;
            }
            // The mask plane holds each pixel's red byte, the top byte of 0xRRGGBBAA.
            ASSERT_EQ(mask.plane[i], uint8_t(pixels[i] >> 24)) << c.name << " pixel " << i;
        }
    }
}

// The file's format decides whether the transparent flag keys out black: a picture that
// carries alpha (a PNG alpha channel, a transparency chunk, an "_a" mask) is drawn by its
// alpha even when every value is 255; one without keeps the black key. Every image entry
// is asked, the plain row copy and the turned draw included.
TEST_F(ImageLoad, TheFilesFormatDecidesWhetherBlackIsKeyed) {
    const std::vector<uint32_t> opaque = {Grey(0), Grey(255), Grey(0), Grey(128),
                                          Grey(128), Grey(0), Grey(255), Grey(0)};
    // Some blacks and a 128 grey are cleared, so a cleared pixel can be told apart from a keyed
    // black.
    const std::vector<uint32_t> partlyClear = {Grey(0, 0), Grey(255), Grey(0), Grey(128, 0),
                                               Grey(128), Grey(0), Grey(255, 0), Grey(0)};
    const std::vector<uint32_t> allBlack(8, Grey(0));
    // An all-white mask gives alpha 255 everywhere.
    const std::vector<uint32_t> whiteMask(8, Grey(255));
    enum class Kind { Png, PngWithMask, Jpeg };
    struct Case {
        const char *name;
        Kind kind;
        TestPngLayout layout;
        const std::vector<uint32_t> &pixels;
        bool fileAlpha;     // the pixels' alpha reaches the screen
        bool keyed;         // the flag leaves black undrawn
    };
    // The same opaque pixels are keyed or not depending only on the format, and the white-mask
    // case is not keyed even though nothing is clear.
    const Case cases[] = {
        {"rgba, alpha 255 everywhere", Kind::Png, TestPngLayout::Rgba, opaque, true, false},
        {"grey + alpha, alpha 255 everywhere", Kind::Png, TestPngLayout::GreyAlpha, opaque, true, false},
        {"palette + tRNS, alpha 255 everywhere", Kind::Png, TestPngLayout::PaletteTrns, opaque, true, false},
        {"rgba, partly clear", Kind::Png, TestPngLayout::Rgba, partlyClear, true, false},
        {"palette + tRNS, partly clear", Kind::Png, TestPngLayout::PaletteTrns, partlyClear, true, false},
        {"rgb + all-white mask", Kind::PngWithMask, TestPngLayout::Rgb, opaque, false, false},
        {"rgb", Kind::Png, TestPngLayout::Rgb, opaque, false, true},
        {"grey", Kind::Png, TestPngLayout::Grey, opaque, false, true},
        {"palette", Kind::Png, TestPngLayout::Palette, opaque, false, true},
        {"jpeg", Kind::Jpeg, TestPngLayout::Rgb, allBlack, false, true},
    };
    struct Entry {
        const char *name;
        int (*draw)(int image, int transparent);
    };
    const Entry entries[] = {
        {"DrawImage", [](int image, int t) { return DrawImage(0, 0, image, t); }},
        {"DrawImagePart", [](int image, int t) { return DrawImagePart(0, 0, 0, 0, 4, 2, image, t, 0); }},
        {"DrawImagePart mirrored, a column at a time",
         [](int image, int t) {
             // One column a draw: mirrored, each lands where the unmirrored draw puts it.
             int r = 0;
             // Each draw copies a single column to its own x, so mirroring a one-pixel-wide part
             // changes nothing and the result must match the unmirrored draw.
             for (int x = 0; x < 4; ++x) r |= DrawImagePart(x, 0, x, 0, 1, 2, image, t, 1);
             return r;
         }},
        {"DrawImageRotated", [](int image, int t) { return DrawImageRotated(2, 1, 1.0, 0.0, image, t, 0); }},
    };
    for (const Case &c : cases) {
        // Every case reuses the same names, so the mask left by an earlier case is removed first,
        // or the loader would pick it up as a companion.
        const fs::path file = dir.path / (std::string("keyed") + (c.kind == Kind::Jpeg ? ".jpg" : ".png"));
        const fs::path mask = dir.path / "keyed_a.png";
        fs::remove(mask);
        if (c.kind == Kind::Jpeg) {
            std::string command = std::string(Convert) + " -size 4x2 xc:black -quality 100 " + file.string();
            ASSERT_EQ(std::system(command.c_str()), 0) << command;
        } else {
            ASSERT_TRUE(WriteTestPngAs(file, 4, 2, c.pixels, c.layout)) << c.name;
            std::string bytes = ReadWholeFile(file);
            // Of the layouts used, only PaletteTrns may write a tRNS chunk.
            EXPECT_EQ(bytes.find("tRNS") != std::string::npos, c.layout == TestPngLayout::PaletteTrns) << c.name;
        }
        if (c.kind == Kind::PngWithMask) {
            ASSERT_TRUE(WriteTestPng(mask, 4, 2, whiteMask)) << c.name;
        }
        const int image = LoadImageFile(file.c_str());
        ASSERT_GT(image, 0) << c.name;
        for (const Entry &e : entries) {
            // Each entry is drawn with the transparent flag off and on, over a fresh background
            // each time.
            for (int transparent = 0; transparent <= 1; ++transparent) {
                DrawRectangle(0, 0, 8, 8, Rgb565(Background), 1);
                ASSERT_EQ(e.draw(image, transparent), 0) << c.name << ", " << e.name;
                std::vector<uint16_t> drawn, expected;
                for (int i = 0; i < 8; ++i) {
                    drawn.push_back(KitReadPixel(i % 4, i / 4));
                    const uint32_t p = c.pixels[size_t(i)];
                    // A pixel shows the background either when the file's alpha is 0, or when the
                    // case is keyed, the flag is on and its RGB565 is 0. For example, Grey(0) in
                    // the "rgb" case with the flag on shows the background, while in "rgba, alpha
                    // 255 everywhere" it stays black.
                    const bool clear = c.fileAlpha && (p & 0xFF) == 0;
                    const bool keyedOut = c.keyed && transparent != 0 && Rgb565(p) == 0;
                    expected.push_back(clear || keyedOut ? Rgb565(Background) : Rgb565(p));
                }
                EXPECT_EQ(drawn, expected) << c.name << ", " << e.name << ", transparent " << transparent;
            }
        }
        // The image is deleted so that each case starts from a fresh slot.
        DeleteImage(image, 0);
    }
}

// A PNG chunk with its length and CRC.
std::string Chunk(const std::string &type, const std::string &data) {
    std::string out;
    // The length is written big-endian, and the CRC is zlib's crc32 over type plus data, as PNG
    // requires.
    uint32_t length = uint32_t(data.size());
    for (int i = 3; i >= 0; --i) out.push_back(char(length >> (8 * i)));
    std::string body = type + data;
    uint32_t crc = uint32_t(crc32(0, reinterpret_cast<const Bytef *>(body.data()), uInt(body.size())));
    out += body;
    for (int i = 3; i >= 0; --i) out.push_back(char(crc >> (8 * i)));
    return out;
}

TEST_F(ImageLoad, BrokenFilesGiveMinusOne) {
    fs::path good = dir.path / "good.png";
    ASSERT_TRUE(WriteTestPng(good, 16, 16, std::vector<uint32_t>(256, 0x123456FF)));
    std::string bytes = ReadWholeFile(good);
    size_t idat = bytes.find("IDAT");
    ASSERT_NE(idat, std::string::npos);
    std::string flipped = bytes;
    // idat indexes the chunk type, so +6 is the third byte of the chunk data; one bit pattern
    // there is flipped.
    flipped[idat + 6] = char(flipped[idat + 6] ^ 0x5A);
    const std::string signature = bytes.substr(0, 8);
    std::string huge = "\0\0\x4E\x20\0\0\x4E\x20\x08\x02\0\0\0";  // 20000 x 20000 RGB
    huge = signature + Chunk("IHDR", std::string(huge.data(), 13)) + Chunk("IEND", "");
    // A valid 16 x 16 RGB header followed directly by IEND, with no IDAT chunk.
    std::string noData = signature + Chunk("IHDR", std::string("\0\0\0\x10\0\0\0\x10\x08\x02\0\0\0", 13)) +
                         Chunk("IEND", "");

    struct Case { const char *name; std::string bytes; };
    const Case cases[] = {
        {"flipped byte in the image data", flipped},
        {"cut in half", bytes.substr(0, bytes.size() / 2)},
        {"cut before the end chunk", bytes.substr(0, bytes.size() - 12)},
        {"signature only", signature},
        {"empty", ""},
        {"not a picture", "just some text, long enough to pass for a header"},
        {"size beyond the limit", huge},
        {"header without data", noData},
        {"jpeg cut short", "\xFF\xD8\xFF\xE0\0\x10JFIF"},
    };
    for (const Case &c : cases) {
        fs::path file = dir.path / "broken.png";
        // Each case overwrites the same file.
        WriteWholeFile(file, c.bytes);
        EXPECT_EQ(LoadImageFile(file.c_str()), -1) << c.name;
    }
    EXPECT_EQ(LoadImageFile((dir.path / "missing.png").c_str()), -1);
    EXPECT_EQ(LoadImageFile(dir.path.c_str()), -1);  // a folder
    EXPECT_EQ(LoadImageFile(nullptr), -1);
    // The good file still loads, so each failure above came from its own bytes.
    EXPECT_GT(LoadImageFile(good.c_str()), 0);
}

TEST_F(ImageLoad, JpegLoadsInColourAndGrey) {
    struct Case { const char *name; const char *arguments; uint32_t colour; };
    const Case cases[] = {
        {"colour.jpg", "-size 8x8 xc:#F02010 -quality 100", 0xF02010FF},
        {"grey.jpg", "-size 8x8 xc:#808080 -colorspace Gray -quality 100", 0x808080FF},
    };
    for (const Case &c : cases) {
        fs::path file = dir.path / c.name;
        std::string command = std::string(Convert) + " " + c.arguments + " " + file.string();
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        int image = LoadImageFile(file.c_str());
        ASSERT_GT(image, 0) << c.name;
        DrawImage(0, 0, image, 0);
        // The centre pixel is read, away from the block edges.
        uint16_t pixel = KitReadPixel(4, 4), expected = Rgb565(c.colour);
        // Lossy: each channel within a step or two of the colour asked for.
        EXPECT_NEAR(pixel >> 11, expected >> 11, 1) << c.name;
        EXPECT_NEAR((pixel >> 5) & 63, (expected >> 5) & 63, 2) << c.name;
        EXPECT_NEAR(pixel & 31, expected & 31, 1) << c.name;
        std::string bytes = ReadWholeFile(file);
        // The same JPEG cut in half must fail to load.
        WriteWholeFile(dir.path / "cut.jpg", bytes.substr(0, bytes.size() / 2));
        EXPECT_EQ(LoadImageFile((dir.path / "cut.jpg").c_str()), -1) << c.name;
    }
}

TEST_F(ImageLoad, CompanionNamesPutUnderscoreABeforeTheLastDot) {
    struct Case { const char *path; const char *companion; };
    // With no dot at all, "_a" goes at the end. In ".\\res\\noext" the only dot is the first
    // character, so "_a" lands before it.
    const Case cases[] = {
        {".\\res\\title.png", ".\\res\\title_a.png"},
        {"name.tar.png", "name.tar_a.png"},
        {".\\res\\noext", "_a.\\res\\noext"},
        {"noext", "noext_a"},
        {"01-a.png", "01-a_a.png"},
        {"", "_a"},
    };
    for (const Case &c : cases) {
        char out[CompanionNameSize];
        ASSERT_TRUE(MakeCompanionName(c.path, out)) << c.path;
        EXPECT_STREQ(out, c.companion) << c.path;
    }
    char out[CompanionNameSize];
    // 257 characters plus "_a" make 259, which fit with the terminator; one more does not.
    EXPECT_TRUE(MakeCompanionName(std::string(257, 'x').c_str(), out));
    EXPECT_FALSE(MakeCompanionName(std::string(258, 'x').c_str(), out));  // 260 bytes with "_a"
}

TEST_F(ImageLoad, MaskGivesTheAlphaAndMustMatchInSize) {
    const std::vector<uint32_t> white(8, 0xFFFFFFFF);
    ASSERT_TRUE(WriteTestPng(dir.path / "pic.png", 4, 2, white));
    // Grey and red masks: the red value is the alpha.
    ASSERT_TRUE(WriteTestPng(dir.path / "pic_a.png", 4, 2,
                             {Grey(255), Grey(0), 0xFF0000FF, 0x00FFFFFF, Grey(0), Grey(0), Grey(0), Grey(255)}));
    int image = LoadImageFile((dir.path / "pic.png").c_str());
    ASSERT_GT(image, 0);
    EXPECT_EQ(Drawn(image), Expected({0xFFFFFFFF, 0, 0xFFFFFFFF, 0, 0, 0, 0, 0xFFFFFFFF}));

    ASSERT_TRUE(WriteTestPng(dir.path / "odd.png", 4, 2, white));
    // The mask is 4 x 3 against a 4 x 2 picture, so the loads below fail.
    ASSERT_TRUE(WriteTestPng(dir.path / "odd_a.png", 4, 3, std::vector<uint32_t>(12, 0xFFFFFFFF)));
    EXPECT_EQ(LoadImageFile((dir.path / "odd.png").c_str()), -1);
    int tiles[2] = {0, 0};
    // The tile loader fails too, and writes -1 into the first slot.
    EXPECT_EQ(LoadImageTiles((dir.path / "odd.png").c_str(), 2, 2, 1, 2, 2, tiles), -1);
    EXPECT_EQ(tiles[0], -1);

    // A broken companion is no companion.
    WriteWholeFile(dir.path / "plain_a.png", "not a picture");
    ASSERT_TRUE(WriteTestPng(dir.path / "plain.png", 4, 2, white));
    int plain = LoadImageFile((dir.path / "plain.png").c_str());
    EXPECT_EQ(Drawn(plain), Expected(white));
}

TEST_F(ImageLoad, MaskRuleFromMemory) {
    ASSERT_TRUE(WriteTestPng(dir.path / "m.png", 2, 1, {0xFFFFFFFF, 0xFFFFFFFF}));
    std::string picture = ReadWholeFile(dir.path / "m.png");
    DecodedImage image, mask;
    // Loads the 2 x 1 picture from memory with the mask settings given; in the cases below, 0
    // means picture and mask, 1 means picture without a mask, and -1 means failure.
    auto load = [&](const void *maskMemory, int32_t maskSize, int32_t source, DecodedImage *maskOut) {
        return LoadImageAndMask(nullptr, picture.data(), int32_t(picture.size()), 1, maskMemory,
                                maskSize, source, &image, maskOut, 0);
    };
    // Memory as the source but no mask bytes gives a picture only.
    EXPECT_EQ(load(nullptr, 0, MaskSourceMemory, &mask), 1);
    EXPECT_EQ(load(picture.data(), int32_t(picture.size()), MaskSourceMemory, &mask), 0);
    EXPECT_EQ(mask.width, 2);
    // Mask bytes with nowhere to put them also give a picture only.
    EXPECT_EQ(load(picture.data(), int32_t(picture.size()), MaskSourceMemory, nullptr), 1);
    // An unknown source value 7 gives a picture without a mask.
    EXPECT_EQ(load(nullptr, 0, 7, &mask), 1);
    EXPECT_EQ(load(nullptr, 0, MaskSourceCompanion, &mask), 1);  // no path, no companion
    // Undecodable picture bytes fail the whole load.
    EXPECT_EQ(LoadImageAndMask(nullptr, "junk", 4, 1, nullptr, 0, 2, &image, &mask, 0), -1);
}

// Every byte comes through the file table: a table that records its opens sees the picture
// and its companion, and a Windows-style path works.
std::vector<std::string> opened;
// Records each path exactly as the loader passes it, then forwards to the plain open so the file
// really opens.
FileHandle RecordingOpen(const char *path, int32_t mode, int32_t unused) {
    opened.push_back(path);
    return plainFileFunctions.open(path, mode, unused);
}

TEST_F(ImageLoad, ReadsThroughTheFileTableWithWindowsPaths) {
    fs::create_directory(dir.path / "res");
    ASSERT_TRUE(WriteTestPng(dir.path / "res" / "x.png", 1, 1, {0xFF0000FF}));
    ASSERT_TRUE(WriteTestPng(dir.path / "res" / "x_a.png", 1, 1, {Grey(0)}));
    // The backslash path below is relative, so the current directory is set to the test folder and
    // restored when the test ends.
    ScopedCurrentDir here(dir.path);
    FileFunctionTable recording = plainFileFunctions;
    recording.open = RecordingOpen;
    opened.clear();
    InstallFileFunctions(&recording);
    int image = LoadImageFile(".\\res\\x.png");
    InstallFileFunctions(nullptr);
    ASSERT_GT(image, 0);
    // The companion name is built from the backslash path and reaches the table unchanged.
    EXPECT_EQ(opened, (std::vector<std::string>{".\\res\\x.png", ".\\res\\x_a.png"}));
    // The mask is Grey(0), whose red is 0, so the single pixel is clear and shows the background.
    EXPECT_EQ(Drawn(image)[0], Rgb565(Background));  // the mask made it clear
}

}  // namespace
