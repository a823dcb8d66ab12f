// sound_bench - decoding one minute of MP3 music (44.1 kHz stereo, 128 kbit/s) to PCM.
// Goal: at least 100x real time. The counter "realtime" is seconds of music per second.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/sound_decode.h"
#include "tools/samples/samples.h"

namespace {

// Decodes a generated minute of MP3 through an in-memory stream shaped like the file layer's,
// timing each whole pass. Bytes holds the encoded data and a read position, and the six callbacks
// cast the opaque handle back to it. Each iteration opens a fresh decoder, drains it in 4096-frame
// chunks and closes it.
constexpr double MusicSeconds = 60.0;

const std::vector<uint8_t> &Minute() {
    // Encoded on the first call and kept for the process, so encoding stays outside the timed
    // loop; an empty result counts as failure.
    static const std::vector<uint8_t> mp3 = SampleMusicMp3(MusicSeconds, 44100, 2, 128);
    return mp3;
}

// A stream over the encoded bytes, as the file layer's memory streams serve them.
struct Bytes {
    const std::vector<uint8_t> *data;
    int32_t position;
};
Bytes *Of(uintptr_t h) { return reinterpret_cast<Bytes *>(h); }
int32_t Tell(uintptr_t h) { return Of(h)->position; }
int32_t Seek(uintptr_t h, int32_t offset, int32_t origin) {
    Bytes *b = Of(h);
    // Any origin other than start or current counts from the end: offset -10 on 1000 bytes gives
    // 990.
    const int64_t base = origin == SeekFromStart ? 0 : origin == SeekFromCurrent ? b->position : int64_t(b->data->size());
    // The position may equal the size but not pass it; a refused seek leaves the position
    // unchanged.
    if (base + offset < 0 || base + offset > int64_t(b->data->size())) return -1;
    b->position = int32_t(base + offset);
    return 0;
}
int32_t Read(void *buffer, uint32_t size, uint32_t count, uintptr_t h) {
    Bytes *b = Of(h);
    if (size == 0) return 0;
    // Only whole elements are copied: with 10 bytes left, size 4 and count 5, n is 2 and 2 bytes
    // stay unread.
    const uint32_t n = std::min<uint32_t>(count, uint32_t(b->data->size() - size_t(b->position)) / size);
    std::memcpy(buffer, b->data->data() + b->position, size_t(n) * size);
    b->position += int32_t(n * size);
    return int32_t(n);
}
int32_t AtEnd(uintptr_t h) { return size_t(Of(h)->position) >= Of(h)->data->size(); }
int32_t Idle(uintptr_t) { return 1; }
int32_t Close(uintptr_t) { return 0; }
constexpr StreamFunctions functions = {Tell, Seek, Read, AtEnd, Idle, Close};

void DecodeMinuteOfMp3(benchmark::State &state) {
    const std::vector<uint8_t> &mp3 = Minute();
    if (mp3.empty()) {
        state.SkipWithError("encoding the sample music failed");
        return;
    }
    std::vector<int16_t> pcm(4096 * SoundMaxChannels);
    int64_t frames = 0;
    for (auto _ : state) {
        // A new stream at position 0 each iteration, so every pass decodes the whole minute.
        Bytes bytes = {&mp3, 0};
        SoundDecoder decoder;
        if (!OpenSoundDecoder(&decoder, {functions, reinterpret_cast<uintptr_t>(&bytes)})) {
            state.SkipWithError("the decoder refused the music");
            return;
        }
        // Reset here so the counter reports one pass's frames, not a sum over iterations.
        frames = 0;
        for (int32_t got; (got = ReadSoundFrames(&decoder, pcm.data(), 4096)) > 0;) frames += got;
        CloseSoundDecoder(&decoder);
        benchmark::DoNotOptimize(pcm.data());
    }
    state.counters["frames"] = double(frames);
    // As a rate, this is music seconds over all iterations divided by elapsed time.
    state.counters["realtime"] = benchmark::Counter(MusicSeconds * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(DecodeMinuteOfMp3)->Unit(benchmark::kMillisecond);

}  // namespace
