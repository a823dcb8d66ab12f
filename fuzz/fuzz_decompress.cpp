// fuzz_decompress - LZ expansion of one compressed block, as a member's open does it.
//
// The input is the block: expanded into an output of exactly the size its header claims,
// then into one byte less, which must fail without writing past it. (Valid blocks expanding
// to the right bytes is the text target's check: its compressed member must read like the
// plain file.)
#include <memory>

#include "fuzz/fuzz_support.h"
#include "resfile/archive.h"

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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    StartFuzzKit();
    ExpandAsBlock(data, size);
    CheckNoTrackedBlocks();
    return 0;
}
