/// Robustness of OF_CREATE on files that a rename would change: another user's shared file, ACLs, attributes, locked folders, a bind mount.

#include <fcntl.h>
#include <grp.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "kernel_support.h"
#include "test_program.h"
#include "win16.h"

namespace {

constexpr uid_t kOwner = 61001;  // the file's owner
constexpr uid_t kSaver = 61002;  // another member of the file's group
constexpr gid_t kGroup = 61003;

class RobustReplaceTest : public TempFolderTest {
protected:
    void TearDown() override {
        // chattr flags would keep the folder from being removed.
        for (const std::string& folder : flagged_) Shell("chattr -ai '" + folder + "' 2>/dev/null");
        TempFolderTest::TearDown();
    }

    static int Save(const std::string& path, const std::string& bytes) {
        HFILE file = OpenFile(path.c_str(), nullptr, OF_CREATE | OF_WRITE);
        if (file == HFILE_ERROR) return 1;
        if (_lwrite(file, bytes.data(), (UINT)bytes.size()) != bytes.size()) return 2;
        return _lclose(file) == 0 ? 0 : 3;
    }

    // Runs `body` in a child as uid:gid with the given supplementary groups.
    static int RunAs(uid_t uid, gid_t gid, const std::vector<gid_t>& groups,
                     const std::function<int()>& body) {
        return RunInChild([&] {
            if (setgroups(groups.size(), groups.data()) != 0 || setresgid(gid, gid, gid) != 0 ||
                setresuid(uid, uid, uid) != 0) {
                return kCannotDropPrivileges;
            }
            return body();
        });
    }

    static int Shell(const std::string& command) { return system(command.c_str()); }

    // A command's output, or "" when it failed.
    static std::string Output(const std::string& command) {
        FILE* pipe = popen(command.c_str(), "r");
        if (!pipe) return "";
        std::string text;
        char chunk[512];
        while (size_t got = fread(chunk, 1, sizeof chunk, pipe)) text.append(chunk, got);
        return pclose(pipe) == 0 ? text : "";
    }

    static struct stat Status(const std::string& path) {
        struct stat info {};
        stat(path.c_str(), &info);
        return info;
    }

