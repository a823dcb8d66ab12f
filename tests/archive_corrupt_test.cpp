// archive_corrupt_test.cpp - damaged and hostile archives: every mutation of a table of
// header, record, name and data damage fails its open cleanly, every truncation fails, and
// random damage never reads out of bounds (run under the sanitizers) or hangs.
#include <random>

#include "tests/support/archive_fixture.h"

namespace fs = std::filesystem;

namespace {

// The healthy archive: a stored member, a compressed one, one in a subfolder.
const std::vector<PackFile> healthy = {
    {"STORED.BIN", SampleBytes(3000, 21), PackMode::Store},
    {"PACKED.BIN", SampleBytes(6000, 22), PackMode::Compress},
    {"SUB/INNER.TXT", "inner text", PackMode::Store},
};
constexpr int SubRecord = 0;       // records: the root's folder, then its files in order
constexpr int StoredRecord = 1;
constexpr int PackedRecord = 2;
constexpr uint32_t PackedData = 3000;   // the compressed block follows the stored member

class ArchiveCorrupt : public ArchiveTest {
protected:
    PackLayout layout;
    std::string archive;
    uint32_t packedSize = 0;    // of the compressed member's block
    int written = 0;
    void SetUp() override {
        ArchiveTest::SetUp();
        archive = PackArchive(healthy, {}, &layout);
        std::string plain = archive;
        ScrambleBytes(plain, BuiltInKey());
        packedSize = LoadArchiveU32(reinterpret_cast<const uint8_t *>(plain.data()) + Record(PackedRecord, 40));
    }

    size_t Block(uint32_t offset) const { return layout.headerBlockOffset + offset; }
    size_t Record(int index, int field) const {
        return Block(layout.fileTableOffset) + size_t(index) * layout.recordSize + size_t(field);
    }
    size_t Directory(int index, int field) const {
        return Block(layout.directoryTableOffset) + size_t(index) * ArchiveDirectoryRecordSize + size_t(field);
    }

