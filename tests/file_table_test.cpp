// file_table_test.cpp - the file function table: plain files through the dispatchers, bad
// handles, memory streams, the two stream tables, the table's installation and the
// archive extension setting.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <string>

#include "platform/headless.h"
#include "platform/kit.h"
#include "platform/kit_host.h"
#include "resfile/file_table.h"
#include "resfile/plain_file.h"
#include "tests/support/test_support.h"

namespace fs = std::filesystem;

namespace {

class FileTable : public ::testing::Test {
protected:
    TempDir dir;
    void SetUp() override {
        KitUseHeadless(true);
        ASSERT_EQ(StartKit(), 0);
    }
    void TearDown() override { EndKit(); }

    FileHandle OpenWith(const std::string &name, const std::string &bytes) {
        WriteWholeFile(dir.path / name, bytes);
        return CallFileOpen((dir.path / name).c_str(), FileModeDirect, 1);
    }
};

TEST_F(FileTable, WholeElementReadsAndTheEndFlag) {
    char buffer[64] = {};
    // Nine bytes read as ten 4-byte elements: two whole ones, and no end yet.
    FileHandle file = OpenWith("nine", "ABCDEFGHI");
    ASSERT_NE(file, 0u);
    // Nine bytes hold two whole 4-byte elements, so the read returns 2 and the position stops at
    // 8, not 9: the ninth byte is left unread because it makes no whole element.
    EXPECT_EQ(CallFileRead(buffer, 4, 10, file), 2);
    EXPECT_EQ(std::string(buffer, 8), "ABCDEFGH");
    EXPECT_EQ(CallFileTell(file), 8);
    EXPECT_EQ(CallFileAtEnd(file), 0);
    // Only one byte is left, less than one 4-byte element, so nothing is read and the end flag
    // becomes -1.
    EXPECT_EQ(CallFileRead(buffer, 4, 1, file), 0);  // less than one element left
    EXPECT_EQ(CallFileAtEnd(file), -1);
    EXPECT_EQ(CallFileSeek(file, 8, SeekFromStart), 0);  // a seek clears the flag, even in place
    EXPECT_EQ(CallFileAtEnd(file), 0);
    // With the flag cleared at position 8, asking for five 1-byte elements gets only the one byte
    // left, so the count is 1.
    EXPECT_EQ(CallFileRead(buffer, 1, 5, file), 1);
    EXPECT_EQ(buffer[0], 'I');
    EXPECT_EQ(CallFileClose(file), 0);

    // A read that ends exactly at the end leaves the flag clear; the next one sets it.
    file = OpenWith("four", "WXYZ");
    // Two 2-byte elements use all four bytes exactly, so the position reaches the end with the
    // flag still clear.
    EXPECT_EQ(CallFileRead(buffer, 2, 2, file), 2);
    EXPECT_EQ(CallFileAtEnd(file), 0);
    EXPECT_EQ(CallFileRead(buffer, 1, 1, file), 0);
    EXPECT_EQ(CallFileAtEnd(file), -1);
    // Element size 0 changes nothing.
    CallFileSeek(file, 1, SeekFromStart);
    EXPECT_EQ(CallFileRead(buffer, 0, 9, file), 0);
    EXPECT_EQ(CallFileTell(file), 1);
    EXPECT_EQ(CallFileAtEnd(file), 0);
    CallFileClose(file);

    // An empty file sets the end flag on its very first read.
    file = OpenWith("empty", "");
    EXPECT_EQ(CallFileRead(buffer, 1, 1, file), 0);
    EXPECT_EQ(CallFileAtEnd(file), -1);
    CallFileClose(file);
}

TEST_F(FileTable, SeeksFromEveryOrigin) {
    char buffer[8] = {};
    // The cases run in order on one handle, so each position builds on the one before, and a
    // refused seek leaves the previous position. Traced: 3, then 3+2=5, then 10-1=9; -1 from the
    // start and 9-20=-11 are both refused and leave 9; 0 from the end gives 10; 25 from the start
    // is taken as is.
    FileHandle file = OpenWith("ten", "0123456789");
    struct Case { int32_t offset, origin, result, position; };
    const Case cases[] = {
        {3, SeekFromStart, 0, 3},    {2, SeekFromCurrent, 0, 5}, {-1, SeekFromEnd, 0, 9},
        {-1, SeekFromStart, -1, 9},  {-20, SeekFromCurrent, -1, 9},
        {0, SeekFromEnd, 0, 10},     {25, SeekFromStart, 0, 25},  // beyond the end is accepted
    };
    for (const Case &c : cases) {
        EXPECT_EQ(CallFileSeek(file, c.offset, c.origin), c.result) << c.offset << " from " << c.origin;
        EXPECT_EQ(CallFileTell(file), c.position) << c.offset << " from " << c.origin;
    }
    // At position 25, past the 10-byte end, a read returns 0 and sets the end flag.
    EXPECT_EQ(CallFileRead(buffer, 1, 1, file), 0);
    EXPECT_EQ(CallFileAtEnd(file), -1);
    // Seeking -2 from the end gives 8, so one 2-byte element reads the last two bytes.
    CallFileSeek(file, -2, SeekFromEnd);
    EXPECT_EQ(CallFileRead(buffer, 2, 1, file), 1);
    EXPECT_EQ(std::string(buffer, 2), "89");
    CallFileClose(file);
}

// Positions are int32: a file of 2 GiB or more is refused rather than read under a size cut
// to 32 bits (4 GiB + 100 bytes would pass for 100). Sparse files cost no disk.
TEST_F(FileTable, FilesOf2GiBOrMoreAreRefused) {
    struct Case {
        const char *name;
        off_t size;
        bool opens;
    };
    const Case cases[] = {
        {"largest", off_t(INT32_MAX), true},
        {"two_gib", off_t(INT32_MAX) + 1, false},
        {"four_gib", off_t(1) << 32, false},
        {"four_gib_and_100", (off_t(1) << 32) + 100, false},
    };
    // The allocation count is taken before the loop so that any block left by an open, including a
    // refused one, shows up at the end.
    const size_t blocks = KitLiveAllocations();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path path = dir.path / c.name;
        // ftruncate gives the file its size without writing data, and one byte is written at the
        // very end so that a read there proves the far end was reached.
        int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(ftruncate(fd, c.size), 0);
        const char last = 'Z';
        ASSERT_EQ(pwrite(fd, &last, 1, c.size - 1), 1);
        close(fd);

        // The plain-file layer and the dispatcher are both checked, so neither of them accepts a
        // size that the other refuses.
        PlainFileRecord *file = OpenPlainFile(path.c_str(), FileModeDirect);
        EXPECT_EQ(file != nullptr, c.opens);
        if (file != nullptr) {
            // Only the INT32_MAX case gets here, and its size fits in the 32-bit size field
            // unchanged.
            EXPECT_EQ(file->size, uint32_t(c.size));
            char got = 0;
            // Seeking -1 from the end lands on INT32_MAX - 1, which an int32 position can still
            // hold.
            EXPECT_EQ(SeekPlainFile(file, -1, SeekFromEnd), 0);
            EXPECT_EQ(ReadPlainFile(&got, 1, 1, file), 1);
            EXPECT_EQ(got, last);
            EXPECT_EQ(ReadPlainFile(&got, 1, 1, file), 0);
            EXPECT_EQ(PlainFileAtEnd(file), -1);
            ClosePlainFile(file);
        }
        FileHandle handle = CallFileOpen(path.c_str(), FileModeDirect, 1);
        EXPECT_EQ(handle != 0, c.opens);
        if (handle != 0) CallFileClose(handle);
        fs::remove(path);
    }
    EXPECT_EQ(KitLiveAllocations(), blocks);
}

