// archive_routing_test.cpp - where a routed open comes from: the archive beside a folder,
// the outermost archive winning, members missing from an archive, plain files, the search
// cache, the archive extension, full paths, and the routed handle table.
#include <cstring>

#include "tests/support/archive_fixture.h"

namespace fs = std::filesystem;

namespace {

TEST(ArchiveRoutingSet, IsTheSystemsSetFromProgramLoad) {
    EXPECT_EQ(fileFunctions.open, &OpenRoutedFile);
    EXPECT_EQ(fileFunctions.getDirectory, &GetRoutedDirectory);
}

class ArchiveRouting : public ArchiveTest {
protected:
    fs::path game;
    std::unique_ptr<ScopedCurrentDir> here;
    void SetUp() override {
        ArchiveTest::SetUp();
        game = dir.path / "game";
        fs::create_directories(game / "res");
        here = std::make_unique<ScopedCurrentDir>(game);
        SetArchiveFileExtension("dat");
    }
    void TearDown() override {
        here.reset();
        ArchiveTest::TearDown();
    }

    // A fresh kit start: an empty cache and extension. EndKit goes back to the directory
    // the kit started in, so the game's folder is made current again.
    void Restart(const char *extension) {
        EndKit();
        ASSERT_EQ(StartKit(), 0);
        fs::current_path(game);
        if (extension != nullptr) SetArchiveFileExtension(extension);
    }

