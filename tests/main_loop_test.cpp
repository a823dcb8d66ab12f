// Start-up, main loop and exit through the headless kit, and the score file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/score.h"
#include "game/startup.h"
#include "game/state.h"
#include "input/input.h"
#include "platform/headless.h"
#include "platform/kit.h"
#include "tests/support/test_support.h"

namespace fs = std::filesystem;

namespace {

std::string ScoreBytes(int32_t high, int32_t cleared) {
    std::string s(8, '\0');
    for (int i = 0; i < 4; i++) {
        s[i] = static_cast<char>(static_cast<uint32_t>(high) >> (8 * i));
        s[4 + i] = static_cast<char>(static_cast<uint32_t>(cleared) >> (8 * i));
    }
    return s;
}

class MainLoopTest : public ::testing::Test {
protected:
    TempDir dir;
    ScopedCurrentDir cwd{dir.path};

    void SetUp() override {
        KitUseHeadless(true);
        HeadlessReleaseAllKeys();
        highScore = 0;
        gameCleared = 0;
        quitRequested = 0;
        endingTextHandle = 0;
    }
};

}  // namespace

TEST(FramePacing, WaitsOutThePeriodWithoutCatchUp) {
    struct Case {
        uint32_t start, now;
        int32_t wait;
    };
    const Case cases[] = {
        {1000, 1000, 34},               // an instant pass waits the whole period
        {1000, 1010, 24},               // a 10 ms pass waits 24
        {1000, 1033, 1},
        {1000, 1034, 0},                // exactly the period: no wait
        {1000, 1050, 0},                // a 50 ms pass is followed at once
        {0xFFFFFFF0u, 0x00000002u, 16}, // across the clock's wrap
        {0x7FFFFFFAu, 0x80000004u, 24}, // across 2^31
        {1000, 990, 0},                 // a clock that stepped back waits nothing
    };
    for (const Case &c : cases)
        EXPECT_EQ(FrameWaitMs(c.start, c.now), c.wait) << c.start << " -> " << c.now;
}

TEST_F(MainLoopTest, EscapeEndsTheLoopAndTheScoreFileIsStillWritten) {
    ASSERT_EQ(GameStartUp(), 0);
    HeadlessSetClock(5000);
    ASSERT_TRUE(GameLoopShouldRun());
    GameRunPass();
    EXPECT_EQ(HeadlessTotalWaited(), 34u);  // the stub scenes take no time
    highScore = 1234;
    HeadlessSetKey(KeyCodeEscape, true);
    EXPECT_FALSE(GameLoopShouldRun());
    GameShutDown();
    EXPECT_EQ(ReadWholeFile(dir.path / "score.dat"), ScoreBytes(1234, 0));
}

TEST_F(MainLoopTest, LoopEndsOnWindowCloseAndOnQuitRequest) {
    ASSERT_EQ(GameStartUp(), 0);
    quitRequested = 1;
    EXPECT_FALSE(GameLoopShouldRun());
    quitRequested = 0;
    EXPECT_TRUE(GameLoopShouldRun());
    HeadlessCloseWindow();
    EXPECT_FALSE(GameLoopShouldRun());
    GameShutDown();
}

TEST_F(MainLoopTest, WinMainRunsUntilEscapeAndReturnsZero) {
    HeadlessSetKey(KeyCodeEscape, true);
    EXPECT_EQ(WinMain(nullptr, nullptr, nullptr, 1), 0);
    EXPECT_EQ(fs::file_size(dir.path / "score.dat"), 8u);
}

TEST_F(MainLoopTest, KitStartFailureReturnsMinusOneAndLeavesTheScoreFileAlone) {
    WriteWholeFile(dir.path / "score.dat", ScoreBytes(777, 1));
    HeadlessFailNextStart();
    EXPECT_EQ(WinMain(nullptr, nullptr, nullptr, 1), -1);
    EXPECT_EQ(highScore, 0);  // never read
    EXPECT_EQ(ReadWholeFile(dir.path / "score.dat"), ScoreBytes(777, 1));
}

