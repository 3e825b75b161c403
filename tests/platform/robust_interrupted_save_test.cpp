/// Robustness of copy back against kills inside the write: after the next start the file is the old texture or the new one, every time.
///
/// Each round starts saves one after another in a process of its own
/// (tests/helpers/save_helper), kills it at a random moment, and runs what the
/// next start runs. Some kills land inside the in-place write itself: the file
/// is then a mixture until the start puts it back. On tmpfs, where such a
/// kill stops the write at a page.

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include <linux/magic.h>

#include "kernel_support.h"

namespace {

constexpr uid_t kUser = 61002;  // the saver of the read-only folder's texture
// At least this many rounds, and more (up to the most) until this many kills
// have landed inside the in-place write: a busy machine spreads them wider.
constexpr int kRounds = 1000;
constexpr int kMostRounds = 5000;
constexpr int kKillsInsideTheWrite = 5;
// The kills come at a random moment of a run of saves one after another.
constexpr long long kLatestKillNanoseconds = 2000000;

enum class Kind { HardLink, Acl, ReadOnlyFolder };

struct Counts {
    int old = 0;
    int saved = 0;
    int other = 0;
    int mixedBeforeTheStart = 0;  // kills that landed inside the in-place write
    int leftovers = 0;            // rounds after which the recovery folder was not empty
};

using Clock = std::chrono::steady_clock;

class InterruptedSaveTest : public ::testing::TestWithParam<Kind> {
protected:
    void SetUp() override {
        char pattern[] = "/dev/shm/veltrik-kill-XXXXXX";
        struct statfs info;
        if (statfs("/dev/shm", &info) != 0 || info.f_type != TMPFS_MAGIC || !mkdtemp(pattern))
            GTEST_SKIP() << "no tmpfs at /dev/shm";
        root_ = pattern;
        chmod(root_.c_str(), 0755);
        folder_ = root_ + "/textures";
        state_ = root_ + "/state";
        texture_ = folder_ + "/texture.R8";
        ASSERT_EQ(mkdir(folder_.c_str(), 0755), 0);
        ASSERT_EQ(mkdir(state_.c_str(), 0700), 0);
        WriteFileBytes(texture_, std::string(65536, (char)1));
        switch (GetParam()) {
        case Kind::HardLink: ASSERT_EQ(link(texture_.c_str(), (folder_ + "/second.R8").c_str()), 0); break;
        case Kind::Acl:
            if (system(("setfacl -m u:61001:rw '" + texture_ + "' 2>/dev/null").c_str()) != 0)
                GTEST_SKIP() << "no ACLs on this tmpfs (setfacl)";
            break;
        case Kind::ReadOnlyFolder:
            if (geteuid() != 0) GTEST_SKIP() << "needs another user: run as root";
            ASSERT_EQ(chown(texture_.c_str(), kUser, kUser), 0);
            ASSERT_EQ(chown(state_.c_str(), kUser, kUser), 0);
            ASSERT_EQ(chmod(folder_.c_str(), 0555), 0);
            asUser_ = true;
            break;
        }
    }
    void TearDown() override {
        if (root_.empty()) return;
        chmod(folder_.c_str(), 0755);
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }

