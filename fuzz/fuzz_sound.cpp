// fuzz_sound - a sound file decoded the way the kit plays one: opened (WAV and Ogg told by
// their magic, anything else tried as MP3), read to the end, rewound and read again. The
// second pass must give the same frames as the first.
#include <vector>

#include "fuzz/fuzz_support.h"
#include "platform/sound_decode.h"

namespace {

constexpr int32_t ChunkFrames = 1024;

// Frames to the end, a checksum of their samples, and whether a read failed.
struct Pass {
    int64_t frames = 0;
    uint64_t sum = 0;
    bool failed = false;
};

Pass ReadToEnd(SoundDecoder *decoder) {
    Pass pass;
    std::vector<int16_t> pcm(size_t(ChunkFrames) * SoundMaxChannels);
    for (;;) {
        int32_t got = ReadSoundFrames(decoder, pcm.data(), ChunkFrames);
        if (got < 0) {
            pass.failed = true;
            return pass;
        }
        if (got == 0) return pass;
        if (got > ChunkFrames) FuzzFailure("a read gave more frames than asked");
        pass.frames += got;
        for (int32_t i = 0; i < got * decoder->channels; ++i)
            pass.sum = pass.sum * 31 + uint16_t(pcm[size_t(i)]);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    StartFuzzKit();
    uintptr_t memory = CreateMemoryStream(data, int32_t(size));
    if (memory == 0) FuzzFailure("no memory stream");
    SoundDecoder decoder{};
    if (OpenSoundDecoder(&decoder, {*FetchMemoryStreamFunctions(), memory})) {
        if (decoder.channels < 1 || decoder.channels > SoundMaxChannels || decoder.rate <= 0)
            FuzzFailure("an open decoder has no sensible format");
        Pass first = ReadToEnd(&decoder);
        if (RewindSoundDecoder(&decoder)) {
            Pass second = ReadToEnd(&decoder);
            if (second.frames != first.frames || second.failed != first.failed || second.sum != first.sum)
                FuzzFailure("the second pass after a rewind differs from the first");
        }
        CloseSoundDecoder(&decoder);
    }
    CheckNoTrackedBlocks();
    return 0;
}
