/// Tests of what the platform gives copies of unsaved work: the ending signals, the recovery folder and spare places, files written whole only when new.
#include <algorithm>
#include <csignal>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/select.h>
#include <sys/stat.h>
#include <unistd.h>

#include "internal.h"
#include "kernel_support.h"
#include "test_program.h"

namespace {

// --- Signals (each case in a child, so this process keeps its own dispositions) --------

struct SignalCase {
    const char* name;
    int signalNumber;
};
void PrintTo(const SignalCase& c, std::ostream* out) { *out << c.name; }

class EndingSignalTest : public ::testing::TestWithParam<SignalCase> {};

// A session's end sends several ending signals at once: each pair of kinds,
// both waiting before the loop takes the first (0 ms apart) or the second
// coming while the ending is under way (1 ms later).
struct SignalPair {
    const char* name;
    int first;
    int second;
    int gapMilliseconds;
};
void PrintTo(const SignalPair& c, std::ostream* out) { *out << c.name; }

class EndingSignalPairTest : public ::testing::TestWithParam<SignalPair> {};

TEST_P(EndingSignalPairTest, TheSecondWaitsForTheEnding) {
    SignalPair pair = GetParam();
    EXPECT_EQ(RunInChild([&] {
                  CatchEndingSignals();
                  kill(getpid(), pair.first);
                  if (pair.gapMilliseconds == 0) kill(getpid(), pair.second);
                  if (!TakeEndingSignal()) return 1;  // not noted
                  if (pair.gapMilliseconds > 0) {
                      usleep(useconds_t(pair.gapMilliseconds * 1000));
                      kill(getpid(), pair.second);
                  }
                  if (TakeEndingSignal()) return 2;  // noted twice: a second ending
                  ReleaseEndingSignals();
                  return 0;  // the ending went on to its end
              }),
              0);
}

std::vector<SignalPair> AllSignalPairs() {
    static const SignalCase kinds[] = {{"TERM", SIGTERM}, {"HUP", SIGHUP}, {"INT", SIGINT}};
    static std::vector<std::string> names;
    std::vector<SignalPair> pairs;
    names.reserve(18);
    for (int gap : {0, 1})
        for (const SignalCase& first : kinds)
            for (const SignalCase& second : kinds) {
                names.push_back(std::string(first.name) + "Then" + second.name + "After" +
                                std::to_string(gap) + "ms");
                pairs.push_back({names.back().c_str(), first.signalNumber, second.signalNumber, gap});
            }
    return pairs;
}

INSTANTIATE_TEST_SUITE_P(Pairs, EndingSignalPairTest, ::testing::ValuesIn(AllSignalPairs()),
                         [](const ::testing::TestParamInfo<SignalPair>& info) { return info.param.name; });

// An ending that does not end (a hung display, a slow disk) is ended by its
// first signal at the deadline, whatever came after it.
TEST_P(EndingSignalTest, AnEndingPastItsDeadlineEndsByTheFirstSignal) {
    int signalNumber = GetParam().signalNumber;
    int other = signalNumber == SIGTERM ? SIGHUP : SIGTERM;
    EXPECT_EQ(RunInChild([&] {
                  CatchEndingSignals(1);
                  raise(signalNumber);
                  if (!TakeEndingSignal()) return 1;
                  raise(other);
                  for (int i = 0; i < 50; i++) usleep(100000);  // 5 s: far past the deadline
                  return 2;
              }),
              128 + signalNumber);
}

// Once the ending is over, the deadline is gone and SIGALRM is as it was.
TEST_P(EndingSignalTest, TheReleaseTakesBackTheDeadline) {
    int signalNumber = GetParam().signalNumber;
    EXPECT_EQ(RunInChild([&] {
                  CatchEndingSignals(1);
                  raise(signalNumber);
                  if (!TakeEndingSignal()) return 1;
                  ReleaseEndingSignals();
                  struct sigaction alarmNow;
                  if (sigaction(SIGALRM, nullptr, &alarmNow) != 0 || alarmNow.sa_handler != SIG_DFL) return 2;
                  for (int i = 0; i < 20; i++) usleep(100000);  // 2 s: past the deadline
                  return 0;
              }),
              0);
}

TEST_P(EndingSignalTest, IgnoredAtStartStaysIgnored) {
    int signalNumber = GetParam().signalNumber;
    EXPECT_EQ(RunInChild([&] {
                  signal(signalNumber, SIG_IGN);
                  CatchEndingSignals();
                  raise(signalNumber);
                  return TakeEndingSignal() ? 1 : 0;
              }),
              0);
}

TEST_P(EndingSignalTest, ReleasedSignalEndsAsBefore) {
    int signalNumber = GetParam().signalNumber;
    EXPECT_EQ(RunInChild([&] {
                  CatchEndingSignals();
                  ReleaseEndingSignals();
                  raise(signalNumber);
                  return 1;
              }),
              128 + signalNumber);
}

INSTANTIATE_TEST_SUITE_P(Signals, EndingSignalTest,
                         ::testing::Values(SignalCase{"SIGTERM", SIGTERM}, SignalCase{"SIGHUP", SIGHUP},
                                           SignalCase{"SIGINT", SIGINT}),
                         [](const ::testing::TestParamInfo<SignalCase>& info) { return info.param.name; });

// The descriptor a host watches becomes readable with the note, before the platform starts too.
TEST(EndingSignalDescriptor, BecomesReadableWhenASignalIsNoted) {
    EXPECT_EQ(RunInChild([] {
                  int descriptor = PlatformEndingSignalDescriptor();
                  if (descriptor < 0) return 1;
                  CatchEndingSignals();
                  char note;
                  if (read(descriptor, &note, 1) != -1) return 2;  // nothing before the signal
                  raise(SIGTERM);
                  fd_set readable;
                  FD_ZERO(&readable);
                  FD_SET(descriptor, &readable);
                  timeval none = {0, 0};
                  if (select(descriptor + 1, &readable, nullptr, nullptr, &none) != 1) return 3;
                  // Taken, so that no note is left in a pipe this child may share with the test.
                  return TakeEndingSignal() ? 0 : 4;
              }),
              0);
}

// --- The recovery folder and new files -----------------------------------------------------

class RecoveryFolderTest : public TempFolderTest {};

TEST_F(RecoveryFolderTest, FolderComesFromTheStateHomeAndIsPrivate) {
    struct Case {
        const char* name;
        std::string stateHome;
        std::string expected;
    };
    ScopedTestPlatform platform;
    const std::string program = TestProgram.name;
    const Case cases[] = {
        {"absolute", dir + "/state", dir + "/state/" + program},
        {"relative is ignored", "state", dir + "/home/.local/state/" + program},
        {"empty", "", dir + "/home/.local/state/" + program},
    };
    ScopedEnvironment home("HOME", dir + "/home");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedEnvironment stateHome("XDG_STATE_HOME", c.stateHome);
        char folder[300];
        ASSERT_EQ(GetRecoveryDirectory(folder, sizeof folder), c.expected.size());
        EXPECT_EQ(folder, c.expected);
        struct stat info;
        ASSERT_EQ(stat(folder, &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0700u);
        EXPECT_EQ(GetRecoveryDirectory(folder, (UINT)c.expected.size()), 0u) << "one byte short";
    }
}

// A new file is written whole (0600) or not at all, and never over a file or through a link.
TEST_F(RecoveryFolderTest, NewFileIsWrittenWholeOnlyWhenTheNameIsFree) {
    const std::string bytes(65536, 'x');
    std::string path = Path("RECOVER1.R8");
    EXPECT_TRUE(WriteNewFile(path.c_str(), bytes.data(), (UINT)bytes.size()));
    EXPECT_EQ(ReadText(path), bytes);
    struct stat info;
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    WriteText(path, "earlier");
    EXPECT_FALSE(WriteNewFile(path.c_str(), bytes.data(), (UINT)bytes.size()));
    EXPECT_EQ(ReadText(path), "earlier");

    ASSERT_EQ(symlink(Path("target").c_str(), Path("RECOVER2.R8").c_str()), 0);
    EXPECT_FALSE(WriteNewFile(Path("RECOVER2.R8").c_str(), bytes.data(), (UINT)bytes.size()));
    EXPECT_EQ(access(Path("target").c_str(), F_OK), -1) << "the link was followed";

    EXPECT_FALSE(WriteNewFile(Path("no folder/RECOVER1.R8").c_str(), bytes.data(), (UINT)bytes.size()));
}

// A file-size limit cuts the write short: nothing is left, not even an empty file.
TEST_F(RecoveryFolderTest, NewFileCutShortIsRemoved) {
    std::string path = Path("RECOVER1.R8");
    EXPECT_EQ(RunInChild([&] {
                  signal(SIGXFSZ, SIG_IGN);  // as the platform runs: the write then fails with EFBIG
                  rlimit limit = {4096, 4096};
                  if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 1;
                  const std::string bytes(65536, 'x');
                  return WriteNewFile(path.c_str(), bytes.data(), (UINT)bytes.size()) ? 2 : 0;
              }),
              0);
    EXPECT_EQ(Entries(dir), std::vector<std::string>{});
}

TEST_F(RecoveryFolderTest, SparePlacesAreHiddenFoldersOfTheUsersOwn) {
    ScopedTestPlatform platform;
    const std::string program = TestProgram.name;
    ScopedEnvironment home("HOME", dir + "/home");
    ScopedEnvironment temporary("TMPDIR", dir + "/tmp");
    mkdir((dir + "/home").c_str(), 0755);
    mkdir((dir + "/tmp").c_str(), 01777);
    mkdir((dir + "/textures").c_str(), 0755);
    char before[4096];
    ASSERT_TRUE(getcwd(before, sizeof before));
    ASSERT_EQ(chdir(dir.c_str()), 0);  // the document is named from here
    struct Case {
        const char* name;
        UINT place;
        std::string expected;
    };
    const Case cases[] = {
        {"beside the document", RECOVERY_BESIDE_DOCUMENT, dir + "/textures/." + program + "-recovery"},
        {"in the home folder", RECOVERY_IN_HOME, dir + "/home/." + program + "-recovery"},
        {"in the temporary folder", RECOVERY_IN_TEMP,
         dir + "/tmp/." + program + "-recovery-" + std::to_string(geteuid())},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        char folder[300];
        EXPECT_EQ(GetSpareRecoveryDirectory(c.place, "textures/GRASS.R8", FALSE, folder, sizeof folder), 0u)
            << "looked in, not made";
        ASSERT_EQ(GetSpareRecoveryDirectory(c.place, "textures/GRASS.R8", TRUE, folder, sizeof folder),
                  c.expected.size());
        EXPECT_EQ(folder, c.expected);
        struct stat info;
        ASSERT_EQ(lstat(folder, &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0700u);
        EXPECT_EQ(GetSpareRecoveryDirectory(c.place, "textures/GRASS.R8", FALSE, folder, sizeof folder),
                  c.expected.size());

        // Not ours to use: open to others, or a link to a folder elsewhere.
        chmod(c.expected.c_str(), 0770);
        EXPECT_EQ(GetSpareRecoveryDirectory(c.place, "textures/GRASS.R8", TRUE, folder, sizeof folder), 0u);
        rmdir(c.expected.c_str());
        mkdir((dir + "/elsewhere").c_str(), 0700);
        ASSERT_EQ(symlink((dir + "/elsewhere").c_str(), c.expected.c_str()), 0);
        EXPECT_EQ(GetSpareRecoveryDirectory(c.place, "textures/GRASS.R8", TRUE, folder, sizeof folder), 0u);
        unlink(c.expected.c_str());
    }
    char folder[300];
    EXPECT_EQ(GetSpareRecoveryDirectory(RECOVERY_BESIDE_DOCUMENT, "", TRUE, folder, sizeof folder), 0u)
        << "an untitled document has no folder";
    EXPECT_EQ(chdir(before), 0);
}

TEST_F(RecoveryFolderTest, FolderIsListedOnce) {
    WriteText(Path("RECOVER1.R8"), "");
    WriteText(Path(".hidden"), "");
    mkdir(Path("sub").c_str(), 0700);
    std::vector<std::string> names;
    auto collect = [](LPCSTR name, LPARAM lParam) -> BOOL {
        ((std::vector<std::string>*)lParam)->push_back(name);
        return TRUE;
    };
    EXPECT_TRUE(EnumFolder(dir.c_str(), collect, (LPARAM)&names));
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{".hidden", "RECOVER1.R8", "sub"}));

    names.clear();
    auto first = [](LPCSTR name, LPARAM lParam) -> BOOL {
        ((std::vector<std::string>*)lParam)->push_back(name);
        return FALSE;
    };
    EXPECT_TRUE(EnumFolder(dir.c_str(), first, (LPARAM)&names));
    EXPECT_EQ(names.size(), 1u) << "the listing stops when asked";
    EXPECT_FALSE(EnumFolder(Path("no folder").c_str(), collect, (LPARAM)&names));
}

}  // namespace