    // Starts the helper with `arguments`, as the user for the read-only
    // folder (setpriv), its stdout on a pipe whose reading end lands in *output.
    pid_t Start(const std::vector<std::string>& arguments, int* output) const {
        int pipeEnds[2];
        if (pipe2(pipeEnds, O_CLOEXEC) != 0) return -1;
        std::vector<std::string> command;
        if (asUser_) {
            std::string id = std::to_string(kUser);
            command = {"/usr/bin/setpriv", "--reuid=" + id, "--regid=" + id, "--clear-groups"};
        }
        command.push_back(SAVE_HELPER);
        command.insert(command.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (std::string& word : command) argv.push_back(word.data());
        argv.push_back(nullptr);
        pid_t child = fork();
        if (child == 0) {
            dup2(pipeEnds[1], STDOUT_FILENO);
            setenv("XDG_STATE_HOME", state_.c_str(), 1);
            execv(argv[0], argv.data());
            _exit(127);
        }
        close(pipeEnds[1]);
        *output = pipeEnds[0];
        return child;
    }

    // Saves texture after texture, from `first` on, and is killed `killAfter`
    // after it began. The value of the last save that got through, or
    // first - 1 (in the round of values) when none did.
    int SavesKilledAfter(int first, std::chrono::nanoseconds killAfter) const {
        int output = -1;
        pid_t child = Start({"save", texture_, std::to_string(first), "0"}, &output);
        char began = 0;
        if (child > 0 && read(output, &began, 1) == 1) {
            Clock::time_point start = Clock::now();
            while (Clock::now() - start < killAfter) {}
            kill(child, SIGKILL);
        }
        int status = 0;
        if (child > 0) waitpid(child, &status, 0);
        std::string said;
        char chunk[256];
        for (ssize_t got; (got = read(output, chunk, sizeof chunk)) > 0;) said.append(chunk, (size_t)got);
        close(output);
        size_t lastLine = said.rfind('\n', said.size() >= 2 ? said.size() - 2 : 0);
        int last = said.empty() ? 0 : atoi(said.c_str() + (lastLine == std::string::npos ? 0 : lastLine + 1));
        return last > 0 ? last : (first + 248) % 250 + 1;
    }

    // What the next start does.
    void NextStart() const {
        int output = -1;
        pid_t child = Start({"recover"}, &output);
        int status = 0;
        if (child > 0) waitpid(child, &status, 0);
        close(output);
    }

    // The byte value the texture is made of, or -1 when it is no whole uniform texture.
    int TextureValue() const {
        std::string bytes = ReadFileText(texture_);
        if (bytes.size() != 65536 || std::count(bytes.begin(), bytes.end(), bytes[0]) != 65536) return -1;
        return (unsigned char)bytes[0];
    }

    std::string root_, folder_, state_, texture_;
    bool asUser_ = false;
};

TEST_P(InterruptedSaveTest, KilledAtRandomIsTheOldOrTheNewTextureAfterTheNextStart) {
    std::mt19937 random(20270103);
    std::uniform_int_distribution<long long> moment(0, kLatestKillNanoseconds);
    Counts counts;
    int first = 2;
    int round = 0;
    for (; round < kRounds || (counts.mixedBeforeTheStart < kKillsInsideTheWrite && round < kMostRounds);
         round++) {
        int old = SavesKilledAfter(first, std::chrono::nanoseconds(moment(random)));
        int saved = old % 250 + 1;  // the save the kill cut short
        if (TextureValue() < 0) counts.mixedBeforeTheStart++;
        NextStart();
        int now = TextureValue();
        if (now == old) counts.old++;
        else if (now == saved) counts.saved++;
        else counts.other++;
        std::string saves = state_ + "/saves";
        if (std::filesystem::exists(saves) && !std::filesystem::is_empty(saves)) counts.leftovers++;
        if (now < 0) {
            WriteFileBytes(texture_, std::string(65536, (char)saved));  // on from a whole texture
            std::error_code ignored;
            for (const auto& entry : std::filesystem::directory_iterator(saves, ignored))
                std::filesystem::remove(entry.path(), ignored);
            now = saved;
        }
        first = now % 250 + 1;
    }
    printf("%d rounds: old %d, new %d, other %d; mixed before the start %d\n", round, counts.old,
           counts.saved, counts.other, counts.mixedBeforeTheStart);
    EXPECT_EQ(counts.other, 0);
    EXPECT_EQ(counts.leftovers, 0) << "rounds that left a backup or record behind";
    EXPECT_GT(counts.mixedBeforeTheStart, 0) << "no kill landed inside the write: the test saw nothing";
    if (GetParam() == Kind::HardLink) {
        EXPECT_EQ(ReadFileText(folder_ + "/second.R8"), ReadFileText(texture_));
    }
}

INSTANTIATE_TEST_SUITE_P(Files, InterruptedSaveTest,
                         ::testing::Values(Kind::HardLink, Kind::Acl, Kind::ReadOnlyFolder),
                         [](const ::testing::TestParamInfo<Kind>& info) {
                             switch (info.param) {
                             case Kind::HardLink: return "HardLink";
                             case Kind::Acl: return "Acl";
                             case Kind::ReadOnlyFolder: return "Folder0555AsOther";
                             }
                             return "";
                         });

}  // namespace
