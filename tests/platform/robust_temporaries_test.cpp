/// Robustness of OF_CREATE: a successful save removes the temporaries that killed saves of earlier runs left, and nothing else.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <string>
#include <vector>

#include "kernel_support.h"
#include "win16.h"

namespace {

class StaleTemporaryTest : public TempFolderTest {
protected:
    HFILE Save(const std::string& path, const std::string& bytes) {
        HFILE file = OpenFile(path.c_str(), nullptr, OF_CREATE | OF_WRITE);
        if (file == HFILE_ERROR) return HFILE_ERROR;
        bool written = _lwrite(file, bytes.data(), (UINT)bytes.size()) == bytes.size();
        return _lclose(file) == 0 && written ? 0 : HFILE_ERROR;
    }
    // Last written an hour ago: before this process began.
    void Age(const std::string& path) const {
        struct timespec hourAgo[2] = {{time(nullptr) - 3600, 0}, {time(nullptr) - 3600, 0}};
        ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), hourAgo, AT_SYMLINK_NOFOLLOW), 0) << path;
    }
};

TEST_F(StaleTemporaryTest, OnlyOldLeftoversOfTheSameFileGo) {
    WriteText(Path("t.r8"), "old");
    struct Entry {
        const char* name;
        bool old;
        bool kept;
    } entries[] = {
        {".t.r8.partial-save-Ab3xZ9.tmp", true, false},  // left by a killed save of an earlier run
        {".t.r8.partial-save-Qq0000.tmp", true, false},
        {".t.r8.partial-save-Ab3xZ8.tmp", false, true},     // written since this process began
        {".t.r8.partial-save-Ab3xZ.tmp", true, true},       // a random part too short
        {".t.r8.partial-save-Ab3xZ99.tmp", true, true},     // a random part too long
        {".t.r8.partial-save-Ab-xZ9.tmp", true, true},      // not of ours
        {".t.r8.partial-save-Ab3xZ9", true, true},          // no suffix
        {"t.r8.partial-save-Ab3xZ9.tmp", true, true},       // not hidden
        {".other.r8.partial-save-Ab3xZ9.tmp", true, true},  // another file's
        // The user's own hidden files beside the texture, however old.
        {".t.r8.backup", true, true},
        {".t.r8.notes1", true, true},
        {".t.r8.Ab3xZ9", true, true},
        {".t.r8.bak", true, true},
    };
    for (const Entry& entry : entries) {
        WriteText(Path(entry.name), "leftover");
        if (entry.old) Age(Path(entry.name));
    }
    // Only plain files: a folder or a link of that name stays.
    mkdir(Path(".t.r8.partial-save-Folder.tmp").c_str(), 0755);
    Age(Path(".t.r8.partial-save-Folder.tmp"));
    ASSERT_EQ(symlink("t.r8", Path(".t.r8.partial-save-Link01.tmp").c_str()), 0);
    Age(Path(".t.r8.partial-save-Link01.tmp"));

    EXPECT_EQ(Save(Path("t.r8"), "new"), 0);
    EXPECT_EQ(ReadText(Path("t.r8")), "new");
    std::vector<std::string> expected = {".t.r8.partial-save-Folder.tmp", ".t.r8.partial-save-Link01.tmp",
                                         "t.r8"};
    for (const Entry& entry : entries) {
        if (entry.kept) expected.push_back(entry.name);
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Entries(dir), expected);
}

// Another user's leftovers are not ours to remove.
TEST_F(StaleTemporaryTest, AnotherUsersLeftoverStays) {
    if (geteuid() != 0) GTEST_SKIP() << "needs a file of another user: run as root";
    WriteText(Path("t.r8"), "old");
    std::string leftover = ".t.r8.partial-save-Ab3xZ9.tmp";
    WriteText(Path(leftover), "leftover");
    Age(Path(leftover));
    ASSERT_EQ(chown(Path(leftover).c_str(), ChildUserId(), (gid_t)-1), 0);
    EXPECT_EQ(Save(Path("t.r8"), "new"), 0);
    EXPECT_EQ(Entries(dir), (std::vector<std::string>{leftover, "t.r8"}));
}

}  // namespace
