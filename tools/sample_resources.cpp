// sample_resources - writes our own sample pictures, sounds and ending text into a res/ folder.
// Usage: sample_resources <res folder>
#include <cstdio>
#include <filesystem>

#include "tools/samples/samples.h"

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <res folder>\n", argv[0]);
        return 2;
    }
    std::filesystem::path res = argv[1];
    std::error_code ec;
    std::filesystem::create_directories(res, ec);
    if (ec) {
        std::fprintf(stderr, "cannot create %s: %s\n", argv[1], ec.message().c_str());
        return 1;
    }
    bool ok = WriteSamplePictures(res) && WriteSampleSounds(res) && WriteSampleText(res);
    return ok ? 0 : 1;
}
