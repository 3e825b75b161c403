/// Robustness: an editor killed while it saves leaves the old texture or the new one, never a mixture.
#include <fcntl.h>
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

// --- A write that fails part way, through the program -------------------------

// A full disk: a file system with no room for the new texture beside the
// old one, and a file-size limit that stops the write the same way. The save
// fails, the old file stays whole, no temporary is left and the changes stay
// marked. The editor runs in a child, where the limit binds and the small
// file system is mounted; the child's exit code says what it saw.
enum class Limit { FileSize, FullFileSystem };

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
        _exit(Run(path) == 0 ? outcome : kNotEnded);
    }
    ASSERT_GT(child, 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "the editor died by signal " << WTERMSIG(status);
    if (WEXITSTATUS(status) == kNoSmallDisk) GTEST_SKIP() << "cannot mount a small file system here";
    EXPECT_EQ(WEXITSTATUS(status), kAsExpected)
        << "1 wrong box, 2 changes not kept, 3 old file changed, 4 temporary left, 5 did not end";
}

INSTANTIATE_TEST_SUITE_P(Limits, FullDiskTest, ::testing::Values(Limit::FileSize, Limit::FullFileSystem),
                         [](const ::testing::TestParamInfo<Limit>& info) {
                             return info.param == Limit::FileSize ? "FileSizeLimit" : "FullFileSystem";
                         });

}  // namespace
