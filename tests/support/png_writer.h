// png_writer.h - a tiny PNG writer for test pictures of known pixels, in the layouts a test
// needs: RGB, RGBA, grey, grey + alpha, palette with or without a transparency chunk.
#pragma once

#include <png.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <vector>

// The file layout written: 8 bits a sample throughout.
enum class TestPngLayout {
    Rgb,
    Rgba,
    Grey,            // the red of each pixel
    GreyAlpha,       // the red and the alpha
    Palette,         // one entry per distinct colour; alpha not written
    PaletteTrns,     // the same with a transparency chunk of every entry's alpha, even all 255
};

// Writes rows of 8-bit samples, with a palette and transparency chunk when given.
inline bool WritePngBytes(const std::filesystem::path &path, int width, int height, int colourType,
                          int channels, std::vector<uint8_t> &bytes,
                          const std::vector<png_color> &colours, const std::vector<png_byte> &clear) {
    std::FILE *file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    std::vector<png_bytep> rows(static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) rows[size_t(y)] = bytes.data() + size_t(y) * width * channels;
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, uint32_t(width), uint32_t(height), 8, colourType, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (!colours.empty()) png_set_PLTE(png, info, colours.data(), int(colours.size()));
    if (!clear.empty()) png_set_tRNS(png, info, clear.data(), int(clear.size()), nullptr);
    png_set_rows(png, info, rows.data());
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    png_destroy_write_struct(&png, &info);
    return std::fclose(file) == 0;
}

// Writes width x height pixels given as 0xRRGGBBAA in the layout asked for.
inline bool WriteTestPngAs(const std::filesystem::path &path, int width, int height,
                           const std::vector<uint32_t> &pixels, TestPngLayout layout) {
    const size_t count = size_t(width) * size_t(height);
    const bool palette = layout == TestPngLayout::Palette || layout == TestPngLayout::PaletteTrns;
    int channels = 1, colourType = PNG_COLOR_TYPE_PALETTE;
    switch (layout) {
    case TestPngLayout::Rgb: channels = 3, colourType = PNG_COLOR_TYPE_RGB; break;
    case TestPngLayout::Rgba: channels = 4, colourType = PNG_COLOR_TYPE_RGBA; break;
    case TestPngLayout::Grey: channels = 1, colourType = PNG_COLOR_TYPE_GRAY; break;
    case TestPngLayout::GreyAlpha: channels = 2, colourType = PNG_COLOR_TYPE_GRAY_ALPHA; break;
    case TestPngLayout::Palette:
    case TestPngLayout::PaletteTrns: break;
    }
    std::vector<uint32_t> entries;   // the palette, in order of first use
    std::vector<uint8_t> bytes(count * size_t(channels));
    for (size_t i = 0; i < count; ++i) {
        const uint32_t p = pixels[i];
        uint8_t *out = bytes.data() + i * size_t(channels);
        if (palette) {
            const uint32_t key = layout == TestPngLayout::Palette ? p | 0xFF : p;
            auto found = std::find(entries.begin(), entries.end(), key);
            if (found == entries.end()) {
                if (entries.size() == 256) return false;
                found = entries.insert(entries.end(), key);
            }
            out[0] = static_cast<uint8_t>(found - entries.begin());
        } else if (layout == TestPngLayout::Grey || layout == TestPngLayout::GreyAlpha) {
            out[0] = static_cast<uint8_t>(p >> 24);
            if (channels == 2) out[1] = static_cast<uint8_t>(p);
        } else {
            for (int c = 0; c < channels; ++c) out[c] = static_cast<uint8_t>(p >> (24 - 8 * c));
        }
    }
    std::vector<png_color> colours;
    std::vector<png_byte> clear;
    for (uint32_t e : entries) {
        colours.push_back({png_byte(e >> 24), png_byte(e >> 16), png_byte(e >> 8)});
        clear.push_back(png_byte(e));
    }
    return WritePngBytes(path, width, height, colourType, channels, bytes, colours,
                         layout == TestPngLayout::PaletteTrns ? clear : std::vector<png_byte>{});
}

// Writes width x height pixels given as 0xRRGGBBAA; alpha is written only when asked.
inline bool WriteTestPng(const std::filesystem::path &path, int width, int height,
                         const std::vector<uint32_t> &pixels, bool withAlpha = false) {
    return WriteTestPngAs(path, width, height, pixels,
                          withAlpha ? TestPngLayout::Rgba : TestPngLayout::Rgb);
}

// RGB565 of an 0xRRGGBBAA value, as the kit stores it.
constexpr uint16_t Rgb565(uint32_t rgba) {
    return static_cast<uint16_t>(((rgba >> 27) & 31) << 11 | ((rgba >> 18) & 63) << 5 |
                                 ((rgba >> 11) & 31));
}
