// sound.cpp - the kit's file-played effect and music: two streamed channels mixed by the
// SDL audio callback.
//
// Threads and locks. Decoding and every file read happen in kit entries and in PumpSound,
// both under the kit's API lock (the pump-keeper thread calls PumpSound every 17 ms). They
// decode a piece at a time, convert it to the device's format and append it to the
// channel's ring. The SDL audio callback only mixes what the rings hold; it takes mixLock,
// which guards the rings and nothing else and is held only for copies, and never the kit
// lock, so a kit entry waiting on the audio device can never deadlock with it.
#include <SDL.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <mutex>
#include <string>

#include "platform/kit.h"
#include "platform/kit_host.h"
#include "platform/kit_internal.h"
#include "platform/sound.h"
#include "platform/sound_decode.h"

namespace {

constexpr int DeviceChannels = 2;
constexpr int DeviceFrameBytes = DeviceChannels * int(sizeof(int16_t));
constexpr int WantedRate = 44100;
constexpr uint32_t RingFrames = 32768;      // about 0.75 s: covers a pump thread held up a while
constexpr uint32_t StartFrames = 4096;      // decoded by the entry itself, so playback starts at once
constexpr int32_t PieceFrames = 2048;       // one decode or conversion step
constexpr int32_t RefillSteps = 64;         // bound on steps of one refill
constexpr int32_t FlushPadFrames = 256;     // silence the converter needs to give up its tail
constexpr uint32_t WaitLimitMs = 10 * 60 * 1000;   // PlayTypeNormal never waits longer

struct SoundChannel {
    // Pump side: touched only under the kit lock.
    SoundDecoder decoder;
    SDL_AudioStream *converter;     // decoder format to device format; null while closed
    bool loop;                      // rewind at the end instead of finishing
    bool decoderEnded;              // everything decoded; the converter is flushed
    bool decodedSinceRewind;        // guards looping over a file that yields nothing
    int64_t framesIn;               // decoded frames given to the converter
    int64_t framesOut;              // converted frames taken from it
    int64_t framesDue;              // once ended: the converted length of framesIn
    // Shared with the callback: under mixLock.
    std::array<int16_t, RingFrames * DeviceChannels> ring;
    uint32_t readFrame;             // free-running; readFrame <= writeFrame
    uint32_t writeFrame;
    bool playing;                   // the callback mixes this channel
};

SoundChannel effectChannel;
SoundChannel musicChannel;
std::mutex mixLock;
SDL_AudioDeviceID audioDevice;      // 0: silent (headless, or no device could be opened)
bool audioSubsystemStarted;
int deviceRate = WantedRate;
uint64_t framesMixed;               // under mixLock

//------------------------------------------------------------------------------------------
// The audio callback (SDL's audio thread): mixes the rings, touches nothing else
//------------------------------------------------------------------------------------------
void MixChannel(SoundChannel &c, int32_t *mix, uint32_t frames) {
    if (!c.playing) return;
    const uint32_t count = std::min(frames, c.writeFrame - c.readFrame);
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t at = ((c.readFrame + i) % RingFrames) * DeviceChannels;
        mix[i * DeviceChannels] += c.ring[at];
        mix[i * DeviceChannels + 1] += c.ring[at + 1];
    }
    c.readFrame += count;
    framesMixed += count;
}

void MixCallback(void *, Uint8 *stream, int length) {
    constexpr uint32_t BlockFrames = 1024;
    std::array<int32_t, BlockFrames * DeviceChannels> mix;
    std::array<int16_t, BlockFrames * DeviceChannels> out;
    uint32_t framesLeft = uint32_t(length) / DeviceFrameBytes;
    while (framesLeft > 0) {
        const uint32_t frames = std::min(framesLeft, BlockFrames);
        mix.fill(0);
        {
            std::lock_guard<std::mutex> hold(mixLock);
            MixChannel(musicChannel, mix.data(), frames);
            MixChannel(effectChannel, mix.data(), frames);
        }
        for (uint32_t i = 0; i < frames * DeviceChannels; ++i)
            out[i] = int16_t(std::clamp(mix[i], -32768, 32767));
        std::memcpy(stream, out.data(), frames * DeviceFrameBytes);
        stream += frames * DeviceFrameBytes;
        framesLeft -= frames;
    }
}

//------------------------------------------------------------------------------------------
// Channels (kit lock held)
//------------------------------------------------------------------------------------------
uint32_t RingFreeFrames(SoundChannel &c) {
    std::lock_guard<std::mutex> hold(mixLock);
    return RingFrames - (c.writeFrame - c.readFrame);
}