TEST_F(FileTable, OpensAreIndependentAndBadHandlesTouchNothing) {
    size_t blocks = KitLiveAllocations();
    // The second open of the same file must give a separate handle with its own position: reading
    // 4 bytes from one and 2 from the other leaves them at 4 and 2.
    FileHandle first = OpenWith("same", "abcdef");
    FileHandle second = CallFileOpen((dir.path / "same").c_str(), FileModeDirect, 1);
    ASSERT_NE(first, 0u);
    ASSERT_NE(second, 0u);
    EXPECT_NE(first, second);
    // The top four bits of a live handle carry FileHandleTag.
    EXPECT_EQ(first & 0xF0000000u, FileHandleTag);
    char a[4] = {}, b[4] = {};
    CallFileRead(a, 1, 4, first);
    CallFileRead(b, 1, 2, second);
    EXPECT_EQ(CallFileTell(first), 4);
    EXPECT_EQ(CallFileTell(second), 2);
    EXPECT_EQ(CallFileClose(second), 0);

    char buffer[4];
    // The bad values are zero, an untagged number, two tagged numbers, a value with first's low 12
    // bits under another top nibble, and the handle of second, which was just closed. Every call
    // must return -1 for each of them.
    for (FileHandle bad : {FileHandle(0), FileHandle(5), FileHandle(FileHandleTag | 511),
                           FileHandle(FileHandleTag | 512), FileHandle(0x70000000u | (first & 0xFFF)),
                           second}) {
        EXPECT_EQ(CallFileClose(bad), -1) << std::hex << bad;
        EXPECT_EQ(CallFileTell(bad), -1) << std::hex << bad;
        EXPECT_EQ(CallFileSeek(bad, 0, SeekFromStart), -1) << std::hex << bad;
        EXPECT_EQ(CallFileRead(buffer, 1, 1, bad), -1) << std::hex << bad;
        EXPECT_EQ(CallFileAtEnd(bad), -1) << std::hex << bad;
    }
    // first still stands at 4, so none of the bad handles reached it, not even the one that shares
    // its low bits.
    EXPECT_EQ(CallFileTell(first), 4);
    CallFileClose(first);

    // A missing file, a folder and an empty name each fail with handle 0, and the allocation check
    // below shows that failed opens keep no memory.
    EXPECT_EQ(CallFileOpen((dir.path / "missing").c_str(), FileModeDirect, 1), 0u);
    EXPECT_EQ(CallFileOpen(dir.path.c_str(), FileModeDirect, 1), 0u);  // a folder is no file
    EXPECT_EQ(CallFileOpen("", FileModeDirect, 1), 0u);
    EXPECT_EQ(KitLiveAllocations(), blocks);
}

