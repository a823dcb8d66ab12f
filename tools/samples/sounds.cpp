// Placeholder until the sample sounds land.
#include "tools/samples/samples.h"

bool WriteSampleSounds(const std::filesystem::path &) { return true; }
