/*******************************************************************************************
 *
 *  sound.h - the kit's sound system: hooks for the kit's start, end and message pump
 *
 *  The public sound entries (PlayEffectFile, PlayMusicFile, ...) are in kit.h.
 *
 *******************************************************************************************/
#pragma once

int StartSound(void);       // StartKit, after the window: 0 (no audio device is no failure)
int EndSound(void);         // EndKit: stops and frees everything: 0
int PumpSound(void);        // every pump pass, under the kit lock: refills streamed sound
