/*******************************************************************************************
 *
 *  sound_decode.h - sound file decoders: MP3, Ogg Vorbis and PCM WAV to 16-bit PCM
 *
 *  Depends on: libmpg123, libvorbisfile, the stream interface (resfile/file_table.h).
 *
 *  Every decoder reads its file through a StreamInterface, never the file system, so the
 *  bytes may come from a plain file, an archive member or memory. Output is signed 16-bit
 *  native-endian PCM, interleaved, one or two channels at the file's own rate. Hostile
 *  input fails the open or ends the stream early; it never reads outside its buffers.
 *
 *  Called by the kit's sound system (platform/sound.cpp), the tests and the benchmark.
 *  Not locked: the caller holds the kit lock whenever the stream reads through the file
 *  table.
 *
 *******************************************************************************************/
#pragma once

#include <cstdint>

#include "resfile/file_table.h"

struct mpg123_handle_struct;
struct OggVorbis_File;

enum SoundFormat : int32_t {
    SoundFormatNone = 0,        // not open
    SoundFormatMp3 = 1,
    SoundFormatOgg = 2,
    SoundFormatWav = 3,
};

struct SoundDecoder {
    int32_t format;                 // SoundFormat
    int32_t rate;                   // frames per second
    int32_t channels;               // 1 or 2
    StreamInterface stream;         // owned while open; closed by CloseSoundDecoder
    mpg123_handle_struct *mp3;      // SoundFormatMp3
    OggVorbis_File *ogg;            // SoundFormatOgg
    int32_t wavDataStart;           // SoundFormatWav: offset of the first sample byte
    int32_t wavDataSize;            // bytes of sample data, cut to what the file holds
    int32_t wavPosition;            // bytes of sample data consumed
    int32_t wavBits;                // 8 (unsigned) or 16 (signed little-endian)
};

constexpr int32_t SoundMaxChannels = 2;

// Takes ownership of the stream: on failure it is closed and the decoder left closed.
// Recognises Ogg and RIFF WAVE by their magic; anything else is tried as MP3.
bool OpenSoundDecoder(SoundDecoder *decoder, StreamInterface stream);

// Opens a file through the file table and a decoder over it; false when either fails.
bool OpenSoundFile(SoundDecoder *decoder, const char *path);

// Up to maxFrames frames into pcm (maxFrames * channels samples): frames written, 0 at the
// end, -1 on a decoding error that ends the stream.
int32_t ReadSoundFrames(SoundDecoder *decoder, int16_t *pcm, int32_t maxFrames);

bool RewindSoundDecoder(SoundDecoder *decoder);     // back to the first frame
void CloseSoundDecoder(SoundDecoder *decoder);      // closes the stream; closed is a no-op
