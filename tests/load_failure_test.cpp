// load_failure_test.cpp - a picture, sound or text that does not load says so on standard
// error, one line naming the file, while the log stays off; what loads says nothing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/headless.h"
#include "platform/kit.h"
#include "platform/sound.h"
#include "resfile/file_table.h"
#include "tests/support/png_writer.h"
#include "tests/support/test_support.h"
#include "tools/archive/pack.h"

namespace fs = std::filesystem;

namespace {

std::string Line(const char *kind, const std::string &path) {
    return "quorlin: could not load the " + std::string(kind) + " " + path + "\n";
}

// A run folder: res/ with a good picture (no mask) and broken files, and a second folder
// served by an archive that lacks one of the files.
class LoadFailure : public ::testing::Test {
protected:
    TempDir dir;
    std::unique_ptr<ScopedCurrentDir> here;
    void SetUp() override {
        fs::create_directories(dir.path / "res");
        ASSERT_TRUE(WriteTestPng(dir.path / "res" / "good.png", 2, 2,
                                 {0xFF0000FF, 0x00FF00FF, 0x0000FFFF, 0xFFFFFFFF}, true));
        WriteWholeFile(dir.path / "res" / "garbage.png", std::string(300, '\x5a'));
        WriteWholeFile(dir.path / "res" / "garbage.mp3", std::string(5000, '\x5a'));
        WriteWholeFile(dir.path / "res" / "text.txt", "a line\r\n");
        fs::create_directories(dir.path / "packed");
        const std::vector<PackFile> files = {
            {"GOOD.PNG", ReadWholeFile(dir.path / "res" / "good.png")}};
        WriteWholeFile(dir.path / "packed.dat", PackArchive(files, {}));
        here = std::make_unique<ScopedCurrentDir>(dir.path);
    }
    void TearDown() override {
        EndKit();
        KitUseHeadless(true);
        here.reset();
    }
    void Start(bool headless) {
        KitUseHeadless(headless);
        SetLogFileOutput(0);
        ASSERT_EQ(StartKit(), 0);
        SetArchiveFileExtension("dat");
    }
};

TEST_F(LoadFailure, PicturesAndTextNameTheFileThatFailed) {
    Start(true);
    struct Case {
        const char *what;
        std::function<bool(const char *)> load;     // true when it loaded
        const char *path;
        const char *kind;                           // null: it loads, and nothing is said
    };
    int tiles[4];
    const auto image = [](const char *path) { return LoadImageFile(path) != -1; };
    const auto tiled = [&](const char *path) {
        return LoadImageTiles(path, 4, 2, 2, 1, 1, tiles) == 0;
    };
    const auto text = [](const char *path) {
        const FileHandle handle = OpenTextFile(path);
        if (handle != 0) CloseTextFile(handle);
        return handle != 0;
    };
    const Case cases[] = {
        {"a picture and no mask", image, ".\\res\\good.png", nullptr},
        {"a missing picture", image, ".\\res\\missing.png", "picture"},
        {"a picture that is not one", image, ".\\res\\garbage.png", "picture"},
        {"a missing tile sheet", tiled, ".\\res\\missing.png", "picture"},
        {"tiles of a good sheet", tiled, ".\\res\\good.png", nullptr},
        {"a picture from the archive", image, ".\\packed\\good.png", nullptr},
        {"a picture the archive lacks", image, ".\\packed\\other.png", "picture"},
        {"the text", text, ".\\res\\text.txt", nullptr},
        {"a missing text", text, ".\\res\\missing.txt", "text"},
        {"a text the archive lacks", text, ".\\packed\\text.txt", "text"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        testing::internal::CaptureStderr();
        const bool loaded = c.load(c.path);
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(loaded, c.kind == nullptr);
        EXPECT_EQ(said, c.kind != nullptr ? Line(c.kind, c.path) : "");
    }
    EXPECT_FALSE(fs::exists(dir.path / "Log.txt")) << "the log stays off";
}

TEST_F(LoadFailure, SoundsNameTheFileThatFailedEachTimeItIsAskedFor) {
    // SDL's dummy drivers: a device is open, so the files are read.
    const char *driver = std::getenv("SDL_AUDIODRIVER");
    const std::string saved = driver != nullptr ? driver : "";
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    Start(false);
    if (driver != nullptr) setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    else unsetenv("SDL_AUDIODRIVER");
    ASSERT_EQ(IsSoundDeviceOpen(), 1);
    for (const char *path : {".\\res\\missing.mp3", ".\\res\\garbage.mp3", ".\\packed\\t.mp3"}) {
        SCOPED_TRACE(path);
        testing::internal::CaptureStderr();
        EXPECT_EQ(PlayEffectFile(path, PlayTypeBackground), -1);
        EXPECT_EQ(PlayMusicFile(path, PlayTypeLoop), -1);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), Line("sound", path) + Line("sound", path));
    }
}

}  // namespace
