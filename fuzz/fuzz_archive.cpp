// fuzz_archive - an archive file opened and walked: every member found in its directory
// tree is opened through the file table, read in odd piece sizes, sought and read again;
// and in an archive the damage check calls whole, every member the walk finds must open.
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

// A '\' or '/' standing as a character of its own, not as the second byte of a double-byte
// one: such a name cannot be asked for by path.
bool HasSeparator(const std::string &name) {
    for (size_t i = 0; i < name.size(); ++i) {
        if (IsShiftJisLead(static_cast<unsigned char>(name[i])) && i + 1 < name.size()) ++i;
        else if (name[i] == '\\' || name[i] == '/') return true;
    }
    return false;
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
        if (name.empty() || HasSeparator(name)) continue;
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

// The damage check walks at most 2^20 records. Below this header block size it cannot reach
// that bound (a folder at every offset, each listing every 40-byte record, is 4096 * 4096 / 40),
// so an archive it calls whole was walked whole.
constexpr uint32_t WholeWalkBlockMax = 4096;

// In an archive the damage check calls whole, every file record the lookup finds opens and
// reads its whole size. A compressed member may still fail: the check does not expand blocks.
void CheckMembersOfWholeArchive(ArchiveState *a, const std::vector<std::string> &members) {
    for (const std::string &member : members) {
        const uint8_t *record = FindArchiveEntry(a, member.c_str());
        if (record == nullptr) continue;    // a stored name no lookup can form
        const bool packed = ArchiveMemberPackedSize(a, record) != ArchiveStoredMarker;
        ArchiveEntryStream stream;
        if (OpenArchiveEntry(&stream, a, member.c_str()) != 0) {
            if (packed) continue;
            FuzzFailure("a stored member of an archive called whole does not open");
        }
        uint64_t got = 0;
        char buffer[4096];
        for (int32_t n; (n = ReadArchiveEntry(&stream, buffer, sizeof buffer)) > 0;) got += uint32_t(n);
        if (got != ArchiveEntryDataSize(&stream)) FuzzFailure("a member of an archive called whole reads short");
        CloseArchiveEntry(&stream);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    StartFuzzKit();
    static const std::string archivePath = (FuzzFolder() / "A.dat").string();
    static const std::string memberFolder = (FuzzFolder() / "A").string() + "\\";
    WriteFuzzFile(archivePath, data, size);

    Walk walk{nullptr, {}, {}};
    int32_t index = AcquireArchive(archivePath.c_str(), -1);
    // Asked of every input, refused or not: the reason's own walk is fuzzed too.
    const char *refusal = ArchiveRefusal(archivePath.c_str());
    if (index >= 0) {
        ArchiveState *archive = &archiveTable[size_t(index)]->state;
        walk.archive = archive;
        WalkDirectory(walk, 0, "", 0);
        if (refusal == nullptr && archive->header.headerBlockSize <= WholeWalkBlockMax)
            CheckMembersOfWholeArchive(archive, walk.members);
        ReleaseArchive(index);
    }
    walk.members.push_back("NOT-THERE");
    uint32_t seed = 0;
    for (const std::string &member : walk.members) ReadMember(memberFolder + member, seed++);
    CheckNoTrackedBlocks();
    return 0;
}
