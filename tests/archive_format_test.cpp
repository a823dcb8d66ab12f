// archive_format_test.cpp - the archive format and table: the built-in keys, scrambling by
// absolute offset, every version, the fallback key, the archive table's counts and purge,
// member lookup by name, and the read, seek and end semantics of member streams.
#include <cstring>

#include "tests/support/archive_fixture.h"

namespace fs = std::filesystem;

namespace {

TEST_F(ArchiveTest, BuiltInKeysAreFormatConstants) {
    // Archives on disk depend on these bytes: a change here makes every archive unreadable.
    const ArchiveKey expected = {0x73, 0xAC, 0xBA, 0x4C, 0xC4, 0xD2, 0x8C, 0x54, 0x16, 0x81, 0xAD, 0x18};
    EXPECT_EQ(BuiltInKey(), expected);
    ArchiveKey fromString;
    BuildArchiveKey("ab", fromString);
    const ArchiveKey expectedAb = {0xFE, 0x82, 0x62, 0x5B, 0xA7, 0x8E, 0x3D, 0x91, 0x20, 0x0A, 0x75, 0x0F};
    EXPECT_EQ(fromString, expectedAb);
    ArchiveKey longer, cut;
    BuildArchiveKey("0123456789abcdefXYZ", longer);
    BuildArchiveKey("0123456789ab", cut);
    EXPECT_EQ(longer, cut);  // only the first twelve bytes count
    ArchiveKey fallback;
    fallback.fill(0x6B);
    EXPECT_EQ(FallbackArchiveKey(), fallback);
}

TEST_F(ArchiveTest, DescramblingFollowsTheAbsoluteOffset) {
    const ArchiveKey key = BuiltInKey();
    uint8_t five[5] = {};
    XorWithArchiveKey(five, 5, 10, key);
    EXPECT_EQ(std::vector<uint8_t>(five, five + 5), (std::vector<uint8_t>{key[10], key[11], key[0], key[1], key[2]}));
    // The word-wise runs agree with the byte rule at every buffer alignment, key phase and
    // length, and touch nothing outside the range.
    constexpr uint32_t Guard = 16, LengthMax = 100;
    std::vector<uint32_t> offsets = {1000003u, 0xFFFFFFF0u, 0xFFFFFFFFu};
    for (uint32_t phase = 0; phase <= 12; ++phase) offsets.push_back(phase);
    alignas(16) uint8_t storage[Guard + 8 + LengthMax + Guard];
    for (uint32_t align = 0; align < 8; ++align) {
        for (uint32_t offset : offsets) {
            for (uint32_t length = 0; length <= LengthMax; ++length) {
                for (uint32_t i = 0; i < sizeof storage; ++i) storage[i] = uint8_t(i * 37 + 5);
                uint8_t *buffer = storage + Guard + align;
                XorWithArchiveKey(buffer, length, offset, key);
                for (uint32_t i = 0; i < sizeof storage; ++i) {
                    uint8_t original = uint8_t(i * 37 + 5);
                    size_t at = i - size_t(buffer - storage);
                    bool inside = i >= size_t(buffer - storage) && at < length;
                    uint8_t expected = inside ? uint8_t(original ^ key[(offset + at) % 12]) : original;
                    ASSERT_EQ(storage[i], expected) << "align " << align << " offset " << offset << " length "
                                                    << length << " byte " << i;
                }
            }
        }
    }
}

TEST_F(ArchiveTest, EveryVersionOpensAndReadsItsMembers) {
    const std::vector<PackFile> files = {
        {"a.txt", "hello"},
        {"big.bin", SampleBytes(20000, 1)},
        {"sub/c.bin", SampleBytes(3000, 2), PackMode::Store},
        {"sub/deeper/d.bin", std::string(5000, 'z')},
        {"empty", ""},
    };
    // Both legal orders of the tables: with the file table last, the last record ends the
    // header block, and nothing may be read past a 40-byte record of versions 0 and 1.
    for (bool recordsLast : {false, true}) {
        for (uint16_t version = 0; version <= 3; ++version) {
            SCOPED_TRACE(recordsLast ? "records last" : "records before folders");
            PackOptions options;
            options.version = version;
            options.recordsLast = recordsLast;
            PackLayout layout;
            const std::string name = (recordsLast ? "last-v" : "v") + std::to_string(version) + ".dat";
            std::string path = Write(name, files, options, &layout);
            if (recordsLast) {
                ASSERT_EQ(layout.fileTableOffset + layout.recordCount * layout.recordSize, layout.headerBlockSize);
            }
            EXPECT_EQ(ArchiveRefusal(path.c_str()), nullptr);
            int32_t index = AcquireArchive(path.c_str(), -1);
            ASSERT_GE(index, 0) << "version " << version;
            EXPECT_EQ(State(index).header.version, version);
            EXPECT_EQ(ArchiveRecordSize(&State(index)), version >= 2 ? 44 : 40);
            for (const PackFile &file : files) {
                std::string memberPath = file.path;
                for (char &c : memberPath) c = c == '/' ? '\\' : c;
                ArchiveEntryStream stream;
                ASSERT_EQ(OpenArchiveEntry(&stream, &State(index), memberPath.c_str()), 0) << file.path;
                // Compressed from version 2 only, and only where it pays.
                bool packed = version >= 2 && file.bytes.size() > 1000 && file.mode != PackMode::Store;
                EXPECT_EQ(stream.unpacked != nullptr, packed) << file.path << " v" << version;
                std::string got(file.bytes.size() + 8, '\0');
                EXPECT_EQ(ReadArchiveEntry(&stream, got.data(), uint32_t(got.size())), int32_t(file.bytes.size()));
                got.resize(file.bytes.size());
                EXPECT_EQ(got, file.bytes) << file.path << " v" << version;
                CloseArchiveEntry(&stream);
            }
            ReleaseArchive(index);
        }
    }

    PackOptions four;
    four.version = 3;
    std::string archive = PackArchive(files, four);
    PatchPlain(archive, 2, std::string{4, 0}, BuiltInKey());
    WriteWholeFile(dir.path / "v4.dat", archive);
    EXPECT_EQ(AcquireArchive((dir.path / "v4.dat").c_str(), -1), -1);
    EXPECT_EQ(archiveCount, 8);
}

TEST_F(ArchiveTest, FallbackKeyAndKeyStrings) {
    PackOptions fallback;
    fallback.fallbackKey = true;
    std::string path = Write("fallback.dat", {{"x.bin", SampleBytes(4000, 3)}, {"y.txt", "plain"}}, fallback);
    int32_t index = AcquireArchive(path.c_str(), -1);
    ASSERT_GE(index, 0);
    EXPECT_EQ(State(index).key, FallbackArchiveKey());
    ArchiveEntryStream stream;
    ASSERT_EQ(OpenArchiveEntry(&stream, &State(index), "X.BIN"), 0);
    std::string got(4000, '\0');
    EXPECT_EQ(ReadArchiveEntry(&stream, got.data(), 4000), 4000);
    EXPECT_EQ(got, SampleBytes(4000, 3));
    CloseArchiveEntry(&stream);

    // A key string opens only archives made with it.
    PackOptions withString;
    withString.keyString = "secret";
    path = Write("string.dat", {{"x.txt", "keyed"}}, withString);
    EXPECT_EQ(AcquireArchive(path.c_str(), -1), -1);
    archiveKeyStringSet = 1;
    std::strcpy(archiveKeyString, "secret");
    index = AcquireArchive(path.c_str(), -1);
    ASSERT_GE(index, 0);
    ASSERT_EQ(OpenArchiveEntry(&stream, &State(index), "x.txt"), 0);
    char text[8] = {};
    EXPECT_EQ(ReadArchiveEntry(&stream, text, 8), 5);
    EXPECT_STREQ(text, "keyed");
    CloseArchiveEntry(&stream);
}

TEST_F(ArchiveTest, TableSharesCountsAndKeepsIdleArchivesOpen) {
    std::string path = Write("t.dat", {{"a", "1"}});
    int32_t first = AcquireArchive(path.c_str(), -1);
    ASSERT_GE(first, 0);
    EXPECT_EQ(AcquireArchive(path.c_str(), -1), first);
    EXPECT_EQ(archiveTable[size_t(first)]->refCount, 2);
    EXPECT_EQ(archiveCount, 1);
    EXPECT_EQ(ReleaseArchive(first), 0);
    EXPECT_EQ(ReleaseArchive(first), 0);
    EXPECT_EQ(archiveTable[size_t(first)]->refCount, 0);
    EXPECT_EQ(ReleaseArchive(first), -1);  // idle already: stays idle
    EXPECT_EQ(ReleaseArchive(-1), -1);
    EXPECT_EQ(ReleaseArchive(ArchiveMax), -1);
    EXPECT_EQ(ReleaseArchive(first + 1), -1);

    // Idle, yet open: found again by path without touching the file, even once it is gone.
    fs::remove(path);
    EXPECT_EQ(AcquireArchive(path.c_str(), 7), first);  // a wrong hint falls back to the search
    EXPECT_EQ(archiveTable[size_t(first)]->refCount, 1);
    EXPECT_EQ(AcquireArchive(path.c_str(), first), first);
    ReleaseArchive(first);
    ReleaseArchive(first);

    // Another spelling of the same file is another entry.
    std::string other = Write("u.dat", {{"a", "1"}});
    std::string spelled = (dir.path / "." / "u.dat").string();
    int32_t u = AcquireArchive(other.c_str(), -1);
    int32_t v = AcquireArchive(spelled.c_str(), -1);
    EXPECT_GE(u, 0);
    EXPECT_GE(v, 0);
    EXPECT_NE(u, v);
    EXPECT_EQ(archiveCount, 3);

    // Not archives: too short, a folder, missing, a header block beyond the file.
    WriteWholeFile(dir.path / "short.dat", std::string("DX\3\0", 4));
    std::string cut = PackArchive({{"a", "1"}}, {});
    WriteWholeFile(dir.path / "cut.dat", cut.substr(0, cut.size() - 1));
    fs::create_directory(dir.path / "folder.dat");
    for (const char *name : {"short.dat", "cut.dat", "folder.dat", "missing.dat"})
        EXPECT_EQ(AcquireArchive((dir.path / name).c_str(), -1), -1) << name;
    EXPECT_EQ(archiveCount, 3);
}

TEST_F(ArchiveTest, FullTablePurgesIdleArchivesOnly) {
    std::vector<std::string> paths;
    for (int i = 0; i <= ArchiveMax; ++i) paths.push_back(Write("many/" + std::to_string(i) + ".dat", {{"a", "x"}}));
    for (int i = 0; i < ArchiveMax; ++i) ASSERT_EQ(AcquireArchive(paths[size_t(i)].c_str(), -1), i);
    EXPECT_EQ(AcquireArchive(paths[ArchiveMax].c_str(), -1), -1);   // all in use
    EXPECT_EQ(archiveCount, ArchiveMax);
    ReleaseArchive(3);
    ReleaseArchive(100);
    EXPECT_EQ(AcquireArchive(paths[ArchiveMax].c_str(), -1), 3);    // both idle ones closed
    EXPECT_EQ(archiveCount, ArchiveMax - 1);
    EXPECT_EQ(archiveTable[100], nullptr);
}

// Names: the archive's tree for the lookup cases.
const std::vector<PackFile> lookupFiles = {
    {"A.PNG", "root a"},
    {"image1.png", "image one"},
    {"SUB/A.PNG", "sub a"},
    {"SUB/B.TXT", "sub b"},
    {"X", "file x"},
    {"X/Y", "x y"},
    {"\x95\x5C/\x95\x5C.txt", "hyou"},        // a pair whose second byte is '\'
    {"\x82\x60.txt", "full-width A"},          // pairs are never upper-cased
};

TEST_F(ArchiveTest, LookupByNameAndPath) {
    std::string path = Write("names.dat", lookupFiles);
    int32_t index = AcquireArchive(path.c_str(), -1);
    ASSERT_GE(index, 0);
    ArchiveState &archive = State(index);
    struct Case { const char *path; const char *found; };   // found: the member's bytes, or null
    const Case cases[] = {
        {"IMAGE1.PNG", "image one"},
        {"image1.png", "image one"},        // ASCII case does not count
        {"Sub\\a.png", "sub a"},
        {"A.PNG", "root a"},
        {"SUB\\", nullptr},                 // directories only
        {"SUB", nullptr},                   // a directory is no file
        {"SUB\\A.PNG\\X", "sub a"},         // the walk stops at the first non-directory
        {"NOSUCH\\A.PNG", nullptr},         // NOSUCH is searched among the root's files
        {"\\A.PNG", "root a"},              // a leading separator starts at the root
        {"SUB\\\\A.PNG", "root a"},         // a doubled one goes back to the root
        {"SUB\\..\\A.PNG", nullptr},        // ".." inside a path is a name like any other
        {"X", "file x"},                    // file and directory of one name, told apart
        {"X\\Y", "x y"},
        {"\x95\x5C\\\x95\x5C.TXT", "hyou"},
        {"\x82\x60.txt", "full-width A"},
        {"\x82\x81.txt", nullptr},          // full-width a is another character
        {"", nullptr},
        {"A.PNG\x95", nullptr},             // a lone lead byte at the end
    };
    const uint8_t *root = archive.directoryTable;
    for (const Case &c : cases) {
        ArchiveEntryStream stream;
        int32_t opened = OpenArchiveEntry(&stream, &archive, c.path);
        EXPECT_EQ(opened, c.found ? 0 : -1) << c.path;
        EXPECT_EQ(archive.currentDirectory, root) << c.path;
        if (opened != 0) continue;
        char buffer[32] = {};
        ReadArchiveEntry(&stream, buffer, sizeof buffer - 1);
        EXPECT_STREQ(buffer, c.found) << c.path;
        CloseArchiveEntry(&stream);
    }
    std::string tooLong(2000, 'A');
    EXPECT_EQ(FindArchiveEntry(&archive, tooLong.c_str()), nullptr);

    // The directory walk itself: ".", "\", "..", and restoring on failure.
    NameKey key;
    EXPECT_EQ(SetArchiveDirectory(&archive, "SUB", 1, &key), 0);
    EXPECT_NE(archive.currentDirectory, root);
    EXPECT_EQ(SetArchiveDirectory(&archive, ".", 1, nullptr), 0);
    EXPECT_EQ(SetArchiveDirectory(&archive, "..", 1, nullptr), 0);
    EXPECT_EQ(archive.currentDirectory, root);
    EXPECT_EQ(SetArchiveDirectory(&archive, "..", 1, nullptr), -1);  // the root has no parent
    EXPECT_EQ(SetArchiveDirectory(&archive, "SUB\\NOPE", 1, &key), -1);
    EXPECT_EQ(archive.currentDirectory, root);
    int32_t count = 0;
    MakeNameKey(&key, "NOPE", &count);
    EXPECT_EQ(SetArchiveDirectory(&archive, "SUB\\NOPE", 0, &key), -1);
    EXPECT_NE(archive.currentDirectory, root);  // left in SUB
    EXPECT_EQ(SetArchiveDirectory(&archive, "\\", 1, nullptr), 0);
    EXPECT_EQ(archive.currentDirectory, root);
}

TEST_F(ArchiveTest, NameKeysAreStoredNames) {
    NameKey key;
    int32_t count = 0;
    EXPECT_EQ(MakeNameKey(&key, "ab\x95\x5Cz\\rest", &count), 0);
    EXPECT_EQ(count, 5);                        // the pair's '\' does not end the component
    EXPECT_EQ(key.wordCount, 2);                // (5 + 4) / 4
    EXPECT_EQ(std::string(reinterpret_cast<char *>(key.name), 8), std::string("AB\x95\x5CZ\0\0\0", 8));
    EXPECT_EQ(key.byteSum, 'A' + 'B' + 0x95 + 0x5C + 'Z');
    EXPECT_EQ(MakeNameKey(&key, "ABCD", &count), 0);
    EXPECT_EQ(key.wordCount, 2);                // always at least one zero byte
    std::string huge(1100, 'a');
    EXPECT_EQ(MakeNameKey(&key, huge.c_str(), &count), -1);
    EXPECT_EQ(count, 1100);
    EXPECT_EQ(key.wordCount, 0);                // matches nothing
}

TEST_F(ArchiveTest, MemberReadsSeeksAndTheEndFlag) {
    const std::string hundred = SampleBytes(100, 9);
    for (PackMode mode : {PackMode::Store, PackMode::Compress}) {
        SCOPED_TRACE(mode == PackMode::Store ? "stored" : "compressed");
        std::string path = Write(mode == PackMode::Store ? "s.dat" : "c.dat", {{"m", hundred, mode}});
        int32_t index = AcquireArchive(path.c_str(), -1);
        ASSERT_GE(index, 0);
        ArchiveEntryStream stream;
        ASSERT_EQ(OpenArchiveEntry(&stream, &State(index), "M"), 0);
        EXPECT_EQ(stream.unpacked != nullptr, mode == PackMode::Compress);
        char buffer[128];
        EXPECT_EQ(ReadArchiveEntry(&stream, buffer, 80), 80);
        EXPECT_EQ(ReadArchiveEntry(&stream, buffer + 80, 50), 20);
        EXPECT_EQ(std::string(buffer, 100), hundred);
        EXPECT_EQ(ArchiveEntryAtEnd(&stream), 0);       // reaching the end exactly is not the end
        EXPECT_EQ(ReadArchiveEntry(&stream, buffer, 1), 0);
        EXPECT_EQ(ArchiveEntryAtEnd(&stream), -1);
        EXPECT_EQ(ReadArchiveEntry(&stream, buffer, 0), 0);
        struct Seek { int32_t offset, origin, position; };
        const Seek seeks[] = {{-5, SeekFromStart, 0},  {10, SeekFromEnd, 100}, {-30, SeekFromCurrent, 70},
                              {50, SeekFromCurrent, 100}, {-1, SeekFromEnd, 99},  {250, SeekFromStart, 100},
                              {7, 9, 7}};  // an unknown origin counts from the start
        for (const Seek &s : seeks) {
            EXPECT_EQ(SeekArchiveEntry(&stream, s.offset, s.origin), 0);
            EXPECT_EQ(TellArchiveEntry(&stream), s.position) << s.offset << " from " << s.origin;
            EXPECT_EQ(ArchiveEntryAtEnd(&stream), 0);
        }
        EXPECT_EQ(ReadArchiveEntry(&stream, buffer, 3), 3);
        EXPECT_EQ(std::string(buffer, 3), hundred.substr(7, 3));
        CloseArchiveEntry(&stream);
        EXPECT_EQ(stream.unpacked, nullptr);
    }
}

TEST_F(ArchiveTest, StreamsOfOneArchiveReadInAnyInterleaving) {
    const std::string one = SampleBytes(5000, 4), two = SampleBytes(7000, 5);
    std::string path = Write("two.dat", {{"one", one, PackMode::Store}, {"two", two, PackMode::Store}});
    int32_t index = AcquireArchive(path.c_str(), -1);
    ArchiveEntryStream a, b;
    ASSERT_EQ(OpenArchiveEntry(&a, &State(index), "one"), 0);
    ASSERT_EQ(OpenArchiveEntry(&b, &State(index), "two"), 0);
    std::string gotA, gotB;
    char buffer[333];
    for (;;) {
        int32_t n = ReadArchiveEntry(&a, buffer, 333);
        gotA.append(buffer, size_t(n));
        int32_t m = ReadArchiveEntry(&b, buffer, 250);
        gotB.append(buffer, size_t(m));
        if (n == 0 && m == 0) break;
    }
    EXPECT_EQ(gotA, one);
    EXPECT_EQ(gotB, two);
    CloseArchiveEntry(&a);
    CloseArchiveEntry(&b);
}

TEST_F(ArchiveTest, CompressedMembersReadRightThroughReusedBuffers) {
    // Expansion buffers outlive the members that used them: a larger one left by an
    // earlier member must serve a smaller one, and more members open at once than buffers
    // kept must each read their own bytes.
    const std::vector<PackFile> files = {
        {"big", SampleBytes(60000, 11), PackMode::Compress}, {"small", SampleBytes(3000, 12), PackMode::Compress},
        {"mid", SampleBytes(20000, 13), PackMode::Compress}, {"tiny", "abcde", PackMode::Compress},
        {"empty", "", PackMode::Compress},                    {"bigger", SampleBytes(90000, 14), PackMode::Compress},
        {"again", SampleBytes(20000, 15), PackMode::Compress},
    };
    std::string path = Write("many.dat", files);
    int32_t index = AcquireArchive(path.c_str(), -1);
    ASSERT_GE(index, 0);
    for (int pass = 0; pass < 2; ++pass) {
        for (size_t k = 0; k < files.size(); ++k) {
            const PackFile &file = files[pass == 0 ? k : files.size() - 1 - k];
            ArchiveEntryStream stream;
            ASSERT_EQ(OpenArchiveEntry(&stream, &State(index), file.path.c_str()), 0) << file.path;
            std::string got(file.bytes.size() + 1, '\0');
            EXPECT_EQ(ReadArchiveEntry(&stream, got.data(), uint32_t(got.size())), int32_t(file.bytes.size()));
            got.resize(file.bytes.size());
            EXPECT_EQ(got, file.bytes) << file.path << " pass " << pass;
            CloseArchiveEntry(&stream);
        }
    }
    std::vector<ArchiveEntryStream> streams(files.size());
    for (size_t k = 0; k < files.size(); ++k)
        ASSERT_EQ(OpenArchiveEntry(&streams[k], &State(index), files[k].path.c_str()), 0) << files[k].path;
    std::vector<std::string> got(files.size());
    for (bool more = true; more;) {
        more = false;
        for (size_t k = 0; k < files.size(); ++k) {
            char buffer[1000];
            int32_t n = ReadArchiveEntry(&streams[k], buffer, uint32_t(300 + 100 * k));
            got[k].append(buffer, size_t(n));
            more = more || n > 0;
        }
    }
    for (size_t k = 0; k < files.size(); ++k) EXPECT_EQ(got[k], files[k].bytes) << files[k].path;
    for (size_t k : {3, 0, 6, 1, 2, 5}) CloseArchiveEntry(&streams[k]);
    ReleaseArchive(index);

    // Buffers kept and one still lent to an open member are all gone when the kit ends,
    // and closing that member afterwards frees nothing twice.
    EndKit();
    EXPECT_EQ(KitLiveAllocations(), 0u);
    ASSERT_EQ(StartKit(), 0);
    CloseArchiveEntry(&streams[4]);
}

}  // namespace
