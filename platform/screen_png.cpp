/*******************************************************************************************
 *
 *  screen_png.cpp - the back buffer saved as an 8-bit RGB PNG, with either face
 *
 *  Depends on: libpng.
 *  Notes: written straight to the file system, not through the file table: it is output
 *  for tests and tools, never a resource. Each 5- or 6-bit channel is widened by
 *  repeating its top bits, so white stays 255.
 *
 *******************************************************************************************/
#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <vector>

#include "platform/headless.h"
#include "platform/kit_internal.h"

namespace {

void PngFail(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void PngIgnoreWarning(png_structp, png_const_charp) {}

// The caller owns every object with a destructor, so the jump back skips none.
bool WriteRows(png_structp png, png_infop info, std::FILE *file, std::vector<uint8_t> &row) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_init_io(png, file);
    png_set_IHDR(png, info, KitScreenWidth, KitScreenHeight, 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < KitScreenHeight; ++y) {
        for (int x = 0; x < KitScreenWidth; ++x) {
            uint16_t pixel = kitBackBuffer[y * KitScreenWidth + x];
            uint8_t r = static_cast<uint8_t>(pixel >> 11), g = static_cast<uint8_t>((pixel >> 5) & 63);
            uint8_t b = static_cast<uint8_t>(pixel & 31);
            row[size_t(x) * 3 + 0] = static_cast<uint8_t>(r << 3 | r >> 2);
            row[size_t(x) * 3 + 1] = static_cast<uint8_t>(g << 2 | g >> 4);
            row[size_t(x) * 3 + 2] = static_cast<uint8_t>(b << 3 | b >> 2);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    return true;
}

}  // namespace

int KitSaveBackBufferPng(const char *path) {
    if (path == nullptr) return -1;
    std::FILE *file = std::fopen(path, "wb");
    if (file == nullptr) return -1;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, PngFail, PngIgnoreWarning);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    std::vector<uint8_t> row(size_t(KitScreenWidth) * 3);
    bool ok = info != nullptr && WriteRows(png, info, file, row);
    png_destroy_write_struct(&png, &info);
    if (std::fclose(file) != 0) ok = false;
    if (!ok) std::remove(path);
    return ok ? 0 : -1;
}
