// make_fuzz_seeds - writes the seed corpus of every fuzz target and the archive dictionary.
// Usage: make_fuzz_seeds <corpus folder>   (one sub-folder per target, named like it)
//
// Seeds are small on purpose: the fuzzer mutates them thousands of times a second. They
// cover every form each reader knows: archives of every version stored and compressed, with
// their tables in either order,
// PNG of each colour type, JPEG in RGB, grey, progressive and CMYK, WAV 8 and 16-bit, Ogg
// mono and stereo, MP3, and the sample resources that are small enough.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// jpeglib.h needs size_t and FILE declared before it.
#include <jpeglib.h>
#include <png.h>
#include <vorbis/vorbisenc.h>

#include "tools/archive/pack.h"
#include "tools/samples/samples.h"

namespace fs = std::filesystem;

namespace {

// The 24576-byte limit applies both to sample PNGs in PictureSeeds and to sample MP3s in
// SoundSeeds, checked with file_size() before a file is read.
constexpr size_t SampleSeedMax = 24 * 1024;   // sample resources larger than this are left out

// Root folder of the corpus, set once by main from argv[1] before any seed is written; Seed and
// the dictionary writer build every path from it.
fs::path corpus;

// Writes the bytes as corpus/target/name and creates the target's folder on each call, so seeds
// can be written in any order. The stream is binary, so CR, LF and NUL bytes are stored unchanged,
// and a seed of the same name is replaced.
void Seed(const std::string &target, const std::string &name, const std::string &bytes) {
    fs::create_directories(corpus / target);
    std::ofstream(corpus / target / name, std::ios::binary) << bytes;
}

// Reads a whole file as bytes through stream iterators. The extra parentheses around the first
// iterator keep the line from parsing as a function declaration, and a file that cannot be opened
// gives an empty string.
std::string ReadFile(const fs::path &path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Little-endian encoders. U16(0x1234) gives the bytes 0x34, 0x12, and only the low 16 bits reach
// it. U32 puts the low half first, so U32(99) is 99, 0, 0, 0.
std::string U16(uint32_t v) { return {char(v & 0xFF), char(v >> 8 & 0xFF)}; }
std::string U32(uint32_t v) { return U16(v) + U16(v >> 16); }

//------------------------------------------------------------------------------------------
// Pictures
//------------------------------------------------------------------------------------------
void AppendPng(png_structp png, png_bytep data, png_size_t length) {
    // libpng write callback. png_set_write_fn in MakePng hands it the output string as its io
    // pointer, and each chunk of encoded bytes is appended in order.
    static_cast<std::string *>(png_get_io_ptr(png))->append(reinterpret_cast<char *>(data), length);
}

// A small PNG of the colour type and depth with a pattern of every sample value it can hold.
std::string MakePng(int colourType, int depth, bool interlaced, bool transparency, int width = 13, int height = 9) {
    std::string out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports errors by a longjmp back to this point; the half-built structs are destroyed
    // and an empty string is returned in place of a picture.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &out, AppendPng, nullptr);
    png_set_IHDR(png, info, uint32_t(width), uint32_t(height), depth, colourType,
                 interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    // Samples per pixel for the colour type, with palette and grey both at one. For example, rgb8
    // has 3 and rgba16 has 4.
    int channels = colourType == PNG_COLOR_TYPE_RGB ? 3 : colourType == PNG_COLOR_TYPE_RGBA ? 4
                   : colourType == PNG_COLOR_TYPE_GRAY_ALPHA ? 2 : 1;
    if (colourType == PNG_COLOR_TYPE_PALETTE) {
        // A palette holds 1 << depth entries, from 2 at depth 1 up to 256 at depth 8. The colour
        // values wrap into a byte through png_byte.
        std::vector<png_color> palette(size_t(1) << depth);
        for (size_t i = 0; i < palette.size(); ++i)
            palette[i] = {png_byte(i * 37), png_byte(255 - i * 11), png_byte(i * 5)};
        png_set_PLTE(png, info, palette.data(), int(palette.size()));
        if (transparency) {
            // Palette transparency covers only the first half of the entries plus one, each at
            // alpha 128. For palette4-trns that is 9 of the 16 entries.
            std::vector<png_byte> alpha(palette.size() / 2 + 1, 128);
            png_set_tRNS(png, info, alpha.data(), int(alpha.size()), nullptr);
        }
    } else if (transparency) {
        // For grey and RGB the transparent colour is a png_color_16 of index, red, green, blue and
        // grey. RGB uses red 1, green 2 and blue 3, and grey uses grey 1.
        png_color_16 colour{0, 1, 2, 3, 1};
        png_set_tRNS(png, info, nullptr, 0, &colour);
    }
    // Packed row size, rounded up to whole bytes. Width 13 at grey depth 1 gives (13 + 7) / 8 = 2
    // bytes, and rgb8 gives (13 * 3 * 8 + 7) / 8 = 39.
    size_t rowBytes = (size_t(width) * channels * depth + 7) / 8;
    std::vector<png_byte> bytes(rowBytes * height);
    // The byte pattern steps by 29 along the buffer and shifts by 7 per row, wrapped to a byte, so
    // neighbouring samples and rows differ.
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = png_byte(i * 29 + i / rowBytes * 7);
    std::vector<png_bytep> rows(static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) rows[size_t(y)] = bytes.data() + rowBytes * y;
    // The row pointers point into bytes, which must stay alive until png_write_png has read them.
    png_set_rows(png, info, rows.data());
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

enum class JpegKind { Rgb, Grey, Progressive, Cmyk };

// Encodes the picture in memory at quality 60. The kind sets the component count and colour space,
// and Progressive adds the simple progression script on top of RGB.
std::string MakeJpeg(JpegKind kind, int width = 19, int height = 11) {
    jpeg_compress_struct info;
    jpeg_error_mgr error;
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    unsigned char *buffer = nullptr;
    unsigned long size = 0;
    // jpeg_mem_dest allocates the buffer and fills in size as compression finishes; the buffer is
    // released with free once it has been copied.
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = JDIMENSION(width);
    info.image_height = JDIMENSION(height);
    info.input_components = kind == JpegKind::Grey ? 1 : kind == JpegKind::Cmyk ? 4 : 3;
    info.in_color_space = kind == JpegKind::Grey ? JCS_GRAYSCALE : kind == JpegKind::Cmyk ? JCS_CMYK : JCS_RGB;
    // in_color_space must already be set here, because jpeg_set_defaults picks its defaults from
    // it.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 60, TRUE);
    if (kind == JpegKind::Progressive) jpeg_simple_progression(&info);
    jpeg_start_compress(&info, TRUE);
    std::vector<JSAMPLE> row(size_t(width) * info.input_components);
    while (info.next_scanline < info.image_height) {
        // Each scanline is refilled with values stepping by 13 across the row and by 17 per line,
        // wrapped to a sample.
        for (size_t i = 0; i < row.size(); ++i) row[i] = JSAMPLE(i * 13 + info.next_scanline * 17);
        JSAMPROW rows[] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    // size is only final after jpeg_finish_compress, so the copy is made after it.
    std::string out(reinterpret_cast<char *>(buffer), size);
    std::free(buffer);
    return out;
}

// The image target's input: a picture alone, or a picture and its companion.
std::string ImageInput(const std::string &picture) { return std::string(1, '\0') + picture; }
// With a companion, the input is the byte 1, the picture's size in two little-endian bytes, the
// picture, then the mask. The size marks where the mask starts. A lone picture is preceded only by
// the byte 0.
std::string ImageInput(const std::string &picture, const std::string &mask) {
    return std::string(1, '\1') + U16(uint32_t(picture.size())) + picture + mask;
}

// Writes two seeds for each PNG form and each JPEG kind, one alone and one with a grey companion.
// It then writes a pair of pictures of different sizes and one seed for each small PNG sample
// resource.
void PictureSeeds(const fs::path &samples) {
    struct PngForm {
        const char *name;
        int colourType, depth;
        bool interlaced, transparency;
    };
    const PngForm forms[] = {
        {"grey1", PNG_COLOR_TYPE_GRAY, 1, false, false},
        {"grey2-interlaced", PNG_COLOR_TYPE_GRAY, 2, true, false},
        {"grey4", PNG_COLOR_TYPE_GRAY, 4, false, false},
        {"grey8-trns", PNG_COLOR_TYPE_GRAY, 8, false, true},
        {"grey16", PNG_COLOR_TYPE_GRAY, 16, false, false},
        {"grey-alpha8", PNG_COLOR_TYPE_GRAY_ALPHA, 8, false, false},
        {"grey-alpha16-interlaced", PNG_COLOR_TYPE_GRAY_ALPHA, 16, true, false},
        {"rgb8", PNG_COLOR_TYPE_RGB, 8, false, false},
        {"rgb8-trns", PNG_COLOR_TYPE_RGB, 8, false, true},
        {"rgb16", PNG_COLOR_TYPE_RGB, 16, false, false},
        {"rgba8-interlaced", PNG_COLOR_TYPE_RGBA, 8, true, false},
        {"rgba16", PNG_COLOR_TYPE_RGBA, 16, false, false},
        {"palette1", PNG_COLOR_TYPE_PALETTE, 1, false, false},
        {"palette4-trns", PNG_COLOR_TYPE_PALETTE, 4, false, true},
        {"palette8-trns-interlaced", PNG_COLOR_TYPE_PALETTE, 8, true, true},
    };
    // One 13 x 9 grey 8-bit PNG is the companion for every PNG form.
    const std::string mask = MakePng(PNG_COLOR_TYPE_GRAY, 8, false, false);
    for (const PngForm &form : forms) {
        std::string png = MakePng(form.colourType, form.depth, form.interlaced, form.transparency);
        Seed("fuzz_image", std::string("png-") + form.name, ImageInput(png));
        Seed("fuzz_image", std::string("png-") + form.name + "-with-mask", ImageInput(png, mask));
    }
    // Pairs the 13 x 9 picture with a 5 x 5 companion, so the two sizes differ.
    Seed("fuzz_image", "png-mask-of-other-size", ImageInput(mask, MakePng(PNG_COLOR_TYPE_GRAY, 8, false, false, 5, 5)));
    const std::pair<const char *, JpegKind> jpegs[] = {
        {"rgb", JpegKind::Rgb}, {"grey", JpegKind::Grey}, {"progressive", JpegKind::Progressive},
        {"cmyk", JpegKind::Cmyk}};
    const std::string jpegMask = MakeJpeg(JpegKind::Grey);
    for (const auto &[name, kind] : jpegs) {
        std::string jpeg = MakeJpeg(kind);
        Seed("fuzz_image", std::string("jpeg-") + name, ImageInput(jpeg));
        Seed("fuzz_image", std::string("jpeg-") + name + "-with-mask", ImageInput(jpeg, jpegMask));
    }
    for (const auto &entry : fs::directory_iterator(samples)) {
        // PNG samples above SampleSeedMax bytes are skipped; the rest become lone pictures under
        // names starting with sample-.
        if (entry.path().extension() != ".png" || entry.file_size() > SampleSeedMax) continue;
        Seed("fuzz_image", "sample-" + entry.path().filename().string(), ImageInput(ReadFile(entry.path())));
    }
}

//------------------------------------------------------------------------------------------
// Sounds
//------------------------------------------------------------------------------------------
int16_t Tone(int frame, int channel, int rate) {
    // A sine of 440 Hz on channel 0 and 550 Hz on channel 1 with a peak of 9000, sampled at the
    // given rate; 6.2831853 is 2 pi.
    return int16_t(9000 * std::sin(frame * (440.0 + 110 * channel) * 6.2831853 / rate));
}

// Builds an uncompressed PCM WAV from a RIFF header, a fmt chunk of format 1 and a data chunk of
// interleaved frames.
std::string MakeWav(int bits, int channels, int rate, int frames) {
    std::string samples;
    for (int f = 0; f < frames; ++f)
        for (int c = 0; c < channels; ++c) {
            int16_t v = Tone(f, c, rate);
            // 8-bit samples are unsigned around 128, so v in -9000..9000 becomes 128 + v / 256,
            // which lies within 93..163.
            if (bits == 8) samples += char(uint8_t(128 + v / 256));
            else samples += U16(uint16_t(v));
        }
    // For example, 16-bit stereo gives a blockAlign of 4 and a byte rate of 11025 * 4 = 44100.
    uint32_t blockAlign = uint32_t(channels * bits / 8);
    std::string fmt = U16(1) + U16(uint32_t(channels)) + U32(uint32_t(rate)) + U32(uint32_t(rate) * blockAlign) +
                      U16(blockAlign) + U16(uint32_t(bits));
    std::string body = "WAVE" + std::string("fmt ") + U32(uint32_t(fmt.size())) + fmt + "data" +
                       U32(uint32_t(samples.size())) + samples;
    // The RIFF size counts everything after itself, which is the body starting with WAVE.
    return "RIFF" + U32(uint32_t(body.size())) + body;
}

// Encodes a Vorbis stream at VBR quality 0 into Ogg pages with serial number 7. An empty string is
// returned when the encoder rejects the channel count or rate.
std::string MakeOgg(int channels, int rate, int frames) {
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, channels, rate, 0.0f) != 0) return {};
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_block block;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 7);
    std::string out;
    ogg_page page;
    // Collects finished pages into out. With force set it also flushes a partial page, so pending
    // packets are written out at once.
    auto flushPages = [&](bool force) {
        while (force ? ogg_stream_flush(&stream, &page) : ogg_stream_pageout(&stream, &page)) {
            out.append(reinterpret_cast<char *>(page.header), size_t(page.header_len));
            out.append(reinterpret_cast<char *>(page.body), size_t(page.body_len));
        }
    };
    ogg_packet header, commentPacket, codebook;
    vorbis_analysis_headerout(&dsp, &comment, &header, &commentPacket, &codebook);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &commentPacket);
    ogg_stream_packetin(&stream, &codebook);
    // The three header packets are flushed onto their own pages before any audio is analysed.
    flushPages(true);
    float **buffer = vorbis_analysis_buffer(&dsp, frames);
    for (int f = 0; f < frames; ++f)
        for (int c = 0; c < channels; ++c) buffer[c][f] = Tone(f, c, rate) / 32768.0f;
    vorbis_analysis_wrote(&dsp, frames);
    // Writing zero frames after the samples marks the end of the stream, so blockout then drains
    // every remaining block.
    vorbis_analysis_wrote(&dsp, 0);
    ogg_packet packet;
    // Each analysed block goes through the bitrate manager, which can yield several packets; pages
    // are taken out as they fill.
    while (vorbis_analysis_blockout(&dsp, &block) == 1) {
        vorbis_analysis(&block, nullptr);
        vorbis_bitrate_addblock(&block);
        while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
            ogg_stream_packetin(&stream, &packet);
            flushPages(false);
        }
    }
    // The final forced flush writes out the last, partial page.
    flushPages(true);
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

// Writes two WAV, two Ogg and two MP3 seeds from generated tones, then each MP3 sample resource no
// larger than SampleSeedMax.
void SoundSeeds(const fs::path &samples) {
    Seed("fuzz_sound", "wav-8bit-mono", MakeWav(8, 1, 8000, 400));
    Seed("fuzz_sound", "wav-16bit-stereo", MakeWav(16, 2, 11025, 300));
    Seed("fuzz_sound", "ogg-mono", MakeOgg(1, 8000, 2000));
    Seed("fuzz_sound", "ogg-stereo", MakeOgg(2, 11025, 2000));
    auto mp3 = [](double seconds, int rate, int channels) {
        std::vector<uint8_t> bytes = SampleMusicMp3(seconds, rate, channels, 32);
        return std::string(bytes.begin(), bytes.end());
    };
    Seed("fuzz_sound", "mp3-mono", mp3(0.2, 8000, 1));
    Seed("fuzz_sound", "mp3-stereo", mp3(0.2, 22050, 2));
    for (const auto &entry : fs::directory_iterator(samples)) {
        if (entry.path().extension() != ".mp3" || entry.file_size() > SampleSeedMax) continue;
        Seed("fuzz_sound", "sample-" + entry.path().filename().string(), ReadFile(entry.path()));
    }
}

//------------------------------------------------------------------------------------------
// Archives, their blocks, paths, text and the score
//------------------------------------------------------------------------------------------
void ArchiveSeeds(const std::string &text) {
    const std::string picture = MakePng(PNG_COLOR_TYPE_RGB, 8, false, false);
    // Gives a run of 300 identical bytes and a 400-byte stretch that recurs at once; text shorter
    // than 400 bytes is taken whole.
    const std::string repeats = std::string(300, 'x') + text.substr(0, 400) + text.substr(0, 400);
    for (uint16_t version = 0; version <= ArchiveVersionMax; ++version) {
        for (PackMode mode : {PackMode::Store, PackMode::Compress}) {
            // Compressed members are only written for versions from ArchiveVersionPacked on, so
            // earlier versions get stored seeds alone.
            if (mode == PackMode::Compress && version < ArchiveVersionPacked) continue;
            std::vector<PackFile> files = {
                {"TEXT.TXT", text.substr(0, 700), mode},
                {"IMAGE1.PNG", picture, mode},
                {"SUB/REPEATS.BIN", repeats, mode},
                {"SUB/DEEP/EMPTY", "", mode},
                {"\x95\x5C/\x83\x5C.TXT", "double-byte names", mode},
            };
            std::string name = "v" + std::to_string(version) + (mode == PackMode::Store ? "-stored" : "-compressed");
            // Three seeds for each version and mode: the default layout, the tables in the other
            // order, and a two-member archive under the fallback key.
            Seed("fuzz_archive", name, PackArchive(files, {.version = version}));
            // The other legal order of the tables: the last record ends the header block.
            Seed("fuzz_archive", name + "-records-last",
                 PackArchive(files, {.version = version, .recordsLast = true}));
            Seed("fuzz_archive", name + "-fallback-key",
                 PackArchive({files[0], files[2]}, {.version = version, .fallbackKey = true}));
        }
    }
    Seed("fuzz_archive", "empty", PackArchive({}, {}));

    // Raw compressed blocks for the decompressor target alone: a text, the repeats, two long runs
    // around a single b, a run of 0x01 bytes, and empty input.
    Seed("fuzz_decompress", "text", CompressBlock(text.substr(0, 2000)));
    Seed("fuzz_decompress", "repeats", CompressBlock(repeats));
    Seed("fuzz_decompress", "long-match", CompressBlock(std::string(9000, 'a') + "b" + std::string(70000, 'a')));
    Seed("fuzz_decompress", "escape-heavy", CompressBlock(std::string(64, '\x01') + "\x01\x02\x01", 1));
    Seed("fuzz_decompress", "empty", CompressBlock(""));

    // The archive dictionary: the header's first bytes as each key scrambles them.
    std::ofstream dict(corpus / "fuzz_archive.dict");
    // Two keys times each version give 2 * (ArchiveVersionMax + 1) entries of four bytes. These
    // are the two magic bytes and the version's low byte, each XORed with the key, followed by the
    // key's fourth byte unchanged.
    for (bool fallback : {false, true}) {
        ArchiveKey key = PackKey({.fallbackKey = fallback});
        for (uint16_t version = 0; version <= ArchiveVersionMax; ++version) {
            std::string head = {char(ArchiveMagic0 ^ key[0]), char(ArchiveMagic1 ^ key[1]),
                                char((version & 0xFF) ^ key[2]), char(key[3])};
            // Each entry is written as a quoted string of \xNN escapes on its own line, which is
            // the dictionary form libFuzzer reads.
            dict << "\"";
            for (unsigned char c : head) {
                char hex[8];
                std::snprintf(hex, sizeof hex, "\\x%02X", c);
                dict << hex;
            }
            dict << "\"\n";
        }
    }
}

// Each list is one leading byte from 0 to 3 followed by LF-separated paths. The paths mix
// backslashes, slashes, . and .. parts, double-byte names and a 300-character name.
void PathSeeds() {
    const std::vector<std::string> lists = {
        std::string(1, '\0') + "plain\\A.TXT\narc\\A.TXT\narc\\SUB\\B.TXT\nnest\\inner\\D.TXT",
        std::string(1, '\0') + ".\\arc\\\x95\x5C\\C.TXT\narc/\x83\x5C.TXT\nplain/\x95\x5C/C.TXT\nplain\\\x83\x5C.TXT",
        std::string(1, '\1') + "..\\arc\\a.txt\n.\\sub\\..\\A.TXT\n..\\nest\\inner\\deep\\e.txt",
        std::string(1, '\2') + "inner\\DEEP\\E.TXT\ninner.dat\n..\\arc\\INNER.DAT\n..\\arc\\INNER\\D.TXT",
        std::string(1, '\3') + "C.TXT\n..\\A.TXT\n\\\\..\\x\n.\\\n" + std::string(300, 'a'),
    };
    for (size_t i = 0; i < lists.size(); ++i) Seed("fuzz_route", "paths" + std::to_string(i), lists[i]);
}

// Follows fuzz_text's input layout: U16 supplies the two buffer-size bytes and the next byte the
// version, of which the target keeps the low two bits. For example, 256 becomes the size bytes 0,
// 1.
void TextSeeds(const std::string &text) {
    auto input = [](int bufferSize, int version, const std::string &body) {
        return U16(uint32_t(bufferSize)) + char(version) + body;
    };
    Seed("fuzz_text", "sample-256", input(256, 3, text));
    Seed("fuzz_text", "sample-7-v0", input(7, 0, text.substr(0, 600)));
    Seed("fuzz_text", "double-byte-2", input(2, 1, "\x82\xA0\x82\xA2\r\n\x95\x5C\r\nA\x82"));
    Seed("fuzz_text", "double-byte-3", input(3, 2, "\x82\xA0\x82\xA2\r\n\r\n\x95\x5C\rx\nend\x81"));
    // The length 16 keeps the NUL after "two". The literal holds 15 characters, so the length also
    // takes its closing NUL, and the body ends with CR, NUL, LF.
    Seed("fuzz_text", "nul-and-cr", input(16, 3, std::string("one\r\ntwo\0three\r", 16) + "\n"));
}

// Score inputs built from little-endian 32-bit words: two words, one word, two words with the high
// bit set plus four extra bytes, and nothing at all.
void ScoreSeeds() {
    Seed("fuzz_score", "whole", U32(123456) + U32(1));
    Seed("fuzz_score", "short", U32(99));
    Seed("fuzz_score", "long", U32(0x80000000u) + U32(0xFFFFFFFFu) + "tail");
    Seed("fuzz_score", "empty", "");
}

}  // namespace

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
        return 2;
    }
    corpus = argv[1];
    fs::path samples = corpus / "samples";
    // The sample resources are written first, because the picture and sound seeds copy some of
    // them and the text seeds read text.txt.
    fs::create_directories(samples);
    // Any failed writer ends the run with status 1 before a seed is written; a wrong argument
    // count gives status 2.
    if (!WriteSamplePictures(samples) || !WriteSampleSounds(samples) || !WriteSampleText(samples)) {
        std::fprintf(stderr, "cannot write the sample resources into %s\n", samples.c_str());
        return 1;
    }
    const std::string text = ReadFile(samples / "text.txt");
    PictureSeeds(samples);
    SoundSeeds(samples);
    ArchiveSeeds(text);
    PathSeeds();
    TextSeeds(text);
    ScoreSeeds();
    // The samples folder is removed only after every reader of it has run, so the corpus holds
    // only seed folders and the dictionary.
    fs::remove_all(samples);
    return 0;
}
