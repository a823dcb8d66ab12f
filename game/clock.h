/*******************************************************************************************
 *
 *  clock.h - clock values kept in int32 words, and the time since one
 *
 *  Timers hold ClockMilliseconds values in int32 record fields. Differences are taken in
 *  uint32 and read as int32, so they stay right across the clock's wrap and its 2^31 mark.
 *
 *******************************************************************************************/
#pragma once

#include <cstdint>

inline int32_t ClockWord(uint32_t now) { return static_cast<int32_t>(now); }

inline int32_t ClockSince(uint32_t now, int32_t then) {
    return static_cast<int32_t>(now - static_cast<uint32_t>(then));
}
