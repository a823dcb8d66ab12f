/*******************************************************************************************
 *
 *  image_decode.cpp - the kit's base-image loader: PNG (libpng) and JPEG (libjpeg)
 *
 *  Depends on: the file function table and stream interfaces (resfile/file_table.h).
 *  Notes: both libraries report errors by longjmp. Each setjmp lives in a small function
 *  whose frame holds no object with a destructor; everything it fills is owned by its
 *  caller, so a jump back leaks nothing and skips no destructor. Every colour type and
 *  depth is read as 8-bit RGBA one row at a time, and each row goes straight into the
 *  picture's own format: no whole-picture RGBA copy, and nothing cleared that is then
 *  written over.
 *
 *******************************************************************************************/
#include "platform/image_decode.h"

#include <png.h>
// jpeglib.h needs FILE and size_t declared first.
#include <cstdio>
#include <jpeglib.h>

#include <bit>
#include <csetjmp>
#include <cstring>

namespace {

constexpr size_t SignatureSize = 8;

//------------------------------------------------------------------------------------------
// Rows into the decode's format
//------------------------------------------------------------------------------------------
// A pixel's four bytes R, G, B, A as one word in the machine's byte order.
constexpr int RedShift = std::endian::native == std::endian::little ? 0 : 24;
constexpr int GreenShift = std::endian::native == std::endian::little ? 8 : 16;
constexpr int BlueShift = std::endian::native == std::endian::little ? 16 : 8;
constexpr int AlphaShift = std::endian::native == std::endian::little ? 24 : 0;

uint16_t To565(uint32_t pixel) {
    uint32_t r = pixel >> RedShift & 0xFF, g = pixel >> GreenShift & 0xFF, b = pixel >> BlueShift & 0xFF;
    return static_cast<uint16_t>((r >> 3) << 11 | (g >> 2) << 5 | (b >> 3));
}

uint32_t AlphaOf(uint32_t pixel) { return pixel >> AlphaShift & 0xFF; }

// Sizes the output; a picture's alpha plane only when the file can hold clear pixels.
void SizeOutput(DecodedImage *out, int width, int height, bool mayBeClear) {
    size_t pixels = size_t(width) * size_t(height);
    out->width = width;
    out->height = height;
    if (out->into == DecodeInto::Mask) {
        out->plane.resize(pixels);
        return;
    }
    out->colour.resize(pixels);
    if (mayBeClear) out->plane.resize(pixels);
}

// Stores row y from 8-bit RGBA.
void StoreRow(const uint8_t *rgba, int y, DecodedImage *out) {
    size_t width = size_t(out->width), at = size_t(y) * width;
    if (out->into == DecodeInto::Mask) {
        uint8_t *red = out->plane.data() + at;
        for (size_t x = 0; x < width; ++x) red[x] = rgba[x * 4];
        return;
    }
    // Each pixel is read as a word so the loops run several pixels at a time.
    uint16_t *colour = out->colour.data() + at;
    for (size_t x = 0; x < width; ++x) {
        uint32_t pixel;
        std::memcpy(&pixel, rgba + x * 4, 4);
        colour[x] = To565(pixel);
    }
    if (out->plane.empty()) return;
    uint8_t *alpha = out->plane.data() + at;
    uint32_t clear = 0;
    for (size_t x = 0; x < width; ++x) {
        uint32_t pixel;
        std::memcpy(&pixel, rgba + x * 4, 4);
        uint32_t a = AlphaOf(pixel);
        alpha[x] = static_cast<uint8_t>(a);
        clear |= 255u - a;
    }
    if (clear != 0) out->hasAlpha = true;
}

//------------------------------------------------------------------------------------------
// PNG
//------------------------------------------------------------------------------------------
void PngReadFromStream(png_structp png, png_bytep data, png_size_t length) {
    auto *stream = static_cast<const StreamInterface *>(png_get_io_ptr(png));
    if (length > UINT32_MAX ||
        stream->functions.read(data, static_cast<uint32_t>(length), 1, stream->handle) != 1)
        png_error(png, "read past the end");
}

void PngIgnoreWarning(png_structp, png_const_charp) {}

void PngFail(png_structp png, png_const_charp) { png_longjmp(png, 1); }

struct PngJob {
    png_structp png = nullptr;
    png_infop info = nullptr;
    PixelVector<uint8_t> rgba;      // one row, or the whole picture when interlaced
    std::vector<png_bytep> rows;
};

// Returns false when libpng gave up; out may then hold part of a picture.
bool RunPngDecode(PngJob &job, DecodedImage *out) {
    if (setjmp(png_jmpbuf(job.png))) return false;
    png_structp png = job.png;
    png_infop info = job.info;
    png_set_sig_bytes(png, SignatureSize);
    png_set_user_limits(png, ImageSideMax, ImageSideMax);
    png_read_info(png, info);
    bool mayBeClear = (png_get_color_type(png, info) & PNG_COLOR_MASK_ALPHA) != 0 ||
                      png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    out->formatAlpha = mayBeClear;

    // Everything to 8-bit RGBA: palettes and small depths expanded, tRNS to alpha,
    // 16-bit samples stripped, grey widened, and an opaque filler where no alpha exists.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);

    png_uint_32 width = png_get_image_width(png, info);
    png_uint_32 height = png_get_image_height(png, info);
    if (width == 0 || height == 0 || int64_t(width) * height > ImagePixelMax ||
        png_get_rowbytes(png, info) != size_t(width) * 4)
        png_error(png, "unexpected layout");
    SizeOutput(out, static_cast<int>(width), static_cast<int>(height), mayBeClear);
    if (passes == 1) {
        job.rgba.resize(size_t(width) * 4);
        for (png_uint_32 y = 0; y < height; ++y) {
            png_read_row(png, job.rgba.data(), nullptr);
            StoreRow(job.rgba.data(), static_cast<int>(y), out);
        }
    } else {
        // Every pass adds pixels to every part of the picture: rows are final only at the end.
        job.rgba.resize(size_t(width) * height * 4);
        job.rows.resize(height);
        for (png_uint_32 y = 0; y < height; ++y) job.rows[y] = job.rgba.data() + size_t(y) * width * 4;
        png_read_image(png, job.rows.data());
        for (png_uint_32 y = 0; y < height; ++y) StoreRow(job.rows[y], static_cast<int>(y), out);
    }
    png_read_end(png, nullptr);
    return true;
}

int DecodePng(const StreamInterface &stream, DecodedImage *out) {
    PngJob job;
    job.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, PngFail, PngIgnoreWarning);
    if (job.png == nullptr) return -1;
    job.info = png_create_info_struct(job.png);
    if (job.info == nullptr) {
        png_destroy_read_struct(&job.png, nullptr, nullptr);
        return -1;
    }
    png_set_read_fn(job.png, const_cast<StreamInterface *>(&stream), PngReadFromStream);
    bool ok = RunPngDecode(job, out);
    png_destroy_read_struct(&job.png, &job.info, nullptr);
    return ok ? 0 : -1;
}

