// load_failure_test.cpp - a picture, sound or text that does not load says so on standard
// error, one line naming the file as a user would type it, while the log stays off; what
// loads says nothing. A missing or damaged res.dat is named once, before those lines.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/headless.h"
#include "platform/kit.h"
#include "platform/sound.h"
#include "resfile/file_table.h"
#include "tests/support/archive_fixture.h"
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
        std::function<bool(const char *)> load;  // true when it loaded
        const char *path;
        const char *kind;                        // null: it loads, and nothing is said
        const char *shown;                       // the path in the line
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
        {"a picture and no mask", image, ".\\res\\good.png", nullptr, ""},
        {"a missing picture", image, ".\\res\\missing.png", "picture", "res/missing.png"},
        {"a picture that is not one", image, ".\\res\\garbage.png", "picture", "res/garbage.png"},
        {"a missing tile sheet", tiled, ".\\res\\missing.png", "picture", "res/missing.png"},
        {"tiles of a good sheet", tiled, ".\\res\\good.png", nullptr, ""},
        {"a picture from the archive", image, ".\\packed\\good.png", nullptr, ""},
        {"a picture the archive lacks", image, ".\\packed\\other.png", "picture",
         "packed/other.png"},
        {"the text", text, ".\\res\\text.txt", nullptr, ""},
        {"a missing text", text, ".\\res\\missing.txt", "text", "res/missing.txt"},
        {"a text the archive lacks", text, ".\\packed\\text.txt", "text", "packed/text.txt"},
        {"a path of forward slashes", image, "./res/missing.png", "picture", "res/missing.png"},
        {"a path from the root", image, "/nowhere/x.png", "picture", "/nowhere/x.png"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        testing::internal::CaptureStderr();
        const bool loaded = c.load(c.path);
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(loaded, c.kind == nullptr);
        EXPECT_EQ(said, c.kind != nullptr ? Line(c.kind, c.shown) : "");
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
    const std::pair<const char *, const char *> sounds[] = {
        {".\\res\\missing.mp3", "res/missing.mp3"},
        {".\\res\\garbage.mp3", "res/garbage.mp3"},
        {".\\packed\\t.mp3", "packed/t.mp3"},
    };
    for (const auto &[path, shown] : sounds) {
        SCOPED_TRACE(path);
        testing::internal::CaptureStderr();
        EXPECT_EQ(PlayEffectFile(path, PlayTypeBackground), -1);
        EXPECT_EQ(PlayMusicFile(path, PlayTypeLoop), -1);
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  Line("sound", shown) + Line("sound", shown));
    }
}

// One run folder per case, as a player might leave it: res.dat whole, damaged or gone, a
// res/ folder or none. The same loads each time; the first failure brings one line on what
// is wrong with the resources, when something is, and every failure its own line.
TEST_F(LoadFailure, MissingOrDamagedResourcesAreNamedOnceBeforeTheFailedLoads) {
    const std::string png = ReadWholeFile(dir.path / "res" / "good.png");
    PackLayout layout;
    const std::string archive =
        PackArchive({{"IMAGE0.PNG", png}, {"ENDING.TXT", "a line\r\n"}}, {}, &layout);
    const auto patched = [&](size_t offset, const std::string &plain) {
        std::string bytes = archive;
        PatchPlain(bytes, offset, plain, BuiltInKey());
        return bytes;
    };
    const std::string cut = archive.substr(0, archive.size() / 2);
    const std::string noMark = patched(0, "QZ");
    const std::string newer = patched(2, std::string("\x04\x00", 2));
    const size_t rootCount = layout.headerBlockOffset + layout.directoryTableOffset +
                             ArchiveDirectoryEntryCount;
    const std::string rootTooLong = patched(rootCount, U32(0x00FFFFFF));

    const std::string image0 = Line("picture", "res/image0.png");
    const std::string image1 = Line("picture", "res/image1.png");
    const std::string image2 = Line("picture", "res/image2.png");
    const std::string ending = Line("text", "res/ending.txt");
    const std::string damaged = "res.dat is damaged: ";
    struct Case {
        const char *what;
        std::optional<std::string> archive;  // res.dat; none: there is none
        bool folder;                         // a res/ folder holding image1.png only
        std::vector<std::string> summary;    // what the first line says; empty: no such line
        std::vector<std::string> failed;     // then one line per failed load
        uintmax_t size = 0;                  // not 0: res.dat grown to this size (sparse)
    };
    const std::vector<std::string> all = {image0, image1, image2, ending, image2};
    const Case cases[] = {
        {"neither res.dat nor res/", std::nullopt, false,
         {"no res.dat and no res/ folder", "scripts/play", "run/res.dat", "run/"}, all},
        {"res.dat cut in half", cut, false, {damaged + "it is cut short", "scripts/play"}, all},
        {"res.dat without the archive mark", noMark, false,
         {damaged + "it does not start with the archive mark"}, all},
        {"res.dat empty", "", false, {damaged + "it is empty"}, all},
        {"res.dat of a later version", newer, false, {damaged + "its version is newer"}, all},
        {"res.dat whose root lists records past its table", rootTooLong, false,
         {damaged + "a folder lists records outside the archive"}, all},
        {"res.dat of 2 GiB", archive, false, {damaged + "it is 2 GiB or larger"}, all, uintmax_t(1) << 31},
        {"res.dat damaged, res/ read instead", cut, true,
         {damaged + "it is cut short", "the res/ folder is read instead"},
         {image0, image2, ending, image2}},
        {"res.dat lacking a member", archive, false, {}, {image1, image2, image2}},
        {"res/ lacking a file", std::nullopt, true, {}, {image0, image2, ending, image2}},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path run = dir.path / ("run" + std::to_string(n++));
        fs::create_directories(run);
        if (c.archive) WriteWholeFile(run / "res.dat", *c.archive);
        if (c.size != 0) fs::resize_file(run / "res.dat", c.size);
        if (c.folder) {
            fs::create_directories(run / "res");
            WriteWholeFile(run / "res" / "image1.png", png);
        }
        ScopedCurrentDir inRun(run);
        Start(true);
        testing::internal::CaptureStderr();
        for (const char *path : {".\\res\\image0.png", ".\\res\\image1.png", ".\\res\\image2.png"})
            LoadImageFile(path);
        const FileHandle text = OpenTextFile(".\\res\\ending.txt");
        if (text != 0) CloseTextFile(text);
        LoadImageFile(".\\res\\image2.png");
        std::string said = testing::internal::GetCapturedStderr();
        EndKit();

        std::string expected;
        for (const std::string &line : c.failed) expected += line;
        if (c.summary.empty()) {
            EXPECT_EQ(said, expected);
            continue;
        }
        const size_t end = said.find('\n');
        ASSERT_NE(end, std::string::npos) << said;
        const std::string first = said.substr(0, end);
        EXPECT_EQ(first.rfind("quorlin: ", 0), 0u) << first;
        for (const std::string &words : c.summary)
            EXPECT_NE(first.find(words), std::string::npos) << first;
        EXPECT_EQ(said.substr(end + 1), expected) << "one summary, then the failed loads";
    }
}

}  // namespace
