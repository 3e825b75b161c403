/// Robustness: an editor killed while it saves leaves the old texture or the new one, never a mixture.
#include <fcntl.h>
#include <sys/file.h>
#include <signal.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <deque>
#include <functional>

#include "document_fixture.h"
#include "windowless_fixture.h"
#include "editor_state.h"
#include "host.h"

using namespace document_test;

namespace {

uint8_t Ascending(int k) { return (uint8_t)(k * 13 + k / 256); }

// WriteTexture called directly, with no window, in child processes that are
// killed part way; the test then looks at the destination.
class KilledSaveTest : public WindowlessTest<::testing::Test> {
protected:
    void SetUp() override {
        StartWindowless(&host_, false);
        path_ = dir_ + "/texture.R8";
        for (int k = 0; k < 65536; k++) old_[k] = Ascending(k);
        WriteFile(path_, old_);
    }
    std::vector<uint8_t> Destination() const { return ReadFile(path_); }

    // The destination is the old texture, or one of the uniform ones the
    // killed children wrote: 65536 bytes either way.
    void ExpectWholeTexture(const std::string& when) const {
        std::vector<uint8_t> now = Destination();
        ASSERT_EQ(now.size(), 65536u) << when;
        if (now == old_) return;
        EXPECT_EQ(std::count(now.begin(), now.end(), now[0]), 65536) << when << ": a mixture";
    }

    // Runs `save` in a child; true when the child died by SIGKILL.
    static bool KilledInChild(const std::function<void()>& save, int killAfterMicroseconds = -1) {
        pid_t child = fork();
        if (child == 0) {
            alarm(10);
            save();
            _exit(0);
        }
        if (child < 0) return false;
        if (killAfterMicroseconds >= 0) {
            usleep((useconds_t)killAfterMicroseconds);
            kill(child, SIGKILL);
        }
        int status = 0;
        waitpid(child, &status, 0);
        return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    }

    // The names in the folder other than the texture.
    std::vector<std::string> Others() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir_)) {
            std::string name = entry.path().filename().string();
            if (name != "texture.R8") names.push_back(name);
        }
        return names;
    }

    // Makes the leftovers look as an earlier run would have left them.
    void AgeLeftovers() const {
        struct timespec longAgo[2] = {{time(nullptr) - 3600, 0}, {time(nullptr) - 3600, 0}};
        for (const std::string& name : Others())
            utimensat(AT_FDCWD, (dir_ + "/" + name).c_str(), longAgo, AT_SYMLINK_NOFOLLOW);
    }

    std::string path_;
    std::vector<uint8_t> old_ = std::vector<uint8_t>(65536);
};

TEST_F(KilledSaveTest, BeforeEitherHalfLeavesTheOldTexture) {
    for (int write : {1, 2}) {
        // The save dies with one half, or no byte, written.
        host_.BeforeCall(PlatformCall::WriteFile, write, [] { raise(SIGKILL); });
        EXPECT_TRUE(KilledInChild([&] {
            std::fill(texels_.begin(), texels_.end(), 0x77);
            WriteTexture(path_.c_str());
        })) << "the save before write "
            << write << " was not killed";
        EXPECT_EQ(Destination(), old_) << "killed before write " << write;
    }
    EXPECT_EQ(Others().size(), 2u) << "each killed save leaves its temporary file";
}

// A texture with a second name is saved by copy back, which makes no
// temporary: killed at each of its steps, both names show the old texture or
// the new one, and nothing else is left in the folder.
TEST_F(KilledSaveTest, CopyBackKilledAtEachStepLeavesTheOldOrTheNewTexture) {
    std::string second = dir_ + "/second.R8";
    ASSERT_EQ(link(path_.c_str(), second.c_str()), 0);
    const std::vector<uint8_t> saved(65536, 0x77);
    struct Moment {
        const char* name;
        PlatformCall call;
        int count;
        bool newTexture;  // the new bytes are in place by then
    } moments[] = {
        {"before the first half", PlatformCall::WriteFile, 1, false},
        {"before the second half", PlatformCall::WriteFile, 2, false},
        {"before the flush", PlatformCall::FlushFile, 1, true},
        {"before the close", PlatformCall::CloseFile, 1, true},
    };
    for (const Moment& moment : moments) {
        SCOPED_TRACE(moment.name);
        WriteFile(path_, old_);  // in place: the second name stays
        host_.BeforeCall(moment.call, moment.count, [] { raise(SIGKILL); });
        EXPECT_TRUE(KilledInChild([&] {
            std::copy(saved.begin(), saved.end(), texels_.begin());
            WriteTexture(path_.c_str());
        })) << "the save was not killed";
        EXPECT_EQ(Destination(), moment.newTexture ? saved : old_);
        EXPECT_EQ(ReadFile(second), Destination());
        EXPECT_EQ(Others(), std::vector<std::string>{"second.R8"});
    }
}