TEST_F(FileTable, WindowsPathsAndDirectories) {
    fs::create_directories(dir.path / "res");
    WriteWholeFile(dir.path / "res" / "text.txt", "hello");
    char start[256];
    // The starting directory is saved so that it can be restored at the end of the test.
    ASSERT_EQ(CallGetDirectory(start), 0);
    ASSERT_EQ(CallSetDirectory(dir.path.c_str()), 0);
    char here[256];
    CallGetDirectory(here);
    // The test expects the directory query to report the resolved absolute path, so it compares
    // against fs::canonical and not the raw temporary path.
    EXPECT_EQ(fs::path(here), fs::canonical(dir.path));
    // The backslash path is taken relative to the directory set above.
    FileHandle file = CallFileOpen(".\\res\\text.txt", FileModeDirect, 1);
    EXPECT_NE(file, 0u);
    CallFileClose(file);
    // The test expects the handle value of the file just closed to come back for this open, and
    // the trailing lone lead byte is removed before the name is looked up.
    EXPECT_EQ(CallFileOpen(".\\res\\text.txt\x82", FileModeDirect, 1), file);  // lone lead dropped
    CallFileClose(file);
    CallSetDirectory(start);

    char converted[16];
    // The first backslash becomes a slash, while the one after the lead byte is kept as it is.
    EXPECT_TRUE(ConvertPathForSystem("a\\b\x95\\c", converted, sizeof converted));
    EXPECT_STREQ(converted, "a/b\x95\\c");  // 0x5C after a lead byte is no separator
    // Sixteen characters plus the terminator need 17 bytes, one more than the buffer has, so the
    // conversion is refused.
    EXPECT_FALSE(ConvertPathForSystem("0123456789abcdef", converted, sizeof converted));
}

