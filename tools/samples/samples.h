// samples.h - writers of the sample resources, one per kind of file.
#pragma once

#include <filesystem>

bool WriteSamplePictures(const std::filesystem::path &resDir);  // every picture the game names
bool WriteSampleSounds(const std::filesystem::path &resDir);    // every sound the game names
bool WriteSampleText(const std::filesystem::path &resDir);      // text.txt: the ending's 78 lines