TEST_F(MainLoopTest, StartUpLoadsThePicturesInTableOrder) {
    KitClearCallLog();
    ASSERT_EQ(GameStartUp(), 0);
    std::vector<std::string> loads;
    for (const std::string &line : KitCallLog())
        if (line.rfind("LoadImageFile ", 0) == 0) loads.push_back(line.substr(14, line.find(" ->") - 14));
    GameShutDown();
    // Every load also tries the "_a" companion; the table order is that of the pictures.
    std::vector<std::string> pictures;
    for (const std::string &p : loads)
        if (p.find("_a.") == std::string::npos) pictures.push_back(p);
    // The start-up table, then the title scene's two pictures.
    ASSERT_EQ(pictures.size(), 6u + 3 + 15 + 6 + 4 + 11 + 4 + 2);
    EXPECT_EQ(pictures[pictures.size() - 2], ".\\res\\title.png");
    pictures.pop_back();
    pictures.pop_back();
    EXPECT_EQ(pictures.front(), ".\\res\\image0.png");
    EXPECT_EQ(pictures[6], ".\\res\\item0.png");
    EXPECT_EQ(pictures[9], ".\\res\\0.png");
    EXPECT_EQ(pictures[19], ".\\res\\ten.png");
    EXPECT_EQ(pictures[24], ".\\res\\sys0.png");
    EXPECT_EQ(pictures[34], ".\\res\\bullet0.png");
    EXPECT_EQ(pictures[38], ".\\res\\bullet4.png");
    EXPECT_EQ(pictures[45], ".\\res\\01-a.png");
    EXPECT_EQ(pictures.back(), ".\\res\\yn.png");
}

TEST_F(MainLoopTest, ScoreFileRoundTripShortAndLongFiles) {
    struct Case {
        std::string bytes;
        int32_t high, cleared;
    };
    const Case cases[] = {
        {ScoreBytes(123456, 1), 123456, 1},
        {ScoreBytes(-5, 2), -5, 2},                       // taken as they are
        {ScoreBytes(99, 1).substr(0, 7), 0, 0},           // short: nothing taken
        {ScoreBytes(42, 1) + "trailing", 42, 1},          // long: the first 8 bytes
        {"", 0, 0},
    };
    for (const Case &c : cases) {
        WriteWholeFile(dir.path / "score.dat", c.bytes);
        highScore = 0;
        gameCleared = 0;
        LoadScoreFile();
        EXPECT_EQ(highScore, c.high) << c.bytes.size();
        EXPECT_EQ(gameCleared, c.cleared) << c.bytes.size();
        SaveScoreFile();
        EXPECT_EQ(ReadWholeFile(dir.path / "score.dat"), ScoreBytes(c.high, c.cleared));
    }
}

// Ends the test program when the scope has not ended in time: a blocked open would
// otherwise hold the whole run.
class Deadline {
public:
    explicit Deadline(unsigned seconds) { alarm(seconds); }
    ~Deadline() { alarm(0); }
    Deadline(const Deadline &) = delete;
    Deadline &operator=(const Deadline &) = delete;
};

TEST_F(MainLoopTest, MissingOrOddScoreFileLeavesZeros) {
    struct Case {
        const char *what;
        std::function<void(const fs::path &)> make;
    };
    const Case cases[] = {
        {"no score file", [](const fs::path &) {}},
        {"a named pipe", [](const fs::path &file) { ASSERT_EQ(mkfifo(file.c_str(), 0644), 0); }},
        {"a folder", [](const fs::path &file) { fs::create_directory(file); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dir.path / "score.dat");
        c.make(dir.path / "score.dat");
        highScore = 0;
        gameCleared = 0;
        {
            Deadline deadline(10);
            LoadScoreFile();
        }
        EXPECT_EQ(highScore, 0);
        EXPECT_EQ(gameCleared, 0);
    }
    // Through a link, the file it names is read.
    fs::remove_all(dir.path / "score.dat");
    fs::create_directory(dir.path / "kept");
    WriteWholeFile(dir.path / "kept" / "high.dat", ScoreBytes(31337, 1));
    fs::create_symlink("kept/high.dat", dir.path / "score.dat");
    LoadScoreFile();
    EXPECT_EQ(highScore, 31337);
    EXPECT_EQ(gameCleared, 1);
}

// The save's ways out, each set up as a user would meet it. The old file is 8 bytes of
// (5000, 1) with mode 0640; the save writes (777, 0).
enum class Obstacle {
    None,
    TempNameIsAFolder,      // the temporary file cannot be made
    TempWriteFails,         // files take no more than 4 bytes (as on a full disk)
    InPlaceWriteFails,      // no temporary file, and files take no more than 4 bytes
    ReadOnlyFolder,         // the run folder takes no new file
    ReadOnlyFile,           // score.dat cannot be written
    NoWriteBits,            // score.dat has no write bits, which root writes through
    Linked,                 // score.dat a link to kept/high.dat, kept elsewhere
    LinkedReadOnlyFolder,   // the same, and kept/ takes no new file
    ScoreFileIsAPipe,       // score.dat a named pipe
    TempIsAPipe,            // score.dat.tmp a named pipe
};

struct SaveCase {
    const char *name;
    bool oldFile;
    Obstacle obstacle;
    bool saved;             // SaveScoreFile's answer, and (777, 0) in score.dat
};

// Takes write access away from a file or folder for this process: its write bits, and where
// they stop nothing (as root) the immutable flag. Undone on destruction.
class ReadOnly {
public:
    explicit ReadOnly(fs::path path, bool bitsOnly = false)
        : path_(std::move(path)), perms_(fs::status(path_).permissions()) {
        fs::permissions(path_, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                        fs::perm_options::remove);
        if (!bitsOnly && Writable()) immutable_ = SetImmutable(true);
    }
    ~ReadOnly() {
        if (immutable_) SetImmutable(false);
        fs::permissions(path_, perms_);
    }
    ReadOnly(const ReadOnly &) = delete;
    ReadOnly &operator=(const ReadOnly &) = delete;

    bool Writable() const {
        if (!fs::is_directory(path_)) {
            int fd = open(path_.c_str(), O_WRONLY | O_CLOEXEC);
            if (fd >= 0) close(fd);
            return fd >= 0;
        }
        const fs::path probe = path_ / "probe";
        int fd = open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) return false;
        close(fd);
        unlink(probe.c_str());
        return true;
    }

private:
    bool SetImmutable(bool on) const {
        int fd = open(path_.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0) return false;
        int flags = 0;
        bool done = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
        done = done && ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        close(fd);
        return done;
    }
    fs::path path_;
    fs::perms perms_;
    bool immutable_ = false;
};

