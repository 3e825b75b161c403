/// Tests of the public file helpers: the parts of a path, and the settings and state folders as the core uses them.

#include <string>

#include "files.h"
#include "internal.h"
#include "kernel_support.h"
#include "test_program.h"

namespace {

TEST(KernelPathsTest, FolderAndNameOfAPath) {
    const struct {
        const char* path;
        const char* folder;
        const char* name;
    } cases[] = {
        {"GRASS.R8", ".", "GRASS.R8"},
        {"/GRASS.R8", "/", "GRASS.R8"},
        {"/home/ann/GRASS.R8", "/home/ann", "GRASS.R8"},
        {"textures/GRASS.R8", "textures", "GRASS.R8"},
        {"textures/", "textures", ""},
        {"", ".", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(FolderOf(c.path), c.folder);
        EXPECT_EQ(BaseNameOf(c.path), c.name);
        EXPECT_EQ(std::string(c.path).substr(NameOffsetOf(c.path)), c.name);
    }
}

// What the converter works out from the program's name is where the core
// keeps the settings and the recovery copies.
class KernelFoldersTest : public TempFolderTest {};

TEST_F(KernelFoldersTest, SettingsAndStateFoldersAreTheCoresOwn) {
    ScopedTestPlatform platform;
    const std::string name = TestProgram.name;
    {
        ScopedEnvironment config("XDG_CONFIG_HOME", Path("config"));
        ScopedEnvironment state("XDG_STATE_HOME", Path("state"));
        EXPECT_EQ(SettingsFolder(TestProgram.name), Path("config/" + name));
        EXPECT_EQ(WindowsDirectory(), SettingsFolder(TestProgram.name));
        EXPECT_EQ(StateFolder(TestProgram.name), Path("state/" + name));
        EXPECT_EQ(RecoveryDirectory(), StateFolder(TestProgram.name));
    }
    // Without absolute folders in the environment, both are under the home folder.
    ScopedEnvironment home("HOME", Path("home"));
    ScopedEnvironment config("XDG_CONFIG_HOME", "relative");
    ScopedEnvironment state("XDG_STATE_HOME", "");
    EXPECT_EQ(SettingsFolder(TestProgram.name), Path("home/.config/" + name));
    EXPECT_EQ(StateFolder(TestProgram.name), Path("home/.local/state/" + name));
}

}  // namespace