TEST_F(KilledSaveTest, AtAnyMomentLeavesAWholeTextureAndALaterSaveTidiesUp) {
    // Children that save textures of one byte value after another, killed at random moments.
    std::mt19937 random(20261222);
    std::uniform_int_distribution<int> delay(0, 4000);
    for (int round = 0; round < 60; round++) {
        KilledInChild(
            [&] {
                for (int value = 1;; value = value % 255 + 1) {
                    std::fill(texels_.begin(), texels_.end(), (BYTE)value);
                    WriteTexture(path_.c_str());
                }
            },
            delay(random));
        ExpectWholeTexture("round " + std::to_string(round));
        if (HasFatalFailure()) return;
    }

    // Leftovers of an earlier run are removed by the next successful save.
    AgeLeftovers();
    std::fill(texels_.begin(), texels_.end(), 0xAB);
    EXPECT_EQ(WriteTexture(path_.c_str()), 1);
    EXPECT_EQ(Destination(), std::vector<uint8_t>(65536, 0xAB));
    EXPECT_EQ(Others(), std::vector<std::string>{});
    EXPECT_TRUE(host_.boxes.empty());
}

// --- The next start after a copy back was killed ------------------------------

// A texture with a second name is saved by copy back, and the save is killed
// just before its flush: the new bytes are in place, the old ones kept in the
// recovery folder. What happened to the file since decides what the next
// start does: put it back, leave it, or say where the old texture is.
class InterruptedSaveStartTest : public DocumentTest {
protected:
    std::string Folder() const { return tempDir + "/state/veltrik/saves"; }
    std::vector<std::string> Kept() const {
        std::vector<std::string> names;
        std::error_code ignored;
        for (const auto& entry : std::filesystem::directory_iterator(Folder(), ignored))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    // The editor's save of `saved` over `path`, killed before the flush.
    void KilledSave(const std::string& path, const std::vector<uint8_t>& saved) {
        pid_t child = fork();
        if (child == 0) {
            alarm(10);
            setenv("XDG_STATE_HOME", (tempDir + "/state").c_str(), 1);  // as the editor's runs have it
            ScriptedHost saver;
            PlatformStart(&saver, TheProgram);
            saver.BeforeCall(PlatformCall::FlushFile, 1, [] { raise(SIGKILL); });
            HFILE file = OpenFile(path.c_str(), nullptr, OF_CREATE | OF_WRITE);
            _lwrite(file, saved.data(), (UINT)saved.size());
            _lclose(file);
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the save was not killed";
    }
    std::vector<ScriptedHost::ShownBox> NextStart(std::deque<int> answers) {
        host = ScriptedHost();
        host.boxAnswers = std::move(answers);
        StepClose();
        EXPECT_EQ(Run(), 0);
        return host.boxes;
    }
};

TEST_F(InterruptedSaveStartTest, PutsBackOnlyTheFileTheSaveLeftAndNamesTheOldTextureOtherwise) {
    const std::vector<uint8_t> old = MakeTexture(Ascending);
    const std::vector<uint8_t> saved(65536, 0x77);
    std::vector<uint8_t> halfWritten = saved;  // the new first half, the old second
    std::copy(old.begin() + 32768, old.end(), halfWritten.begin() + 32768);
    std::vector<uint8_t> theirs(65536, 0x33);
    struct Case {
        const char* name;
        std::function<void(const std::string&)> since;  // what happens to the file after the kill
        std::vector<uint8_t> after;                     // the file at the next start, or empty: gone
        bool named;                                     // the box names it and its old texture
    } cases[] = {
        {"left as the kill left it", [](const std::string&) {}, saved, false},
        {"half written", [&](const std::string& path) { WriteBytes(path, halfWritten); }, old, false},
        {"cut short", [&](const std::string& path) { ASSERT_EQ(truncate(path.c_str(), 1000), 0); }, {}, true},
        {"written by another program", [&](const std::string& path) { WriteBytes(path, theirs); }, theirs,
         true},
        {"replaced by another file",
         [&](const std::string& path) {
             WriteBytes(path + ".new", halfWritten);
             rename((path + ".new").c_str(), path.c_str());
         },
         halfWritten, true},
        {"removed", [](const std::string& path) { unlink(path.c_str()); }, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = Path("texture.R8");
        WriteBytes(path, old);
        ASSERT_EQ(link(path.c_str(), Path("second.R8").c_str()), 0);
        KilledSave(path, saved);
        ASSERT_EQ(Kept().size(), 2u) << "the old texture and its record";
        c.since(path);
        std::vector<uint8_t> before = ReadBytes(path);

        std::vector<ScriptedHost::ShownBox> boxes = NextStart({IDOK});
        std::string kept;
        for (const std::string& name : Kept()) kept = Folder() + "/" + name;
        if (c.named) {
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].caption, "R8 File Write");
            EXPECT_EQ(
                boxes[0].text,
                "A save of " + path +
                    " was cut short when Veltrik last ended.\nThe file as it was before that save is in " +
                    kept + ".");
            EXPECT_EQ(boxes[0].type, (UINT)(MB_OK | MB_ICONEXCLAMATION));
            EXPECT_EQ(Kept().size(), 1u) << "the record stays after the box";
            EXPECT_EQ(ReadBytes(kept), old);
            EXPECT_EQ(ReadBytes(path), before) << "a file not as the save left it was changed";
            EXPECT_TRUE(NextStart({}).empty()) << "named at a later start again";
            std::filesystem::remove(kept);
        } else {
            EXPECT_TRUE(boxes.empty());
            EXPECT_EQ(ReadBytes(path), c.after);
            EXPECT_EQ(ReadBytes(Path("second.R8")), c.after);
            EXPECT_EQ(Kept(), std::vector<std::string>{});
        }
        std::filesystem::remove(path);
        std::filesystem::remove(Path("second.R8"));
    }
}

// A save still running in another editor holds its record locked: a start
// meanwhile leaves it and its file alone, whatever the file looks like.
TEST_F(InterruptedSaveStartTest, ASaveStillRunningIsLeftAlone) {
    std::string path = Path("texture.R8");
    const std::vector<uint8_t> old = MakeTexture(Ascending);
    WriteBytes(path, old);
    ASSERT_EQ(link(path.c_str(), Path("second.R8").c_str()), 0);
    KilledSave(path, std::vector<uint8_t>(65536, 0x77));
    std::vector<uint8_t> halfWritten(65536, 0x77);
    std::copy(old.begin() + 32768, old.end(), halfWritten.begin() + 32768);
    WriteBytes(path, halfWritten);  // as far as that save has got
    std::string record;
    for (const std::string& name : Kept())
        if (name[0] == '.') record = Folder() + "/" + name;
    int running = open(record.c_str(), O_RDONLY);
    ASSERT_GE(running, 0);
    ASSERT_EQ(flock(running, LOCK_EX), 0);

    EXPECT_TRUE(NextStart({}).empty());
    EXPECT_EQ(ReadBytes(path), halfWritten);
    EXPECT_EQ(Kept().size(), 2u);

    close(running);  // it was killed after all: the next start puts the file back
    EXPECT_TRUE(NextStart({}).empty());
    EXPECT_EQ(ReadBytes(path), old);
    EXPECT_TRUE(Kept().empty());
}

// Many old textures kept: a box names a few, and each later start the next few.
TEST_F(InterruptedSaveStartTest, ManyAreNamedAFewAtEachStart) {
    for (int i = 0; i < 7; i++) {
        std::string path = Path("texture" + std::to_string(i) + ".R8");
        WriteBytes(path, MakeTexture(Ascending));
        ASSERT_EQ(link(path.c_str(), (path + ".second").c_str()), 0);
        KilledSave(path, std::vector<uint8_t>(65536, 0x77));
        WriteBytes(path, std::vector<uint8_t>(65536, 0x33));  // another program's since
    }
    std::vector<size_t> named;
    for (int start = 0; start < 3; start++) {
        std::vector<ScriptedHost::ShownBox> boxes = NextStart({IDOK});
        size_t names = 0;
        for (size_t at = 0;
             !boxes.empty() && (at = boxes[0].text.find("A save of ", at)) != std::string::npos; at++)
            names++;
        named.push_back(names);
        EXPECT_LE(boxes.size(), 1u);
    }
    EXPECT_EQ(named, (std::vector<size_t>{5, 2, 0}));
}

// --- A write that fails part way, through the program -------------------------

// A full disk: a file system with no room for the new texture beside the
// old one, and a file-size limit that stops the write the same way. The save
// fails, the old file stays whole, no temporary is left and the changes stay
// marked. The editor runs in a child, where the limit binds and the small
// file system is mounted; the child's exit code says what it saw.
enum class Limit { FileSize, FullFileSystem };
void PrintTo(Limit limit, std::ostream* out) {
    *out << (limit == Limit::FileSize ? "the file size limit" : "a full file system");
}

enum Outcome {
    kAsExpected,
    kWrongBox,
    kNotModified,
    kOldFileChanged,
    kTemporaryLeft,
    kNotEnded,
    kNoSmallDisk
};

class FullDiskTest : public DocumentTest, public ::testing::WithParamInterface<Limit> {
protected:
    // In the child: a 96 KiB file system over `folder`, seen by this process only.
    static bool MountSmallDisk(const std::string& folder) {
        return unshare(CLONE_NEWNS) == 0 && mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
               mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=96k") == 0;
    }
};

TEST_P(FullDiskTest, KeepsTheOldFileAndTheChanges) {
    UsePalette(GreyColour);
    std::string folder = Path("disk");
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    std::string path = folder + "/texture.R8";
    Outcome outcome = kNotEnded;
    Step([&] {
        editor.TextureBits[0] ^= 0xFF;
        editor.modified = 1;
        Command(IDM_SAVE);
        if (Boxes() != std::vector<Box>{{"R8 File Write", kWriteError}}) outcome = kWrongBox;
        else if (editor.modified != 1) outcome = kNotModified;
        else if (ReadBytes(path) != MakeTexture(Ascending)) outcome = kOldFileChanged;
        else if (std::distance(std::filesystem::directory_iterator(folder), {}) != 1)
            outcome = kTemporaryLeft;
        else outcome = kAsExpected;
    });
    host.boxAnswers = {IDOK, IDNO};  // the report, then No to the save question at close
    StepClose();

    pid_t child = fork();
    if (child == 0) {
        alarm(20);
        if (GetParam() == Limit::FullFileSystem && !MountSmallDisk(folder)) _exit(kNoSmallDisk);
        std::vector<uint8_t> old = MakeTexture(Ascending);
        FILE* file = fopen(path.c_str(), "wb");
        if (!file || fwrite(old.data(), 1, old.size(), file) != old.size() || fclose(file) != 0)
            _exit(kOldFileChanged);
        if (GetParam() == Limit::FileSize) {
            // SIGXFSZ is left as it is: the platform must ignore it itself.
            rlimit limit = {40000, 40000};
            setrlimit(RLIMIT_FSIZE, &limit);
        }
        _exit(Run(path) == 0 && host.UnrunSteps().empty() ? outcome : kNotEnded);
    }
    HandStepsToChild();
    ASSERT_GT(child, 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "the editor died by signal " << WTERMSIG(status);
    if (WEXITSTATUS(status) == kNoSmallDisk) GTEST_SKIP() << "cannot mount a small file system here";
    EXPECT_EQ(WEXITSTATUS(status), kAsExpected)
        << "1 wrong box, 2 changes not kept, 3 old file changed, 4 temporary left, 5 did not end, or ended "
           "before its script ran";
}

INSTANTIATE_TEST_SUITE_P(Limits, FullDiskTest, ::testing::Values(Limit::FileSize, Limit::FullFileSystem),
                         [](const ::testing::TestParamInfo<Limit>& info) {
                             return info.param == Limit::FileSize ? "FileSizeLimit" : "FullFileSystem";
                         });

}  // namespace