// Writes past bytes fail for this process (EFBIG, with its signal ignored), whoever runs it.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &previous_);
        signal_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = previous_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &previous_);
        std::signal(SIGXFSZ, signal_);
    }
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

private:
    rlimit previous_{};
    void (*signal_)(int) = SIG_DFL;
};

// Standard error into a pipe: unlike gtest's capture file, a pipe is not held to the file size
// limit the full-disk cases set.
class StderrPipe {
public:
    StderrPipe() {
        std::fflush(stderr);
        if (pipe(ends_) == 0) {
            saved_ = dup(STDERR_FILENO);
            dup2(ends_[1], STDERR_FILENO);
        }
    }
    ~StderrPipe() { Take(); }
    StderrPipe(const StderrPipe &) = delete;
    StderrPipe &operator=(const StderrPipe &) = delete;

    std::string Take() {
        std::string text;
        if (saved_ < 0) return text;
        std::fflush(stderr);
        dup2(saved_, STDERR_FILENO);
        close(saved_);
        close(ends_[1]);
        saved_ = -1;
        char chunk[256];
        for (ssize_t n; (n = read(ends_[0], chunk, sizeof chunk)) > 0;) text.append(chunk, size_t(n));
        close(ends_[0]);
        return text;
    }

private:
    int ends_[2] = {-1, -1};
    int saved_ = -1;
};

