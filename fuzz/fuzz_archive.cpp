// fuzz_archive - an archive file opened and walked: every member found in its directory
// tree is opened through the file table, read in odd piece sizes, sought and read again;
// and the check that tells the player why an archive is damaged run over it.
//
// The input is the archive file. Its tree is walked from the archive's own header block
// (bounded here, since the walk is ours), and each member is opened by its path the way
// the game opens one: a path through the folder named after the archive.
#include <set>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "resfile/archive.h"

namespace {

// Bounds of our own walk, so a cyclic or huge table cannot make one input slow.
constexpr int WalkDepthMax = 6;
constexpr size_t WalkMembersMax = 64;
constexpr size_t MemberPathMax = 180;

struct Walk {
    const ArchiveState *archive;
    std::vector<std::string> members;
    std::set<uint32_t> visited;     // directory records already entered
};

bool Inside(const ArchiveState *a, uint64_t offset, uint64_t bytes) {
    return offset + bytes <= a->header.headerBlockSize;
}

// The stored (upper-cased) name of a name-table entry; empty when it does not fit.
std::string NameAt(const ArchiveState *a, uint32_t offset) {
    if (!Inside(a, offset, 4)) return {};
    uint64_t bytes = uint64_t(LoadArchiveU16(a->nameTable + offset)) * 4;
    if (!Inside(a, uint64_t(offset) + 4, bytes)) return {};
    std::string name;
    for (uint64_t i = 0; i < bytes && a->nameTable[offset + 4 + i] != 0; ++i)
        name += char(a->nameTable[offset + 4 + i]);
    return name;
}

void WalkDirectory(Walk &walk, uint32_t directoryOffset, const std::string &prefix, int depth) {
    const ArchiveState *a = walk.archive;
    uint64_t at = uint64_t(a->header.directoryTableOffset) + directoryOffset;
    if (depth > WalkDepthMax || !Inside(a, at, ArchiveDirectoryRecordSize) || !walk.visited.insert(directoryOffset).second)
        return;
    const uint8_t *dir = a->headerBlock + at;
    uint32_t count = LoadArchiveU32(dir + ArchiveDirectoryEntryCount);
    uint32_t first = LoadArchiveU32(dir + ArchiveDirectoryFirstEntry);
    uint32_t recordSize = uint32_t(ArchiveRecordSize(a));
    for (uint32_t i = 0; i < count && walk.members.size() < WalkMembersMax; ++i) {
        uint64_t record = uint64_t(a->header.fileTableOffset) + first + uint64_t(i) * recordSize;
        if (!Inside(a, record, recordSize)) return;
        const uint8_t *r = a->headerBlock + record;
        std::string name = NameAt(a, LoadArchiveU32(r));
        if (name.empty() || name.find_first_of("\\/") != std::string::npos) continue;
        std::string path = prefix.empty() ? name : prefix + "\\" + name;
        if (path.size() > MemberPathMax) continue;
        if (LoadArchiveU32(r + ArchiveRecordAttributes) & ArchiveDirectoryAttribute)
            WalkDirectory(walk, LoadArchiveU32(r + ArchiveRecordDataOffset), path, depth + 1);
        else
            walk.members.push_back(path);
    }
}

constexpr uint32_t PieceSizes[] = {1, 3, 1, 2, 7};
constexpr uint32_t PieceCounts[] = {1, 5, 13, 4093, 0, 2};
constexpr uint32_t PieceSizeMax = 7;
constexpr uint32_t PieceCountMax = 4093;

// Reads to the end in pieces of varying element size and count; the bytes it got. A piece
// that meets a tail shorter than its element delivers no element, so up to PieceSizeMax - 1
// bytes at the very end may be missing, never any before.
std::string ReadInPieces(FileHandle handle, uint32_t seed) {
    std::string out;
    std::vector<char> buffer(PieceCountMax * PieceSizeMax);
    for (uint32_t step = seed;; ++step) {
        uint32_t size = PieceSizes[step % 5], count = PieceCounts[step % 6];
        int32_t got = CallFileRead(buffer.data(), size, count, handle);
        if (got < 0 || uint32_t(got) > count) FuzzFailure("a member read answered more than it was asked");
        out.append(buffer.data(), size_t(got) * size);
        if (got == 0 && count != 0 && size == 1) return out;
    }
}

// Reads to the end in large one-byte pieces.
std::string ReadWhole(FileHandle handle) {
    std::string out;
    std::vector<char> buffer(65536);
    for (int32_t got; (got = CallFileRead(buffer.data(), 1, uint32_t(buffer.size()), handle)) > 0;)
        out.append(buffer.data(), size_t(got));
    if (CallFileAtEnd(handle) == 0) FuzzFailure("a read found nothing but the end flag is clear");
    return out;
}

void CheckPieces(const std::string &pieces, const std::string &whole, const char *what) {
    if (pieces.size() > whole.size() || whole.compare(0, pieces.size(), pieces) != 0 ||
        whole.size() - pieces.size() >= PieceSizeMax)
        FuzzFailure(std::string("reading in pieces ") + what + " gave other bytes than one long read");
}

void ReadMember(const std::string &path, uint32_t seed) {
    FileHandle handle = CallFileOpen(path.c_str(), FileModeDirect, 0);
    if (handle == 0) return;
    std::string whole = ReadWhole(handle);
    if (CallFileTell(handle) != int32_t(whole.size())) FuzzFailure("the position at the end is not the size");

    CallFileSeek(handle, 0, SeekFromStart);
    CheckPieces(ReadInPieces(handle, seed), whole, "from the start");
    // Sought back to a middle point, the rest reads the same bytes again.
    int32_t middle = int32_t(whole.size() / 3);
    if (CallFileSeek(handle, middle, SeekFromStart) != 0 || CallFileTell(handle) != middle)
        FuzzFailure("a seek inside the member failed");
    CheckPieces(ReadInPieces(handle, seed + 1), whole.substr(size_t(middle)), "after a seek");
    CallFileSeek(handle, -1, SeekFromEnd);
    CallFileSeek(handle, -int32_t(whole.size()) - 5, SeekFromCurrent);
    CallFileSeek(handle, 7, SeekFromEnd);
    CallFileClose(handle);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    StartFuzzKit();
    static const std::string archivePath = (FuzzFolder() / "A.dat").string();
    static const std::string memberFolder = (FuzzFolder() / "A").string() + "\\";
    WriteFuzzFile(archivePath, data, size);

    Walk walk{nullptr, {}, {}};
    int32_t index = AcquireArchive(archivePath.c_str(), -1);
    const char *refusal = ArchiveRefusal(archivePath.c_str());
    if (index < 0 && refusal == nullptr) FuzzFailure("an archive the table refuses was called whole");
    if (index >= 0) {
        walk.archive = &archiveTable[size_t(index)]->state;
        WalkDirectory(walk, 0, "", 0);
        ReleaseArchive(index);
    }
    walk.members.push_back("NOT-THERE");
    uint32_t seed = 0;
    for (const std::string &member : walk.members) ReadMember(memberFolder + member, seed++);
    CheckNoTrackedBlocks();
    return 0;
}
