// sound.cpp - effects by number and the per-frame music request.
#include "game/sound.h"

#include "game/state.h"
#include "platform/kit.h"

void TriggerSound(int32_t n) {
    if (n < 0 || n >= SoundEffectCount) return;
    PlayEffectFile(soundEffectFiles[n], PlayTypeBackground);
}

void SwitchMusicTrack(int32_t track) {
    const bool hurry = hurryLevel != HurryLevelNone;
    // Wrapping add: a stray track value near the int32 limit must not overflow.
    const int32_t key = hurry ? int32_t(uint32_t(track) + MusicHurryOffset) : track;
    if (key == currentMusicKey) return;
    currentMusicKey = key;
    if (track >= 0 && track < MusicTrackCount) {
        const MusicFiles &files = musicFiles[track];
        PlayMusicFile(hurry ? files.hurry : files.normal, PlayTypeLoop);
    } else {
        StopEffectFile();
    }
}