// A folder below base whose absolute path is exactly length bytes long.
fs::path FolderOfLength(const fs::path &base, size_t length) {
    // Components are added one at a time until the native path is exactly length bytes long. Each
    // step costs one separator plus the part.
    fs::path folder = base;
    while (folder.native().size() < length) {
        size_t left = length - folder.native().size() - 1;     // less the separator
        // No component of 1..2 bytes may be left for the end: "." and ".." are not names.
        size_t part = left > 203 ? 200 : left;
        // Each component is one letter repeated, and the letter follows the current path length
        // modulo 26.
        folder /= std::string(part, char('a' + folder.native().size() % 26));
    }
    fs::create_directories(folder);
    return folder;
}

// The directory queries hand out 256 bytes: a longer directory is a failure with an empty
// buffer, never a cut one, and EndKit then leaves the current directory alone. The folder
// that a cut would name exists, so going there would succeed.
TEST_F(FileTable, CurrentDirectoryMustFitTheBuffer) {
    // The base is canonical so that the lengths built from it match what the directory query
    // reports.
    const fs::path base = fs::canonical(dir.path);
    ScopedCurrentDir restore(base);
    const fs::path elsewhere = base / "elsewhere";
    fs::create_directory(elsewhere);
    struct Case {
        size_t length;
        bool fits;
    };
    // The cases straddle 256: 255 bytes plus the terminator just fill the 256-byte buffer, and 256
    // bytes or more do not fit.
    const Case cases[] = {{100, true}, {255, true}, {256, false}, {259, false}, {260, false}, {400, false}};
    for (const Case &c : cases) {
        const fs::path deep = FolderOfLength(base, c.length);
        ASSERT_EQ(deep.native().size(), c.length);
        // The 255-byte prefix of the deep path is created as a real folder, so a query that cut
        // the name would point somewhere that exists.
        fs::create_directories(deep.native().substr(0, 255));
        // The routed table and the plain table are both installed in turn, and each must follow
        // the same fit-or-fail rule.
        for (const FileFunctionTable *set : {&routedFileFunctions, &plainFileFunctions}) {
            SCOPED_TRACE(testing::Message() << c.length << " bytes, "
                                            << (set == &plainFileFunctions ? "plain set" : "routed set"));
            fs::current_path(deep);
            InstallFileFunctions(set);
            char buffer[256];
            // The buffer is first filled with 'q', so leftover bytes or a missing terminator would
            // show; strnlen keeps the read within the 256 bytes.
            std::memset(buffer, 'q', sizeof buffer);
            EXPECT_EQ(CallGetDirectory(buffer), c.fits ? 0 : -1);
            EXPECT_EQ(std::string(buffer, strnlen(buffer, sizeof buffer)), c.fits ? deep.native() : "");
            // Passing nullptr puts the default table back before the next set is tried.
            InstallFileFunctions(nullptr);
        }
        // The kit records the directory at its start and goes back to it at its end.
        SCOPED_TRACE(testing::Message() << c.length << " bytes, kit start and end");
        // The kit is ended here so that it can start again while the current directory is the deep
        // folder.
        EndKit();
        fs::current_path(deep);
        ASSERT_EQ(StartKit(), 0);
        fs::current_path(elsewhere);
        EndKit();
        // The kit goes back to the deep folder at its end only when that path fitted at its start;
        // otherwise it leaves the current directory at elsewhere.
        EXPECT_EQ(fs::current_path(), c.fits ? deep : elsewhere);
        // The kit is started again so that TearDown's EndKit has a running kit to end.
        ASSERT_EQ(StartKit(), 0);
    }
}

