// samples.h - writers of the sample resources, one per kind of file.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

bool WriteSamplePictures(const std::filesystem::path &resDir);  // every picture the game names
bool WriteSampleSounds(const std::filesystem::path &resDir);    // every sound the game names
bool WriteSampleText(const std::filesystem::path &resDir);      // text.txt: the ending's 78 lines

// A sample music loop repeated to the given length, as MP3 (for the decoding benchmark).
std::vector<uint8_t> SampleMusicMp3(double seconds, int rate, int channels, int kbps);
