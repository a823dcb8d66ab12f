// fuzz_image - a picture loaded the way the game loads one: by path through the file table,
// PNG or JPEG told by its bytes, with or without an "_a" companion that becomes its alpha.
//
// Input: one byte whose low bit says whether a companion exists; with one, two bytes of
// picture length (little-endian) follow, then the picture, then the companion.
#include <string>

#include "fuzz/fuzz_support.h"
#include "platform/kit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    StartFuzzKit();
    if (size < 1) return 0;
    const bool companion = data[0] & 1;
    size_t pictureSize = size - 1;
    const uint8_t *picture = data + 1;
    if (companion) {
        if (size < 3) return 0;
        pictureSize = std::min<size_t>(size_t(data[1] | data[2] << 8), size - 3);
        picture = data + 3;
    }
    static const std::filesystem::path folder = FuzzFolder();
    static const std::string path = (folder / "P.png").string();
    WriteFuzzFile(path, picture, pictureSize);
    if (companion)
        WriteFuzzFile(folder / "P_a.png", picture + pictureSize, size - 3 - pictureSize);
    else
        std::filesystem::remove(folder / "P_a.png");

    int image = LoadImageFile(path.c_str());
    if (image != -1) {
        int width = 0, height = 0;
        if (GetImageSize(image, &width, &height) != 0 || width <= 0 || height <= 0)
            FuzzFailure("a loaded picture has no size");
        DrawImage(0, 0, image, 1);
        if (DeleteImage(image, 0) != 0) FuzzFailure("a loaded picture could not be deleted");
    }
    CheckNoTrackedBlocks();
    return 0;
}
