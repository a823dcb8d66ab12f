// sound_decode.cpp - MP3 (libmpg123), Ogg Vorbis (libvorbisfile) and PCM WAV decoders over
// the stream interface.
#include "platform/sound_decode.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <new>

#include <mpg123.h>
#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisfile.h>

namespace {

// Both compressed readers retry at most this many times when a library call yields no frames, so a
// stream that keeps yielding nothing ends with -1 instead of looping forever.
constexpr int32_t MaxRetries = 64;      // bound on decoder calls that produce no frames

//------------------------------------------------------------------------------------------
// Stream helpers
//------------------------------------------------------------------------------------------
int32_t StreamRead(StreamInterface *s, void *buffer, size_t bytes) {
    // The stream's read takes a 32-bit count, so larger requests are cut to INT32_MAX; callers
    // needing every byte loop through StreamReadFully.
    const uint32_t ask = uint32_t(std::min<size_t>(bytes, INT32_MAX));
    return s->functions.read(buffer, 1, ask, s->handle);
}

// Reads until `bytes` are in or the stream ends: bytes read, or -1 on an error.
int32_t StreamReadFully(StreamInterface *s, void *buffer, int32_t bytes) {
    // Each pass asks only for what is still missing: reads of 3 then 5 bytes fill an 8-byte
    // request; a zero read stops early with the short total.
    int32_t total = 0;
    while (total < bytes) {
        const int32_t got = StreamRead(s, static_cast<uint8_t *>(buffer) + total, size_t(bytes - total));
        if (got < 0) return -1;
        if (got == 0) break;
        total += got;
    }
    return total;
}

bool StreamSeek(StreamInterface *s, int64_t offset, int origin) {
    // The stream's seek takes an int32 offset, so an out-of-range 64-bit offset is refused rather
    // than truncated.
    if (offset < INT32_MIN || offset > INT32_MAX) return false;
    return s->functions.seek(s->handle, int32_t(offset), origin) == 0;
}

// SEEK_SET and any unknown value both map to a seek from the start.
int StreamOrigin(int whence) {
    switch (whence) {
    case SEEK_CUR: return SeekFromCurrent;
    case SEEK_END: return SeekFromEnd;
    default: return SeekFromStart;
    }
}

// Size of the whole stream, leaving the position at the start; -1 when it cannot seek.
int32_t StreamSize(StreamInterface *s) {
    // Tell at the end gives the size; the rewind afterwards matters because OpenWav reads the
    // header straight after this call.
    if (!StreamSeek(s, 0, SeekFromEnd)) return -1;
    const int32_t size = s->functions.tell(s->handle);
    if (!StreamSeek(s, 0, SeekFromStart)) return -1;
    return size;
}

// RIFF fields are little-endian: bytes 01 02 03 04 load as 0x04030201.
uint32_t ReadLe32(const uint8_t *p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint16_t ReadLe16(const uint8_t *p) { return uint16_t(p[0] | p[1] << 8); }

//------------------------------------------------------------------------------------------
// MP3
//------------------------------------------------------------------------------------------
mpg123_ssize_t Mp3Read(void *handle, void *buffer, size_t bytes) {
    // libmpg123 expects -1 with errno set on a failed read; a zero count passes through as the end
    // of the stream.
    const int32_t got = StreamRead(static_cast<StreamInterface *>(handle), buffer, bytes);
    if (got < 0) {
        errno = EIO;
        return -1;
    }
    return got;
}

// The library wants the new absolute position back, so a successful seek returns the stream's
// tell.
off_t Mp3Seek(void *handle, off_t offset, int whence) {
    auto *s = static_cast<StreamInterface *>(handle);
    if (!StreamSeek(s, offset, StreamOrigin(whence))) {
        errno = EINVAL;
        return -1;
    }
    return s->functions.tell(s->handle);
}

bool Mp3LibraryReady() {
    // The function-local static runs mpg123_init once, on the first MP3 open; later calls reuse
    // its result.
    static const bool ready = mpg123_init() == MPG123_OK;
    return ready;
}

bool OpenMp3(SoundDecoder *d) {
    if (!Mp3LibraryReady()) return false;
    mpg123_handle *mh = mpg123_new(nullptr, nullptr);
    if (!mh) return false;
    // Stored before any later step can fail, so a false return leaves the handle for
    // CloseSoundDecoder to free.
    d->mp3 = mh;
    mpg123_param(mh, MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_GAPLESS, 0.0);
    // Offer only 16-bit output, so every frame comes out in the one encoding we mix.
    mpg123_format_none(mh);
    const long *rates = nullptr;
    size_t rateCount = 0;
    mpg123_rates(&rates, &rateCount);
    // Every supported rate is re-enabled, mono or stereo, but only in signed 16-bit.
    for (size_t i = 0; i < rateCount; ++i)
        mpg123_format(mh, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
    if (mpg123_replace_reader_handle(mh, Mp3Read, Mp3Seek, nullptr) != MPG123_OK) return false;
    // The library keeps the address &d->stream as its read handle, so the SoundDecoder must not
    // move while open.
    if (mpg123_open_handle(mh, &d->stream) != MPG123_OK) return false;
    long rate = 0;
    int channels = 0, encoding = 0;
    if (mpg123_getformat(mh, &rate, &channels, &encoding) != MPG123_OK) return false;
    // Streams with more than SoundMaxChannels channels, or no rate, are refused.
    if (rate <= 0 || channels < 1 || channels > SoundMaxChannels) return false;
    // A later frame of another rate or layout is converted to this one by the library,
    // so the consumer never sees the format change.
    mpg123_format_none(mh);
    mpg123_format(mh, rate, channels, MPG123_ENC_SIGNED_16);
    d->rate = int32_t(rate);
    d->channels = channels;
    return true;
}

int32_t ReadMp3(SoundDecoder *d, int16_t *pcm, int32_t maxFrames) {
    // Stereo 16-bit is 2 * 2 = 4 bytes a frame, so 4096 decoded bytes are 1024 frames.
    const size_t frameBytes = size_t(d->channels) * sizeof(int16_t);
    for (int32_t tries = 0; tries < MaxRetries; ++tries) {
        size_t done = 0;
        const int result = mpg123_read(d->mp3, pcm, size_t(maxFrames) * frameBytes, &done);
        // Decoded frames are returned even when the call also reported a format change or the end;
        // that status shows again on the next call.
        if (done > 0) return int32_t(done / frameBytes);
        if (result == MPG123_DONE) return 0;
        // NEW_FORMAT with no output just retries, since the format fixed at open makes the library
        // convert later frames.
        if (result != MPG123_OK && result != MPG123_NEW_FORMAT) return -1;
    }
    return -1;
}

//------------------------------------------------------------------------------------------
// Ogg Vorbis
//------------------------------------------------------------------------------------------
size_t OggRead(void *buffer, size_t size, size_t count, void *handle) {
    const int32_t got = StreamRead(static_cast<StreamInterface *>(handle), buffer, size * count);
    if (got < 0 || size == 0) return 0;
    // vorbisfile counts in items of size bytes, so the stream's byte count is divided back; a
    // stream error returns 0 items.
    return size_t(got) / size;
}

int OggSeek(void *handle, ogg_int64_t offset, int whence) {
    return StreamSeek(static_cast<StreamInterface *>(handle), offset, StreamOrigin(whence)) ? 0 : -1;
}

long OggTell(void *handle) {
    auto *s = static_cast<StreamInterface *>(handle);
    return s->functions.tell(s->handle);
}

bool OpenOgg(SoundDecoder *d) {
    // nothrow makes an allocation failure a false return, like the other open failures.
    d->ogg = new (std::nothrow) OggVorbis_File;
    if (!d->ogg) return false;
    const ov_callbacks callbacks = {OggRead, OggSeek, nullptr, OggTell};
    if (ov_open_callbacks(&d->stream, d->ogg, nullptr, 0, callbacks) != 0) {
        delete d->ogg;      // a failed open cleans up the OggVorbis_File itself
        d->ogg = nullptr;
        return false;
    }
    // Link -1 is the current link; its rate and layout are what ReadOgg checks later links
    // against.
    const vorbis_info *info = ov_info(d->ogg, -1);
    if (!info || info->rate <= 0 || info->channels < 1 || info->channels > SoundMaxChannels)
        return false;
    d->rate = int32_t(info->rate);
    d->channels = info->channels;
    return true;
}

int32_t ReadOgg(SoundDecoder *d, int16_t *pcm, int32_t maxFrames) {
    const int frameBytes = d->channels * int(sizeof(int16_t));
    for (int32_t tries = 0; tries < MaxRetries; ++tries) {
        int link = 0;
        // The cap of 2^20 frames keeps the byte count far below INT_MAX: 2^20 stereo frames ask 4
        // MiB.
        const int bytes = std::min(maxFrames, 1 << 20) * frameBytes;
        const int bigEndian = std::endian::native == std::endian::big;
        // Word size 2 and the signed flag give signed 16-bit; the endian flag asks for the host's
        // byte order.
        const long got = ov_read(d->ogg, reinterpret_cast<char *>(pcm), bytes, bigEndian, 2, 1, &link);
        if (got == OV_HOLE) continue;       // a gap in the data: carry on after it
        if (got < 0) return -1;
        if (got == 0) return 0;
        // A chained stream whose next link changes the layout ends here.
        const vorbis_info *info = ov_info(d->ogg, link);
        // The bytes just decoded from a differing link are dropped and 0 ends the stream.
        if (!info || info->channels != d->channels || info->rate != d->rate) return 0;
        return int32_t(got / frameBytes);
    }
    return -1;
}

//------------------------------------------------------------------------------------------
// WAV: RIFF WAVE with 8- or 16-bit integer PCM
//------------------------------------------------------------------------------------------
bool OpenWav(SoundDecoder *d) {
    // A stream that cannot seek gives -1 and fails the size check below; the chunk walk needs the
    // total size.
    const int32_t fileSize = StreamSize(&d->stream);
    uint8_t header[12];
    if (fileSize < 12 || StreamReadFully(&d->stream, header, 12) != 12) return false;
    if (std::memcmp(header, "RIFF", 4) != 0 || std::memcmp(header + 8, "WAVE", 4) != 0) return false;
    int64_t position = 12;
    bool haveFormat = false;
    int32_t blockAlign = 0;
    // Each chunk is an 8-byte header (4-byte id, 32-bit little-endian size) then its body; the
    // walk stops when no full header fits.
    while (position + 8 <= fileSize) {
        uint8_t chunk[8];
        if (StreamReadFully(&d->stream, chunk, 8) != 8) return false;
        const int64_t start = position + 8;
        const int64_t size = ReadLe32(chunk + 4);
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            uint8_t fmt[40] = {};
            // At most 40 bytes of fmt are read; any longer rest is skipped by the seek below, and
            // a shorter chunk leaves the zeroed tail.
            const int32_t want = int32_t(std::min<int64_t>(size, sizeof fmt));
            if (size < 16 || StreamReadFully(&d->stream, fmt, want) != want) return false;
            uint16_t tag = ReadLe16(fmt);
            // WAVE_FORMAT_EXTENSIBLE keeps the real tag in the first two bytes of its sub-format
            // at offset 24.
            if (tag == 0xFFFE && size >= 40) tag = ReadLe16(fmt + 24);  // extensible: sub-format
            d->channels = ReadLe16(fmt + 2);
            d->rate = int32_t(std::min<uint32_t>(ReadLe32(fmt + 4), INT32_MAX));
            blockAlign = ReadLe16(fmt + 12);
            d->wavBits = ReadLe16(fmt + 14);
            if (tag != 1 || d->channels < 1 || d->channels > SoundMaxChannels) return false;
            if (d->wavBits != 8 && d->wavBits != 16) return false;
            // Block align must be exactly one frame, e.g. 4 for stereo 16-bit, which lets ReadWav
            // recompute it from channels and wavBits.
            if (blockAlign != d->channels * d->wavBits / 8 || d->rate < 1000 || d->rate > 384000)
                return false;
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (!haveFormat) return false;
            d->wavDataStart = int32_t(start);
            // The declared size is cut to what the file holds, then to whole frames: 1003 bytes of
            // stereo 16-bit keep 1000. The stream stays at start, the first sample.
            const int64_t held = std::min<int64_t>(size, fileSize - start);
            d->wavDataSize = int32_t(held - held % blockAlign);
            d->wavPosition = 0;
            return true;
        }
        // On to the next chunk, past this one's pad byte.
        position = start + size + (size & 1);
        if (position > fileSize || !StreamSeek(&d->stream, position, SeekFromStart)) return false;
    }
    return false;
}

int32_t ReadWav(SoundDecoder *d, int16_t *pcm, int32_t maxFrames) {
    const int32_t blockAlign = d->channels * d->wavBits / 8;
    // With 1000 data bytes, 400 consumed and 4-byte frames, 150 frames are left.
    const int32_t left = (d->wavDataSize - d->wavPosition) / blockAlign;
    const int32_t frames = std::min(left, maxFrames);
    if (frames <= 0) return 0;
    const int32_t samples = frames * d->channels;
    // The raw bytes go to the tail of pcm and widen front to back, so nothing is overwritten
    // before it is read.
    auto *raw = reinterpret_cast<uint8_t *>(pcm) + samples * 2 - frames * blockAlign;
    const int32_t got = StreamReadFully(&d->stream, raw, frames * blockAlign);
    if (got <= 0) return got < 0 ? -1 : 0;
    const int32_t gotFrames = got / blockAlign;
    const int32_t gotSamples = gotFrames * d->channels;
    if (d->wavBits == 8) {
        // Unsigned 8-bit with 128 as silence: 0 gives -32768, 128 gives 0, 255 gives 32512.
        for (int32_t i = 0; i < gotSamples; ++i) pcm[i] = int16_t((raw[i] - 128) * 256);
    } else {
        for (int32_t i = 0; i < gotSamples; ++i)
            pcm[i] = int16_t(uint16_t(raw[2 * i] | raw[2 * i + 1] << 8));
    }
    d->wavPosition += gotFrames * blockAlign;
    // Jumping to the end makes the next call return 0 instead of reading the short file again.
    if (gotFrames < frames) d->wavPosition = d->wavDataSize;    // the file ended early
    return gotFrames;
}

}  // namespace

//------------------------------------------------------------------------------------------
// Public interface
//------------------------------------------------------------------------------------------
bool OpenSoundDecoder(SoundDecoder *decoder, StreamInterface stream) {
    *decoder = SoundDecoder{};
    // Set before the sniff, so even a failed open leaves the stream for CloseSoundDecoder to
    // close, keeping the ownership rule.
    decoder->stream = stream;
    uint8_t magic[12] = {};
    const int32_t got = StreamReadFully(&decoder->stream, magic, sizeof magic);
    bool opened = false;
    // The sniff consumed bytes, so a decoder can start only after a rewind to 0; a stream that
    // cannot seek fails here.
    if (got > 0 && StreamSeek(&decoder->stream, 0, SeekFromStart)) {
        if (got >= 4 && std::memcmp(magic, "OggS", 4) == 0) {
            decoder->format = SoundFormatOgg;
            opened = OpenOgg(decoder);
        } else if (got == 12 && std::memcmp(magic, "RIFF", 4) == 0 &&
                   std::memcmp(magic + 8, "WAVE", 4) == 0) {
            decoder->format = SoundFormatWav;
            opened = OpenWav(decoder);
        } else {
            // Whatever the Ogg and RIFF checks did not claim is handed to libmpg123, which refuses
            // it if no frame is found.
            decoder->format = SoundFormatMp3;
            opened = OpenMp3(decoder);
        }
    }
    // Closing also frees any library handle a half-finished open left behind.
    if (!opened) CloseSoundDecoder(decoder);
    return opened;
}

bool OpenSoundFile(SoundDecoder *decoder, const char *path) {
    *decoder = SoundDecoder{};
    const FileHandle file = CallFileOpen(path, FileModeDirect, 0);
    if (file == 0) return false;
    // From here OpenSoundDecoder owns the file and closes it on failure.
    const StreamInterface stream = {*FetchFileStreamFunctions(), file};
    return OpenSoundDecoder(decoder, stream);
}

int32_t ReadSoundFrames(SoundDecoder *decoder, int16_t *pcm, int32_t maxFrames) {
    if (maxFrames <= 0) return 0;
    switch (decoder->format) {
    case SoundFormatMp3: return ReadMp3(decoder, pcm, maxFrames);
    case SoundFormatOgg: return ReadOgg(decoder, pcm, maxFrames);
    case SoundFormatWav: return ReadWav(decoder, pcm, maxFrames);
    default: return -1;
    }
}

bool RewindSoundDecoder(SoundDecoder *decoder) {
    switch (decoder->format) {
    case SoundFormatMp3:
        // A fresh decoder rather than a seek: a seek to the start, and even a reopen, keep some
        // of the library's state (its filter history, the length a damaged Info tag gave, how
        // it recovered from damage), so the second pass of a loop could differ from the first.
        mpg123_close(decoder->mp3);
        mpg123_delete(decoder->mp3);
        decoder->mp3 = nullptr;
        // A false return leaves the decoder still to be closed with CloseSoundDecoder.
        return StreamSeek(&decoder->stream, 0, SeekFromStart) && OpenMp3(decoder);
    case SoundFormatOgg: return ov_pcm_seek(decoder->ogg, 0) == 0;
    case SoundFormatWav:
        decoder->wavPosition = 0;
        // Back to the first sample byte, not 0, which would play the header as sound.
        return StreamSeek(&decoder->stream, decoder->wavDataStart, SeekFromStart);
    default: return false;
    }
}

void CloseSoundDecoder(SoundDecoder *decoder) {
    // A zeroed decoder has no close function, so a second close does nothing.
    if (!decoder->stream.functions.close) return;     // never opened, or closed already
    if (decoder->mp3) {
        mpg123_close(decoder->mp3);
        mpg123_delete(decoder->mp3);
    }
    if (decoder->ogg) {
        ov_clear(decoder->ogg);     // the callbacks have no close: the stream is closed below
        delete decoder->ogg;
    }
    decoder->stream.functions.close(decoder->stream.handle);
    *decoder = SoundDecoder{};
}
