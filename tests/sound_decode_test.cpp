// sound_decode_test - the MP3, Ogg Vorbis and WAV decoders on real files made by tools
// outside this project, and on corrupt and truncated ones.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/sound_decode.h"
#include "tests/support/test_support.h"

namespace {

//------------------------------------------------------------------------------------------
// A stream over bytes held by the test; maxRead limits every read to show short reads.
//------------------------------------------------------------------------------------------
struct BytesStream {
    std::string bytes;
    // This is the byte offset of the next read. A seek may leave it past the end, where reads
    // return 0.
    int64_t position = 0;
    // This caps the bytes handed back by one read, though a read still returns at least one whole
    // element when one is left. The short-read test sets it to 7.
    uint32_t maxRead = UINT32_MAX;
    // BClose sets this, so DecodeAll can tell that the decoder closed its stream.
    bool closed = false;
};

// The handle is the address of a BytesStream, as StreamOver makes it.
BytesStream *Of(uintptr_t h) { return reinterpret_cast<BytesStream *>(h); }
int32_t BTell(uintptr_t h) { return int32_t(Of(h)->position); }
// Any origin other than start or current counts from the end: in a 100-byte stream, offset -10
// from the end lands on 90. A target before 0 returns -1 and leaves the position alone; a target
// past the end is accepted.
int32_t BSeek(uintptr_t h, int32_t offset, int32_t origin) {
    BytesStream *s = Of(h);
    const int64_t base = origin == SeekFromStart ? 0 : origin == SeekFromCurrent ? s->position : int64_t(s->bytes.size());
    if (base + offset < 0) return -1;
    s->position = base + offset;
    return 0;
}
// The read works like fread and returns whole elements: the least of the count asked, the whole
// elements left, and maxRead divided by size (but at least one). With size 1, count 4096 and
// maxRead 7, it copies 7 bytes. A partial element at the end is never returned, since left / size
// rounds down.
int32_t BRead(void *buffer, uint32_t size, uint32_t count, uintptr_t h) {
    BytesStream *s = Of(h);
    // A size of zero returns 0 at once, which also keeps the divisions below from dividing by
    // zero.
    if (size == 0) return 0;
    const int64_t left = std::max<int64_t>(0, int64_t(s->bytes.size()) - s->position);
    const int64_t elements = std::min<int64_t>({int64_t(count), left / size, std::max<int64_t>(1, int64_t(s->maxRead) / size)});
    std::memcpy(buffer, s->bytes.data() + s->position, size_t(elements * size));
    s->position += elements * size;
    return int32_t(elements);
}
int32_t BAtEnd(uintptr_t h) { return Of(h)->position >= int64_t(Of(h)->bytes.size()) ? 1 : 0; }
int32_t BIdle(uintptr_t) { return 1; }
int32_t BClose(uintptr_t h) {
    Of(h)->closed = true;
    return 0;
}
// The initialisation is positional, so this order must follow the fields of StreamFunctions.
constexpr StreamFunctions bytesFunctions = {BTell, BSeek, BRead, BAtEnd, BIdle, BClose};

// The handle holds the stream's address, so the BytesStream must outlive any decoder opened over
// it.
StreamInterface StreamOver(BytesStream &s) { return {bytesFunctions, reinterpret_cast<uintptr_t>(&s)}; }

struct Decoded {
    bool opened = false;
    int32_t rate = 0;
    int32_t channels = 0;
    bool error = false;
    std::vector<int16_t> pcm;
    // Samples are interleaved, so frames are samples divided by channels. With no channels, as
    // when nothing opened, the result is 0 rather than a division by zero.
    size_t Frames() const { return channels ? pcm.size() / size_t(channels) : 0; }
};

// Decodes a whole stream; a frame bound stops a decoder that would never end.
Decoded DecodeAll(BytesStream &s, size_t frameBound = 50'000'000) {
    Decoded out;
    SoundDecoder decoder;
    out.opened = OpenSoundDecoder(&decoder, StreamOver(s));
    // A refused stream returns with opened false and nothing else set. The decoder is not closed
    // in that case.
    if (!out.opened) return out;
    out.rate = decoder.rate;
    out.channels = decoder.channels;
    // One piece holds 4096 frames at the largest channel count, whatever the file's own count.
    std::vector<int16_t> piece(4096 * SoundMaxChannels);
    while (out.Frames() < frameBound) {
        const int32_t frames = ReadSoundFrames(&decoder, piece.data(), 4096);
        // A negative count marks an error and ends the loop, while zero is the plain end.
        if (frames < 0) out.error = true;
        if (frames <= 0) break;
        EXPECT_LE(frames, 4096);
        // Only frames * channels samples of the piece are new; the rest is left over from earlier
        // reads.
        out.pcm.insert(out.pcm.end(), piece.begin(), piece.begin() + frames * decoder.channels);
    }
    CloseSoundDecoder(&decoder);
    // The close must have reached the stream, which the flag set by BClose shows.
    EXPECT_TRUE(s.closed) << "the decoder must close its stream";
    return out;
}

// Up to `frames` frames, read in pieces of whatever size the decoder gives.
std::vector<int16_t> ReadFrames(SoundDecoder *decoder, size_t frames) {
    // Each read asks for no more than is still wanted, so the result never exceeds frames *
    // channels samples; for 3000 frames the first request is 3000. The loop stops at the first
    // read of 0 or less, so an error and the end look alike and the result may come up short.
    std::vector<int16_t> out, piece(4096 * SoundMaxChannels);
    const size_t channels = size_t(decoder->channels);
    while (out.size() < frames * channels) {
        const size_t want = std::min<size_t>(4096, frames - out.size() / channels);
        const int32_t got = ReadSoundFrames(decoder, piece.data(), int32_t(want));
        if (got <= 0) break;
        out.insert(out.end(), piece.begin(), piece.begin() + got * decoder->channels);
    }
    return out;
}

Decoded DecodeBytes(const std::string &bytes, uint32_t maxRead = UINT32_MAX) {
    BytesStream s;
    // The bytes are copied into a local stream that lives for the whole decode.
    s.bytes = bytes;
    s.maxRead = maxRead;
    return DecodeAll(s);
}

//------------------------------------------------------------------------------------------
// Reference material
//------------------------------------------------------------------------------------------
void PutLe(std::string &out, uint32_t value, int bytes) {
    // Bytes are written little-endian, low byte first: 0x1234 in two bytes gives 0x34 then 0x12.
    for (int i = 0; i < bytes; ++i) out.push_back(char(value >> (8 * i) & 0xFF));
}

std::string WavFile(int rate, int channels, int bits, const std::vector<int16_t> &pcm) {
    std::string data;
    for (int16_t v : pcm) {
        // 8-bit output keeps the top byte of each 16-bit sample and adds 128 to make it unsigned.
        // 16-bit samples are written little-endian.
        if (bits == 8) data.push_back(char(uint8_t((v >> 8) + 128)));
        else PutLe(data, uint16_t(v), 2);
    }
    std::string out = "RIFF";
    // The RIFF size counts everything after its own field: 4 for WAVE, 12 for the LIST chunk (an
    // 8-byte header plus 3 bytes padded to 4), 24 for fmt and 8 for the data header. That is 48 in
    // all, plus the data.
    PutLe(out, uint32_t(36 + 8 + 4 + data.size()), 4);
    out += "WAVE";
    out += "LIST";                      // an unknown chunk of odd size, padded, to skip
    // The declared size is 3 but 4 bytes are written. The pad byte after an odd-sized chunk is not
    // counted in its size, so a reader must round up to step over it.
    PutLe(out, 3, 4);
    out += std::string("abc\0", 4);
    out += "fmt ";
    PutLe(out, 16, 4);
    // Format 1 is integer PCM. Then come channels, rate, byte rate, block align and bit depth; for
    // example, 11025 Hz stereo 16-bit gives 44100 bytes a second and 4-byte blocks.
    PutLe(out, 1, 2);
    PutLe(out, uint32_t(channels), 2);
    PutLe(out, uint32_t(rate), 4);
    PutLe(out, uint32_t(rate * channels * bits / 8), 4);
    PutLe(out, uint32_t(channels * bits / 8), 2);
    PutLe(out, uint32_t(bits), 2);
    out += "data";
    PutLe(out, uint32_t(data.size()), 4);
    return out + data;
}

// Two tones, one per channel, so a swapped or shifted channel shows.
std::vector<int16_t> TestTone(int rate, int channels, size_t frames) {
    // Frames are interleaved. Channel c carries a sine at 440 + 220c Hz with amplitude 12000.
    std::vector<int16_t> pcm(frames * size_t(channels));
    for (size_t i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            pcm[i * size_t(channels) + size_t(c)] =
                int16_t(12000 * std::sin(2 * M_PI * (440.0 + 220 * c) * double(i) / rate));
    return pcm;
}

// Signal to noise in dB of a decoded signal against the original.
double SignalToNoise(const std::vector<int16_t> &original, const std::vector<int16_t> &decoded) {
    double signal = 0, noise = 0;
    // Only the overlapping samples are compared. Noise is floored at 1, so identical signals give
    // a large finite value. Example: a signal of 1,000,000 and noise of 10,000 give 20 dB.
    for (size_t i = 0; i < std::min(original.size(), decoded.size()); ++i) {
        signal += double(original[i]) * original[i];
        const double d = double(original[i]) - decoded[i];
        noise += d * d;
    }
    return 10 * std::log10(signal / std::max(noise, 1.0));
}

// The end of an Ogg Vorbis stream as its container states it: the granule position of the
// last page is the number of frames. (The rate and channels are in the identification
// header: "\x01vorbis", a 32-bit version, then one byte of channels and a 32-bit rate.)
int64_t OggFramesFromLastPage(const std::string &bytes) {
    const size_t at = bytes.rfind("OggS");
    // The last capture pattern starts the last page, and its header must reach byte 14 to hold the
    // granule.
    if (at == std::string::npos || at + 14 > bytes.size()) return -1;
    int64_t granule = 0;
    // The granule is 8 bytes, little-endian, at byte 6 of the page header, after the 4-byte
    // pattern, the version and the header type. The loop reads from the top byte down.
    for (int i = 7; i >= 0; --i) granule = granule << 8 | uint8_t(bytes[at + 6 + size_t(i)]);
    return granule;
}

std::vector<std::filesystem::path> FreedesktopSounds() {
    std::vector<std::filesystem::path> files;
    const std::filesystem::path dir = "/usr/share/sounds/freedesktop/stereo";
    // With an error code, a missing folder yields an empty list instead of throwing. The tests
    // then fail on the size check or on at(0).
    std::error_code ec;
    for (const auto &entry : std::filesystem::directory_iterator(dir, ec))
        if (entry.path().extension() == ".oga" && !entry.is_symlink()) files.push_back(entry.path());
    // The list is sorted, so at(0) names the same file on each run.
    std::sort(files.begin(), files.end());
    return files;
}

// Encodes a WAV file with the lame command-line encoder: the MP3 no one here wrote.
std::string LameEncode(const TempDir &dir, const std::string &wav, const char *options) {
    // The file names inside the given folder are fixed, so a second call in the same folder
    // overwrites both files.
    const auto in = dir.path / "in.wav";
    const auto out = dir.path / "out.mp3";
    WriteWholeFile(in, wav);
    const std::string command =
        std::string("lame --quiet ") + options + " '" + in.string() + "' '" + out.string() + "'";
    // The paths are single-quoted for the shell. A nonzero exit returns an empty string, which the
    // callers treat as the encoder missing.
    if (std::system(command.c_str()) != 0) return {};
    return ReadWholeFile(out);
}

//------------------------------------------------------------------------------------------
// Tests
//------------------------------------------------------------------------------------------
TEST(SoundDecodeTest, OggFilesDecodeToTheLengthTheirContainerStates) {
    const auto files = FreedesktopSounds();
    ASSERT_GE(files.size(), 10u) << "sound-theme-freedesktop is missing (scripts/setup)";
    for (const auto &file : files) {
        SCOPED_TRACE(file.string());
        const std::string bytes = ReadWholeFile(file);
        const Decoded d = DecodeBytes(bytes);
        ASSERT_TRUE(d.opened);
        EXPECT_FALSE(d.error);
        // The identification header gives the expected format. The channel byte sits 11 bytes
        // after the start of the 7-byte "\x01vorbis" (past its 4-byte version), and the rate is
        // the 4 little-endian bytes after it.
        const size_t ident = bytes.find("\x01vorbis");
        ASSERT_NE(ident, std::string::npos);
        EXPECT_EQ(d.channels, uint8_t(bytes[ident + 11]));
        EXPECT_EQ(uint32_t(d.rate), uint8_t(bytes[ident + 12]) | uint8_t(bytes[ident + 13]) << 8 |
                                        uint8_t(bytes[ident + 14]) << 16 | uint32_t(uint8_t(bytes[ident + 15])) << 24);
        // The decoded frames must match the last granule exactly.
        EXPECT_EQ(int64_t(d.Frames()), OggFramesFromLastPage(bytes));
        // At least one sample must exceed 1000 in magnitude, so the decode is not silence.
        const bool audible = std::any_of(d.pcm.begin(), d.pcm.end(), [](int16_t v) { return std::abs(v) > 1000; });
        EXPECT_TRUE(audible);
    }
}

TEST(SoundDecodeTest, Mp3FromTheLameEncoderDecodesToTheOriginalLengthAndSignal) {
    struct Case {
        int rate, channels;
        size_t frames;
        const char *options;
    };
    // The lengths are odd: 123 and 7 frames past whole seconds, and 777 frames, fewer than one
    // 1152-sample MPEG-1 Layer III frame.
    const Case cases[] = {
        {44100, 2, 44100 * 3 / 2 + 123, "-b 128"},      // stereo, constant bit rate
        {22050, 1, 22050 + 7, "-m m -b 64"},            // mono, a low rate
        {32000, 2, 777, "-V 4"},                        // shorter than one second, variable rate
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.options);
        TempDir dir;
        const auto tone = TestTone(c.rate, c.channels, c.frames);
        const std::string mp3 = LameEncode(dir, WavFile(c.rate, c.channels, 16, tone), c.options);
        ASSERT_FALSE(mp3.empty()) << "the lame encoder is missing (scripts/setup)";
        const Decoded d = DecodeBytes(mp3);
        ASSERT_TRUE(d.opened);
        EXPECT_FALSE(d.error);
        EXPECT_EQ(d.rate, c.rate);
        EXPECT_EQ(d.channels, c.channels);
        EXPECT_EQ(d.Frames(), c.frames) << "encoder delay and padding must be trimmed";
        // Above 15 dB, the noise power is under about a thirtieth of the signal power.
        EXPECT_GT(SignalToNoise(tone, d.pcm), 15.0) << "decoded signal out of line with the original";
    }
}

TEST(SoundDecodeTest, WavDecodesExactly) {
    const auto tone = TestTone(11025, 2, 1001);
    const Decoded d16 = DecodeBytes(WavFile(11025, 2, 16, tone));
    ASSERT_TRUE(d16.opened);
    EXPECT_EQ(d16.rate, 11025);
    // A 16-bit WAV must decode bit for bit.
    EXPECT_EQ(d16.pcm, tone);

    const auto mono = TestTone(8000, 1, 999);
    // A cap of 5 bytes per read applies to 8-bit mono, whose 999 data bytes make an odd-length
    // data chunk.
    const Decoded d8 = DecodeBytes(WavFile(8000, 1, 8, mono), 5);
    ASSERT_TRUE(d8.opened);
    ASSERT_EQ(d8.Frames(), 999u);
    // 8-bit keeps only the top byte, so the decoded value is (v >> 8) * 256. For example, 1000
    // gives 3 * 256 = 768, and -1000 gives -4 * 256 = -1024, since the shift rounds down.
    for (size_t i = 0; i < mono.size(); ++i) ASSERT_EQ(d8.pcm[i], int16_t((mono[i] >> 8) * 256)) << i;
}

TEST(SoundDecodeTest, ShortReadsDecodeTheSame) {
    TempDir dir;
    const auto tone = TestTone(44100, 2, 20000);
    const std::string mp3 = LameEncode(dir, WavFile(44100, 2, 16, tone), "-b 96");
    // at(0) throws if no Ogg files were found, which fails the test.
    const std::string ogg = ReadWholeFile(FreedesktopSounds().at(0));
    for (const std::string *bytes : {&mp3, &ogg}) {
        const Decoded whole = DecodeBytes(*bytes);
        // Every read returns at most 7 bytes, yet the samples must match the unrestricted decode
        // exactly.
        const Decoded trickled = DecodeBytes(*bytes, 7);
        ASSERT_TRUE(trickled.opened);
        EXPECT_EQ(trickled.pcm, whole.pcm);
    }
}

TEST(SoundDecodeTest, RewindStartsAgainFromTheFirstFrame) {
    TempDir dir;
    const std::string mp3 = LameEncode(dir, WavFile(22050, 1, 16, TestTone(22050, 1, 10000)), "-m m -b 48");
    const std::string ogg = ReadWholeFile(FreedesktopSounds().at(0));
    const std::string wav = WavFile(8000, 1, 16, TestTone(8000, 1, 5000));
    for (const std::string *bytes : {&mp3, &ogg, &wav}) {
        BytesStream s;
        s.bytes = *bytes;
        SoundDecoder decoder;
        ASSERT_TRUE(OpenSoundDecoder(&decoder, StreamOver(s)));
        const std::vector<int16_t> first = ReadFrames(&decoder, 3000);
        ASSERT_EQ(first.size(), size_t(3000 * decoder.channels));
        // The huge bound reads to the end before the rewind.
        ReadFrames(&decoder, 100'000'000);
        ASSERT_TRUE(RewindSoundDecoder(&decoder));
        // After a rewind, the first 3000 frames repeat exactly.
        EXPECT_EQ(ReadFrames(&decoder, 3000), first);
        CloseSoundDecoder(&decoder);
    }
}

// A looped sound replays through a rewind, so the second pass must repeat the first exactly,
// to its last sample. Found by the sound fuzz target: an MP3 whose Info tag is damaged
// (the fixture) played a second pass of another length, and a plain MP3 differed in a few
// samples of its first frames, both because a seek to the start kept the library's state;
// an MP3 whose frames are damaged (the other fixture) decoded further on a reopened handle.
TEST(SoundDecodeTest, RewindRepeatsTheWholeFirstPass) {
    TempDir dir;
    struct Case {
        const char *name;
        std::string bytes;
    };
    const Case cases[] = {
        {"mp3 with a damaged Info tag",
         ReadWholeFile(std::filesystem::path(TEST_SOURCE_DIR) / "tests/fixtures/mp3_damaged_info_tag.mp3")},
        {"mp3 with damaged frames",
         ReadWholeFile(std::filesystem::path(TEST_SOURCE_DIR) / "tests/fixtures/mp3_damaged_frames.mp3")},
        {"mp3 stereo", LameEncode(dir, WavFile(44100, 2, 16, TestTone(44100, 2, 30000)), "-b 64")},
        {"ogg", ReadWholeFile(FreedesktopSounds().at(0))},
        {"wav", WavFile(8000, 2, 8, TestTone(8000, 2, 5000))},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        BytesStream s;
        s.bytes = c.bytes;
        SoundDecoder decoder;
        ASSERT_TRUE(OpenSoundDecoder(&decoder, StreamOver(s)));
        const std::vector<int16_t> first = ReadFrames(&decoder, 100'000'000);
        ASSERT_FALSE(first.empty());
        ASSERT_TRUE(RewindSoundDecoder(&decoder));
        const std::vector<int16_t> second = ReadFrames(&decoder, 100'000'000);
        // The length is checked apart from the content, so a change in length shows on its own.
        EXPECT_EQ(second.size(), first.size());
        EXPECT_TRUE(second == first) << "the second pass differs from the first";
        CloseSoundDecoder(&decoder);
    }
}

TEST(SoundDecodeTest, CorruptAndTruncatedFilesFailOrEndWithoutHarm) {
    TempDir dir;
    const auto tone = TestTone(44100, 2, 30000);
    const std::string wav = WavFile(44100, 2, 16, tone);
    const std::string mp3 = LameEncode(dir, wav, "-b 128");
    const std::string ogg = ReadWholeFile(FreedesktopSounds().at(0));
    ASSERT_FALSE(mp3.empty());
    std::string noise(20000, '\0');
    // A fixed seed and a linear congruential step, keeping the top byte of each value, give the
    // same noise on each run.
    uint32_t seed = 12345;
    for (char &ch : noise) ch = char((seed = seed * 1664525u + 1013904223u) >> 24);

    // These never open.
    struct Refused {
        const char *name;
        std::string bytes;
    };
    // Header fields are edited in copies, at offsets from the "fmt " tag of the original: the
    // chunk size at +4, the format tag at +8 and the channel count at +10.
    std::string wavHugeFmt = wav;
    // The fmt chunk claims the largest 32-bit size.
    wavHugeFmt.replace(wav.find("fmt ") + 4, 4, "\xff\xff\xff\xff");
    std::string wavNoChannels = wav;
    wavNoChannels.replace(wav.find("fmt ") + 10, 2, std::string("\0\0", 2));
    std::string wavFloat = wav;
    // Format 3 marks IEEE float samples.
    wavFloat.replace(wav.find("fmt ") + 8, 2, std::string("\3\0", 2));
    const Refused refused[] = {
        {"empty", ""},
        {"one byte", "x"},
        {"text", std::string(3000, 'a')},
        {"noise", noise},
        {"mp3 cut inside its first frames", mp3.substr(0, 100)},
        {"ogg cut inside its headers", ogg.substr(0, 200)},
        {"ogg magic then noise", "OggS" + noise},
        {"riff header only", wav.substr(0, 12)},
        {"wav without data chunk", wav.substr(0, wav.find("data"))},
        {"wav format chunk larger than the file", wavHugeFmt},
        {"wav with no channels", wavNoChannels},
        {"wav of floats", wavFloat},
    };
    for (const Refused &r : refused) {
        SCOPED_TRACE(r.name);
        // Each of these must fail to open.
        EXPECT_FALSE(DecodeBytes(r.bytes).opened);
    }

    // These open and play at most what they hold, then end.
    const size_t mp3Frames = DecodeBytes(mp3).Frames();
    const size_t oggFrames = DecodeBytes(ogg).Frames();
    std::string mp3Damaged = mp3;
    // 2000 bytes, starting a third of the way in, are overwritten with noise.
    for (size_t i = mp3.size() / 3; i < mp3.size() / 3 + 2000; ++i) mp3Damaged[i] = noise[i % noise.size()];
    std::string oggDamaged = ogg;
    for (size_t i = ogg.size() / 2; i < ogg.size() / 2 + 1500; ++i) oggDamaged[i] = noise[i % noise.size()];
    std::string wavLongData = wav;
    // The data size is replaced by a length far beyond the file, which holds only 30000 frames.
    wavLongData.replace(wav.find("data") + 4, 4, "\xf0\xff\xff\x7f");
    struct Cut {
        const char *name;
        std::string bytes;
        size_t mostFrames;
    };
    // mostFrames is only an upper bound; the damaged MP3 may yield up to four 1152-sample frames
    // more than the intact file. The whole WAV is a 56-byte header plus 120000 data bytes. Half
    // plus one, 60029 bytes, holds 59973 data bytes: 14993 whole frames and one stray byte, under
    // the bound of 15001.
    const Cut cuts[] = {
        {"mp3 cut in half", mp3.substr(0, mp3.size() / 2), mp3Frames},
        {"mp3 with noise inside", mp3Damaged, mp3Frames + 1152 * 4},
        {"ogg cut in half", ogg.substr(0, ogg.size() / 2), oggFrames},
        {"ogg with noise inside", oggDamaged, oggFrames},
        {"wav cut in half", wav.substr(0, wav.size() / 2 + 1), 30000 / 2 + 1},
        {"wav data longer than the file", wavLongData, 30000},
    };
    for (const Cut &c : cuts) {
        SCOPED_TRACE(c.name);
        const Decoded d = DecodeBytes(c.bytes);
        // Opening may fail for these files; only the ones that open have their frames bounded.
        if (!d.opened) continue;
        EXPECT_LE(d.Frames(), c.mostFrames);
    }
}

}  // namespace
