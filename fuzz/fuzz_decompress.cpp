// fuzz_decompress - LZ expansion of one compressed block, as a member's open does it.
//
// The input is tried twice: as a compressed block (expanded into an output of exactly the
// size its header claims, and into one byte less, which must fail without writing past
// it), and as plain bytes packed by our compressor, which must expand back to themselves.
#include <cstring>
#include <memory>
#include <string>

#include "fuzz/fuzz_support.h"
#include "resfile/archive.h"
#include "tools/archive/pack.h"

namespace {

// A member's open refuses records that claim more than a block could expand to; the same
// bound keeps a claimed size from asking for more memory than the input could fill.
constexpr uint64_t MaxExpansionPerByte = 2049;

void ExpandAsBlock(const uint8_t *data, size_t size) {
    int64_t original = DecompressArchiveBlock(data, uint32_t(size), nullptr, 0);
    if (original < 0 || size < size_t(CompressedBlockHeaderSize)) return;
    if (uint64_t(original) > (size - CompressedBlockHeaderSize) * MaxExpansionPerByte) return;
    // Exact sizes (a zero-length array included), so a write past the end is an ASan report.
    auto exact = std::make_unique_for_overwrite<uint8_t[]>(size_t(original));
    int64_t got = DecompressArchiveBlock(data, uint32_t(size), exact.get(), uint32_t(original));
    if (got != -1 && got != original) FuzzFailure("expansion answered neither its size nor -1");
    if (original > 0) {
        auto shorter = std::make_unique_for_overwrite<uint8_t[]>(size_t(original - 1));
        if (DecompressArchiveBlock(data, uint32_t(size), shorter.get(), uint32_t(original - 1)) != -1)
            FuzzFailure("expansion into a smaller output than claimed succeeded");
    }
}

void RoundTrip(const uint8_t *data, size_t size) {
    std::string plain(reinterpret_cast<const char *>(data), size);
    std::string block = CompressBlock(plain);
    std::string out(plain.size(), '\0');
    int64_t got = DecompressArchiveBlock(reinterpret_cast<const uint8_t *>(block.data()), uint32_t(block.size()),
                                         reinterpret_cast<uint8_t *>(out.data()), uint32_t(out.size()));
    if (got != int64_t(plain.size()) || out != plain) FuzzFailure("a packed block did not expand to its bytes");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    StartFuzzKit();
    ExpandAsBlock(data, size);
    RoundTrip(data, size);
    CheckNoTrackedBlocks();
    return 0;
}
