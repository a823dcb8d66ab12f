// sample_set.h - the sample resources written twice for the file benchmarks: as a plain res
// folder and as a res.dat packed from it, each in a game folder of its own. The game reads
// ".\res\NAME" relative to its current directory, so a benchmark moves into one of them.
#pragma once

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "tools/archive/pack.h"
#include "tools/samples/samples.h"

struct SampleSet {
    std::filesystem::path folder;       // removed with its content at exit
    std::filesystem::path plainGame;    // holds res/
    std::filesystem::path archiveGame;  // holds res.dat only
    std::vector<std::string> paths;     // ".\res\NAME" of every file, in name order
    std::vector<PackFile> files;        // what was packed, in the same order
    bool ok = false;                    // every sample written

    SampleSet() {
        namespace fs = std::filesystem;
        folder = fs::temp_directory_path() / ("quorlin-sample-set-" + std::to_string(std::random_device{}()));
        plainGame = folder / "plain";
        archiveGame = folder / "packed";
        fs::create_directories(plainGame / "res");
        fs::create_directories(archiveGame);
        ok = WriteSamplePictures(plainGame / "res") && WriteSampleSounds(plainGame / "res") &&
             WriteSampleText(plainGame / "res");
        files = CollectFolder(plainGame / "res");
        std::string archive = PackArchive(files, {});
        std::ofstream(archiveGame / "res.dat", std::ios::binary).write(archive.data(), std::streamsize(archive.size()));
        for (const PackFile &file : files) paths.push_back(".\\res\\" + file.path);
    }
    ~SampleSet() {
        std::error_code error;
        std::filesystem::current_path(folder.parent_path(), error);
        std::filesystem::remove_all(folder, error);
    }
    SampleSet(const SampleSet &) = delete;
    SampleSet &operator=(const SampleSet &) = delete;
};

inline SampleSet &TheSampleSet() {
    static SampleSet set;
    return set;
}
