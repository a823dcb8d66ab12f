/*******************************************************************************************
 *
 *  face_headless.cpp - the kit's headless face: settable clock, scripted random draws,
 *                      scripted keyboard and window events
 *
 *  Depends on: kit_core.cpp (the key state, the window flags, the API lock).
 *
 *  Notes: every test entry here takes the API lock like any kit entry, so a test may drive
 *  the face while the game runs kit calls.
 *
 *******************************************************************************************/
#include <array>
#include <atomic>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "input/input.h"
#include "platform/headless.h"
#include "platform/kit.h"
#include "platform/kit_host.h"
#include "platform/kit_internal.h"

namespace {

std::atomic<uint32_t> headlessClock;        // read without the lock by ReadMillisecondClock
uint32_t headlessWaited;                    // WaitMilliseconds' total since StartKit
uint32_t headlessSeed;                      // StartKit's seed
std::deque<ScriptedRandom> randomScript;    // draws RandomUpTo returns before the generator's
std::vector<std::string> randomMismatches;  // "asked N, expected M"
bool failNextStart;
bool closePending;                          // HeadlessCloseWindow, until the next pump pass

// The keys HeadlessSetPad presses, one per pad bit, in bit order.
struct PadKey {
    uint32_t bit;
    int code;
};

constexpr std::array<PadKey, 14> padKeys = {{
    {0x1, KeyCodeDown},
    {0x2, KeyCodeLeft},
    {0x4, KeyCodeRight},
    {0x8, KeyCodeUp},
    {0x10, KeyCodeZ},
    {0x20, KeyCodeX},
    {0x40, KeyCodeC},
    {0x80, KeyCodeA},
    {0x100, KeyCodeS},
    {0x200, KeyCodeD},
    {0x400, KeyCodeQ},
    {0x800, KeyCodeW},
    {0x1000, KeyCodeEscape},
    {0x2000, KeyCodeSpace},
}};

// The keypad also gives direction bits; HeadlessSetPad releases it so the word is exact.
constexpr std::array<int, 4> keypadDirections = {KeyCodeNumpad2, KeyCodeNumpad4, KeyCodeNumpad6,
                                                 KeyCodeNumpad8};

}  // namespace

//------------------------------------------------------------------------------------------
// Hooks of the core
//------------------------------------------------------------------------------------------
void HeadlessFaceStart(void) {
    headlessWaited = 0;
    randomMismatches.clear();
}

void HeadlessFaceEnd(void) {
    headlessClock = 0;
    headlessSeed = 0;
    randomScript.clear();
    closePending = false;
}

bool HeadlessTakeFailStart(void) {
    const bool fail = failNextStart;
    failNextStart = false;
    return fail;
}

uint32_t HeadlessSeed(void) { return headlessSeed; }

uint32_t HeadlessClock(void) { return headlessClock; }

void HeadlessWait(uint32_t ms) {
    headlessClock += ms;
    headlessWaited += ms;
}

bool HeadlessTakeScripted(int n, int *value) {
    if (randomScript.empty()) return false;
    const ScriptedRandom draw = randomScript.front();
    randomScript.pop_front();
    if (draw.expectedN != -1 && draw.expectedN != n)
        randomMismatches.push_back("asked " + std::to_string(n) + ", expected " +
                                   std::to_string(draw.expectedN));
    *value = draw.value;
    return true;
}

void HeadlessFacePumpEvents(void) {
    if (closePending) kitWindowClosed = true;
    closePending = false;
}

//------------------------------------------------------------------------------------------
// Clock
//------------------------------------------------------------------------------------------
void HeadlessSetClock(uint32_t ms) {
    KitLockGuard lock;
    headlessClock = ms;
}

void HeadlessAdvanceClock(uint32_t ms) {
    KitLockGuard lock;
    headlessClock += ms;
}

uint32_t HeadlessTotalWaited(void) {
    KitLockGuard lock;
    return headlessWaited;
}

//------------------------------------------------------------------------------------------
// Random source
//------------------------------------------------------------------------------------------
void HeadlessSeedRandom(uint32_t seed) {
    KitLockGuard lock;
    headlessSeed = seed;
    SeedRandom(seed);
}

void HeadlessScriptRandom(const std::vector<ScriptedRandom> &draws) {
    KitLockGuard lock;
    randomScript.insert(randomScript.end(), draws.begin(), draws.end());
}

size_t HeadlessScriptedLeft(void) {
    KitLockGuard lock;
    return randomScript.size();
}

std::vector<std::string> HeadlessRandomMismatches(void) {
    KitLockGuard lock;
    std::vector<std::string> read;
    read.swap(randomMismatches);
    return read;
}

//------------------------------------------------------------------------------------------
// Keyboard and window
//------------------------------------------------------------------------------------------
void HeadlessSetKey(int keyCode, bool down) {
    KitLockGuard lock;
    if (keyCode < 0 || keyCode > 255) return;
    kitKeyState[keyCode] = down ? 0x80 : 0;
}

void HeadlessReleaseAllKeys(void) {
    KitLockGuard lock;
    std::memset(kitKeyState, 0, sizeof kitKeyState);
}

void HeadlessSetPad(uint32_t padWord) {
    KitLockGuard lock;
    for (int code : keypadDirections) kitKeyState[code] = 0;
    for (const PadKey &key : padKeys) kitKeyState[key.code] = (padWord & key.bit) ? 0x80 : 0;
}

void HeadlessCloseWindow(void) {
    KitLockGuard lock;
    if (KitHeadlessFace())
        closePending = true;
    else
        SdlFacePostQuit();
}

void HeadlessSetWindowActive(bool active) {
    KitLockGuard lock;
    KitWindowActivation(active);
}

void HeadlessFailNextStart(void) {
    KitLockGuard lock;
    failNextStart = true;
}
