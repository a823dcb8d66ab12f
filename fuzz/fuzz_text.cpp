// fuzz_text - the line reader over one text three ways: a plain file, a stored archive
// member and a compressed one, with a buffer size taken from the input. All three must
// cut the same lines.
//
// Input: two bytes of buffer size (little-endian, 0..1023), one byte whose low two bits
// pick the stored member's archive version, then the text.
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "resfile/file_table.h"
#include "tools/archive/pack.h"

namespace {

constexpr size_t HeaderBytes = 3;

struct Line {
    int32_t length;
    std::string bytes;
    bool operator==(const Line &) const = default;
};

std::vector<Line> ReadLines(const std::string &path, int32_t size, size_t textSize) {
    FileHandle handle = OpenTextFile(path.c_str());
    if (handle == 0) FuzzFailure("cannot open " + path);
    std::vector<Line> lines;
    // An exact buffer, so a terminator written past it is an ASan report.
    std::vector<char> buffer(size_t(size > 0 ? size : 0));
    char *p = size > 0 ? buffer.data() : nullptr;
    for (;;) {
        int32_t length = ReadTextLine(p, size, handle);
        if (length < 0) break;
        if (length >= size) FuzzFailure("a line filled the whole buffer");
        if (p[length] != 0) FuzzFailure("a line is not terminated where its length says");
        lines.push_back({length, std::string(p, size_t(length))});
        // Every line consumes at least one byte, so more lines than bytes is a loop.
        if (lines.size() > textSize + 1) FuzzFailure("the line reader does not move on");
    }
    CloseTextFile(handle);
    return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    StartFuzzKit();
    if (size < HeaderBytes) return 0;
    const int32_t bufferSize = int32_t(data[0] | (data[1] & 3) << 8);
    const uint16_t storedVersion = data[2] & 3;
    const std::string text(reinterpret_cast<const char *>(data + HeaderBytes), size - HeaderBytes);

    static const std::filesystem::path folder = FuzzFolder();
    WriteFuzzFile(folder / "plain.txt", text.data(), text.size());
    std::string stored = PackArchive({{"T.TXT", text, PackMode::Store}}, {.version = storedVersion});
    WriteFuzzFile(folder / "S.dat", stored.data(), stored.size());
    std::string packed = PackArchive({{"T.TXT", text, PackMode::Compress}}, {.version = ArchiveVersionMax});
    WriteFuzzFile(folder / "C.dat", packed.data(), packed.size());

    std::vector<Line> plain = ReadLines((folder / "plain.txt").string(), bufferSize, text.size());
    if (ReadLines((folder / "S" / "T.TXT").string(), bufferSize, text.size()) != plain)
        FuzzFailure("a stored member cut other lines than the plain file");
    if (ReadLines((folder / "C" / "T.TXT").string(), bufferSize, text.size()) != plain)
        FuzzFailure("a compressed member cut other lines than the plain file");
    CheckNoTrackedBlocks();
    return 0;
}
