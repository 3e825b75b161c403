/// Tests of KERNEL file access on real files: DOS error numbers, safe replacement, seeks, odd files.

#include <cstring>
#include <string>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "kernel_support.h"
#include "win16.h"

namespace {

// Runs the KERNEL file calls against a real temporary folder and checks both the values they
// return and what is left on disk. A save is an open with kCreateWrite, one or more writes and a
// close; the destination may change only at the close, so tests read it before and after. Cases
// that lower resource limits, drop privileges or might block run in a child process, whose exit
// number names the step that failed. Folder listings at the end show that no temporary file stays
// behind.
constexpr UINT kCreateWrite = OF_CREATE | OF_WRITE;

class KernelFileTest : public TempFolderTest {
protected:
    // Writes `bytes` to `path` as the program saves a texture; _lclose's result.
    // `of`, when given, keeps the file's identity.
    HFILE Save(const std::string& path, const std::string& bytes, WORD* openError = nullptr,
               OFSTRUCT* of = nullptr) {
        // The fallback structure lets openError be filled in even when the caller passes no
        // OFSTRUCT.
        OFSTRUCT local;
        if (!of) of = &local;
        HFILE file = OpenFile(path.c_str(), of, kCreateWrite);
        if (openError) *openError = of->nErrCode;
        if (file == HFILE_ERROR) return HFILE_ERROR;
        // A short write counts as a failed save. The handle is still closed, so that it does not
        // stay open, but the result of that close no longer matters.
        if (_lwrite(file, bytes.data(), (UINT)bytes.size()) != bytes.size()) {
            _lclose(file);
            return HFILE_ERROR;
        }
        // The destination is replaced during the close, so only this result tells whether the save
        // succeeded.
        return _lclose(file);
    }
    mode_t Mode(const std::string& path) const {
        struct stat info;
        // The mask keeps the permission, set-id and sticky bits and drops the file type. A failed
        // stat gives 0.
        return stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
    }
    // The same number before and after a save means the file was written in place; a rename over
    // it would bring a new one. A failed stat gives 0.
    ino_t Inode(const std::string& path) const {
        struct stat info;
        return stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
    }
};

// ---------------------------------------------------------------------------
// Opening: the DOS error number of every way an open can fail
// ---------------------------------------------------------------------------
TEST_F(KernelFileTest, FailedOpensReportTheDosErrorNumber) {
    WriteText(Path("plain.r8"), "x");
    mkdir(Path("folder").c_str(), 0755);
    struct Case {
        const char* name;
        std::string path;
        UINT mode;
        // DOS numbers: 2 is file not found, 3 path not found, 5 access denied. A missing last
        // component gives 2, while a missing or unusable folder on the way gives 3.
        WORD error;
    } cases[] = {
        {"missing file", Path("missing.r8"), OF_READ, 2},
        {"missing folder", Path("nowhere/missing.r8"), OF_READ, 3},
        {"a file used as a folder", Path("plain.r8/inside.r8"), OF_READ, 3},
        {"a folder read as a file", Path("folder"), OF_READ, 5},
        {"create in a missing folder", Path("nowhere/new.r8"), kCreateWrite, 3},
        {"create over a folder", Path("folder"), kCreateWrite, 5},
        {"write to a missing file", Path("missing.r8"), OF_WRITE, 2},
    };
    for (const Case& c : cases) {
        OFSTRUCT of;
        EXPECT_EQ(OpenFile(c.path.c_str(), &of, c.mode), HFILE_ERROR) << c.name;
        EXPECT_EQ(of.nErrCode, c.error) << c.name;
    }
    // Only the two entries made above remain, so the refused creates left nothing behind.
    EXPECT_EQ(Entries(dir), (std::vector<std::string>{"folder", "plain.r8"}));
}

TEST_F(KernelFileTest, TooManyOpenFilesIsNumberFour) {
    WriteText(Path("a.r8"), "x");
    std::string path = Path("a.r8");
    int error = RunInChild([&] {
        // Allow no descriptor beyond those open now.
        int lowestFree = open("/dev/null", O_RDONLY);
        if (lowestFree < 0) return 255;
        close(lowestFree);
        // RLIMIT_NOFILE is one more than the highest descriptor allowed. If 0 to 4 are in use, the
        // lowest free one is 5, and a limit of 5 makes the next open fail. The hard limit drops
        // too, which an ordinary process cannot undo, hence the child.
        rlimit limit = {(rlim_t)lowestFree, (rlim_t)lowestFree};
        if (setrlimit(RLIMIT_NOFILE, &limit) != 0) return 255;
        OFSTRUCT of;
        // 254 (the open succeeded) and 255 (the setup failed) stay clear of the DOS number
        // expected here.
        return OpenFile(path.c_str(), &of, OF_READ) == HFILE_ERROR ? (int)of.nErrCode : 254;
    });
    EXPECT_EQ(error, 4);
}

TEST_F(KernelFileTest, ReadsAFileAndGivesItsFullPath) {
    std::string bytes(70000, '\0');
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = (char)(i * 7);
    WriteText(Path("t.r8"), bytes);

    OFSTRUCT of;
    HFILE file = OpenFile(Path("t.r8").c_str(), &of, OF_READ);
    ASSERT_NE(file, HFILE_ERROR);
    EXPECT_EQ(of.nErrCode, 0);
    EXPECT_STREQ(of.szPathName, Path("t.r8").c_str());
    // Seeking to the end returns the file's length, here one that does not fit in 16 bits. The
    // position must then go back to 0 before reading.
    EXPECT_EQ(_llseek(file, 0, 2), 70000);
    EXPECT_EQ(_llseek(file, 0, 0), 0);
    std::string read(bytes.size() + 10, '\0');
    EXPECT_EQ(_lread(file, read.data(), 32768), 32768u);
    EXPECT_EQ(_lread(file, read.data() + 32768, 65536), 70000u - 32768u);  // a short read at the end
    // At the end of the file a read returns 0, which differs from the (UINT)-1 of a failed read.
    EXPECT_EQ(_lread(file, read.data(), 10), 0u);
    EXPECT_EQ(read.substr(0, bytes.size()), bytes);
    EXPECT_EQ(_lclose(file), 0);
}

TEST_F(KernelFileTest, SeeksThatCannotBeMadeFail) {
    WriteText(Path("t.r8"), std::string(100, 'a'));
    HFILE file = OpenFile(Path("t.r8").c_str(), nullptr, OF_READ);
    ASSERT_NE(file, HFILE_ERROR);
    EXPECT_EQ(_llseek(file, 10, 0), 10);
    // From position 10, moving by -20 would land at -10.
    EXPECT_EQ(_llseek(file, -20, 1), -1);  // before the start
    EXPECT_EQ(_llseek(file, 0, 3), -1);    // no such origin
    EXPECT_EQ(_llseek(file, 5, 1), 15);    // the position survived the failures
    _lclose(file);
}

TEST_F(KernelFileTest, SeekPastTwoGigabytesFailsInsteadOfWrapping) {
    // 4 GiB + 65536 bytes, sparse: the low 32 bits would read as a valid texture length.
    int fd = open(Path("huge.r8").c_str(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    // The cast comes first so that the product is computed in off_t; 4 * 1024 * 1024 * 1024
    // overflows a 32-bit int.
    ASSERT_EQ(ftruncate(fd, (off_t)4 * 1024 * 1024 * 1024 + 65536), 0);
    close(fd);

    HFILE file = OpenFile(Path("huge.r8").c_str(), nullptr, OF_READ);
    ASSERT_NE(file, HFILE_ERROR);
    // The end lies beyond what a signed 32-bit result can hold, so the seek must fail, and the
    // next check shows that it also leaves the position at 0.
    EXPECT_EQ(_llseek(file, 0, 2), -1);
    EXPECT_EQ(_llseek(file, 0, 1), 0);  // left where it was
    _lclose(file);
}

TEST_F(KernelFileTest, FifosAndDevicesLookLikeBadFilesWithoutBlocking) {
    ASSERT_EQ(mkfifo(Path("pipe.r8").c_str(), 0644), 0);
    std::string pipe = Path("pipe.r8");
    // Run apart, so that a call that blocks ends the child rather than the tests.
    int result = RunInChild(
        [&] {
            // A plain blocking open of a FIFO for reading waits until a writer appears, and there
            // is none here.
            HFILE file = OpenFile(pipe.c_str(), nullptr, OF_READ);
            if (file == HFILE_ERROR) return 1;
            // A pipe has no position, so a caller that asks for its length gets -1 and can reject
            // the file.
            if (_llseek(file, 0, 2) != -1) return 2;
            _lclose(file);
            OFSTRUCT of;
            // Creating over something that is not a regular file is refused with access denied, at
            // the open and not at the close.
            if (OpenFile(pipe.c_str(), &of, kCreateWrite) != HFILE_ERROR || of.nErrCode != 5) return 3;
            HFILE device = OpenFile("/dev/null", nullptr, OF_READ);
            if (device == HFILE_ERROR || _llseek(device, 0, 2) != 0) return 4;  // the wrong length
            _lclose(device);
            if (OpenFile("/dev/null", &of, kCreateWrite) != HFILE_ERROR || of.nErrCode != 5) return 5;
            return 0;
        },
        false, 5);
    EXPECT_EQ(result, 0);
    struct stat info;
    ASSERT_EQ(lstat(pipe.c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode)) << "the FIFO was replaced";
}

TEST_F(KernelFileTest, BadHandlesFail) {
    char byte = 0;
    // The failure values differ by call: reads and writes give (UINT)-1, seeks give -1 and closes
    // give HFILE_ERROR.
    EXPECT_EQ(_lread(HFILE_ERROR, &byte, 1), (UINT)-1);
    EXPECT_EQ(_lwrite(12345, &byte, 1), (UINT)-1);
    EXPECT_EQ(_llseek(12345, 0, 0), -1);
    WriteText(Path("t.r8"), "x");
    HFILE file = OpenFile(Path("t.r8").c_str(), nullptr, OF_READ);
    ASSERT_NE(file, HFILE_ERROR);
    EXPECT_EQ(_lclose(file), 0);
    // No file is opened between the two closes, so the handle number cannot have been given out
    // again and must be refused.
    EXPECT_EQ(_lclose(file), HFILE_ERROR);
    EXPECT_EQ(_lread(file, &byte, 1), (UINT)-1);
}

// ---------------------------------------------------------------------------
// OF_CREATE: the destination is replaced whole, or not at all
// ---------------------------------------------------------------------------
TEST_F(KernelFileTest, CreateReplacesALongerFileOnlyAtClose) {
    // The old file is longer than the new content, so old bytes left after the first 65536 would
    // show in the final comparison.
    WriteText(Path("t.r8"), std::string(100000, 'o'));
    HFILE file = OpenFile(Path("t.r8").c_str(), nullptr, kCreateWrite);
    ASSERT_NE(file, HFILE_ERROR);
    std::string bytes(65536, 'n');
    EXPECT_EQ(_lwrite(file, bytes.data(), 32768), 32768u);
    EXPECT_EQ(ReadText(Path("t.r8")), std::string(100000, 'o')) << "the old file is kept until the close";
    EXPECT_EQ(_lwrite(file, bytes.data() + 32768, 32768), 32768u);
    EXPECT_EQ(_lclose(file), 0);
    EXPECT_EQ(ReadText(Path("t.r8")), bytes);
    EXPECT_EQ(Entries(dir), std::vector<std::string>{"t.r8"});
}

TEST_F(KernelFileTest, CreateMakesANewFileWithTheUsualPermissions) {
    // With a umask of 022 the usual mode 0666 becomes 0644. The umask belongs to the whole
    // process, so it is fixed for the save and then restored; EXPECT rather than ASSERT lets the
    // restoring line run after a failure.
    mode_t mask = umask(022);
    EXPECT_EQ(Save(Path("new.r8"), "texels"), 0);
    umask(mask);
    EXPECT_EQ(ReadText(Path("new.r8")), "texels");
    EXPECT_EQ(Mode(Path("new.r8")), 0644u);
    EXPECT_EQ(Entries(dir), std::vector<std::string>{"new.r8"});
}

TEST_F(KernelFileTest, AFailedWriteLeavesTheOldFileWholeAndNoTemporary) {
    WriteText(Path("t.r8"), std::string(65536, 'o'));
    std::string path = Path("t.r8");
    // A file-size limit makes the real write stop short, as a full disk would.
    int result = RunInChild([&] {
        // By default SIGXFSZ ends the process. Ignoring it turns the exceeded limit into a short
        // or failed write that the code under test can report.
        signal(SIGXFSZ, SIG_IGN);
        rlimit limit = {1000, 1000};
        setrlimit(RLIMIT_FSIZE, &limit);
        HFILE file = OpenFile(path.c_str(), nullptr, kCreateWrite);
        if (file == HFILE_ERROR) return 1;
        std::string bytes(32768, 'n');
        if (_lwrite(file, bytes.data(), 32768) == 32768) return 2;
        // The close after a failed write must itself report failure, because a 0 here would mean
        // that the truncated data had replaced the old file.
        return _lclose(file) == HFILE_ERROR ? 0 : 3;
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(ReadText(path), std::string(65536, 'o'));
    EXPECT_EQ(Entries(dir), std::vector<std::string>{"t.r8"});
}

TEST_F(KernelFileTest, ReplacementKeepsTheDestinationsPermissions) {
    WriteText(Path("t.r8"), "old");
    // 0640 differs from the 0644 a new file usually gets, so permissions that were not carried
    // over would be noticed.
    chmod(Path("t.r8").c_str(), 0640);
    EXPECT_EQ(Save(Path("t.r8"), "new"), 0);
    EXPECT_EQ(Mode(Path("t.r8")), 0640u);
    EXPECT_EQ(ReadText(Path("t.r8")), "new");
}

TEST_F(KernelFileTest, WritesThroughSymbolicLinks) {
    mkdir(Path("real").c_str(), 0755);
    WriteText(Path("real/t.r8"), "old");
    // A relative target is resolved from the link's own folder, not from the current directory.
    ASSERT_EQ(symlink("real/t.r8", Path("link.r8").c_str()), 0);
    ASSERT_EQ(symlink("link.r8", Path("link2.r8").c_str()), 0);           // a link to a link
    ASSERT_EQ(symlink("real/later.r8", Path("dangling.r8").c_str()), 0);  // names no file yet

    // The save has to follow link2.r8 to link.r8 and on to real/t.r8.
    EXPECT_EQ(Save(Path("link2.r8"), "new"), 0);
    EXPECT_EQ(Save(Path("dangling.r8"), "made"), 0);

    EXPECT_EQ(ReadText(Path("real/t.r8")), "new");
    EXPECT_EQ(ReadText(Path("real/later.r8")), "made");
    struct stat info;
    // lstat looks at the link itself; stat would follow it and report the regular file behind it.
    ASSERT_EQ(lstat(Path("link.r8").c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode)) << "the link was replaced by a file";
    EXPECT_EQ(Entries(Path("real")), (std::vector<std::string>{"later.r8", "t.r8"}));
}

TEST_F(KernelFileTest, LinkLoopsAreRefused) {
    ASSERT_EQ(symlink("b.r8", Path("a.r8").c_str()), 0);
    ASSERT_EQ(symlink("a.r8", Path("b.r8").c_str()), 0);
    WORD error = 0;
    EXPECT_EQ(Save(Path("a.r8"), "x", &error), HFILE_ERROR);
    // A loop never leads to a file, so it is reported as path not found.
    EXPECT_EQ(error, 3);
}

// A mode without any write bit means read-only, to root as well, who passes
// every permission check; as a user, in a child that has become "nobody".
TEST_F(KernelFileTest, AReadOnlyFileIsRefusedBeforeAnythingIsMade) {
    std::string path = Path("locked.r8");
    WriteText(path, "old");
    chmod(dir.c_str(), 0777);  // a temporary could be made here: only the file says no
    chmod(path.c_str(), 0444);
    if (geteuid() == 0) {
        // The file is given to the child's user, so the second pass runs as its owner, and mode
        // 0444 still refuses that owner.
        ASSERT_EQ(chown(path.c_str(), ChildUserId(), (gid_t)-1), 0);
    }

    for (bool unprivileged : {false, true}) {
        SCOPED_TRACE(unprivileged ? "as a user" : "as ourselves");
        int error = RunInChild(
            [&] {
                OFSTRUCT of;
                if (OpenFile(path.c_str(), &of, kCreateWrite) != HFILE_ERROR) return 255;
                return (int)of.nErrCode;
            },
            unprivileged);
        // The skip can only come in the second pass; the first has already been checked by then.
        if (error == kCannotDropPrivileges) GTEST_SKIP() << "cannot run as an unprivileged user";
        EXPECT_EQ(error, 5);
        EXPECT_EQ(ReadText(path), "old");
        EXPECT_EQ(Entries(dir), std::vector<std::string>{"locked.r8"});
    }
}

// A second name keeps the file from being renamed over: the new bytes are
// copied back into it, and the old ones stay whole until the close.
TEST_F(KernelFileTest, CopyBackWritesInPlaceAtCloseAndCutsOnlyThen) {
    // The new content is 65536 bytes, so the three lengths cover a file that must be cut, one that
    // keeps its size and one that must grow.
    for (size_t oldLength : {100000u, 65536u, 100u}) {
        SCOPED_TRACE("old length " + std::to_string(oldLength));
        std::string path = Path("t.r8");
        std::string old(oldLength, 'o');
        WriteText(path, old);
        ASSERT_EQ(link(path.c_str(), Path("other.r8").c_str()), 0);
        ino_t inode = Inode(path);

        HFILE file = OpenFile(path.c_str(), nullptr, kCreateWrite);
        ASSERT_NE(file, HFILE_ERROR);
        std::string bytes(65536, 'n');
        EXPECT_EQ(_lwrite(file, bytes.data(), 32768), 32768u);
        EXPECT_EQ(_lwrite(file, bytes.data() + 32768, 32768), 32768u);
        EXPECT_EQ(ReadText(path), old) << "the old file is kept until the close";
        EXPECT_EQ(_lclose(file), 0);

        EXPECT_EQ(ReadText(path), bytes);
        // Both names must show the new bytes. A rename would have changed only t.r8 and left
        // other.r8 with the old ones.
        EXPECT_EQ(ReadText(Path("other.r8")), bytes);
        EXPECT_EQ(Inode(path), inode);
        EXPECT_EQ(Entries(dir), (std::vector<std::string>{"other.r8", "t.r8"}));
        // The second name has to go before the next round, as link fails when the name already
        // exists.
        unlink(Path("other.r8").c_str());
    }
}

// OF_VERIFY against the identity an earlier open or save left in OFSTRUCT.
TEST_F(KernelFileTest, VerifyTellsWhetherTheFileChangedSince) {
    std::string path = Path("t.r8");
    WriteText(path, "old");
    OFSTRUCT noted;
    HFILE file = OpenFile(path.c_str(), &noted, OF_READ);
    ASSERT_NE(file, HFILE_ERROR);
    _lclose(file);

    auto verify = [&](const OFSTRUCT& against) {
        // OpenFile writes to the structure it is given, so a copy keeps the caller's noted
        // identity usable for later checks.
        OFSTRUCT check = against;
        HFILE verified = OpenFile(path.c_str(), &check, OF_VERIFY | OF_READ);
        // A changed file fails with error number 0, while a file that cannot be opened fails with
        // its DOS number, such as 2 when it is gone. This is why success needs a value of its own,
        // -1.
        if (verified == HFILE_ERROR) return (int)check.nErrCode;
        _lclose(verified);
        return -1;  // the same file
    };
    EXPECT_EQ(verify(noted), -1);

    WriteText(path + ".new", "new");  // another program's save: a new file renamed over it
    // "new" is as long as "old", so comparing lengths alone would miss this change.
    ASSERT_EQ(rename((path + ".new").c_str(), path.c_str()), 0);
    EXPECT_EQ(verify(noted), 0);

    OFSTRUCT saved;  // our own save leaves the new file's identity, in both ways
    EXPECT_EQ(Save(path, "ours", nullptr, &saved), 0);
    EXPECT_EQ(verify(saved), -1);
    // A second name makes the next save copy its bytes back into the file instead of renaming over
    // it, which covers the other way of saving.
    ASSERT_EQ(link(path.c_str(), Path("second.r8").c_str()), 0);
    EXPECT_EQ(Save(path, "copied back", nullptr, &saved), 0);
    EXPECT_EQ(verify(saved), -1);

    // The length goes from 11 to 24 bytes.
    WriteText(path, "written in place, longer");
    EXPECT_EQ(verify(saved), 0);

    unlink(path.c_str());
    EXPECT_EQ(verify(saved), 2);
}

TEST_F(KernelFileTest, AFolderThatTakesNoNewFileIsWrittenInPlace) {
    std::string folder = Path("fixed");
    std::string path = folder + "/t.r8";
    mkdir(folder.c_str(), 0755);
    WriteText(path, std::string(100000, 'o'));
    chmod(path.c_str(), 0666);
    // The folder is locked only after the file has been made in it. Without write permission on
    // the folder no temporary can be created beside the file and nothing can be renamed over it,
    // while the file itself stays writable.
    chmod(folder.c_str(), 0555);
    ino_t inode = Inode(path);

    // The child must be unprivileged, since root ignores the folder's mode and could still create
    // files there.
    int result = RunInChild(
        [&] {
            std::string bytes(65536, 'n');
            HFILE file = OpenFile(path.c_str(), nullptr, kCreateWrite);
            if (file == HFILE_ERROR) return 1;
            if (_lwrite(file, bytes.data(), 65536) != 65536) return 2;
            return _lclose(file) == 0 ? 0 : 3;
        },
        true);
    if (result == kCannotDropPrivileges) GTEST_SKIP() << "cannot run as an unprivileged user";
    EXPECT_EQ(result, 0);
    // The old 100000 bytes must have been cut to the new length, not just overwritten at the
    // front.
    EXPECT_EQ(ReadText(path), std::string(65536, 'n'));
    EXPECT_EQ(Inode(path), inode);
    EXPECT_EQ(Entries(folder), std::vector<std::string>{"t.r8"});
}

TEST_F(KernelFileTest, AnotherUsersFileInAStickyFolderIsWrittenInPlace) {
    if (geteuid() != 0) GTEST_SKIP() << "needs a file of another user: run as root";
    // As /tmp is: anyone may make files, but only a file's owner may rename over it.
    std::string folder = Path("shared");
    std::string path = folder + "/t.r8";
    mkdir(folder.c_str(), 0755);
    // The umask reduces the mode given to mkdir but not the one given to chmod, so the sticky bit
    // and the write bits are set here.
    chmod(folder.c_str(), 01777);
    WriteText(path, std::string(100, 'o'));
    chmod(path.c_str(), 0666);  // root's file, writable to all

    int result = RunInChild(
        [&] {
            // The child may create a temporary in this folder but may not rename it over root's
            // file, so being able to make one does not prove that the replacement will work.
            HFILE file = OpenFile(path.c_str(), nullptr, kCreateWrite);
            if (file == HFILE_ERROR) return 1;
            if (_lwrite(file, "new", 3) != 3) return 2;
            return _lclose(file) == 0 ? 0 : 3;
        },
        true);
    if (result == kCannotDropPrivileges) GTEST_SKIP() << "cannot run as an unprivileged user";
    EXPECT_EQ(result, 0);
    EXPECT_EQ(ReadText(path), "new");
    // A temporary made along the way must be gone, even though it could not take the file's place.
    EXPECT_EQ(Entries(folder), std::vector<std::string>{"t.r8"});
}

}  // namespace