    // The whole file opened through the table, or "<none>" when the open fails.
    static std::string Open(const char *path) {
        FileHandle handle = CallFileOpen(path, FileModeDirect, 1);
        if (handle == 0) return "<none>";
        std::string bytes = ReadAllThroughTable(handle);
        EXPECT_EQ(CallFileClose(handle), 0);
        return bytes;
    }
};

TEST_F(ArchiveRouting, ArchiveBesideTheFolderServesItsFiles) {
    WriteWholeFile(game / "res" / "title.png", "plain title");
    WriteWholeFile(game / "res" / "only_plain.png", "plain only");
    Write("game/res.dat", {{"TITLE.PNG", "archived title"}, {"sub/deep.txt", "deep"}});
    EXPECT_EQ(Open(".\\res\\title.png"), "archived title");
    EXPECT_EQ(Open("./res/Title.PNG"), "archived title");
    EXPECT_EQ(Open(".\\res\\sub\\deep.txt"), "deep");
    EXPECT_EQ(Open((game / "res" / "title.png").c_str()), "archived title");   // absolute POSIX
    // The archive holds the folder: a file missing from it is not looked for on disk.
    size_t blocks = KitLiveAllocations();
    EXPECT_EQ(Open(".\\res\\only_plain.png"), "<none>");
    EXPECT_EQ(Open(".\\res\\sub"), "<none>");
    EXPECT_EQ(fileHandleCount, 0);
    EXPECT_EQ(KitLiveAllocations(), blocks);
    ASSERT_EQ(archiveCount, 1);
    EXPECT_EQ(archiveTable[0]->refCount, 0);   // every failed open gave its count back
    EXPECT_EQ(std::string(lastArchivePath), (game / "res").string() + ".dat");
    EXPECT_EQ(lastArchivePrefixLength, int32_t((game / "res").string().size()));
    // Files outside the archive's folder are plain files.
    WriteWholeFile(game / "Mixed.txt", "mixed case kept");
    EXPECT_EQ(Open(".\\Mixed.txt"), "mixed case kept");
}

TEST_F(ArchiveRouting, OutermostArchiveWins) {
    Write("game/res.dat", {{"TITLE.PNG", "inner"}});
    Write("game.dat", {{"RES/TITLE.PNG", "outer"}, {"res.dat", "an archive inside"}});
    EXPECT_EQ(Open(".\\res\\title.png"), "outer");
    EXPECT_EQ(std::string(lastArchivePath), game.string() + ".dat");
    EXPECT_EQ(Open(".\\res\\other.png"), "<none>");
}

TEST_F(ArchiveRouting, NoArchiveMeansPlainFiles) {
    WriteWholeFile(game / "res" / "a.txt", "plain a");
    WriteWholeFile(game / "res" / "not_an_archive.dat", "DX");
    fs::create_directory(game / "res" / "x.dat");  // a folder with an archive's name
    fs::create_directory(game / "res" / "x");
    WriteWholeFile(game / "res" / "x" / "b.txt", "plain b");
    WriteWholeFile(game / "res.dat", "not an archive at all, and long enough to be read as one");
    EXPECT_EQ(Open(".\\res\\a.txt"), "plain a");
    EXPECT_EQ(Open(".\\res\\x\\b.txt"), "plain b");
    EXPECT_EQ(Open(".\\res\\missing.txt"), "<none>");
    EXPECT_EQ(Open(""), "<none>");
    EXPECT_EQ(CallFileOpen(nullptr, FileModeDirect, 1), 0u);
    EXPECT_EQ(lastArchivePrefixLength, 0);
    EXPECT_EQ(archiveCount, 0);
    EXPECT_EQ(fileHandleCount, 0);
}

TEST_F(ArchiveRouting, ExtensionAsSetOrTheDefault) {
    Write(std::string("game/res.") + ArchiveDefaultExtension, {{"A.TXT", "default extension"}});
    Write("game/res.pak", {{"A.TXT", "pak"}});
    WriteWholeFile(game / "res" / "a.txt", "plain");
    struct Case { const char *extension; const char *expected; };
    const Case cases[] = {
        {"dat", "plain"}, {"pak", "pak"}, {nullptr, "default extension"}, {"", "default extension"},
        {"0123456789012345678901234567890123456789012345678901234567890123", "default extension"},
    };
    for (const Case &c : cases) {
        // A fresh start each time: the cache would keep the first archive found.
        Restart(nullptr);
        SetArchiveFileExtension(c.extension);
        EXPECT_EQ(Open(".\\res\\a.txt"), c.expected) << (c.extension ? c.extension : "none");
    }
    // Set before the kit starts, it is gone after the start.
    SetArchiveFileExtension("pak");
    Restart(nullptr);
    EXPECT_EQ(Open(".\\res\\a.txt"), "default extension");
}

TEST_F(ArchiveRouting, SearchCache) {
    Write("game/res.dat", {{"A.TXT", "res a"}, {"B.TXT", "res b"}});
    fs::create_directories(game / "res2");
    Write("game/res2.dat", {{"A.TXT", "res2 a"}});
    EXPECT_EQ(Open(".\\res\\a.txt"), "res a");
    // An outer archive made later is not seen below the cached folder...
    Write("game.dat", {{"RES/A.TXT", "outer a"}, {"OTHER/C.TXT", "outer c"}});
    EXPECT_EQ(Open(".\\res\\b.txt"), "res b");
    // ...but a sibling whose name only starts like it runs the search, which finds it.
    EXPECT_EQ(Open(".\\res2\\a.txt"), "<none>");  // game.dat now wins, and lacks the file
    EXPECT_EQ(std::string(lastArchivePath), game.string() + ".dat");
    EXPECT_EQ(Open(".\\other\\c.txt"), "outer c");  // under the new cache
    // An idle cached archive closed by a purge is opened again by its path; when that
    // fails, the plain file is opened without a search.
    EXPECT_EQ(Open(".\\res\\a.txt"), "outer a");
    PurgeIdleArchives();
    EXPECT_EQ(archiveCount, 0);
    EXPECT_EQ(Open(".\\res\\a.txt"), "outer a");
    PurgeIdleArchives();
    fs::remove(game.string() + ".dat");
    WriteWholeFile(game / "res" / "a.txt", "plain a");
    EXPECT_EQ(Open(".\\res\\a.txt"), "plain a");    // res.dat is not looked for
}

TEST_F(ArchiveRouting, FullPaths) {
    fs::create_directories(game / "bin");
    ScopedCurrentDir bin(game / "bin");
    const std::string g = fs::current_path().parent_path().string();
    const std::string longComponent = std::string(300, 'n') + "\\x";
    struct Case { const char *path; int32_t result; std::string full; };
    const Case cases[] = {
        {"..\\data\\x.png", 0, g + "/data/x.png"},
        {"../data/x.png", 0, g + "/data/x.png"},
        {".\\a\\.\\b", 0, g + "/bin/a/b"},
        {"a\\..\\..\\c", 0, g + "/c"},
        {"x.txt\\..", 0, g + "/bin/x.txt/.."},         // the last component stays as it is
        {"x.txt\\.", 0, g + "/bin/x.txt/."},
        {"\\abs\\Path", 0, "/abs/Path"},
        {"/abs/Path/", 0, "/abs/Path"},
        {"/../../x", 0, "/x"},                          // ".." at the root stays there
        {"D:\\x", 0, g + "/bin/D:/x"},                  // no drives: a name like any
        {"a\x95\x5C\\..\\b", 0, g + "/bin/b"},          // the pair's '\' is not a separator
        {"a\x95\x5C\\f", 0, g + "/bin/a\x95\x5C/f"},
        {"abc\x95", 0, g + "/bin/abc"},                 // a lone lead byte is dropped
        {"", 0, g + "/bin"},
        {"a\\\\b", -1, g + "/bin/a"},                   // an empty component stops the build
        {"a//b", -1, g + "/bin/a"},
        {"a\\b\\", 0, g + "/bin/a/b"},
        {longComponent.c_str(), -1, g + "/bin"},
    };
    for (const Case &c : cases) {
        char out[PathBufferSize];
        EXPECT_EQ(NormalizeFullPath(c.path, out), c.result) << c.path;
        EXPECT_EQ(std::string(out), c.full) << c.path;
    }
    char out[PathBufferSize];
    EXPECT_EQ(NormalizeFullPath(nullptr, out), 0);
    EXPECT_EQ(std::string(out), g + "/bin");
    // A full path that would pass the buffer stops before the component that does not fit.
    std::string deep;
    for (int i = 0; i < 40; ++i) deep += "dir" + std::to_string(i) + "\\";
    EXPECT_EQ(NormalizeFullPath((deep + "x").c_str(), out), -1);
    EXPECT_LT(std::strlen(out), size_t(PathBufferSize));
    EXPECT_EQ(std::string(out).substr(0, g.size() + 9), g + "/bin/dir0");
}

TEST_F(ArchiveRouting, DoubleByteFolderNames) {
    // A folder whose name ends in a pair with the second byte '\': its archive is found.
    const std::string name = "\x95\x5C";
    fs::create_directories(game / name);
    Write("game/" + name + ".dat", {{"X.TXT", "in hyou"}});
    EXPECT_EQ(Open((".\\" + name + "\\x.txt").c_str()), "in hyou");
    EXPECT_EQ(Open((".\\" + name + "\\..\\" + name + "\\x.txt").c_str()), "in hyou");
}

TEST_F(ArchiveRouting, EmptyComponentFallsBackToThePlainPath) {
    Write("game/res.dat", {{"A.TXT", "archived"}});
    WriteWholeFile(game / "res" / "a.txt", "plain");
    // The full path stops at "res", which is then the last component: no archive for it.
    EXPECT_EQ(Open(".\\res\\\\a.txt"), "plain");
    Write("game.dat", {{"RES/A.TXT", "outer"}});
    Restart("dat");
    EXPECT_EQ(Open(".\\res\\\\a.txt"), "<none>");  // game.dat holds no file RES
}

TEST_F(ArchiveRouting, HandleTableOf512) {
    Write("game/res.dat", {{"M.TXT", "member"}});
    WriteWholeFile(game / "plain.txt", "plain");
    std::vector<FileHandle> handles;
    EXPECT_EQ(Open(".\\res\\m.txt"), "member");  // the archive stays open from here
    size_t blocks = KitLiveAllocations();
    for (int i = 0; i < FileHandleMax; ++i) {
        FileHandle h = CallFileOpen(i % 2 ? ".\\res\\m.txt" : ".\\plain.txt", FileModeDirect, 1);
        ASSERT_EQ(h, FileHandle(i) | FileHandleTag) << i;  // the lowest free slot
        handles.push_back(h);
    }
    EXPECT_EQ(fileHandleCount, FileHandleMax);
    EXPECT_EQ(archiveTable[0]->refCount, FileHandleMax / 2);
    EXPECT_EQ(CallFileOpen(".\\plain.txt", FileModeDirect, 1), 0u);       // the 513th
    EXPECT_EQ(CallFileClose(handles[77]), 0);
    EXPECT_EQ(CallFileOpen(".\\plain.txt", FileModeDirect, 1), handles[77]);  // its slot again
    for (FileHandle h : handles) EXPECT_EQ(CallFileClose(h), 0);
    EXPECT_EQ(fileHandleCount, 0);
    EXPECT_EQ(archiveTable[0]->refCount, 0);
    EXPECT_EQ(KitLiveAllocations(), blocks);

    // Bad handles: no tag, another tag, slots beyond the table, empty slots, closed ones;
    // handle 0 stays bad while slot 0 is in use.
    FileHandle open0 = CallFileOpen(".\\res\\m.txt", FileModeDirect, 1);
    ASSERT_EQ(open0, FileHandleTag);
    FileHandle closed = CallFileOpen(".\\plain.txt", FileModeDirect, 1);
    CallFileClose(closed);
    char buffer[4];
    for (FileHandle bad : {FileHandle(0), FileHandle(1), FileHandle(0x70000000u), FileHandle(0xE0000000u),
                           FileHandle(FileHandleTag | 512), FileHandle(FileHandleTag | 0x0FFFFFFF),
                           FileHandle(FileHandleTag | 300), closed}) {
        EXPECT_EQ(CallFileClose(bad), -1) << std::hex << bad;
        EXPECT_EQ(CallFileTell(bad), -1) << std::hex << bad;
        EXPECT_EQ(CallFileSeek(bad, 0, SeekFromStart), -1) << std::hex << bad;
        EXPECT_EQ(CallFileRead(buffer, 1, 1, bad), -1) << std::hex << bad;
        EXPECT_EQ(CallFileAtEnd(bad), -1) << std::hex << bad;
        EXPECT_EQ(CallFileIdle(bad), 1);
    }
    EXPECT_EQ(CallFileTell(open0), 0);
    EXPECT_EQ(fileHandleCount, 1);
    CallFileClose(open0);
}

// A member and a plain file of the same bytes answer every read, seek and end test alike:
// each sequence runs on both, and every result, byte, position and end flag is compared.
TEST_F(ArchiveRouting, MembersReadLikePlainFiles) {
    const std::string nine = "ABCDEFGHI";
    struct Step { char op; int32_t a, b; };  // r: read a elements of size b; s: seek a from origin b
    struct Sequence {
        const char *name;
        std::vector<Step> steps;
    };
    const Sequence sequences[] = {
        {"mixed", {{'r', 10, 4}, {'r', 1, 4}, {'s', 8, 0}, {'r', 5, 1}, {'r', 1, 1}, {'s', -3, 2}, {'r', 2, 2},
                   {'r', 1, 1}, {'s', 0, 2}, {'r', 1, 1}, {'s', 2, 0}, {'r', 0, 7}, {'r', 3, 0}, {'r', 1, 9},
                   {'s', -2, 1}, {'r', 100, 1}, {'r', 1, 1}}},
        // A count of 0 raises the flag without delivering; later reads still get the bytes.
        {"count 0 at the start", {{'r', 0, 4}, {'r', 3, 1}, {'r', 2, 3}, {'r', 9, 1}, {'r', 1, 1}}},
        {"count 0 in the middle", {{'r', 4, 1}, {'r', 0, 1}, {'r', 0, 1}, {'r', 2, 2}, {'r', 1, 1}, {'r', 1, 1}}},
        // A tail shorter than one element: nothing, the flag, then the tail byte by byte.
        {"short tail", {{'r', 2, 4}, {'r', 1, 4}, {'r', 1, 1}, {'r', 1, 1}, {'r', 1, 4}}},
        {"short tail after a seek", {{'s', 7, 0}, {'r', 1, 4}, {'r', 1, 4}, {'r', 2, 1}, {'s', -1, 1}, {'r', 1, 2},
                                     {'r', 1, 1}}},
        {"whole elements then the rest", {{'r', 3, 2}, {'r', 2, 2}, {'r', 5, 1}}},
        // Element size 0 changes nothing, also while the flag is up.
        {"size 0 around the flag", {{'r', 1, 0}, {'r', 0, 5}, {'r', 4, 0}, {'r', 1, 9}, {'r', 1, 10}, {'r', 1, 9}}},
        // Reaching the end exactly is not the end; the next read is.
        {"exact end", {{'r', 9, 1}, {'r', 1, 1}, {'r', 0, 1}, {'s', 0, 1}, {'r', 1, 1}, {'s', -9, 2}, {'r', 3, 3},
                       {'r', 1, 3}}},
        {"end tests only", {{'s', 0, 2}, {'r', 1, 1}, {'r', 1, 1}, {'s', 4, 0}, {'r', 0, 2}, {'s', 0, 1}, {'r', 5, 1}}},
    };
    for (PackMode mode : {PackMode::Store, PackMode::Compress}) {
        Restart("dat");
        Write("game/res.dat", {{"NINE", nine, mode}});
        WriteWholeFile(game / "nine", nine);
        for (const Sequence &sequence : sequences) {
            SCOPED_TRACE(testing::Message() << (mode == PackMode::Store ? "stored, " : "compressed, ")
                                            << sequence.name);
            FileHandle member = CallFileOpen(".\\res\\nine", FileModeDirect, 1);
            FileHandle plain = CallFileOpen(".\\nine", FileModeDirect, 1);
            ASSERT_NE(member, 0u);
            ASSERT_NE(plain, 0u);
            for (size_t k = 0; k < sequence.steps.size(); ++k) {
                const Step &s = sequence.steps[k];
                char a[64] = {}, b[64] = {};
                int32_t ra, rb;
                if (s.op == 'r') {
                    ra = CallFileRead(a, uint32_t(s.b), uint32_t(s.a), member);
                    rb = CallFileRead(b, uint32_t(s.b), uint32_t(s.a), plain);
                } else {
                    ra = CallFileSeek(member, s.a, s.b);
                    rb = CallFileSeek(plain, s.a, s.b);
                }
                SCOPED_TRACE(testing::Message() << "step " << k << ": " << s.op << " " << s.a << " " << s.b);
                EXPECT_EQ(ra, rb);
                EXPECT_EQ(std::string(a, 64), std::string(b, 64));
                EXPECT_EQ(CallFileTell(member), CallFileTell(plain));
                EXPECT_EQ(CallFileAtEnd(member), CallFileAtEnd(plain));
            }
            CallFileClose(member);
            CallFileClose(plain);
        }
        // Where they differ: a member clamps every seek into itself.
        FileHandle member = CallFileOpen(".\\res\\nine", FileModeDirect, 1);
        EXPECT_EQ(CallFileSeek(member, -1, SeekFromStart), 0);
        EXPECT_EQ(CallFileTell(member), 0);
        EXPECT_EQ(CallFileSeek(member, 50, SeekFromStart), 0);
        EXPECT_EQ(CallFileTell(member), 9);
        CallFileClose(member);
    }
}

}  // namespace
