// input_fake.cpp - the scriptable backend of input_fake.h.
#include "platform/input_fake.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>

#include "platform/kit_host.h"

namespace {

// A call whose log line starts with prefix gets result instead of running. times counts down on
// each match and the entry is dropped when it reaches zero; 0 or any negative count never runs
// out.
struct Refusal {
    std::string prefix;
    int result;
    int times;          // -1: every time
};

// Runs run each time a recorded line starts with prefix, counting times down the same way as a
// refusal.
struct Hook {
    std::string prefix;
    std::function<void()> run;
    int times;
};

bool fakeSelected = false;
// A deque, so the references FakePadOf hands out stay valid as pads are added. Detached pads keep
// their place, so serials never shift until ResetFakeInput.
std::deque<FakePad> pads;           // index + 1 is the serial
// Only serials below 64 can be opened; OpenController refuses the rest.
std::array<int, 64> openCounts{};   // by serial
std::array<uint8_t, 256> keyboard{};
std::array<uint8_t, 256> windowsKeys{};
// -1 defers to the host's IsWindowActive; any other value is the test's answer, nonzero meaning
// active.
int windowActive = -1;
uint32_t clockMs = 1000;
std::thread::id threadId;
bool threadIdSet = false;
std::vector<Refusal> refusals;
std::vector<Hook> hooks;
std::vector<std::string> calls;

// An empty prefix matches every line.
bool Starts(const std::string &line, const std::string &prefix) {
    return line.compare(0, prefix.size(), prefix) == 0;
}

// Serials are 1-based, so 0 and anything past the last attached pad give null.
FakePad *PadBySerial(uint32_t serial) {
    if (serial == 0 || serial > pads.size()) return nullptr;
    return &pads[serial - 1];
}

// Attached pads in attach order: the fake's enumeration order.
FakePad *AttachedPad(int index) {
    // index counts down only on attached pads: with pads attached, detached, attached, index 1
    // gives the third pad.
    for (FakePad &pad : pads)
        if (pad.attached && index-- == 0) return &pad;
    return nullptr;
}

int CountControllers(void) {
    return static_cast<int>(
        std::count_if(pads.begin(), pads.end(), [](const FakePad &p) { return p.attached; }));
}

bool DescribeController(int index, ControllerInfo *info) {
    FakePad *pad = AttachedPad(index);
    if (!pad) return false;
    *info = pad->info;
    return true;
}

// Simple joystick ids are slots: pad n answers as id n while attached.
bool DescribeJoystickId(uint32_t id, ControllerInfo *info) {
    // id is the 0-based slot, so id n is serial n + 1; a detached slot answers false instead of
    // letting later pads move down.
    if (id >= pads.size() || !pads[id].attached) return false;
    *info = pads[id].info;
    return true;
}

bool OpenController(uint32_t serial) {
    FakePad *pad = PadBySerial(serial);
    if (!pad || !pad->attached || serial >= openCounts.size()) return false;
    openCounts[serial]++;
    return true;
}

void CloseController(uint32_t serial) {
    // Closing more often than opening leaves the count at zero.
    if (serial < openCounts.size() && openCounts[serial] > 0) openCounts[serial]--;
}

void UpdateControllers(void) {}

bool ReadController(uint32_t serial, ControllerReading *reading) {
    FakePad *pad = PadBySerial(serial);
    if (!pad || !pad->attached) return false;
    *reading = pad->reading;
    return true;
}

void ReadKeyboard(uint8_t state[256]) { std::memcpy(state, keyboard.data(), keyboard.size()); }

int ReadWindowsKeys(uint8_t state[256]) {
    std::memcpy(state, windowsKeys.data(), windowsKeys.size());
    return ServiceOk;
}

void RaiseWindow(void *) {}
bool WindowActive(void) { return windowActive < 0 ? IsWindowActive() != 0 : windowActive != 0; }
uint32_t Clock(void) { return clockMs; }
// Until the test sets an id, every caller sees its own thread's id.
std::thread::id ThreadId(void) { return threadIdSet ? threadId : std::this_thread::get_id(); }

// The first matching refusal in insertion order wins. Its entry is erased just before the return,
// so the invalidated iterator is never used again.
int RefusalFor(const char *line) {
    for (auto it = refusals.begin(); it != refusals.end(); ++it) {
        if (!Starts(line, it->prefix)) continue;
        int result = it->result;
        if (it->times > 0 && --it->times == 0) refusals.erase(it);
        return result;
    }
    return ServiceOk;
}

// The line is logged before any hook runs, so a hook can count it. Due hooks are gathered first
// and run after the loop, so a hook that adds hooks or records calls does not disturb the
// iteration over hooks.
void Record(const char *line) {
    calls.emplace_back(line);
    std::vector<std::function<void()>> due;
    for (auto it = hooks.begin(); it != hooks.end();) {
        if (Starts(line, it->prefix)) {
            due.push_back(it->run);
            if (it->times > 0 && --it->times == 0) {
                it = hooks.erase(it);
                continue;
            }
        }
        ++it;
    }
    for (auto &run : due) run();
}

}  // namespace

