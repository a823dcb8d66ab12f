// archive_writer_test.cpp - the archive writer refuses a folder whose names would collide in
// an archive, where letter case is not kept.
#include <sys/wait.h>

#include <cstdlib>

#include "tests/support/archive_fixture.h"

namespace fs = std::filesystem;

namespace {

TEST(PackNames, PathsEqualWithoutCaseClash) {
    struct Case {
        std::vector<std::string> paths;
        std::string first, second;      // the clash found; empty: none
    };
    const Case cases[] = {
        {{"readme.txt", "README.TXT"}, "readme.txt", "README.TXT"},
        {{"a/readme.txt", "b/README.TXT"}, "", ""},
        {{"Sub/a.txt", "sub/A.TXT"}, "Sub/a.txt", "sub/A.TXT"},    // the two folders become one
        {{"Sub/a.txt", "sub/b.txt"}, "", ""},
        {{"x", "X/y"}, "", ""},                                     // a file and a folder differ
        {{"res/title.png", "res\\TITLE.png"}, "res/title.png", "res\\TITLE.png"},
        {{"\x82\x60", "\x82\x81"}, "", ""},                         // full-width letters keep their case
        {{"\x82" "a", "\x82" "A"}, "", ""},                         // a double-byte pair is kept as it is
        {{"same", "other", "Other", "SAME"}, "other", "Other"},
    };
    for (const Case &c : cases) {
        std::vector<PackFile> files;
        for (const std::string &path : c.paths) files.push_back({path, "bytes", PackMode::Store});
        std::string first, second;
        EXPECT_EQ(FindNameClash(files, &first, &second), !c.first.empty()) << testing::PrintToString(c.paths);
        EXPECT_EQ(first, c.first);
        EXPECT_EQ(second, c.second);
    }
}

// The writer itself: a clashing folder gives a message naming both files, exit 1 and no
// archive; the same folder without the clash packs.
TEST(ArchiveWriter, RefusesAFolderWithNamesEqualWithoutCase) {
    TempDir dir;
    const fs::path folder = dir.path / "res";
    fs::create_directory(folder);
    WriteWholeFile(folder / "readme.txt", "lower");
    WriteWholeFile(folder / "README.TXT", "upper");
    WriteWholeFile(folder / "other.png", "picture");
    const fs::path out = dir.path / "res.dat", messages = dir.path / "messages";
    const std::string command = std::string(TEST_BINARY_DIR) + "/archive_writer " + out.string() + " " +
                                folder.string() + " > /dev/null 2> " + messages.string();
    int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_FALSE(fs::exists(out));
    const std::string message = ReadWholeFile(messages);
    EXPECT_NE(message.find("README.TXT"), std::string::npos) << message;
    EXPECT_NE(message.find("readme.txt"), std::string::npos) << message;
    EXPECT_NE(message.find("letter case"), std::string::npos) << message;

    fs::remove(folder / "README.TXT");
    status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << ReadWholeFile(messages);
    EXPECT_TRUE(fs::exists(out));
}

}  // namespace
