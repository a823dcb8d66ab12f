// sounds.cpp - sample sounds: short synthesised effects and music loops, encoded as MP3
// with libmp3lame. Mono at 22050 Hz and a low bit rate keep the files small and the
// generation quick; the hurry variants play the same loop half again as fast.
#include <lame.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "tools/samples/samples.h"

namespace {

constexpr int SampleRate = 22050;
// 56 kbit/s is the lowest rate at 22050 Hz whose frames hold the encoder's tag with the
// encoder delay and padding, which the decoder needs to loop without a gap.
constexpr int EffectKbps = 56;
constexpr int MusicKbps = 56;
constexpr double HurryTempo = 1.5;
constexpr double Pi = 3.14159265358979323846;

//------------------------------------------------------------------------------------------
// Synthesis
//------------------------------------------------------------------------------------------
double NoteHz(int semitonesFromA4) { return 440.0 * std::pow(2.0, semitonesFromA4 / 12.0); }

// A soft square: the first three odd harmonics.
double Voice(double phase) {
    return std::sin(phase) + std::sin(3 * phase) / 3 + std::sin(5 * phase) / 5;
}

double Triangle(double phase) {
    const double t = std::fmod(phase / (2 * Pi), 1.0);
    return t < 0.5 ? 4 * t - 1 : 3 - 4 * t;
}

// Adds one note: fast attack, exponential decay, short release at its end.
void AddNote(std::vector<double> &mix, int rate, double start, double length, double hz,
             double level, bool bass) {
    const size_t first = size_t(start * rate);
    const size_t count = size_t(length * rate);
    for (size_t i = 0; i < count && first + i < mix.size(); ++i) {
        const double t = double(i) / rate;
        const double attack = std::min(1.0, t / 0.005);
        const double release = std::min(1.0, (length - t) / 0.01);
        const double envelope = attack * release * std::exp(-3.0 * t / length);
        const double phase = 2 * Pi * hz * t;
        mix[first + i] += level * envelope * (bass ? Triangle(phase) : Voice(phase));
    }
}

std::vector<int16_t> ToPcm(const std::vector<double> &mix, int channels) {
    std::vector<int16_t> pcm(mix.size() * size_t(channels));
    for (size_t i = 0; i < mix.size(); ++i) {
        const double v = std::clamp(mix[i], -1.0, 1.0) * 30000.0;
        for (int c = 0; c < channels; ++c) pcm[i * size_t(channels) + size_t(c)] = int16_t(std::lround(v));
    }
    return pcm;
}

// An effect: a run of notes, each given as start and length in seconds and a pitch.
struct EffectNote {
    double start, length;
    int pitch;              // semitones from A4
};

struct SampleEffect {
    const char *file;
    double seconds;
    std::vector<EffectNote> notes;
};

const std::vector<SampleEffect> &SampleEffects() {
    static const std::vector<SampleEffect> effects = {
        {"select.mp3", 0.08, {{0.0, 0.07, 12}}},
        {"enter.mp3", 0.16, {{0.0, 0.07, 7}, {0.07, 0.09, 14}}},
        {"cancel.mp3", 0.25, {{0.0, 0.1, 2}, {0.1, 0.15, -7}}},
        {"load.mp3", 0.32, {{0.0, 0.09, 0}, {0.08, 0.09, 4}, {0.16, 0.09, 7}, {0.24, 0.08, 12}}},
        {"chime.mp3", 0.7, {{0.0, 0.7, 19}, {0.0, 0.7, 26}}},
    };
    return effects;
}

// A music loop: eight beats of melody (one note per half beat, 99 a rest) over a bass line
// of one note per beat.
struct SampleTune {
    const char *file;           // the normal loop
    const char *hurryFile;      // the same loop at the hurry tempo; null when none
    double bpm;
    int melody[16];
    int bass[8];
};

constexpr int Rest = 99;

constexpr SampleTune sampleTunes[] = {
    {"t.mp3", nullptr, 100, {0, 4, 7, 12, 11, 7, 4, 2, 0, 4, 7, 9, 7, 4, 2, Rest}, {-24, -24, -19, -19, -22, -22, -17, -17}},
    {"stage1-3.mp3", "stage1-3h.mp3", 132, {7, 7, 9, 7, 12, 11, Rest, 7, 7, 9, 7, 14, 12, Rest, 4, 5}, {-17, -17, -12, -12, -15, -15, -10, -10}},
    {"stage4-5.mp3", "stage4-5h.mp3", 140, {0, 3, 7, 3, 8, 7, 3, 2, 0, 3, 7, 10, 8, 7, 5, 3}, {-24, -24, -21, -21, -16, -16, -17, -17}},
    {"stage6.mp3", "stage6h.mp3", 150, {12, 10, 8, 7, 8, 10, 12, 15, 14, 12, 10, 8, 7, 5, 7, Rest}, {-19, -19, -16, -16, -14, -14, -17, -17}},
    {"stage7.mp3", "stage7h.mp3", 160, {0, 12, 11, 12, 7, 12, 6, 12, 5, 12, 4, 12, 3, 12, 2, 11}, {-24, -12, -24, -12, -19, -7, -19, -7}},
    {"main.mp3", nullptr, 84, {4, Rest, 7, 9, 7, Rest, 4, 2, 0, Rest, 2, 4, 2, Rest, Rest, Rest}, {-20, -20, -15, -15, -17, -17, -22, -22}},
    {"ed.mp3", nullptr, 72, {12, 11, 9, 7, 9, 11, 12, 14, 16, 14, 12, 11, 12, Rest, Rest, Rest}, {-12, -17, -15, -20, -19, -14, -12, -12}},
};

std::vector<double> SynthesizeTune(const SampleTune &tune, double tempo, int rate, double seconds) {
    const double beat = 60.0 / (tune.bpm * tempo);
    const double loop = 8 * beat;
    std::vector<double> mix(size_t(std::max(seconds, loop) * rate));
    for (double base = 0; base < double(mix.size()) / rate; base += loop) {
        for (int i = 0; i < 16; ++i)
            if (tune.melody[i] != Rest)
                AddNote(mix, rate, base + i * beat / 2, beat / 2, NoteHz(tune.melody[i]), 0.3, false);
        for (int i = 0; i < 8; ++i) AddNote(mix, rate, base + i * beat, beat, NoteHz(tune.bass[i]), 0.35, true);
    }
    return mix;
}

//------------------------------------------------------------------------------------------
// Encoding and writing
//------------------------------------------------------------------------------------------
std::vector<uint8_t> EncodeMp3(const std::vector<int16_t> &pcm, int rate, int channels, int kbps) {
    std::vector<uint8_t> out;
    lame_t lame = lame_init();
    if (!lame) return out;
    lame_set_num_channels(lame, channels);
    lame_set_in_samplerate(lame, rate);
    lame_set_out_samplerate(lame, rate);
    lame_set_mode(lame, channels == 1 ? MONO : JOINT_STEREO);
    lame_set_brate(lame, kbps);
    lame_set_quality(lame, 7);          // fast; these are test tones
    lame_set_bWriteVbrTag(lame, 1);     // the tag frame carries the lengths a gapless loop needs
    if (lame_init_params(lame) < 0) {
        lame_close(lame);
        return out;
    }
    const int frames = int(pcm.size() / size_t(channels));
    out.resize(size_t(frames) * 5 / 4 + 7200 + 4096);
    int written = channels == 1
        ? lame_encode_buffer(lame, pcm.data(), pcm.data(), frames, out.data(), int(out.size()))
        : lame_encode_buffer_interleaved(lame, const_cast<short *>(pcm.data()), frames, out.data(),
                                         int(out.size()));
    if (written >= 0) {
        const int flushed = lame_encode_flush(lame, out.data() + written, int(out.size()) - written);
        written = flushed < 0 ? -1 : written + flushed;
    }
    if (written < 0) {
        out.clear();
    } else {
        out.resize(size_t(written));
        // The encoder reserved the first frame for the tag; fill it now the lengths are known.
        unsigned char tag[2880];
        const size_t tagSize = lame_get_lametag_frame(lame, tag, sizeof tag);
        if (tagSize > 0 && tagSize <= out.size()) std::memcpy(out.data(), tag, tagSize);
    }
    lame_close(lame);
    return out;
}

bool WriteBytes(const std::filesystem::path &path, const std::vector<uint8_t> &bytes) {
    if (bytes.empty()) return false;
    FILE *file = std::fopen(path.string().c_str(), "wb");
    if (!file) return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && ok;
}

bool WriteTune(const std::filesystem::path &resDir, const SampleTune &tune, const char *file, double tempo) {
    const std::vector<double> mix = SynthesizeTune(tune, tempo, SampleRate, 0);
    return WriteBytes(resDir / file, EncodeMp3(ToPcm(mix, 1), SampleRate, 1, MusicKbps));
}

}  // namespace

