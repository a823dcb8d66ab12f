// archive_end_to_end_test.cpp - the kit's picture loader and the line reader read from a
// res.dat beside the game exactly as from the plain res folder it was packed from.
#include "tests/support/archive_fixture.h"
#include "tests/support/png_writer.h"

namespace fs = std::filesystem;

namespace {

// Two game folders: plainGame holds a res tree, archiveGame holds only res.dat packed from that
// same tree, so each read can be compared across them.
class ArchiveEndToEnd : public ArchiveTest {
protected:
    fs::path plainGame, archiveGame;
    void SetUp() override {
        ArchiveTest::SetUp();
        plainGame = dir.path / "plain";
        archiveGame = dir.path / "packed";
        fs::create_directories(plainGame / "res" / "sub");
        fs::create_directories(archiveGame);
        std::vector<uint32_t> pixels, mask;
        for (uint32_t i = 0; i < 64 * 48; ++i) {
            pixels.push_back((i * 2654435761u) | 0xFF);
            // Every third mask pixel is 0x000000FF and the rest are white, so the mask written
            // beside image1.png varies across the picture.
            mask.push_back(((i % 3) ? 0xFFFFFFFFu : 0x000000FFu));
        }
        ASSERT_TRUE(WriteTestPng(plainGame / "res" / "image1.png", 64, 48, pixels));
        ASSERT_TRUE(WriteTestPng(plainGame / "res" / "image1_a.png", 64, 48, mask));
        ASSERT_TRUE(WriteTestPng(plainGame / "res" / "sub" / "x.png", 3, 2, {0xFF0000FF, 0x00FF00FF, 0x0000FFFF,
                                                                            0xFFFFFFFF, 0x000000FF, 0x808080FF}));
        std::string text;
        // Each of the 78 lines ends in CR LF after two double-byte Shift-JIS characters; then a
        // 300-byte line and a final "last" with no CR LF follow.
        for (int i = 0; i < 78; ++i) text += "line " + std::to_string(i) + " \x82\xA0\x82\xA2\r\n";
        text += std::string(300, 'L') + "\r\nlast";
        WriteWholeFile(plainGame / "res" / "text.txt", text);
        std::vector<PackFile> files = CollectFolder(plainGame / "res");
        // The first collected file is stored, so both stored and compressed members are read
        // through the same calls.
        files[0].mode = PackMode::Store;  // one stored member among the compressed ones
        WriteWholeFile(archiveGame / "res.dat", PackArchive(files, {}));
    }

    // The picture drawn on a black back buffer, as pixels.
    static std::vector<uint16_t> Drawn(const char *path, int width, int height) {
        int image = LoadImageFile(path);
        EXPECT_GE(image, 0) << path;
        DrawRectangle(0, 0, width, height, 0, 1);
        DrawImage(0, 0, image, 1);
        std::vector<uint16_t> out;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) out.push_back(KitReadPixel(x, y));
        DeleteImage(image, 0);
        return out;
    }

    static std::vector<std::string> Lines() {
        std::vector<std::string> out;
        FileHandle file = OpenTextFile(".\\res\\text.txt");
        EXPECT_NE(file, 0u);
        // A 256-byte buffer reads at most 255 bytes per call, so the 300-byte line comes back as
        // 255 then 45 bytes, giving 81 lines in all.
        char buffer[256];
        while (ReadTextLine(buffer, sizeof buffer, file) != -1) out.push_back(buffer);
        EXPECT_EQ(CloseTextFile(file), 0);
        return out;
    }
};

TEST_F(ArchiveEndToEnd, PicturesAndTextReadAlikeFromArchiveAndFolder) {
    std::vector<uint16_t> plainPicture, plainSmall;
    std::vector<std::string> plainLines;
    {
        ScopedCurrentDir here(plainGame);
        SetArchiveFileExtension("dat");
        plainPicture = Drawn(".\\res\\image1.png", 64, 48);
        plainSmall = Drawn(".\\res\\sub\\x.png", 3, 2);
        plainLines = Lines();
    }
    // No res.dat lies beside the plain res folder, so every open there fell through to plain files
    // and no archive was opened.
    EXPECT_EQ(archiveCount, 0);
    ASSERT_GT(plainLines.size(), 78u);
    EXPECT_EQ(plainLines.back(), "last");

    EndKit();
    ASSERT_EQ(StartKit(), 0);
    // The same relative paths now find no res folder; made absolute against this directory, they
    // lead the search to res.dat, which serves every member.
    ScopedCurrentDir here(archiveGame);  // no res folder here: only res.dat
    SetArchiveFileExtension("dat");
    EXPECT_EQ(Drawn(".\\res\\image1.png", 64, 48), plainPicture);
    EXPECT_EQ(Drawn(".\\res\\sub\\x.png", 3, 2), plainSmall);
    EXPECT_EQ(Lines(), plainLines);
    // One archive stays in the table after all handles are closed: closing releases it but does
    // not purge it.
    EXPECT_EQ(archiveCount, 1);
    EXPECT_EQ(fileHandleCount, 0);
    // A member missing from res.dat fails to load; with the archive present no plain file is
    // tried.
    EXPECT_EQ(LoadImageFile(".\\res\\missing.png"), -1);
}

}  // namespace