//------------------------------------------------------------------------------------------
// JPEG
//------------------------------------------------------------------------------------------
constexpr size_t JpegBufferSize = 4096;
constexpr long JpegMemoryMax = 256L << 20;  // a hostile progressive file fails rather than eat memory

struct JpegJob {
    jpeg_decompress_struct info{};
    jpeg_error_mgr errors{};
    jmp_buf failed;
    jpeg_source_mgr source{};
    const StreamInterface *stream = nullptr;
    bool created = false;
    std::vector<uint8_t> buffer = std::vector<uint8_t>(JpegBufferSize);
    PixelVector<uint8_t> row;       // as decoded: RGB or CMYK
    PixelVector<uint8_t> rgba;      // the same row as 8-bit RGBA
};

JpegJob *JobOf(j_common_ptr info) { return reinterpret_cast<JpegJob *>(info->client_data); }

void JpegFail(j_common_ptr info) { std::longjmp(JobOf(info)->failed, 1); }

void JpegSilent(j_common_ptr, int) {}

void JpegInitSource(j_decompress_ptr) {}

boolean JpegFillBuffer(j_decompress_ptr info) {
    JpegJob *job = JobOf(reinterpret_cast<j_common_ptr>(info));
    int32_t got = job->stream->functions.read(job->buffer.data(), 1, JpegBufferSize,
                                              job->stream->handle);
    // A stream that ends before the picture does is a broken file, not a grey tail.
    if (got <= 0) std::longjmp(job->failed, 1);
    job->source.next_input_byte = job->buffer.data();
    job->source.bytes_in_buffer = size_t(got);
    return TRUE;
}

void JpegSkip(j_decompress_ptr info, long count) {
    jpeg_source_mgr *source = info->src;
    while (count > long(source->bytes_in_buffer)) {
        count -= long(source->bytes_in_buffer);
        source->bytes_in_buffer = 0;
        source->fill_input_buffer(info);
    }
    if (count > 0) {
        source->next_input_byte += count;
        source->bytes_in_buffer -= size_t(count);
    }
}