    std::vector<std::string> flagged_;
};

// A file of one user, shared 0660 with a group, saved by another member: it
// stays the owner's, in the group, with its mode, and the owner can read it.
TEST_F(RobustReplaceTest, AGroupSharedFileStaysTheOwnersAndTheGroups) {
    if (geteuid() != 0) GTEST_SKIP() << "needs users of its own: run as root";
    std::string folder = Path("shared");
    std::string path = folder + "/t.r8";
    ASSERT_EQ(mkdir(folder.c_str(), 0775), 0);
    WriteText(path, std::string(65536, 'o'));
    ASSERT_EQ(chown(folder.c_str(), kOwner, kGroup), 0);
    ASSERT_EQ(chmod(folder.c_str(), 0775), 0);
    ASSERT_EQ(chown(path.c_str(), kOwner, kGroup), 0);
    ASSERT_EQ(chmod(path.c_str(), 0660), 0);
    struct stat before = Status(path);

    EXPECT_EQ(RunAs(kSaver, kSaver, {kGroup}, [&] { return Save(path, std::string(65536, 'n')); }), 0);

    struct stat after = Status(path);
    EXPECT_EQ(after.st_uid, kOwner);
    EXPECT_EQ(after.st_gid, kGroup);
    EXPECT_EQ(after.st_mode & 07777, 0660u);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(RunAs(kOwner, kOwner, {}, [&] { return ReadText(path) == std::string(65536, 'n') ? 0 : 1; }), 0)
        << "the owner cannot read the saved file";
    EXPECT_EQ(Entries(folder), std::vector<std::string>{"t.r8"});
}

// An ACL (with its mask) and a user attribute stay as they were, as getfacl and getfattr see them.
TEST_F(RobustReplaceTest, AclsAndExtendedAttributesAreKept) {
    std::string path = Path("t.r8");
    WriteText(path, "old");
    ASSERT_EQ(chmod(path.c_str(), 0640), 0);
    if (Shell("setfacl -m u:" + std::to_string(kOwner) + ":rw,m::r '" + path + "' 2>/dev/null") != 0)
        GTEST_SKIP() << "no ACLs here (setfacl)";
    if (setxattr(path.c_str(), "user.test", "kept", 4, 0) != 0) GTEST_SKIP() << "no user attributes here";
    std::string acl = Output("getfacl -cp '" + path + "'");
    ASSERT_NE(acl, "");

    EXPECT_EQ(Save(path, "new"), 0);

    EXPECT_EQ(ReadText(path), "new");
    EXPECT_EQ(Output("getfacl -cp '" + path + "'"), acl);
    char value[16] = "";
    EXPECT_EQ(getxattr(path.c_str(), "user.test", value, sizeof value), 4);
    EXPECT_EQ(std::string(value, 4), "kept");
    EXPECT_EQ(Entries(dir), std::vector<std::string>{"t.r8"});
}

// A folder in which nothing may be removed (append-only) or changed
// (immutable): the save goes in by copy back, and no temporary is made,
// since it could not be removed again.
TEST_F(RobustReplaceTest, AnAppendOnlyOrImmutableFolderIsWrittenInPlace) {
    for (const char* flag : {"+a", "+i"}) {
        SCOPED_TRACE(flag);
        std::string folder = Path(std::string("locked") + flag[1]);
        std::string path = folder + "/t.r8";
        ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
        WriteText(path, std::string(65536, 'o'));
        flagged_.push_back(folder);
        if (Shell("chattr " + std::string(flag) + " '" + folder + "' 2>/dev/null") != 0)
            GTEST_SKIP() << "chattr " << flag
                         << " is not possible here (needs root and a file system that has it)";
        ino_t inode = Status(path).st_ino;

        EXPECT_EQ(Save(path, std::string(65536, 'n')), 0);

        EXPECT_EQ(ReadText(path), std::string(65536, 'n'));
        EXPECT_EQ(Status(path).st_ino, inode);
        EXPECT_EQ(Entries(folder), std::vector<std::string>{"t.r8"}) << "a temporary was left";

        // A new file: made in place where the folder takes one, refused where it takes none.
        bool appendOnly = flag[1] == 'a';
        EXPECT_EQ(Save(folder + "/new.r8", "new"), appendOnly ? 0 : 1);
        EXPECT_EQ(Entries(folder), appendOnly ? (std::vector<std::string>{"new.r8", "t.r8"})
                                              : std::vector<std::string>{"t.r8"});
    }
}

// A file with another file bind-mounted over it cannot be renamed over
// (EBUSY): the save falls back to copy back and takes no temporary with it.
TEST_F(RobustReplaceTest, ABindMountedFileIsSavedInPlace) {
    std::string path = Path("t.r8");
    std::string mounted = Path("elsewhere.r8");
    WriteText(path, "under the mount");
    WriteText(mounted, std::string(65536, 'o'));
    enum { kSaved, kNoMount = 10, kFailed, kWrongBytes };
    int result = RunInChild([&] {
        if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            mount(mounted.c_str(), path.c_str(), nullptr, MS_BIND, nullptr) != 0) {
            return (int)kNoMount;
        }
        if (Save(path, std::string(65536, 'n')) != 0) return (int)kFailed;
        return ReadText(path) == std::string(65536, 'n') ? (int)kSaved : (int)kWrongBytes;
    });
    if (result == kNoMount) GTEST_SKIP() << "cannot bind-mount a file here (needs root)";
    EXPECT_EQ(result, kSaved);
    EXPECT_EQ(ReadText(mounted), std::string(65536, 'n')) << "the mounted file holds what was saved";
    EXPECT_EQ(ReadText(path), "under the mount");
    EXPECT_EQ(Entries(dir), (std::vector<std::string>{"elsewhere.r8", "t.r8"})) << "a temporary was left";
}

// Set-user-ID and set-group-ID files, saved as root and as their owner (a
// member of the file's group, which is not the owner's own): written in
// place, with the mode and the group as they were, although a write by the
// owner clears both bits.
TEST_F(RobustReplaceTest, SetIdBitsAreKept) {
    if (geteuid() != 0) GTEST_SKIP() << "needs users of its own: run as root";
    struct Row {
        mode_t mode;
        bool asOwner;
    } rows[] = {{04755, false}, {02755, false}, {04755, true}, {02755, true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.mode) + (row.asOwner ? " as the owner" : " as root"));
        std::string path = Path("t.r8");
        WriteText(path, std::string(65536, 'o'));
        ASSERT_EQ(chown(path.c_str(), row.asOwner ? kOwner : 0, kGroup), 0);
        ASSERT_EQ(chmod(path.c_str(), row.mode), 0);
        struct stat before = Status(path);
        auto save = [&] { return Save(path, std::string(65536, 'n')); };
        // Each user's old bytes go to a folder of that user's own, as their own
        // recovery folders would be: the one a save as root made would refuse them.
        std::filesystem::remove_all(stateDir + "/saves");
        EXPECT_EQ(row.asOwner ? RunAs(kOwner, kOwner, {kGroup}, save) : save(), 0);
        struct stat after = Status(path);
        EXPECT_EQ(after.st_mode & 07777, row.mode);
        EXPECT_EQ(after.st_gid, kGroup);
        EXPECT_EQ(after.st_ino, before.st_ino) << "replaced by a new file";
        EXPECT_EQ(ReadText(path), std::string(65536, 'n'));
        EXPECT_EQ(Entries(dir), std::vector<std::string>{"t.r8"});
        unlink(path.c_str());
    }
}

