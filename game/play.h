/*******************************************************************************************
 *
 *  play.h - the play frame and the stage timers
 *
 *******************************************************************************************/
#pragma once

void RunPlayFrame(void);        // one frame of play: draw, update, timers, clear test
