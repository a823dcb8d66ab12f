/*******************************************************************************************
 *
 *  input_fake.h - the scriptable fake behind the input services, for tests
 *
 *  Selected before input starts (StartKit or StartInput). It holds fake pads, the keyboard
 *  as the keyboard device reads it and the window's key state as a separate array, a
 *  settable clock, refusals queued for any call, hooks run inside a call, and the ordered
 *  log of calls: one line per call, "<call> <device> <detail>", with " -> <result>" added
 *  when the call was refused. Devices are "keyboard", "mouse" and "pad<serial>".
 *
 *******************************************************************************************/
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/input_backend.h"

//------------------------------------------------------------------------------------------
// Selection and reset
//------------------------------------------------------------------------------------------
void UseFakeInputServices(bool fake);   // false: the real backend (the default)
void ResetFakeInput(void);              // no pads, keys, refusals or hooks; empty log; clock 1000

//------------------------------------------------------------------------------------------
// Pads: info (axes, buttons, hats, force feedback, names) and reading (raw axes, button bits,
// hats, or a whole state, or a simple-joystick position) as the backend contract has them
//------------------------------------------------------------------------------------------
struct FakePad {
    ControllerInfo info;        // serial is given by FakeAttachPad
    ControllerReading reading;
    bool attached;
};
FakePad MakeFakePad(int axes = 2, int buttons = 4, bool forceFeedback = false);
uint32_t FakeAttachPad(const FakePad &pad);     // its serial: 1, 2, ... in attach order
FakePad &FakePadOf(uint32_t serial);            // to change its reading or unplug it

//------------------------------------------------------------------------------------------
// Keys, window, clock
//------------------------------------------------------------------------------------------
void FakeSetKey(int keyCode, bool down);            // the keyboard device's 0x80 byte
void FakeSetWindowsKey(int virtualKey, uint8_t value);  // the window's key state byte
void FakeSetWindowActive(int active);               // 1 or 0; -1: follow the kit's window
void FakeSetClock(uint32_t ms);
void FakeAdvanceClock(uint32_t ms);
void FakeSetThreadId(std::thread::id id);           // what CurrentThreadId answers

//------------------------------------------------------------------------------------------
// Refusals, hooks, signals
//------------------------------------------------------------------------------------------
// The next `times` calls whose line starts with prefix give result instead (times -1: all).
void FakeRefuse(const std::string &prefix, int result, int times = 1);
// Runs hook inside the next `times` calls whose line starts with prefix, before their work.
void FakeOnCall(const std::string &prefix, std::function<void()> hook, int times = 1);
int FakeSignalDevice(const std::string &device);    // signals its notification event: 0, or -1

//------------------------------------------------------------------------------------------
// Observation
//------------------------------------------------------------------------------------------
const std::vector<std::string> &FakeCalls(void);
void FakeClearCalls(void);
int FakeCountCalls(const std::string &prefix);      // calls whose line starts with prefix

struct LiveInputRecords {
    int objects, devices, effects, events, openControllers;
};
LiveInputRecords FakeLiveRecords(void);
bool FakeEffectPlaying(uint32_t serial, EffectKind kind);

//------------------------------------------------------------------------------------------
// Virtual joysticks of the real backend (SDL's), for tests of the real path
//------------------------------------------------------------------------------------------
int AttachVirtualPad(int axes, int buttons, int hats);     // a handle, or -1
int SetVirtualPadAxis(int pad, int axis, int16_t value);   // seen at the next poll: 0, or -1
int SetVirtualPadButton(int pad, int button, bool down);
int DetachVirtualPad(int pad);
