/*******************************************************************************************
 *
 *  sound.h - sound effects played by number and the music track each scene asks for
 *
 *  Depends on: the kit's file-played sounds (platform/kit.h), hurryLevel and
 *  currentMusicKey (game/state.h).
 *
 *  Scenes call SwitchMusicTrack every frame with their track; it remembers the last
 *  request as a key (track, plus MusicHurryOffset while a hurry level is set), so asking
 *  again costs nothing and never restarts the music, while a change of the hurry level
 *  starts the stage's hurry file on the next request.
 *
 *******************************************************************************************/
#pragma once

#include <array>
#include <cstdint>

//------------------------------------------------------------------------------------------
// Sound effects
//------------------------------------------------------------------------------------------
enum SoundEffect : int32_t {
    SoundEffectSelect = 0,      // select-screen cursor
    SoundEffectEnter = 1,       // title cursor
    SoundEffectCancel = 2,      // back to the title; the player is hit
    SoundEffectLoad = 3,        // a menu choice; a closed line that encloses nothing
    SoundEffectChime = 4,       // each hurry level raised
};
constexpr int32_t SoundEffectCount = 5;

constexpr std::array<const char *, SoundEffectCount> soundEffectFiles = {
    ".\\res\\select.mp3",       // SoundEffectSelect
    ".\\res\\enter.mp3",        // SoundEffectEnter
    ".\\res\\cancel.mp3",       // SoundEffectCancel
    ".\\res\\load.mp3",         // SoundEffectLoad
    ".\\res\\chime.mp3",        // SoundEffectChime
};

//------------------------------------------------------------------------------------------
// Music tracks
//------------------------------------------------------------------------------------------
enum MusicTrack : int32_t {
    MusicTrackNone = -1,        // result screen: stops the effect, the music plays on
    MusicTrackTitle = 0,        // title and select screens
    MusicTrackStageBase = 1,    // play: MusicTrackStageBase + stage (0..6)
    MusicTrackDialogue = 8,     // dialogue and the text after a clear
    MusicTrackEnding = 9,       // ending
    MusicTrackExtraStage = 10,  // play, stage 7
};
constexpr int32_t MusicTrackCount = 11;
constexpr int32_t MusicHurryOffset = 100;   // added to the key while a hurry level is set

struct MusicFiles {
    const char *normal;         // played while hurryLevel is HurryLevelNone
    const char *hurry;          // played in hurry; the same file for tracks without one
};

constexpr std::array<MusicFiles, MusicTrackCount> musicFiles = {{
    {".\\res\\t.mp3", ".\\res\\t.mp3"},                 // 0 title
    {".\\res\\stage1-3.mp3", ".\\res\\stage1-3h.mp3"},  // 1 stage 0
    {".\\res\\stage1-3.mp3", ".\\res\\stage1-3h.mp3"},  // 2 stage 1
    {".\\res\\stage1-3.mp3", ".\\res\\stage1-3h.mp3"},  // 3 stage 2
    {".\\res\\stage4-5.mp3", ".\\res\\stage4-5h.mp3"},  // 4 stage 3
    {".\\res\\stage4-5.mp3", ".\\res\\stage4-5h.mp3"},  // 5 stage 4
    {".\\res\\stage4-5.mp3", ".\\res\\stage4-5h.mp3"},  // 6 stage 5
    {".\\res\\stage6.mp3", ".\\res\\stage6h.mp3"},      // 7 stage 6
    {".\\res\\main.mp3", ".\\res\\main.mp3"},           // 8 dialogue
    {".\\res\\ed.mp3", ".\\res\\ed.mp3"},               // 9 ending
    {".\\res\\stage7.mp3", ".\\res\\stage7h.mp3"},      // 10 extra stage
}};

//------------------------------------------------------------------------------------------
// Operations
//------------------------------------------------------------------------------------------
void TriggerSound(int32_t n);           // plays SoundEffect n (0..4); any other n does nothing
void SwitchMusicTrack(int32_t track);   // every scene frame but the continue screen's
