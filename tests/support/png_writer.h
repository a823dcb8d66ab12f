// png_writer.h - a tiny PNG writer for test pictures of known pixels (8-bit RGB or RGBA).
#pragma once

#include <png.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <vector>

// Writes width x height pixels given as 0xRRGGBBAA; alpha is written only when asked.
inline bool WriteTestPng(const std::filesystem::path &path, int width, int height,
                         const std::vector<uint32_t> &pixels, bool withAlpha = false) {
    std::FILE *file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    int channels = withAlpha ? 4 : 3;
    std::vector<uint8_t> bytes(size_t(width) * height * channels);
    for (size_t i = 0; i < size_t(width) * height; ++i) {
        for (int c = 0; c < channels; ++c)
            bytes[i * channels + c] = static_cast<uint8_t>(pixels[i] >> (24 - 8 * c));
    }
    std::vector<png_bytep> rows(static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) rows[size_t(y)] = bytes.data() + size_t(y) * width * channels;
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, uint32_t(width), uint32_t(height), 8,
                 withAlpha ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_rows(png, info, rows.data());
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    png_destroy_write_struct(&png, &info);
    return std::fclose(file) == 0;
}

// RGB565 of an 0xRRGGBBAA value, as the kit stores it.
constexpr uint16_t Rgb565(uint32_t rgba) {
    return static_cast<uint16_t>(((rgba >> 27) & 31) << 11 | ((rgba >> 18) & 63) << 5 |
                                 ((rgba >> 11) & 31));
}
