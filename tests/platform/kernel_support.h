/// Helpers for the KERNEL tests: a temporary folder of real files, and child processes.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "scripted_host.h"
#include "support.h"

// Sets an environment variable for the life of this object.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const std::string& value);
    ~ScopedEnvironment();

private:
    std::string name_;
    std::string previous_;
    bool hadValue_;
};

// A fresh folder under /tmp for each test, removed afterwards, and another
// for the recovery folder ($XDG_STATE_HOME), where copy backs keep the old
// bytes; open to every user (sticky, as /tmp), for children of other users.
class TempFolderTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    std::string Path(const std::string& name) const { return dir + "/" + name; }
    void WriteText(const std::string& path, const std::string& bytes) const;
    std::string ReadText(const std::string& path) const;
    // The names in a folder, sorted; hidden ones (temporary files) included.
    std::vector<std::string> Entries(const std::string& folder) const;

    std::string dir;
    std::string stateDir;

private:
    TempFolder folder_;
    TempFolder state_;
    std::unique_ptr<ScopedEnvironment> stateHome_;
};

// The platform started with the test program for the life of this object:
// the Windows directory, the recovery folder and the data folder are named after it.
class ScopedTestPlatform {
public:
    ScopedTestPlatform();
    ~ScopedTestPlatform();

private:
    ScriptedHost host_;
};

// The exit code a child gives when it cannot give up root.
constexpr int kCannotDropPrivileges = 77;

// Runs `body` in a child process and returns its result (0..255), or 128 +
// the signal that ended it. A child that takes longer than `timeoutSeconds`
// is ended, so that a call that blocks fails the test instead of hanging it.
// With `unprivileged`, a child running as root first becomes the user
// "nobody" (65534), so that file permissions apply as they do to a user.
int RunInChild(const std::function<int()>& body, bool unprivileged = false, int timeoutSeconds = 20);

// The user an unprivileged child runs as.
unsigned ChildUserId();