void RunSaveCases(const fs::path &folder, const std::vector<SaveCase> &cases) {
    const fs::path file = folder / "score.dat", temp = folder / "score.dat.tmp";
    const fs::path kept = folder / "kept", linked = kept / "high.dat", linkedTemp = kept / "high.dat.tmp";
    for (const SaveCase &c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(temp);
        fs::remove(file);
        fs::remove_all(kept);
        const bool link = c.obstacle == Obstacle::Linked || c.obstacle == Obstacle::LinkedReadOnlyFolder;
        if (link) {
            fs::create_directory(kept);
            fs::create_symlink("kept/high.dat", file);
        }
        if (c.oldFile) {
            WriteWholeFile(link ? linked : file, ScoreBytes(5000, 1));
            fs::permissions(file, fs::perms(0640));
        }
        const bool pipe = c.obstacle == Obstacle::ScoreFileIsAPipe;
        if (pipe) {
            ASSERT_EQ(mkfifo(file.c_str(), 0644), 0);
        }
        const bool tempTaken = c.obstacle == Obstacle::TempNameIsAFolder ||
                               c.obstacle == Obstacle::InPlaceWriteFails || c.obstacle == Obstacle::TempIsAPipe;
        if (c.obstacle == Obstacle::TempIsAPipe) {
            ASSERT_EQ(mkfifo(temp.c_str(), 0644), 0);
        } else if (tempTaken) {
            fs::create_directory(temp);
        }
        std::unique_ptr<ReadOnly> readOnly;
        if (c.obstacle == Obstacle::ReadOnlyFolder) readOnly = std::make_unique<ReadOnly>(folder);
        if (c.obstacle == Obstacle::LinkedReadOnlyFolder) readOnly = std::make_unique<ReadOnly>(kept);
        if (c.obstacle == Obstacle::ReadOnlyFile) readOnly = std::make_unique<ReadOnly>(file);
        bool saved = c.saved;
        if (c.obstacle == Obstacle::NoWriteBits) {
            readOnly = std::make_unique<ReadOnly>(file, true);
            saved = readOnly->Writable();
        } else if (readOnly != nullptr && readOnly->Writable()) {
            GTEST_SKIP() << "neither the write bits nor the immutable flag stop this process writing";
        }
        const fs::perms mode = c.oldFile ? fs::status(file).permissions() : fs::perms::none;

        highScore = 777;
        gameCleared = 0;
        StderrPipe stderrPipe;
        {
            std::unique_ptr<FileSizeLimit> limit;
            if (c.obstacle == Obstacle::TempWriteFails || c.obstacle == Obstacle::InPlaceWriteFails)
                limit = std::make_unique<FileSizeLimit>(4);
            Deadline deadline(10);
            EXPECT_EQ(SaveScoreFile(), saved);
        }
        // A failed save says so once, naming the file and why.
        const std::string told = stderrPipe.Take();
        if (saved) {
            EXPECT_EQ(told, "");
        } else {
            EXPECT_EQ(told.rfind("quorlin: could not save the high score to score.dat: ", 0), 0u) << told;
            EXPECT_EQ(std::count(told.begin(), told.end(), '\n'), 1) << told;
            EXPECT_GT(told.size(), std::string("quorlin: could not save the high score to score.dat: \n").size());
        }
        // A link stays a link, and what is read through it is the file it names.
        EXPECT_EQ(fs::is_symlink(file), link);
        if (pipe) {
            EXPECT_TRUE(fs::is_fifo(file));
        } else if (saved) {
            EXPECT_EQ(ReadWholeFile(file), ScoreBytes(777, 0));
        } else if (c.oldFile) {
            EXPECT_EQ(ReadWholeFile(file), ScoreBytes(5000, 1));
        } else {
            EXPECT_FALSE(fs::exists(file));
        }
        if (c.oldFile) {
            EXPECT_EQ(fs::status(file).permissions(), mode);
        }
        // Nothing is left behind but what the case put there.
        EXPECT_EQ(fs::exists(fs::symlink_status(temp)), tempTaken);
        EXPECT_FALSE(fs::exists(fs::symlink_status(linkedTemp)));
        readOnly.reset();
    }
}

TEST_F(MainLoopTest, ScoreSaveReplacesSafelyOrWritesInPlace) {
    RunSaveCases(dir.path, {
        {"no score file yet", false, Obstacle::None, true},
        {"safe replace keeps the mode", true, Obstacle::None, true},
        // Saved only where this process can write it (root can), and its mode kept either way.
        {"score file without write bits", true, Obstacle::NoWriteBits, false},
        {"temporary file cannot be made: written in place", true, Obstacle::TempNameIsAFolder, true},
        {"temporary file cannot be made, no score file", false, Obstacle::TempNameIsAFolder, true},
        {"failed write keeps the old file", true, Obstacle::TempWriteFails, false},
        {"failed write in place keeps the old file whole", true, Obstacle::InPlaceWriteFails, false},
        {"failed write in place leaves no file", false, Obstacle::InPlaceWriteFails, false},
        {"linked score file saved through the link", true, Obstacle::Linked, true},
        {"link to a file not there yet", false, Obstacle::Linked, true},
        {"named pipe as score file", false, Obstacle::ScoreFileIsAPipe, false},
        {"named pipe as temporary file: written in place", true, Obstacle::TempIsAPipe, true},
        {"named pipe as temporary file, no score file", false, Obstacle::TempIsAPipe, true},
    });
}

TEST_F(MainLoopTest, ScoreSaveUnderReadOnlyFolderOrFile) {
    RunSaveCases(dir.path, {
        {"read-only folder, writable score file: written in place", true, Obstacle::ReadOnlyFolder, true},
        {"read-only folder, no score file", false, Obstacle::ReadOnlyFolder, false},
        {"read-only score file is kept with its mode", true, Obstacle::ReadOnlyFile, false},
        {"linked score file in a read-only folder: written in place", true, Obstacle::LinkedReadOnlyFolder,
         true},
    });
}