// Neither flag is set: the fake signals no events by itself, and the test signals them through
// FakeSignalDevice.
const InputBackend fakeInputBackend = {
    .countControllers = CountControllers,
    .describeController = DescribeController,
    .describeJoystickId = DescribeJoystickId,
    .openController = OpenController,
    .closeController = CloseController,
    .updateControllers = UpdateControllers,
    .readController = ReadController,
    .readKeyboard = ReadKeyboard,
    .readWindowsKeys = ReadWindowsKeys,
    .windowActive = WindowActive,
    .raiseWindow = RaiseWindow,
    .clock = Clock,
    .threadId = ThreadId,
    .polledControllers = false,
    .keyboardSignals = false,
    .refusal = RefusalFor,
    .record = Record,
};

const InputBackend &ActiveInputBackend(void) {
    return fakeSelected ? fakeInputBackend : sdlInputBackend;
}

//------------------------------------------------------------------------------------------
// The test's side
//------------------------------------------------------------------------------------------
void UseFakeInputServices(bool fake) {
    // Switching backends first closes what the simple joystick functions hold open, so nothing
    // opened through the previous backend stays held.
    if (fake == fakeSelected) return;
    ForgetSimpleJoysticks();
    fakeSelected = fake;
}

void ResetFakeInput(void) {
    // The simple joysticks are only forgotten while the fake is selected, so resetting never
    // closes the real backend's joysticks.
    if (fakeSelected) ForgetSimpleJoysticks();
    pads.clear();
    openCounts = {};
    keyboard = {};
    windowsKeys = {};
    windowActive = -1;
    clockMs = 1000;
    threadIdSet = false;
    refusals.clear();
    hooks.clear();
    calls.clear();
}

// name and product stay empty here; FakeAttachPad fills them in.
FakePad MakeFakePad(int axes, int buttons, bool forceFeedback) {
    FakePad pad{};
    pad.info.axes = axes;
    pad.info.buttons = buttons;
    pad.info.forceFeedback = forceFeedback;
    pad.attached = true;
    return pad;
}

uint32_t FakeAttachPad(const FakePad &pad) {
    pads.push_back(pad);
    FakePad &added = pads.back();
    // The serial is the pad's position plus one, whatever serial the given pad carried.
    added.info.serial = static_cast<uint32_t>(pads.size());
    if (added.info.name[0] == 0)
        std::snprintf(added.info.name, sizeof added.info.name, "Fake pad %u", added.info.serial);
    if (added.info.product[0] == 0)
        std::snprintf(added.info.product, sizeof added.info.product, "Fake product");
    return added.info.serial;
}

// There is no check: serial must be one that FakeAttachPad returned.
FakePad &FakePadOf(uint32_t serial) { return *PadBySerial(serial); }

void FakeSetKey(int keyCode, bool down) {
    // Key codes outside 0..255 are ignored.
    if (keyCode >= 0 && keyCode < 256) keyboard[keyCode] = down ? 0x80 : 0;
}

void FakeSetWindowsKey(int virtualKey, uint8_t value) {
    if (virtualKey >= 0 && virtualKey < 256) windowsKeys[virtualKey] = value;
}

void FakeSetWindowActive(int active) { windowActive = active; }
void FakeSetClock(uint32_t ms) { clockMs = ms; }
void FakeAdvanceClock(uint32_t ms) { clockMs += ms; }

void FakeSetThreadId(std::thread::id id) {
    threadId = id;
    threadIdSet = true;
}

void FakeRefuse(const std::string &prefix, int result, int times) {
    refusals.push_back({prefix, result, times});
}

void FakeOnCall(const std::string &prefix, std::function<void()> hook, int times) {
    hooks.push_back({prefix, std::move(hook), times});
}

// "keyboard" picks the keyboard's event, and "pad3" picks the event of the controller with serial
// 3. Any other name, or a device that has no event, returns -1.
int FakeSignalDevice(const std::string &device) {
    InputEvent *event = nullptr;
    if (device == "keyboard") {
        event = DeviceEventOf(DeviceKindKeyboard, 0);
    } else if (Starts(device, "pad")) {
        event = DeviceEventOf(DeviceKindController,
                              static_cast<uint32_t>(std::strtoul(device.c_str() + 3, nullptr, 10)));
    }
    return event ? SignalEvent(event) : -1;
}

const std::vector<std::string> &FakeCalls(void) { return calls; }
void FakeClearCalls(void) { calls.clear(); }

int FakeCountCalls(const std::string &prefix) {
    return static_cast<int>(std::count_if(calls.begin(), calls.end(),
                                          [&](const std::string &c) { return Starts(c, prefix); }));
}

LiveInputRecords FakeLiveRecords(void) {
    LiveInputRecords live{};
    CountLiveInputRecords(&live.objects, &live.devices, &live.effects, &live.events);
    // Adds up the opens not yet closed across all serials.
    for (int count : openCounts) live.openControllers += count;
    return live;
}

bool FakeEffectPlaying(uint32_t serial, EffectKind kind) { return IsEffectPlaying(serial, kind); }
