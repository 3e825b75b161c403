/// Helpers for the KERNEL tests: temporary folders and child processes.

#include "kernel_support.h"
#include "test_program.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include <grp.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {
constexpr unsigned kNobody = 65534;
}

// The host is a member, so it exists before the platform starts and outlives the stop in the
// destructor.
ScopedTestPlatform::ScopedTestPlatform() { PlatformStart(&host_, TestProgram); }

ScopedTestPlatform::~ScopedTestPlatform() { PlatformStop(); }

void TempFolderTest::SetUp() {
    ASSERT_TRUE(folder_.Create());
    dir = folder_.Path();
    ASSERT_TRUE(state_.Create());
    stateDir = state_.Path();
    chmod(stateDir.c_str(), 01777);
    stateHome_ = std::make_unique<ScopedEnvironment>("XDG_STATE_HOME", stateDir);
}

void TempFolderTest::TearDown() {
    // Puts the variable back first, so that it no longer names a folder being removed.
    stateHome_.reset();
    folder_.Remove();
    state_.Remove();
}

void TempFolderTest::WriteText(const std::string& path, const std::string& bytes) const {
    WriteFileBytes(path, bytes);
}

std::string TempFolderTest::ReadText(const std::string& path) const { return ReadFileText(path); }

std::vector<std::string> TempFolderTest::Entries(const std::string& folder) const {
    std::vector<std::string> names;
    // A folder that cannot be opened gives an empty list, the same as an empty folder.
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(folder, ignored)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

ScopedEnvironment::ScopedEnvironment(const char* name, const std::string& value) : name_(name) {
    const char* previous = getenv(name);
    hadValue_ = previous != nullptr;
    // Copied, since the setenv below may invalidate the pointer from getenv.
    if (previous) previous_ = previous;
    setenv(name, value.c_str(), 1);
}

ScopedEnvironment::~ScopedEnvironment() {
    if (hadValue_) setenv(name_.c_str(), previous_.c_str(), 1);
    else unsetenv(name_.c_str());
}

unsigned ChildUserId() { return geteuid() == 0 ? kNobody : geteuid(); }

int RunInChild(const std::function<int()>& body, bool unprivileged, int timeoutSeconds) {
    pid_t child = fork();
    if (child == 0) {
        alarm((unsigned)timeoutSeconds);
        if (unprivileged && geteuid() == 0) {
            // The user goes last: once root is given up, the groups can no longer be changed.
            if (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0) {
                _exit(kCannotDropPrivileges);
            }
        }
        // _exit skips the exit handlers and buffered output inherited from the test process. Only
        // the low byte is kept: a body returning -1 gives 255.
        _exit(body() & 0xFF);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child) return -1;
    // A child ended by SIGTERM (15) gives 143, and so does a body that returns 143.
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return WEXITSTATUS(status);
}