TEST_F(FileTable, MemoryStreamsReadWholeElementsThenThePartialTail) {
    const char data[10] = {'0', '1', '2', '3', '4', '5', '6', '7', '8', '9'};
    const StreamFunctions &memory = *FetchMemoryStreamFunctions();
    size_t blocks = KitLiveAllocations();
    // The data is const and is checked to be unchanged at the end, so the stream only reads from
    // it.
    uintptr_t stream = CreateMemoryStream(data, 10);
    ASSERT_NE(stream, 0u);
    char buffer[16] = {};
    // Three 4-byte elements are asked for out of 10 bytes: two whole ones are copied, the position
    // stops at 8, and the end flag stays clear.
    EXPECT_EQ(memory.read(buffer, 4, 3, stream), 2);
    EXPECT_EQ(memory.tell(stream), 8);
    EXPECT_EQ(memory.atEnd(stream), 0);
    std::memset(buffer, 0, sizeof buffer);
    // Unlike plain files, a memory stream counts the 2-byte tail as one element and consumes it.
    EXPECT_EQ(memory.read(buffer, 4, 1, stream), 1);  // the last two bytes count as one
    EXPECT_EQ(std::string(buffer), "89");
    EXPECT_EQ(memory.tell(stream), 10);
    EXPECT_EQ(memory.read(buffer, 1, 1, stream), 0);
    // A memory stream reports its end as 1, where a file reports -1.
    EXPECT_EQ(memory.atEnd(stream), 1);

    struct Seek { int32_t offset, origin, position; };
    // Out-of-range seeks are clamped, not refused: 10+5 is clamped to 10, and 8-100 (from the
    // position of 8 left after the earlier seek) is clamped to 0. Then come 3, 3+4=7 and 10-3=7.
    // Each seek returns 0 and clears the end flag.
    const Seek seeks[] = {{5, SeekFromEnd, 10}, {-100, SeekFromCurrent, 0}, {3, SeekFromStart, 3},
                          {4, SeekFromCurrent, 7}, {-3, SeekFromEnd, 7}};
    for (const Seek &s : seeks) {
        EXPECT_EQ(memory.seek(stream, s.offset, s.origin), 0);
        EXPECT_EQ(memory.tell(stream), s.position);
        EXPECT_EQ(memory.atEnd(stream), 0);
    }
    // From 7, a hundred 1-byte elements yield the 3 bytes that are left.
    EXPECT_EQ(memory.read(buffer, 1, 100, stream), 3);      // what remains, byte by byte
    memory.seek(stream, 0, SeekFromStart);
    EXPECT_EQ(memory.read(buffer, 0, 5, stream), 5);        // size 0: nothing copied, count back
    EXPECT_EQ(memory.tell(stream), 0);
    EXPECT_EQ(memory.read(nullptr, 4, 0, stream), 0);       // nothing asked, nothing copied
    // The product of size and count does not fit in 32 bits. From position 0, the whole 10 bytes
    // are copied into the 16-byte buffer and counted as one partial element.
    EXPECT_EQ(memory.read(buffer, 0xFFFFFFFFu, 0xFFFFFFFFu, stream), 1);  // no wrapped bound
    EXPECT_EQ(memory.tell(stream), 10);
    EXPECT_EQ(memory.idleCheck(stream), 1);
    EXPECT_EQ(memory.close(stream), 0);
    EXPECT_EQ(std::string(data, 10), "0123456789");

    // A null pointer with size 0 makes a valid empty stream, which is at its end after the first
    // read.
    uintptr_t empty = CreateMemoryStream(nullptr, 0);
    EXPECT_EQ(memory.read(buffer, 1, 1, empty), 0);
    EXPECT_EQ(memory.atEnd(empty), 1);
    memory.close(empty);
    // A negative size is refused with a zero handle.
    EXPECT_EQ(CreateMemoryStream(data, -1), 0u);
    EXPECT_EQ(KitLiveAllocations(), blocks);
}

