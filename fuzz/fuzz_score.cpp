// fuzz_score - the score file: whatever score.dat holds, loading takes exactly two words
// from a whole file and nothing from a short one, and saving writes the values back.
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>

#include "fuzz/fuzz_support.h"
#include "game/score.h"
#include "game/state.h"

namespace {

int32_t Word(const uint8_t *p) {
    return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    StartFuzzKit();
    static const bool moved = chdir(FuzzFolder().c_str()) == 0;
    if (!moved) FuzzFailure("cannot enter the private folder");
    WriteFuzzFile("score.dat", data, size);

    constexpr int32_t Untouched = 0x5A5A5A5A;
    highScore = Untouched;
    gameCleared = ~Untouched;
    LoadScoreFile();
    const bool whole = size >= 8;
    if (highScore != (whole ? Word(data) : Untouched) || gameCleared != (whole ? Word(data + 4) : ~Untouched))
        FuzzFailure("the loaded score is not the file's first two words");

    SaveScoreFile();
    std::ifstream in("score.dat", std::ios::binary);
    std::string saved((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto *bytes = reinterpret_cast<const uint8_t *>(saved.data());
    if (saved.size() != 8 || Word(bytes) != highScore || Word(bytes + 4) != gameCleared)
        FuzzFailure("the saved score file does not hold the two values");
    CheckNoTrackedBlocks();
    return 0;
}
