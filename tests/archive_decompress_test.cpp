// archive_decompress_test.cpp - the LZ expansion of compressed members: the token forms,
// overlapping copies, the longest match, damaged blocks, and the packer's blocks round trip.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "resfile/archive.h"
#include "tests/support/archive_fixture.h"
#include "tools/archive/pack.h"

namespace {

std::string Block(uint32_t originalSize, uint8_t escape, const std::string &stream) {
    // The packed size counts the block's 9 header bytes (two 4-byte sizes and the escape byte) as
    // well as the stream, so a 4-byte stream gives 13; the original size is the output length the
    // block claims.
    return U32(originalSize) + U32(uint32_t(stream.size() + 9)) + std::string(1, char(escape)) + stream;
}

// -1 when damaged, else the output.
struct Expanded {
    int64_t result;
    std::string output;
};

// The output buffer is exactly outputSize bytes and zero-filled, so a case can offer less room
// than the header's original size and expect the expansion to refuse it.
Expanded Expand(const std::string &block, uint32_t outputSize) {
    std::string output(outputSize, '\0');
    // The whole block's length is passed, so a packed size that claims more bytes than the string
    // holds can be seen and rejected.
    auto result = DecompressArchiveBlock(reinterpret_cast<const uint8_t *>(block.data()), uint32_t(block.size()),
                                         reinterpret_cast<uint8_t *>(output.data()), outputSize);
    return {result, output};
}

TEST(ArchiveDecompress, TokenForms) {
    struct Case { const char *what; uint8_t escape; std::string stream; std::string output; };
    const Case cases[] = {
        {"match at distance 1", 0xFE, std::string("\x41\xFE\x18\x00", 4), std::string(8, 'A')},
        {"code stored plus one above the escape", 0x10, std::string("\x41\x10\x19\x00", 4), std::string(8, 'A')},
        {"escaped escape", 0x10, std::string("\x10\x10\x42", 3), std::string("\x10\x42", 2)},
        {"pattern of three", 0xFF, std::string("ABC\xFF\x30\x02", 6), "ABCABCABCABCA"},
        {"extra length byte", 0xFF, std::string("Z\xFF\x04\x03\x00", 5), std::string(101, 'Z')},
        {"two distance bytes", 0x00, std::string("xy") + std::string(300, 'q') + std::string("\x00\x02\x2D\x01", 4),
         "xy" + std::string(300, 'q') + "xyqq"},
        {"three distance bytes", 0x00,
         std::string("ab") + std::string(70000, 'q') + std::string("\x00\x03\x71\x11\x01", 5),
         "ab" + std::string(70000, 'q') + "abqq"},
        {"empty stream", 0x00, "", ""},
    };
    for (const Case &c : cases) {
        // The header's original size, the buffer and the expected output all have the same length,
        // so every case must fill its buffer exactly; the empty stream gives a 9-byte block and no
        // output.
        Expanded e = Expand(Block(uint32_t(c.output.size()), c.escape, c.stream), uint32_t(c.output.size()));
        EXPECT_EQ(e.result, int64_t(c.output.size())) << c.what;
        EXPECT_EQ(e.output, c.output) << c.what;
    }
}

TEST(ArchiveDecompress, LongestMatchAndNoOutputBuffer) {
    // Distance 1, length 8,195: extra byte 255, low bits 31.
    std::string block = Block(8196, 0xFF, std::string("Q\xFF\xFC\xFF\x00", 5));
    Expanded e = Expand(block, 8196);
    EXPECT_EQ(e.result, 8196);
    EXPECT_EQ(e.output, std::string(8196, 'Q'));
    // With no output only the header is read: a stream of garbage does not matter.
    std::string header = U32(123456) + U32(999999) + "\x01";
    EXPECT_EQ(DecompressArchiveBlock(reinterpret_cast<const uint8_t *>(header.data()), 9, nullptr, 0), 123456);
}

TEST(ArchiveDecompress, DamagedBlocksFail) {
    struct Case { const char *what; std::string block; uint32_t outputSize; };
    // The last three cases build their headers by hand: a packed size of 8 is one short of the 9
    // header bytes, 11 claims one byte more than the 10-byte block holds, and a 3-byte block
    // cannot hold a header at all.
    const Case cases[] = {
        {"escape at the stream's end", Block(1, 0xFF, "A\xFF"), 1},
        {"no distance byte", Block(8, 0xFE, std::string("A\xFE\x18", 3)), 8},
        {"extra length byte missing", Block(8, 0xFF, std::string("A\xFF\x04", 3)), 8},
        {"two distance bytes, one there", Block(8, 0xFF, std::string("A\xFF\x01\x00", 4)), 8},
        {"distance before the output's start", Block(8, 0xFE, std::string("A\xFE\x18\x01", 4)), 8},
        {"match before any output", Block(4, 0xFE, std::string("\xFE\x00\x00", 3)), 4},
        {"output beyond the original size", Block(5, 0xFE, std::string("A\xFE\x18\x00", 4)), 8},
        {"literal beyond the original size", Block(1, 0xFE, "AB"), 8},
        {"output short of the original size", Block(9, 0xFE, std::string("A\xFE\x18\x00", 4)), 9},
        {"distance form 3", Block(8, 0xFE, std::string("A\xFE\x03\x00", 4)), 8},
        {"original size above the buffer", Block(8, 0xFE, std::string("A\xFE\x18\x00", 4)), 7},
        {"packed size below the header", U32(0) + U32(8) + std::string(1, '\0'), 0},
        {"packed size beyond the block", U32(1) + U32(11) + std::string("\x00" "A", 2), 1},
        {"block shorter than a header", std::string("\x01\x00\x00", 3), 1},
    };
    // Only the result is checked: whatever a failed expansion left in the buffer does not matter.
    for (const Case &c : cases) EXPECT_EQ(Expand(c.block, c.outputSize).result, -1) << c.what;
}

TEST(ArchiveDecompress, PackerBlocksRoundTrip) {
    const std::vector<std::string> inputs = {
        "", "a", std::string(100000, '\0'), SampleBytes(300000, 11), std::string(9000, 'x') + "tail",
        std::string("\x10\x10\x10 escape bytes everywhere \x10"),
    };
    for (const std::string &input : inputs) {
        // Each input is packed under each escape setting, -1 included, and must expand back byte
        // for byte to its own length.
        for (int escape : {-1, 0x10, 0x00, 0xFF}) {
            std::string block = CompressBlock(input, escape);
            Expanded e = Expand(block, uint32_t(input.size()));
            ASSERT_EQ(e.result, int64_t(input.size())) << input.size() << " escape " << escape;
            ASSERT_EQ(e.output, input) << input.size() << " escape " << escape;
        }
    }
    // 100,000 zero bytes must pack under 100 bytes, so the default packing has to find long
    // matches, not just copy literals.
    EXPECT_LT(CompressBlock(std::string(100000, '\0')).size(), 100u);
}

}  // namespace
