/*******************************************************************************************
 *
 *  sound.h - the kit's sound system: hooks for the kit's start, end and message pump
 *
 *  The public sound entries (PlayEffectFile, PlayMusicFile, ...) are in kit.h. Two
 *  channels, the file-played effect and the music, are decoded a piece at a time under the
 *  kit lock and mixed by the audio device's callback. Without an audio device (headless
 *  face, no audio driver, no device) the entries are logged and play nothing.
 *
 *******************************************************************************************/
#pragma once

#include <cstdint>

int StartSound(void);       // StartKit, after the window: 0 (no audio device is no failure)
int EndSound(void);         // EndKit: stops and frees everything: 0
int PumpSound(void);        // every pump pass, under the kit lock: refills streamed sound

// State, for tests and diagnostics.
int IsSoundDeviceOpen(void);    // 1 while an audio device takes the mix
int IsEffectPlaying(void);      // 1 from PlayEffectFile until the effect ends or is stopped
int IsMusicPlaying(void);       // 1 from PlayMusicFile until the music ends or is stopped
uint64_t SoundFramesMixed(void);    // channel frames the device has taken since StartSound
