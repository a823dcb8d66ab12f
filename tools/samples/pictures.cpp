// Placeholder until the sample pictures land.
#include "tools/samples/samples.h"

bool WriteSamplePictures(const std::filesystem::path &) { return true; }
