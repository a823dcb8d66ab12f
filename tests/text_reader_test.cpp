// The line reader over plain files of the file function table.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/headless.h"
#include "platform/kit.h"
#include "resfile/file_table.h"
#include "tests/support/test_support.h"

namespace {

class TextReaderTest : public ::testing::Test {
protected:
    TempDir dir;
    ScopedCurrentDir cwd{dir.path};

    void SetUp() override {
        KitUseHeadless(true);
        ASSERT_EQ(StartKit(), 0);
    }
    void TearDown() override { EndKit(); }

    // Every result of ReadTextLine until the second -1, with the text of each line.
    std::vector<std::pair<int32_t, std::string>> ReadAll(const std::string &bytes, int32_t size = 256) {
        WriteWholeFile(dir.path / "text.txt", bytes);
        FileHandle h = OpenTextFile("text.txt");
        EXPECT_NE(h, 0u);
        std::vector<std::pair<int32_t, std::string>> out;
        std::vector<char> buffer(static_cast<size_t>(size), 'q');
        for (int calls = 0; calls < 100; calls++) {
            int32_t r = ReadTextLine(buffer.data(), size, h);
            out.emplace_back(r, r >= 0 ? std::string(buffer.data(), static_cast<size_t>(r)) : "");
            if (r == -1 && out.size() >= 2 && out[out.size() - 2].first == -1) break;
        }
        EXPECT_EQ(CloseTextFile(h), 0);
        return out;
    }
};

using Lines = std::vector<std::pair<int32_t, std::string>>;

}  // namespace

TEST_F(TextReaderTest, LinesEndOnlyAtCrLf) {
    struct Case {
        std::string bytes;
        Lines expected;
    };
    const Case cases[] = {
        {"AB\r\nDE\r\n", {{2, "AB"}, {2, "DE"}, {-1, ""}, {-1, ""}}},
        {"AB\r\nlast", {{2, "AB"}, {4, "last"}, {-1, ""}, {-1, ""}}},
        {"\r\n\r\n", {{0, ""}, {0, ""}, {-1, ""}, {-1, ""}}},
        {"a\nb\rc\r\n", {{5, "a\nb\rc"}, {-1, ""}, {-1, ""}}},
        {"", {{-1, ""}, {-1, ""}}},
        // A NUL ends the line; the rest of that chunk is passed over.
        {std::string("ab\0cd\r\nef\r\n", 11), {{2, "ab"}, {-1, ""}, {-1, ""}}},
        // A lead byte takes the CR as its second byte; the LF is then an ordinary byte.
        {"\x82\r\nX\r\n", {{4, "\x82\r\nX"}, {-1, ""}, {-1, ""}}},
        // A second byte 0x0D or 0x5C never ends anything.
        {"\x95\\\r\n", {{2, "\x95\\"}, {-1, ""}, {-1, ""}}},
        // A lone lead byte at the very end is handed out, then the end.
        {"A\r\n\x82", {{1, "A"}, {1, "\x82"}, {-1, ""}, {-1, ""}}},
    };
    for (const Case &c : cases) EXPECT_EQ(ReadAll(c.bytes), c.expected) << c.bytes;
}

TEST_F(TextReaderTest, LongLinesComeBackInPieces) {
    std::string l253(253, 'a'), l254(254, 'b'), l300(300, 'c');
    EXPECT_EQ(ReadAll(l253 + "\r\nz\r\n"), (Lines{{253, l253}, {1, "z"}, {-1, ""}, {-1, ""}}));
    // 254 bytes: the CR is the 255th byte read, the next call starts with the LF.
    EXPECT_EQ(ReadAll(l254 + "\r\nz\r\n"),
              (Lines{{255, l254 + "\r"}, {2, "\nz"}, {-1, ""}, {-1, ""}}));
    EXPECT_EQ(ReadAll(l300), (Lines{{255, l300.substr(0, 255)}, {45, l300.substr(255)}, {-1, ""}, {-1, ""}}));
    // A double-byte character whose first byte is the 255th byte read waits for the next call.
    std::string split = std::string(254, 'd') + "\x88\x9F" + "\r\n";
    EXPECT_EQ(ReadAll(split), (Lines{{254, std::string(254, 'd')}, {2, "\x88\x9F"}, {-1, ""}, {-1, ""}}));
}

// Small buffers: a double-byte character is never split into two lines. A lone lead byte is
// handed out only as the very last byte of the file; a buffer of 2, which cannot hold a
// whole character, stops the reader at one.
TEST_F(TextReaderTest, SmallBuffersNeverSplitACharacter) {
    struct Case {
        std::string bytes;
        int32_t size;
        Lines expected;
    };
    const Case cases[] = {
        {"AB", 2, {{1, "A"}, {1, "B"}, {-1, ""}, {-1, ""}}},
        {"\x82\xA0", 2, {{-1, ""}, {-1, ""}}},
        {"A\x82\xA0" "B", 2, {{1, "A"}, {-1, ""}, {-1, ""}}},
        {"\x82", 2, {{1, "\x82"}, {-1, ""}, {-1, ""}}},
        {"A\x82", 2, {{1, "A"}, {1, "\x82"}, {-1, ""}, {-1, ""}}},
        {"\x82\xA0\x82", 3, {{2, "\x82\xA0"}, {1, "\x82"}, {-1, ""}, {-1, ""}}},
        {"A\x82\xA0", 3, {{1, "A"}, {2, "\x82\xA0"}, {-1, ""}, {-1, ""}}},
        {"\x82\r\n", 3, {{2, "\x82\r"}, {1, "\n"}, {-1, ""}, {-1, ""}}},
        {"AB\x82", 4, {{2, "AB"}, {1, "\x82"}, {-1, ""}, {-1, ""}}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ReadAll(c.bytes, c.size), c.expected) << testing::PrintToString(c.bytes) << " size " << c.size;
}

TEST_F(TextReaderTest, EndOfFileLeavesTheBufferAlone) {
    WriteWholeFile(dir.path / "text.txt", "one\r\n");
    FileHandle h = OpenTextFile("text.txt");
    char buffer[256];
    ASSERT_EQ(ReadTextLine(buffer, 256, h), 3);
    EXPECT_EQ(ReadTextLine(buffer, 256, h), -1);
    EXPECT_STREQ(buffer, "one");
    CloseTextFile(h);
}

TEST_F(TextReaderTest, MissingFileAndBadHandles) {
    EXPECT_EQ(OpenTextFile("missing.txt"), 0u);
    char buffer[8] = "keep";
    EXPECT_EQ(ReadTextLine(buffer, 8, 0), -1);
    EXPECT_STREQ(buffer, "keep");
}

TEST(IsLeadByte, ShiftJisAndKoreanRanges) {
    struct Case {
        unsigned char byte;
        int32_t charset, expected;
    };
    const Case cases[] = {
        {0x80, 1, 0}, {0xA0, 1, 0}, {0xFD, 1, 0}, {0x7F, 1, 0},
        {0x81, 1, 1}, {0x9F, 1, 1}, {0xE0, 1, 1}, {0xFC, 1, 1},
        {0x80, 2, 1}, {0xFF, 2, 1}, {0x7F, 2, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(IsLeadByte(&c.byte, c.charset), c.expected) << int(c.byte) << " charset " << c.charset;
}