void AppendToRing(SoundChannel &c, const int16_t *pcm, uint32_t frames) {
    std::lock_guard<std::mutex> hold(mixLock);
    for (uint32_t i = 0; i < frames; ++i) {
        const uint32_t at = ((c.writeFrame + i) % RingFrames) * DeviceChannels;
        c.ring[at] = pcm[i * DeviceChannels];
        c.ring[at + 1] = pcm[i * DeviceChannels + 1];
    }
    c.writeFrame += frames;
}

void CloseChannel(SoundChannel &c) {
    {
        std::lock_guard<std::mutex> hold(mixLock);
        c.playing = false;
        c.readFrame = c.writeFrame = 0;
    }
    if (c.converter) SDL_FreeAudioStream(c.converter);
    c.converter = nullptr;
    CloseSoundDecoder(&c.decoder);
}

// Decodes and converts until the ring holds at least `ahead` frames (or is full), the file
// is used up, or the step bound is reached.
void RefillChannel(SoundChannel &c, uint32_t ahead) {
    if (!c.converter) return;
    std::array<int16_t, PieceFrames * SoundMaxChannels> decoded;
    std::array<int16_t, PieceFrames * DeviceChannels> converted;
    for (int32_t step = 0; step < RefillSteps; ++step) {
        const uint32_t space = RingFreeFrames(c);
        if (space == 0 || RingFrames - space >= ahead) break;
        const int available = SDL_AudioStreamAvailable(c.converter) / DeviceFrameBytes;
        if (available > 0) {
            uint32_t frames = std::min({space, uint32_t(available), uint32_t(PieceFrames)});
            if (c.decoderEnded) {       // drop the padding's silence
                const int64_t due = c.framesDue - c.framesOut;
                if (due <= 0) {
                    SDL_AudioStreamClear(c.converter);
                    break;
                }
                frames = uint32_t(std::min<int64_t>(frames, due));
            }
            const int got = SDL_AudioStreamGet(c.converter, converted.data(), int(frames) * DeviceFrameBytes);
            if (got <= 0) break;
            AppendToRing(c, converted.data(), uint32_t(got / DeviceFrameBytes));
            c.framesOut += got / DeviceFrameBytes;
            continue;
        }
        if (c.decoderEnded) break;
        const int32_t frames = ReadSoundFrames(&c.decoder, decoded.data(), PieceFrames);
        if (frames > 0) {
            c.decodedSinceRewind = true;
            c.framesIn += frames;
            if (SDL_AudioStreamPut(c.converter, decoded.data(),
                                   frames * c.decoder.channels * int(sizeof(int16_t))) != 0)
                c.decoderEnded = true;
            continue;
        }
        if (frames == 0 && c.loop && c.decodedSinceRewind && RewindSoundDecoder(&c.decoder)) {
            c.decodedSinceRewind = false;
            continue;
        }
        // The end, or a decoding error: play out what is converted. The converter keeps the
        // last few hundred frames back even when flushed unless silence follows them.
        decoded.fill(0);
        SDL_AudioStreamPut(c.converter, decoded.data(), FlushPadFrames * c.decoder.channels * int(sizeof(int16_t)));
        SDL_AudioStreamFlush(c.converter);
        c.framesDue = (c.framesIn * deviceRate + c.decoder.rate / 2) / c.decoder.rate;
        c.decoderEnded = true;
    }
}

bool ChannelFinished(SoundChannel &c) {
    if (!c.converter) return true;
    if (!c.decoderEnded || SDL_AudioStreamAvailable(c.converter) > 0) return false;
    std::lock_guard<std::mutex> hold(mixLock);
    return c.readFrame == c.writeFrame;
}

// Replaces whatever the channel plays by the file, from its beginning: 0, or -1 when the
// file cannot be opened or decoded (the channel is then silent).
int StartChannel(SoundChannel &c, const char *path, bool loop) {
    CloseChannel(c);
    if (!OpenSoundFile(&c.decoder, path)) {
        ReportFailedLoad("sound", path);
        return -1;
    }
    c.converter = SDL_NewAudioStream(AUDIO_S16SYS, Uint8(c.decoder.channels), c.decoder.rate,
                                     AUDIO_S16SYS, DeviceChannels, deviceRate);
    if (!c.converter) {
        CloseSoundDecoder(&c.decoder);
        return -1;
    }
    c.loop = loop;
    c.decoderEnded = false;
    c.decodedSinceRewind = false;
    c.framesIn = c.framesOut = c.framesDue = 0;
    RefillChannel(c, StartFrames);
    if (!c.decodedSinceRewind) {        // not one frame: a corrupt file plays nothing
        CloseChannel(c);
        ReportFailedLoad("sound", path);
        return -1;
    }
    std::lock_guard<std::mutex> hold(mixLock);
    c.playing = true;
    return 0;
}