std::vector<uint8_t> SampleMusicMp3(double seconds, int rate, int channels, int kbps) {
    const std::vector<double> mix = SynthesizeTune(sampleTunes[1], 1.0, rate, seconds);
    std::vector<int16_t> pcm = ToPcm(mix, channels);
    pcm.resize(size_t(seconds * rate) * size_t(channels));
    return EncodeMp3(pcm, rate, channels, kbps);
}

bool WriteSampleSounds(const std::filesystem::path &resDir) {
    for (const SampleEffect &effect : SampleEffects()) {
        std::vector<double> mix(size_t(effect.seconds * SampleRate));
        for (const EffectNote &note : effect.notes)
            AddNote(mix, SampleRate, note.start, note.length, NoteHz(note.pitch), 0.4, false);
        if (!WriteBytes(resDir / effect.file, EncodeMp3(ToPcm(mix, 1), SampleRate, 1, EffectKbps))) {
            std::fprintf(stderr, "cannot write %s\n", effect.file);
            return false;
        }
    }
    for (const SampleTune &tune : sampleTunes) {
        if (!WriteTune(resDir, tune, tune.file, 1.0) ||
            (tune.hurryFile && !WriteTune(resDir, tune, tune.hurryFile, HurryTempo))) {
            std::fprintf(stderr, "cannot write %s\n", tune.file);
            return false;
        }
    }
    return true;
}