void JpegTermSource(j_decompress_ptr) {}

bool RunJpegDecode(JpegJob &job, DecodedImage *out) {
    if (setjmp(job.failed)) return false;
    jpeg_decompress_struct &info = job.info;
    jpeg_create_decompress(&info);
    job.created = true;
    info.mem->max_memory_to_use = JpegMemoryMax;
    info.client_data = &job;
    info.src = &job.source;
    jpeg_read_header(&info, TRUE);
    bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    info.out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
    if (info.image_width == 0 || info.image_height == 0 || info.image_width > ImageSideMax ||
        info.image_height > ImageSideMax || int64_t(info.image_width) * info.image_height > ImagePixelMax)
        return false;
    jpeg_start_decompress(&info);
    int width = static_cast<int>(info.output_width);
    int height = static_cast<int>(info.output_height);
    int components = info.output_components;
    if (components != (cmyk ? 4 : 3)) return false;
    SizeOutput(out, width, height, false);
    job.row.resize(size_t(width) * components);
    job.rgba.resize(size_t(width) * 4);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = job.row.data();
        int y = static_cast<int>(info.output_scanline);
        if (jpeg_read_scanlines(&info, &row, 1) != 1) return false;
        uint8_t *dst = job.rgba.data();
        for (int x = 0; x < width; ++x) {
            const uint8_t *src = job.row.data() + size_t(x) * components;
            if (cmyk) {
                // Adobe writes CMYK inverted: each value is already 255 - ink.
                dst[x * 4 + 0] = static_cast<uint8_t>(src[0] * src[3] / 255);
                dst[x * 4 + 1] = static_cast<uint8_t>(src[1] * src[3] / 255);
                dst[x * 4 + 2] = static_cast<uint8_t>(src[2] * src[3] / 255);
            } else {
                dst[x * 4 + 0] = src[0];
                dst[x * 4 + 1] = src[1];
                dst[x * 4 + 2] = src[2];
            }
            dst[x * 4 + 3] = 0xFF;
        }
        StoreRow(dst, y, out);
    }
    jpeg_finish_decompress(&info);
    return true;
}

int DecodeJpeg(const StreamInterface &stream, DecodedImage *out) {
    JpegJob job;
    job.stream = &stream;
    job.info.err = jpeg_std_error(&job.errors);
    job.errors.error_exit = JpegFail;
    job.errors.emit_message = JpegSilent;
    job.info.client_data = &job;
    job.source.init_source = JpegInitSource;
    job.source.fill_input_buffer = JpegFillBuffer;
    job.source.skip_input_data = JpegSkip;
    job.source.resync_to_restart = jpeg_resync_to_restart;
    job.source.term_source = JpegTermSource;
    bool ok = RunJpegDecode(job, out);
    if (job.created) jpeg_destroy_decompress(&job.info);
    return ok ? 0 : -1;
}

}  // namespace

int DecodeImageStream(const StreamInterface &stream, DecodedImage *out) {
    const DecodeInto into = out->into;
    *out = DecodedImage{};
    out->into = into;
    uint8_t signature[SignatureSize];
    if (stream.functions.read(signature, SignatureSize, 1, stream.handle) != 1) return -1;
    int result = -1;
    if (png_sig_cmp(signature, 0, SignatureSize) == 0) {
        result = DecodePng(stream, out);
    } else if (signature[0] == 0xFF && signature[1] == 0xD8) {
        if (stream.functions.seek(stream.handle, 0, SeekFromStart) == 0) result = DecodeJpeg(stream, out);
    }
    if (result != 0) {
        *out = DecodedImage{};
        out->into = into;
        return -1;
    }
    if (into == DecodeInto::Picture && !out->hasAlpha) out->plane = {};   // every pixel opaque
    return 0;
}

int LoadBaseImage(const char *path, const void *memory, int32_t memorySize, int32_t fromMemory,
                  DecodedImage *out, int32_t) {
    StreamInterface stream{};
    if (fromMemory) {
        stream.functions = *FetchMemoryStreamFunctions();
        stream.handle = CreateMemoryStream(memory, memorySize);
    } else {
        if (path == nullptr) return -1;
        stream.functions = *FetchFileStreamFunctions();
        stream.handle = CallFileOpen(path, FileModeDirect, 1);
    }
    if (stream.handle == 0) return -1;
    int result = DecodeImageStream(stream, out);
    stream.functions.close(stream.handle);
    return result;
}