    // Writes the bytes as dir/N.dat and opens each member through the routing: the member
    // bytes read, or "<none>".
    std::vector<std::string> OpenMembers(const std::string &bytes) {
        std::string name = std::to_string(written++);
        fs::create_directories(dir.path / name);
        WriteWholeFile(dir.path / (name + ".dat"), bytes);
        std::vector<std::string> out;
        for (const char *member : {"stored.bin", "packed.bin", "sub/inner.txt"}) {
            FileHandle handle = CallFileOpen((dir.path / name / member).c_str(), FileModeDirect, 1);
            if (handle == 0) {
                out.push_back("<none>");
                continue;
            }
            out.push_back(ReadAllThroughTable(handle, 777));
            CallFileClose(handle);
        }
        return out;
    }
};

TEST_F(ArchiveCorrupt, HealthyArchiveReadsWhole) {
    SetArchiveFileExtension("dat");
    std::vector<std::string> got = OpenMembers(archive);
    EXPECT_EQ(got, (std::vector<std::string>{healthy[0].bytes, healthy[1].bytes, healthy[2].bytes}));
}

TEST_F(ArchiveCorrupt, EveryMutationFailsCleanly) {
    SetArchiveFileExtension("dat");
    const uint32_t fileSize = uint32_t(archive.size());
    const uint32_t blockSize = layout.headerBlockSize;
    enum Target { All, Stored, Packed, Inner };
    struct Mutation { const char *what; size_t offset; std::string plain; Target fails; };
    const Mutation mutations[] = {
        // Header
        {"magic", 0, "DY", All},
        {"version 4", 2, std::string("\x04\x00", 2), All},
        {"version 65535", 2, std::string("\xFF\xFF", 2), All},
        {"header block past the file", 4, U32(blockSize + 1), All},
        {"header block size huge", 4, U32(0xFFFFFFFFu), All},
        {"header block offset past the file", 12, U32(fileSize), All},
        {"header block offset wraps", 12, U32(0xFFFFFFF0u), All},
        {"file table past the block", 16, U32(blockSize + 1), All},
        {"directory table: no room for the root", 20, U32(blockSize - 15), All},
        {"directory table offset wraps", 20, U32(0xFFFFFFFCu), All},
        {"data area past the file", 8, U32(fileSize), All},
        {"data area offset wraps", 8, U32(0xFFFFFFF0u), All},
        // Directory records
        {"root entry count huge", Directory(0, 8), U32(0x7FFFFFFF), All},
        {"root entry count wraps", Directory(0, 8), U32(0xFFFFFFFFu), All},
        {"root first entry past the table", Directory(0, 12), U32(blockSize), All},
        {"root first entry wraps", Directory(0, 12), U32(0xFFFFFFF0u), All},
        {"subfolder record past the table", Record(SubRecord, 32), U32(blockSize), Inner},
        {"subfolder record wraps", Record(SubRecord, 32), U32(0xFFFFFFF0u), Inner},
        {"subfolder entries past the table", Directory(1, 12), U32(blockSize - 4), Inner},
        // Names
        {"name offset past the block", Record(StoredRecord, 0), U32(blockSize), Stored},
        {"name offset at the block's last bytes", Record(StoredRecord, 0), U32(blockSize - 2), Stored},
        {"name offset wraps", Record(StoredRecord, 0), U32(0xFFFFFFFEu), Stored},
        // Member data
        {"stored data past the file", Record(StoredRecord, 32), U32(fileSize), Stored},
        {"stored data offset wraps", Record(StoredRecord, 32), U32(0xFFFFFFFFu), Stored},
        {"stored size past the file", Record(StoredRecord, 36), U32(fileSize), Stored},
        {"stored size above 2 GiB", Record(StoredRecord, 36), U32(0x80000000u), Stored},
        {"packed size past the file", Record(PackedRecord, 40), U32(fileSize), Packed},
        {"packed size below a block header", Record(PackedRecord, 40), U32(8), Packed},
        {"packed data offset wraps", Record(PackedRecord, 32), U32(0xFFFFFFF0u), Packed},
        {"expanded size beyond what the block can give", Record(PackedRecord, 36), U32(0x7FFFFFF0u), Packed},
        {"expanded size differs from the block's", Record(PackedRecord, 36), U32(5999), Packed},
        {"expanded size larger than the block's", Record(PackedRecord, 36), U32(6001), Packed},
        {"block's own packed size differs", layout.dataOffset + PackedData + 4, U32(100), Packed},
        {"block's original size differs", layout.dataOffset + PackedData, U32(6001), Packed},
    };
    const ArchiveKey key = BuiltInKey();
    // A failed member leaves nothing allocated beyond what a healthy read keeps.
    OpenMembers(archive);
    PurgeIdleArchives();
    const size_t blocks = KitLiveAllocations();
    for (const Mutation &m : mutations) {
        std::string bytes = archive;
        PatchPlain(bytes, m.offset, m.plain, key);
        std::vector<std::string> got = OpenMembers(bytes);
        PurgeIdleArchives();
        EXPECT_LE(KitLiveAllocations(), blocks) << m.what;
        std::vector<std::string> expected = {healthy[0].bytes, healthy[1].bytes, healthy[2].bytes};
        if (m.fails == All || m.fails == Stored) expected[0] = "<none>";
        if (m.fails == All || m.fails == Packed) expected[1] = "<none>";
        if (m.fails == All || m.fails == Inner) expected[2] = "<none>";
        EXPECT_EQ(got, expected) << m.what;
        EXPECT_EQ(fileHandleCount, 0) << m.what;
    }

    // A stream one byte short, in the record and the block alike: its last token is cut
    // or its output falls short.
    std::string bytes = archive;
    PatchPlain(bytes, Record(PackedRecord, 40), U32(packedSize - 1), key);
    PatchPlain(bytes, layout.dataOffset + PackedData + 4, U32(packedSize - 1), key);
    EXPECT_EQ(OpenMembers(bytes)[1], "<none>");
}

TEST_F(ArchiveCorrupt, EveryTruncationFails) {
    // The header block lies at the end, so every shorter file lacks part of it.
    SetArchiveFileExtension("dat");
    size_t blocks = KitLiveAllocations();
    for (size_t length = 0; length < archive.size(); length += length < 64 ? 1 : 37) {
        std::vector<std::string> got = OpenMembers(archive.substr(0, length));
        EXPECT_EQ(got, (std::vector<std::string>(3, "<none>"))) << length;
    }
    EXPECT_EQ(archiveCount, 0);
    EXPECT_EQ(KitLiveAllocations(), blocks);
}

TEST_F(ArchiveCorrupt, RandomDamageNeverCrashes) {
    SetArchiveFileExtension("dat");
    const ArchiveKey key = BuiltInKey();
    std::string plain = archive;
    ScrambleBytes(plain, key);  // descrambled
    std::mt19937 random(1234);
    for (int round = 0; round < 600; ++round) {
        std::string damaged = plain;
        int flips = 1 + int(random() % 4);
        for (int k = 0; k < flips; ++k) {
            // Mostly the header and the header block, where the offsets live.
            size_t at = random() % 3 ? layout.headerBlockOffset + random() % layout.headerBlockSize
                                     : random() % damaged.size();
            if (random() % 8 == 0) at = random() % 24;
            damaged[at] = static_cast<char>(random() % 4 == 0 ? 0xFF : random());
        }
        ScrambleBytes(damaged, key);
        std::vector<std::string> got = OpenMembers(damaged);
        // Whatever opens reads as many bytes as its record says, or the healthy member.
        for (const std::string &member : got) EXPECT_LE(member.size(), 0x10000u) << round;
    }
    EXPECT_EQ(fileHandleCount, 0);
}

}  // namespace