void PumpChannel(SoundChannel &c) {
    RefillChannel(c, RingFrames);
    if (c.converter && ChannelFinished(c)) CloseChannel(c);
}

void RecordSoundCall(const char *entry, const char *path, int playType) {
    std::string line = entry;
    if (path) {
        line += ' ';
        line += path;
        line += ' ';
        line += std::to_string(playType);
    }
    KitRecordCall(line);
}

// PlayTypeNormal: the caller waits for the effect to end, refilling it meanwhile.
void WaitForEffect() {
    const Uint32 start = SDL_GetTicks();
    while (effectChannel.converter && SDL_GetAudioDeviceStatus(audioDevice) == SDL_AUDIO_PLAYING &&
           SDL_GetTicks() - start < WaitLimitMs) {
        PumpChannel(effectChannel);
        PumpChannel(musicChannel);
        SDL_Delay(5);
    }
}

}  // namespace

//------------------------------------------------------------------------------------------
// Hooks of the kit's start, end and pump
//------------------------------------------------------------------------------------------
int StartSound(void) {
    KitLockGuard guard;
    if (audioDevice != 0 || KitHeadlessFace()) return 0;
    const int hushed = HushStandardError();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
        audioSubsystemStarted = true;
        SDL_AudioSpec want = {};
        want.freq = WantedRate;
        want.format = AUDIO_S16SYS;
        want.channels = DeviceChannels;
        want.samples = 1024;
        want.callback = MixCallback;
        SDL_AudioSpec have = {};
        audioDevice = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
        if (audioDevice != 0) deviceRate = have.freq;
    }
    if (audioDevice == 0 && audioSubsystemStarted) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        audioSubsystemStarted = false;
    }
    UnhushStandardError(hushed);
    if (audioDevice == 0) {
        TellPlayer("no sound device could be opened; the game runs silently");
        return 0;
    }
    {
        std::lock_guard<std::mutex> hold(mixLock);
        framesMixed = 0;
    }
    SDL_PauseAudioDevice(audioDevice, 0);
    return 0;
}

int EndSound(void) {
    KitLockGuard guard;
    if (audioDevice != 0) SDL_CloseAudioDevice(audioDevice);   // the callback has returned after this
    audioDevice = 0;
    CloseChannel(effectChannel);
    CloseChannel(musicChannel);
    if (audioSubsystemStarted) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    audioSubsystemStarted = false;
    deviceRate = WantedRate;
    return 0;
}

int PumpSound(void) {
    KitLockGuard guard;
    PumpChannel(effectChannel);
    PumpChannel(musicChannel);
    return 0;
}

int IsSoundDeviceOpen(void) {
    KitLockGuard guard;
    return audioDevice != 0;
}

int IsEffectPlaying(void) {
    KitLockGuard guard;
    return effectChannel.converter != nullptr;
}

int IsMusicPlaying(void) {
    KitLockGuard guard;
    return musicChannel.converter != nullptr;
}

uint64_t SoundFramesMixed(void) {
    std::lock_guard<std::mutex> hold(mixLock);
    return framesMixed;
}

//------------------------------------------------------------------------------------------
// Kit entries
//------------------------------------------------------------------------------------------
int PlayEffectFile(const char *path, int playType) {
    KitLockGuard guard;
    RecordSoundCall("PlayEffectFile", path ? path : "", playType);
    if (!path) return -1;
    CloseChannel(effectChannel);        // a new effect ends the old one, even when it fails
    if (audioDevice == 0) return 0;     // silent: nothing to play, nothing failed
    if (StartChannel(effectChannel, path, playType == PlayTypeLoop) != 0) return -1;
    if (playType == PlayTypeNormal) WaitForEffect();
    return 0;
}

int StopEffectFile(void) {
    KitLockGuard guard;
    RecordSoundCall("StopEffectFile", nullptr, 0);
    CloseChannel(effectChannel);
    return 0;
}

int PlayMusicFile(const char *path, int playType) {
    KitLockGuard guard;
    RecordSoundCall("PlayMusicFile", path ? path : "", playType);
    if (!path) return -1;
    CloseChannel(musicChannel);
    if (audioDevice == 0) return 0;
    return StartChannel(musicChannel, path, playType == PlayTypeLoop);
}

int StopMusicFile(void) {
    KitLockGuard guard;
    RecordSoundCall("StopMusicFile", nullptr, 0);
    CloseChannel(musicChannel);
    return 0;
}
