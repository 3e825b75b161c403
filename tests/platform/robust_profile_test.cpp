/// Robustness of WritePrivateProfileString: two writers at once keep each other's keys, a lock never had is a failed write, and no lock file is followed.

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "kernel_support.h"
#include "scripted_host.h"
#include "test_program.h"
#include "win16.h"

namespace {

class RobustProfileTest : public TempFolderTest {
protected:
    void SetUp() override {
        TempFolderTest::SetUp();
        ini = Path("shared.ini");
    }
    std::string Get(const std::string& key) {
        char buffer[64] = "";
        GetPrivateProfileString("Settings", key.c_str(), "<missing>", buffer, sizeof buffer, ini.c_str());
        return buffer;
    }
    std::string ini;
};

// Two editors, each writing its own keys a thousand times: every write is a
// whole read-modify-write, so no key of either is lost.
TEST_F(RobustProfileTest, TwoWritersAtOnceKeepEveryKey) {
    constexpr int kWrites = 1000;
    auto writer = [&](const std::string& name) {
        return [&, name] {
            for (int i = 0; i < kWrites; i++) {
                std::string key = name + std::to_string(i);
                if (!WritePrivateProfileString("Settings", key.c_str(), std::to_string(i).c_str(),
                                               ini.c_str()))
                    return 1;
            }
            return 0;
        };
    };
    pid_t first = fork();
    if (first == 0) _exit(RunInChild(writer("a"), false, 120));
    int second = RunInChild(writer("b"), false, 120);
    int status = 0;
    ASSERT_EQ(waitpid(first, &status, 0), first);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a write of the first writer failed";
    EXPECT_EQ(second, 0) << "a write of the second writer failed";

    int lost = 0;
    for (const char* name : {"a", "b"}) {
        for (int i = 0; i < kWrites; i++) {
            if (Get(name + std::to_string(i)) != std::to_string(i)) lost++;
        }
    }
    EXPECT_EQ(lost, 0);
}

// Another writer that holds the lock for good: the write gives up after a
// short wait, reports failure and changes nothing.
TEST_F(RobustProfileTest, ALockNeverHadIsAFailedWrite) {
    WriteText(ini, "[Settings]\nKey=old\n");
    int holder = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(flock(holder, LOCK_EX | LOCK_NB), 0);
    // In a child: a lock belongs to the open file, and this process holds it.
    int result =
        RunInChild([&] { return WritePrivateProfileString("Settings", "Key", "new", ini.c_str()) ? 1 : 0; });
    EXPECT_EQ(result, 0) << "the write went on without the lock";
    EXPECT_EQ(ReadText(ini), "[Settings]\nKey=old\n");

    close(holder);  // once it is free, the write goes through
    EXPECT_TRUE(WritePrivateProfileString("Settings", "Key", "new", ini.c_str()));
    EXPECT_EQ(Get("Key"), "new");
    EXPECT_EQ(Entries(dir), std::vector<std::string>{"shared.ini"}) << "a lock file was left";
}

// A lock file beside the settings, as another program or an older version
// may leave one, is no part of the lock, whatever it is or points at.
TEST_F(RobustProfileTest, ALockFileBesideTheSettingsIsNeverFollowed) {
    struct Case {
        const char* name;
        const char* target;  // of the symbolic link "shared.ini.lock"
    } cases[] = {
        {"to a missing file", "missing"},
        {"to a file", "other"},
        {"to a folder", "."},
        {"to itself", "shared.ini.lock"},
    };
    WriteText(Path("other"), "other's");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(symlink(c.target, (ini + ".lock").c_str()), 0);
        EXPECT_TRUE(WritePrivateProfileString("Settings", "Key", c.name, ini.c_str()));
        EXPECT_EQ(Get("Key"), c.name);
        EXPECT_EQ(ReadText(Path("other")), "other's");
        EXPECT_FALSE(std::filesystem::exists(Path("missing")));
        ASSERT_EQ(unlink((ini + ".lock").c_str()), 0);
    }
}

// The flush and close faults a test sets for the program's texture never
// land on the settings, which are written the same way.
TEST_F(RobustProfileTest, FlushAndCloseFaultsStayWithTheProgramsFiles) {
    ScriptedHost host;
    PlatformStart(&host, TestProgram);
    for (PlatformCall call : {PlatformCall::FlushFile, PlatformCall::CloseFile}) {
        host.FailNext(call);
        std::string value = std::to_string((int)call);  // a new value each time: a real write
        EXPECT_TRUE(WritePrivateProfileString("Settings", "Key", value.c_str(), ini.c_str()));
        EXPECT_EQ(Get("Key"), value);
        HFILE file = OpenFile(Path("t.r8").c_str(), nullptr, OF_CREATE | OF_WRITE);
        ASSERT_NE(file, HFILE_ERROR);
        EXPECT_EQ(_lwrite(file, "new", 3), 3u);
        EXPECT_EQ(_lclose(file), HFILE_ERROR) << "the fault was not kept for the program's file";
    }
    PlatformStop();
}

}  // namespace
