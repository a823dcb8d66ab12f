// sound_test - the game's effect and music tables through the headless call log, the
// sample sounds, and the kit's playback over SDL's dummy audio driver and with no audio.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <memory>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "game/sound.h"
#include "game/state.h"
#include "platform/headless.h"
#include "platform/kit.h"
#include "platform/sound.h"
#include "platform/sound_decode.h"
#include "tests/support/test_support.h"
#include "tools/samples/samples.h"

namespace {

using Log = std::vector<std::string>;

// These build the expected log lines. Music is logged with 3, which PlayMusicFile with
// PlayTypeLoop writes, as the no-audio test shows. Effects are logged with 1, which
// PlayTypeBackground writes, as the dummy-driver test shows.
std::string PlayMusicLine(const char *file) { return std::string("PlayMusicFile ") + file + " 3"; }
std::string PlayEffectLine(const char *file) { return std::string("PlayEffectFile ") + file + " 1"; }

// The lines logged since the last call.
Log TakeLog() {
    // The log is copied before it is cleared, so each call returns only the lines since the
    // previous call.
    Log lines = KitCallLog();
    KitClearCallLog();
    return lines;
}

//------------------------------------------------------------------------------------------
// The game's tables, on the headless face
//------------------------------------------------------------------------------------------
class GameSound : public ::testing::Test {
protected:
    void SetUp() override {
        KitUseHeadless(true);
        SetLogFileOutput(0);
        ASSERT_EQ(StartKit(), 0);
        KitClearCallLog();
        // The music key and hurry level are globals, so they are reset to no music and no hurry
        // before each test.
        currentMusicKey = -1;
        hurryLevel = HurryLevelNone;
    }
    void TearDown() override {
        // The same globals are reset after EndKit, so later suites find them as they were at the
        // start.
        EndKit();
        hurryLevel = HurryLevelNone;
        currentMusicKey = -1;
    }
};

TEST_F(GameSound, EveryTrackAndHurryKeyPlaysItsFileOnce) {
    // Tracks 0, 8 and 9 keep the same file in hurry as in their normal entry.
    const char *hurryFiles[MusicTrackCount] = {
        ".\\res\\t.mp3",        ".\\res\\stage1-3h.mp3", ".\\res\\stage1-3h.mp3", ".\\res\\stage1-3h.mp3",
        ".\\res\\stage4-5h.mp3", ".\\res\\stage4-5h.mp3", ".\\res\\stage4-5h.mp3", ".\\res\\stage6h.mp3",
        ".\\res\\main.mp3",     ".\\res\\ed.mp3",        ".\\res\\stage7h.mp3",
    };
    const char *normalFiles[MusicTrackCount] = {
        ".\\res\\t.mp3",       ".\\res\\stage1-3.mp3", ".\\res\\stage1-3.mp3", ".\\res\\stage1-3.mp3",
        ".\\res\\stage4-5.mp3", ".\\res\\stage4-5.mp3", ".\\res\\stage4-5.mp3", ".\\res\\stage6.mp3",
        ".\\res\\main.mp3",    ".\\res\\ed.mp3",       ".\\res\\stage7.mp3",
    };
    for (int32_t level : {HurryLevelNone, HurryLevelWarned, HurryLevelTimeUp}) {
        hurryLevel = level;
        for (int32_t track = 0; track < MusicTrackCount; ++track) {
            SCOPED_TRACE("track " + std::to_string(track) + " hurry " + std::to_string(level));
            const char *file = level == HurryLevelNone ? normalFiles[track] : hurryFiles[track];
            SwitchMusicTrack(track);
            SwitchMusicTrack(track);    // the same request next frame costs nothing
            // The same request twice logs one line, so a switch plays only when the key changes.
            EXPECT_EQ(TakeLog(), Log{PlayMusicLine(file)});
            // Warned and time up share the hurry key, track + MusicHurryOffset.
            EXPECT_EQ(currentMusicKey, level == HurryLevelNone ? track : track + MusicHurryOffset);
        }
    }
}

TEST_F(GameSound, HurrySwitchesOnTheNextFrameAndTimeUpDoesNotRestart) {
    const int32_t track = MusicTrackStageBase + 4;      // stage 4
    SwitchMusicTrack(track);
    SwitchMusicTrack(track);
    // Raising the level changes the key on the next call, which plays the hurry file. Time up
    // keeps the same key, so the hurry file is not restarted.
    hurryLevel = HurryLevelWarned;
    SwitchMusicTrack(track);
    SwitchMusicTrack(track);
    hurryLevel = HurryLevelTimeUp;
    SwitchMusicTrack(track);
    EXPECT_EQ(TakeLog(), (Log{PlayMusicLine(".\\res\\stage4-5.mp3"), PlayMusicLine(".\\res\\stage4-5h.mp3")}));
    EXPECT_EQ(currentMusicKey, track + MusicHurryOffset);
}

TEST_F(GameSound, NoneStopsTheEffectOnlyAndTheDialogueMusicStartsAgainAfter) {
    SwitchMusicTrack(MusicTrackDialogue);
    TriggerSound(SoundEffectLoad);
    SwitchMusicTrack(MusicTrackNone);   // result screen, every frame
    SwitchMusicTrack(MusicTrackNone);
    SwitchMusicTrack(MusicTrackDialogue);   // the next stage's dialogue
    // None stops only the effect, once for the repeated request, and logs no StopMusicFile. The
    // dialogue after it plays main.mp3 again because the key changed.
    EXPECT_EQ(TakeLog(), (Log{PlayMusicLine(".\\res\\main.mp3"), PlayEffectLine(".\\res\\load.mp3"),
                              "StopEffectFile", PlayMusicLine(".\\res\\main.mp3")}));
}

TEST_F(GameSound, HurryKeysOutsidePlay) {
    hurryLevel = HurryLevelTimeUp;
    SwitchMusicTrack(MusicTrackDialogue);   // the text after a clear in hurry
    // Hurry keys apply outside play too: dialogue gives 108 and the title gives 100. Even None
    // gets a key, 99, and only logs the effect stop.
    EXPECT_EQ(currentMusicKey, 108);
    SwitchMusicTrack(MusicTrackTitle);      // back on the title after a game over in hurry
    EXPECT_EQ(currentMusicKey, 100);
    SwitchMusicTrack(MusicTrackNone);
    EXPECT_EQ(currentMusicKey, 99);
    EXPECT_EQ(TakeLog(), (Log{PlayMusicLine(".\\res\\main.mp3"), PlayMusicLine(".\\res\\t.mp3"), "StopEffectFile"}));
}

TEST_F(GameSound, EffectsByNumber) {
    // Numbers below 0, above 4, and the int limits are ignored without any call.
    for (int32_t n : {-1, 5, INT_MIN, INT_MAX}) TriggerSound(n);
    EXPECT_EQ(TakeLog(), Log{}) << "numbers outside 0..4 play nothing";
    for (int32_t n = 0; n < SoundEffectCount; ++n) TriggerSound(n);
    EXPECT_EQ(TakeLog(), (Log{PlayEffectLine(".\\res\\select.mp3"), PlayEffectLine(".\\res\\enter.mp3"),
                              PlayEffectLine(".\\res\\cancel.mp3"), PlayEffectLine(".\\res\\load.mp3"),
                              PlayEffectLine(".\\res\\chime.mp3")}));
    EXPECT_EQ(currentMusicKey, -1) << "effects leave the music key alone";
}

TEST_F(GameSound, StrayTrackNumbersStopTheEffectWithoutOverflow) {
    hurryLevel = HurryLevelWarned;
    // Track numbers past the table, even INT_MAX while hurry adds its offset, only stop the
    // effect.
    SwitchMusicTrack(INT_MAX);
    SwitchMusicTrack(11);
    EXPECT_EQ(TakeLog(), (Log{"StopEffectFile", "StopEffectFile"}));
}

//------------------------------------------------------------------------------------------
// Sample sounds, written by the sample writer into a res/ folder
//------------------------------------------------------------------------------------------
class SampleFolder {
public:
    TempDir dir;
    bool written = false;
    // The sample sounds are written once, on construction, into a res folder of the object's own
    // temporary directory; written records whether that worked.
    SampleFolder() {
        std::filesystem::create_directories(dir.path / "res");
        written = WriteSampleSounds(dir.path / "res");
    }
};

const SampleFolder &Samples() {
    // This is a function-local static, built on first use and shared by every later test. Its
    // folder lasts until the process ends.
    static SampleFolder samples;
    return samples;
}

// Frames of a whole file, decoded through the file table; -1 when it does not open.
int64_t DecodedFrames(const char *path, int32_t *rate = nullptr) {
    SoundDecoder decoder;
    if (!OpenSoundFile(&decoder, path)) return -1;
    if (rate) *rate = decoder.rate;
    std::vector<int16_t> piece(4096 * SoundMaxChannels);
    int64_t total = 0;
    // The file is read in 4096-frame pieces until a read returns 0 or less; an error ends the
    // count just as the end of the file does.
    for (int32_t got; (got = ReadSoundFrames(&decoder, piece.data(), 4096)) > 0;) total += got;
    CloseSoundDecoder(&decoder);
    return total;
}

TEST(SampleSounds, EveryNamedFileDecodesAndHurryLoopsAreFaster) {
    ASSERT_TRUE(Samples().written);
    ScopedCurrentDir here(Samples().dir.path);
    for (const char *file : soundEffectFiles) {
        SCOPED_TRACE(file);
        int32_t rate = 0;
        const int64_t frames = DecodedFrames(file, &rate);
        // Effects must last between rate/20 frames (50 ms) and one second.
        EXPECT_GT(frames, rate / 20) << "an effect of at least 50 ms";
        EXPECT_LT(frames, rate) << "an effect shorter than a second";
    }
    for (const MusicFiles &files : musicFiles) {
        SCOPED_TRACE(files.normal);
        int32_t rate = 0;
        const int64_t normal = DecodedFrames(files.normal, &rate);
        // Music loops must last between 2 and 10 seconds.
        EXPECT_GT(normal, 2 * rate) << "a loop of a few seconds";
        EXPECT_LT(normal, 10 * rate);
        // This compares pointers: a pair whose hurry entry is the same pointer as its normal entry
        // is skipped.
        if (files.hurry == files.normal) continue;
        const int64_t hurry = DecodedFrames(files.hurry);
        EXPECT_GT(hurry, 0);
        // The check is hurry * 4 < normal * 3, so a 4-second loop needs a hurry loop under 3
        // seconds.
        EXPECT_LT(hurry * 4, normal * 3) << "the hurry loop plays audibly faster";
    }
}

//------------------------------------------------------------------------------------------
// The kit's playback on the real face, over SDL's dummy drivers
//------------------------------------------------------------------------------------------
class KitPlayback : public ::testing::Test {
protected:
    // These hold the caller's SDL_AUDIODRIVER, if any, so TearDown can put it back.
    std::string savedDriver;
    bool hadDriver = false;
    void SetUp() override {
        ASSERT_TRUE(Samples().written);
        // The sample folder becomes the current directory, and the real face is selected for
        // StartWithDriver.
        here = std::make_unique<ScopedCurrentDir>(Samples().dir.path);
        if (const char *driver = std::getenv("SDL_AUDIODRIVER")) {
            hadDriver = true;
            savedDriver = driver;
        }
        KitUseHeadless(false);
        SetLogFileOutput(0);
    }
    void TearDown() override {
        // The kit ends before the driver variable is restored and before the headless face returns
        // for other suites. The current directory is restored last.
        EndKit();
        KitUseHeadless(true);
        if (hadDriver) setenv("SDL_AUDIODRIVER", savedDriver.c_str(), 1);
        else unsetenv("SDL_AUDIODRIVER");
        here.reset();
    }
    void StartWithDriver(const char *driver) {
        // SDL reads SDL_AUDIODRIVER when it starts audio, so the variable is set before StartKit.
        setenv("SDL_AUDIODRIVER", driver, 1);
        ASSERT_EQ(StartKit(), 0);
    }
    // Waits while the pump-keeper refills and the device plays, until done() or the limit.
    template <typename Done>
    bool WaitFor(Done done, int limitMs = 3000) {
        // The loop polls every 5 ms against a steady clock and returns false if the limit passes
        // before done().
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }
    // Frames the device takes while one effect plays to its end.
    uint64_t EffectFrames(const std::vector<const char *> &files) {
        // SoundFramesMixed counts the frames the device took, so the difference across one play,
        // waited to its end, is the length heard.
        const uint64_t before = SoundFramesMixed();
        for (const char *file : files) EXPECT_EQ(PlayEffectFile(file, PlayTypeBackground), 0) << file;
        EXPECT_TRUE(WaitFor([] { return IsEffectPlaying() == 0; }));
        return SoundFramesMixed() - before;
    }
    std::unique_ptr<ScopedCurrentDir> here;
};

TEST_F(KitPlayback, DummyDriverPlaysEffectsToTheirEnd) {
    StartWithDriver("dummy");
    ASSERT_EQ(IsSoundDeviceOpen(), 1);
    const uint64_t chime = EffectFrames({".\\res\\chime.mp3"});
    const uint64_t select = EffectFrames({".\\res\\select.mp3"});
    // Every decoded frame is heard, converted to the device's 44100 Hz: none lost at the end.
    for (auto [file, heard] : {std::pair{".\\res\\chime.mp3", chime}, std::pair{".\\res\\select.mp3", select}}) {
        int32_t rate = 0;
        const int64_t decoded = DecodedFrames(file, &rate);
        ASSERT_GT(rate, 0) << file;
        // Heard must be within 2 frames of decoded * 44100 / rate; a 22050 Hz effect of 5000
        // frames should give 10000.
        EXPECT_NEAR(double(heard), double(decoded) * 44100 / rate, 2.0) << file;
    }
    EXPECT_GT(chime, 3 * select) << "the chime is much longer than the cursor blip";
    // Two effects in one frame: the second ends the first, so only it is heard.
    const uint64_t both = EffectFrames({".\\res\\chime.mp3", ".\\res\\select.mp3"});
    // A total under select + chime/4 shows that the chime was cut short almost at once by the
    // second effect.
    EXPECT_LT(both, select + chime / 4);
    EXPECT_EQ(KitCallLog().back(), PlayEffectLine(".\\res\\select.mp3"));
}

TEST_F(KitPlayback, MusicLoopsAndStopEffectLeavesIt) {
    StartWithDriver("dummy");
    // The shortest file, looped, outlasts itself many times over.
    ASSERT_EQ(PlayMusicFile(".\\res\\select.mp3", PlayTypeLoop), 0);
    ASSERT_EQ(PlayEffectFile(".\\res\\chime.mp3", PlayTypeBackground), 0);
    const uint64_t start = SoundFramesMixed();
    // StopEffectFile ends the effect at once, while the music goes on.
    EXPECT_EQ(StopEffectFile(), 0);
    EXPECT_EQ(IsEffectPlaying(), 0);
    // More than 22050 frames, half a second at 44100 Hz, are mixed while the music keeps playing.
    EXPECT_TRUE(WaitFor([&] { return SoundFramesMixed() - start > 44100 / 2; }));
    EXPECT_EQ(IsMusicPlaying(), 1) << "still looping after several lengths of the file";
    // A new music replaces the old from its beginning; StopMusicFile ends it.
    ASSERT_EQ(PlayMusicFile(".\\res\\stage1-3.mp3", PlayTypeLoop), 0);
    EXPECT_EQ(IsMusicPlaying(), 1);
    EXPECT_EQ(StopMusicFile(), 0);
    EXPECT_EQ(IsMusicPlaying(), 0);
    // Played once, the music ends by itself.
    ASSERT_EQ(PlayMusicFile(".\\res\\select.mp3", PlayTypeBackground), 0);
    // Music played with PlayTypeBackground ends by itself; otherwise WaitFor fails after 3
    // seconds.
    EXPECT_TRUE(WaitFor([] { return IsMusicPlaying() == 0; }));
}

TEST_F(KitPlayback, BrokenFilesPlayNothing) {
    // The MP3 is read from the sample folder before the kit starts, to build the truncated copies.
    const std::string mp3 = ReadWholeFile(Samples().dir.path / "res" / "stage6.mp3");
    TempDir broken;
    WriteWholeFile(broken.path / "garbage.mp3", std::string(5000, '\x5a'));
    WriteWholeFile(broken.path / "cut.mp3", mp3.substr(0, 150));
    WriteWholeFile(broken.path / "empty.mp3", "");
    WriteWholeFile(broken.path / "half.mp3", mp3.substr(0, mp3.size() / 2));
    StartWithDriver("dummy");
    // missing.mp3 is never written. Each name here must return -1 from both calls and leave
    // nothing playing.
    for (const char *name : {"garbage.mp3", "cut.mp3", "empty.mp3", "missing.mp3"}) {
        SCOPED_TRACE(name);
        const std::string path = (broken.path / name).string();
        EXPECT_EQ(PlayEffectFile(path.c_str(), PlayTypeBackground), -1);
        EXPECT_EQ(IsEffectPlaying(), 0);
        EXPECT_EQ(PlayMusicFile(path.c_str(), PlayTypeLoop), -1);
        EXPECT_EQ(IsMusicPlaying(), 0);
    }
    // A file cut short plays what it holds, and loops over it.
    const std::string half = (broken.path / "half.mp3").string();
    // The half file plays and loops, and it is still playing after a quarter second has been
    // mixed.
    EXPECT_EQ(PlayMusicFile(half.c_str(), PlayTypeLoop), 0);
    const uint64_t start = SoundFramesMixed();
    EXPECT_TRUE(WaitFor([&] { return SoundFramesMixed() - start > 44100 / 4; }));
    EXPECT_EQ(IsMusicPlaying(), 1);
}

TEST_F(KitPlayback, NoAudioAtAllRunsSilently) {
    // An unknown driver leaves the device closed, yet StartKit returns 0, and each call below
    // returns 0 and is logged.
    StartWithDriver("no-such-driver");
    EXPECT_EQ(IsSoundDeviceOpen(), 0);
    KitClearCallLog();
    EXPECT_EQ(PlayMusicFile(".\\res\\t.mp3", PlayTypeLoop), 0);
    EXPECT_EQ(PlayEffectFile(".\\res\\select.mp3", PlayTypeNormal), 0) << "no device: no wait";
    EXPECT_EQ(StopEffectFile(), 0);
    EXPECT_EQ(StopMusicFile(), 0);
    EXPECT_EQ(ProcessMessage(), 0);
    // PlayTypeNormal appears as 0 in the log.
    EXPECT_EQ(TakeLog(), (Log{PlayMusicLine(".\\res\\t.mp3"), "PlayEffectFile .\\res\\select.mp3 0",
                              "StopEffectFile", "StopMusicFile"}));
}

TEST_F(KitPlayback, HeadlessFaceOpensNoDevice) {
    // The test switches to headless itself; the EndKit in TearDown ends this kit.
    KitUseHeadless(true);
    ASSERT_EQ(StartKit(), 0);
    EXPECT_EQ(IsSoundDeviceOpen(), 0);
    // The call returns 0, but nothing plays without a device.
    EXPECT_EQ(PlayMusicFile(".\\res\\t.mp3", PlayTypeLoop), 0);
    EXPECT_EQ(IsMusicPlaying(), 0);
}

TEST_F(KitPlayback, EntriesFromTwoThreadsNeverDeadlock) {
    StartWithDriver("dummy");
    // The game thread plays and stops while the pump-keeper refills and the device mixes;
    // a second thread stands in for a pump made from elsewhere.
    std::atomic<bool> stop{false};
    // The thread checks stop every millisecond; stop is atomic, so the game thread's write is
    // seen.
    std::thread other([&] {
        while (!stop) {
            ProcessMessage();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    // 200 rounds of overlapping play and stop calls run while the other thread pumps.
    for (int i = 0; i < 200; ++i) {
        PlayMusicFile(i % 2 ? ".\\res\\stage1-3.mp3" : ".\\res\\main.mp3", PlayTypeLoop);
        PlayEffectFile(".\\res\\select.mp3", PlayTypeBackground);
        if (i % 3 == 0) StopEffectFile();
        if (i % 7 == 0) StopMusicFile();
    }
    stop = true;
    // The thread is joined before the last check, so no second pump runs beside it.
    other.join();
    EXPECT_EQ(PlayEffectFile(".\\res\\load.mp3", PlayTypeNormal), 0);
    EXPECT_EQ(IsEffectPlaying(), 0) << "PlayTypeNormal returns once the effect has ended";
}

}  // namespace