// File attributes a new file would not have (no access times, no dump ...)
// stay, as lsattr sees them: the file is written in place.
TEST_F(RobustReplaceTest, FileAttributesAreKept) {
    for (const char* attribute : {"A", "d", "S"}) {
        SCOPED_TRACE(attribute);
        std::string path = Path("t.r8");
        WriteText(path, std::string(65536, 'o'));
        if (Shell("chattr +" + std::string(attribute) + " '" + path + "' 2>/dev/null") != 0)
            GTEST_SKIP() << "chattr +" << attribute << " is not possible here";
        std::string before = Output("lsattr -d '" + path + "'");
        ASSERT_NE(before, "");
        ino_t inode = Status(path).st_ino;

        EXPECT_EQ(Save(path, std::string(65536, 'n')), 0);

        EXPECT_EQ(Output("lsattr -d '" + path + "'"), before);
        EXPECT_EQ(Status(path).st_ino, inode);
        EXPECT_EQ(ReadText(path), std::string(65536, 'n'));
        Shell("chattr -" + std::string(attribute) + " '" + path + "'");
        unlink(path.c_str());
    }
}

// Where the old bytes cannot be kept (the recovery folder's place is a file,
// or a folder we may not write), a copy back would have nothing to put back
// after a kill: it writes nothing, fails, and leaves the file as it was.
TEST_F(RobustReplaceTest, NoPlaceForTheOldBytesIsAFailedSaveThatTouchesNothing) {
    std::string path = Path("t.r8");
    WriteText(path, std::string(65536, 'o'));
    ASSERT_EQ(link(path.c_str(), Path("second.r8").c_str()), 0);
    WriteText(Path("state-file"), "not a folder");
    ino_t inode = Status(path).st_ino;
    ScopedEnvironment state("XDG_STATE_HOME", Path("state-file"));

    EXPECT_NE(Save(path, std::string(65536, 'n')), 0);

    EXPECT_EQ(ReadText(path), std::string(65536, 'o'));
    EXPECT_EQ(Status(path).st_ino, inode);
    EXPECT_EQ(Entries(dir), (std::vector<std::string>{"second.r8", "state-file", "t.r8"}));
    EXPECT_EQ(ReadText(Path("state-file")), "not a folder");
}

// --- A copy back that fails, by way, limit and old length ------------------------

// The ways a save comes to copy back, the limits that stop it part way, and
// old files shorter than, as long as and longer than a texture. Where the
// save fails, the file is as it was: its bytes, its length, its inode, its
// other name; where it gets through (a full disk takes a texture over a file
// at least as long: no new block), it holds the new bytes. Either way the
// recovery folder is left empty and nothing is left beside the file.
enum class Way { SecondName, Acl, Folder0555AsOther };
enum class Limit { FileSize, FullDisk, FailedFlush, FailedClose };

struct CopyBackCase {
    Way way;
    Limit limit;
    size_t oldLength;
};

std::string CaseName(const CopyBackCase& c) {
    const char* ways[] = {"SecondName", "Acl", "Folder0555AsOther"};
    const char* limits[] = {"FileSizeLimit", "FullDisk", "FailedFlush", "FailedClose"};
    const char* lengths = c.oldLength < 65536 ? "Shorter" : c.oldLength == 65536 ? "AsLong" : "Longer";
    return std::string(ways[(int)c.way]) + limits[(int)c.limit] + lengths;
}

class FailingCopyBackTest : public RobustReplaceTest, public ::testing::WithParamInterface<CopyBackCase> {};

enum CopyBackOutcome {
    kAsExpected,
    kWrongResult,
    kWrongBytes,
    kSecondNameDiffers,
    kInodeChanged,
    kModeChanged,
    kBackupLeft,
    kLeftBeside,
    kNoSmallDisk = 10,
    kSetupFailed,
};

