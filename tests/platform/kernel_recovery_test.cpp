/// Tests of what the platform gives copies of unsaved work: the ending signals, the recovery folder, files made only when new.
#include <csignal>
#include <string>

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

TEST_P(EndingSignalTest, IsNotedOnceAndTheSecondEndsAtOnce) {
    int signalNumber = GetParam().signalNumber;
    EXPECT_EQ(RunInChild([&] {
                  CatchEndingSignals();
                  raise(signalNumber);
                  if (!TakeEndingSignal()) return 1;  // not noted
                  if (TakeEndingSignal()) return 2;   // noted twice
                  raise(signalNumber);
                  return 3;  // survived the second one
              }),
              128 + signalNumber);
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

TEST_F(RecoveryFolderTest, NewFileIsMadeOnlyWhenTheNameIsFree) {
    std::string path = Path("RECOVER1.R8");
    EXPECT_TRUE(CreateNewFile(path.c_str()));
    EXPECT_EQ(ReadText(path), "");
    WriteText(path, "earlier");
    EXPECT_FALSE(CreateNewFile(path.c_str()));
    EXPECT_EQ(ReadText(path), "earlier");
    EXPECT_FALSE(CreateNewFile(Path("no folder/RECOVER1.R8").c_str()));
}

}  // namespace