TEST_F(FileTable, FileStreamsDispatchThroughTheTable) {
    FileHandle file = OpenWith("s", "xyz");
    // The stream pairs the file stream table with a plain file handle, so each call goes through
    // the installed file functions.
    StreamInterface stream{*FetchFileStreamFunctions(), file};
    char buffer[4] = {};
    EXPECT_EQ(stream.functions.read(buffer, 1, 3, stream.handle), 3);
    EXPECT_EQ(stream.functions.read(buffer, 1, 1, stream.handle), 0);
    EXPECT_EQ(stream.functions.atEnd(stream.handle), -1);  // files say -1, memory 1: both non-zero
    EXPECT_EQ(stream.functions.seek(stream.handle, 1, SeekFromStart), 0);
    EXPECT_EQ(stream.functions.tell(stream.handle), 1);
    EXPECT_EQ(stream.functions.idleCheck(stream.handle), 1);
    EXPECT_EQ(stream.functions.close(stream.handle), 0);
    // Closing through the stream frees the file handle, so a later tell on it fails.
    EXPECT_EQ(CallFileTell(file), -1);
}

// Counts the calls that reach CountingOpen; the test resets it to 0 before use.
int32_t opensSeen = 0;
// Stands in for open: it counts each call and fails with handle 0.
FileHandle CountingOpen(const char *, int32_t, int32_t) {
    ++opensSeen;
    return 0;
}

TEST_F(FileTable, InstalledTableReceivesEveryCallUntilReplaced) {
    // The table is copied from the plain table, so only open differs from a working set.
    FileFunctionTable counting = plainFileFunctions;
    counting.open = CountingOpen;
    opensSeen = 0;
    EXPECT_EQ(InstallFileFunctions(&counting), 0);
    EXPECT_EQ(CallFileOpen("anything", FileModeDirect, 1), 0u);
    // The image loader opens the picture and then its companion through the installed table, so
    // both opens are counted and the load fails.
    EXPECT_EQ(LoadImageFile("picture.png"), -1);  // the picture and its companion
    EXPECT_EQ(opensSeen, 2);
    EXPECT_EQ(InstallFileFunctions(nullptr), 0);
    // Installing nullptr makes the routed table's open the active one again.
    EXPECT_EQ(fileFunctions.open, routedFileFunctions.open);
}

TEST_F(FileTable, ArchiveExtensionIsKeptAsGivenAndClearedAtStart) {
    struct Case { std::string text; int32_t length; };
    // The text is stored unchanged, so case and a leading dot are kept. Up to 63 characters are
    // accepted; 64 or more still return 0 but leave the length at 0 and the text empty.
    const Case cases[] = {
        {"dat", 3}, {"DAT", 3}, {".pak", 4}, {"", 0}, {std::string(63, 'e'), 63}, {std::string(64, 'e'), 0},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(SetArchiveFileExtension(c.text.c_str()), 0);
        EXPECT_EQ(archiveExtensionLength, c.length) << c.text;
        EXPECT_EQ(std::string(archiveExtension), c.length ? c.text : "") << c.text;
    }
    SetArchiveFileExtension("dat");
    // Storing a null extension clears a value that was set before.
    EXPECT_EQ(StoreArchiveExtension(nullptr), 0);
    EXPECT_EQ(archiveExtensionLength, 0);
    SetArchiveFileExtension("dat");
    // A value set before EndKit does not survive the next StartKit.
    EndKit();
    ASSERT_EQ(StartKit(), 0);
    EXPECT_EQ(archiveExtensionLength, 0);  // set before a start: gone after it
}

}  // namespace