TEST_P(FailingCopyBackTest, LeavesTheOldFileWholeOrTheNewOne) {
    const CopyBackCase& c = GetParam();
    if (c.way == Way::Folder0555AsOther && geteuid() != 0) GTEST_SKIP() << "needs another user: run as root";
    std::string folder = Path("textures");
    std::string state = Path("state");
    std::string path = folder + "/t.r8";
    const std::string old(c.oldLength, 'o');
    const std::string saved(65536, 'n');
    bool getsThrough = c.limit == Limit::FullDisk && c.oldLength >= 65536;
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    ASSERT_EQ(mkdir(state.c_str(), 0700), 0);

    int outcome = RunInChild([&] {
        if (c.limit == Limit::FullDisk &&
            (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
             mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=256k") != 0)) {
            return (int)kNoSmallDisk;
        }
        WriteFileBytes(path, old);
        if (c.way == Way::SecondName && link(path.c_str(), (folder + "/second.r8").c_str()) != 0)
            return (int)kSetupFailed;
        if (c.way == Way::Acl &&
            Shell("setfacl -m u:" + std::to_string(kOwner) + ":rw '" + path + "' 2>/dev/null") != 0)
            return (int)kSetupFailed;
        if (c.limit == Limit::FullDisk) {
            // Every block taken: only what the file has already can be written.
            FILE* filler = fopen((folder + "/filler").c_str(), "wb");
            std::string block(4096, 'f');
            while (filler && fwrite(block.data(), 1, block.size(), filler) == block.size() &&
                   fflush(filler) == 0) {}
            if (filler) fclose(filler);
        }
        struct stat before = Status(path);
        if (c.way == Way::Folder0555AsOther) {
            if (chown(path.c_str(), kSaver, kSaver) != 0 || chown(state.c_str(), kSaver, kSaver) != 0 ||
                chmod(folder.c_str(), 0555) != 0 || setgroups(0, nullptr) != 0 ||
                setresgid(kSaver, kSaver, kSaver) != 0 || setresuid(kSaver, kSaver, kSaver) != 0) {
                return (int)kSetupFailed;
            }
        }
        setenv("XDG_STATE_HOME", state.c_str(), 1);
        if (c.limit == Limit::FileSize) {
            rlimit limit = {40000, 40000};
            setrlimit(RLIMIT_FSIZE, &limit);
        }
        ScriptedHost host;
        PlatformStart(&host, TestProgram);
        if (c.limit == Limit::FailedFlush) host.FailNext(PlatformCall::FlushFile);
        if (c.limit == Limit::FailedClose) host.FailNext(PlatformCall::CloseFile);
        bool result = Save(path, saved) == 0;
        PlatformStop();

        std::string now = ReadFileText(path);
        struct stat after = Status(path);
        std::vector<std::string> beside = {"t.r8"};
        if (c.way == Way::SecondName) beside.insert(beside.begin(), "second.r8");
        if (c.limit == Limit::FullDisk) beside.insert(beside.begin(), "filler");
        std::error_code ignored;
        if (result != getsThrough) return (int)kWrongResult;
        if (now != (getsThrough ? saved : old)) return (int)kWrongBytes;
        if (c.way == Way::SecondName && ReadFileText(folder + "/second.r8") != now)
            return (int)kSecondNameDiffers;
        if (after.st_ino != before.st_ino) return (int)kInodeChanged;
        if (after.st_mode != before.st_mode) return (int)kModeChanged;
        std::string saves = state + "/" + TestProgram.name + "/saves";
        if (std::filesystem::exists(saves) && !std::filesystem::is_empty(saves, ignored))
            return (int)kBackupLeft;
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder, ignored))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names == beside ? (int)kAsExpected : (int)kLeftBeside;
    });
    if (outcome == kNoSmallDisk) GTEST_SKIP() << "cannot mount a small file system here (needs root)";
    if (outcome == kSetupFailed) GTEST_SKIP() << "cannot set the case up here (ACLs, other users)";
    EXPECT_EQ(outcome, kAsExpected)
        << (getsThrough ? "expected to get through" : "expected to fail")
        << "; 1 wrong result, 2 wrong bytes or length, 3 second name differs, 4 inode "
           "changed, 5 mode changed, 6 backup left, 7 a file left beside, 128+ a signal";
}

std::vector<CopyBackCase> AllCopyBackCases() {
    std::vector<CopyBackCase> cases;
    for (Way way : {Way::SecondName, Way::Acl, Way::Folder0555AsOther})
        for (Limit limit : {Limit::FileSize, Limit::FullDisk, Limit::FailedFlush, Limit::FailedClose})
            for (size_t length : {1000u, 65536u, 100000u}) cases.push_back({way, limit, length});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Cases, FailingCopyBackTest, ::testing::ValuesIn(AllCopyBackCases()),
                         [](const ::testing::TestParamInfo<CopyBackCase>& info) {
                             return CaseName(info.param);
                         });

}  // namespace
