/// Robustness of OF_CREATE: the order of its writes, flushes, renames and removals, as strace sees a save make them.
///
/// What is flushed before what is what a kill or a lost power can leave: the
/// old bytes must be on disk before the file is written over, and the new
/// ones before the old ones go; a renamed file is safe only once its folder is.

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "kernel_support.h"

namespace {

// One traced call: its name, the file it was made on (the path strace -y
// gives for the descriptor, or the first path argument), and for a rename
// the second path.
struct Call {
    std::string name;
    std::string file;
    std::string to;
};

class SaveOrderTest : public TempFolderTest {
protected:
    void SetUp() override {
        TempFolderTest::SetUp();
        if (system("strace -V >/dev/null 2>&1") != 0) GTEST_SKIP() << "no strace";
    }

    // The calls of one save of 65536 bytes over `path` by the helper.
    std::vector<Call> TracedSave(const std::string& path) {
        std::string trace = Path("trace.txt");
        // LeakSanitizer, in a sanitized build, cannot run under ptrace.
        std::string command =
            "ASAN_OPTIONS=\"$ASAN_OPTIONS:detect_leaks=0\" strace -f -y -qq -e "
            "trace=write,pwrite64,fsync,fdatasync,ftruncate,rename,renameat,"
            "renameat2,unlink,unlinkat -o '" +
            trace + "' '" SAVE_HELPER "' save '" + path + "' 7 1 >/dev/null";
        EXPECT_EQ(system(command.c_str()), 0) << command;
        std::vector<Call> calls;
        std::string text = ReadText(trace);
        unlink(trace.c_str());
        for (size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
            calls.push_back(Parse(text.substr(start, end - start)));
        return calls;
    }

    // "PID name(3</path>, ..." or "PID name("/path", "/other") = 0".
    static Call Parse(const std::string& line) {
        Call call;
        size_t open = line.find('(');
        size_t space = line.find(' ');
        if (open == std::string::npos || space == std::string::npos) return call;
        size_t name = line.find_first_not_of(' ', space);
        call.name = line.substr(name, open - name);
        if (call.name == "renameat" || call.name == "renameat2" || call.name == "unlinkat") {
            call.name = call.name == "unlinkat" ? "unlink" : "rename";
            open = line.find(", ", open);  // past the folder descriptor
        }
        auto quoted = [&](size_t from, std::string* into) {
            size_t first = line.find_first_of("<\"", from);
            if (first == std::string::npos) return std::string::npos;
            size_t last = line.find(line[first] == '<' ? '>' : '"', first + 1);
            *into = line.substr(first + 1, last - first - 1);
            return last + 1;
        };
        size_t after = quoted(open, &call.file);
        if (call.name == "rename" && after != std::string::npos) {
            if (line.compare(after, 2, ", ") == 0 && line.find('<', after) < line.find('"', after))
                after = line.find(", ", after + 2);  // the second folder descriptor
            quoted(after, &call.to);
        }
        for (std::string* path : {&call.file, &call.to}) {
            for (size_t twice; (twice = path->find("//")) != std::string::npos;) path->erase(twice, 1);
            if (path->size() > 1 && path->back() == '/') path->pop_back();
        }
        return call;
    }

    // Where the first (or last) call of `name` on `file` is; -1 when there is none.
    static int First(const std::vector<Call>& calls, const std::string& name, const std::string& file) {
        for (size_t i = 0; i < calls.size(); i++)
            if (calls[i].name == name && calls[i].file == file) return (int)i;
        return -1;
    }
    static int Last(const std::vector<Call>& calls, const std::string& name, const std::string& file) {
        for (size_t i = calls.size(); i-- > 0;)
            if (calls[i].name == name && calls[i].file == file) return (int)i;
        return -1;
    }
    static std::string Listing(const std::vector<Call>& calls) {
        std::string text;
        for (const Call& call : calls)
            text += call.name + " " + call.file + (call.to.empty() ? "" : " -> " + call.to) + "\n";
        return text;
    }
};

// A texture with a second name, shorter than, as long as and longer than a
// texture: the old bytes and the record are flushed, and the record named,
// before the file is touched; the file is cut only after its last write;
// the backup goes only once the file is flushed.
TEST_F(SaveOrderTest, CopyBackFlushesTheOldBytesFirstAndRemovesThemLast) {
    for (size_t oldLength : {1000u, 65536u, 100000u}) {
        SCOPED_TRACE("old length " + std::to_string(oldLength));
        std::string path = Path("t.r8");
        WriteText(path, std::string(oldLength, 'o'));
        ASSERT_EQ(link(path.c_str(), Path("second.r8").c_str()), 0);
        std::vector<Call> calls = TracedSave(path);
        SCOPED_TRACE(Listing(calls));

        std::string backup, record;
        for (const Call& call : calls) {
            if (call.name == "rename") record = call.to;
            if (call.name == "write" && call.file.rfind(stateDir + "/saves/t.old-", 0) == 0)
                backup = call.file;
        }
        ASSERT_NE(backup, "") << "no backup was written";
        ASSERT_NE(record, "") << "no record was named";
        int backupFlushed = First(calls, "fsync", backup);
        int recordNamed = First(calls, "rename", record + ".part");
        int folderFlushed = First(calls, "fsync", stateDir + "/saves");
        int firstWrite = First(calls, "pwrite64", path);
        int lastWrite = Last(calls, "pwrite64", path);
        int cut = First(calls, "ftruncate", path);
        int flushed = Last(calls, "fsync", path);
        EXPECT_GT(backupFlushed, Last(calls, "write", backup)) << "the backup is not flushed after its bytes";
        EXPECT_GT(recordNamed, First(calls, "fsync", record + ".part"))
            << "the record is named before it is flushed";
        EXPECT_GT(folderFlushed, recordNamed)
            << "the recovery folder is not flushed after the record is named";
        EXPECT_GT(firstWrite, std::max({backupFlushed, recordNamed, folderFlushed}))
            << "the file is written over before its old bytes are safe";
        EXPECT_EQ(cut >= 0, oldLength > 65536) << "cut when it was no longer, or not cut when it was";
        if (cut >= 0) {
            EXPECT_GT(cut, lastWrite) << "cut before the new bytes are written";
        }
        EXPECT_GT(flushed, std::max(lastWrite, cut)) << "not flushed after its last write and its cut";
        EXPECT_GT(First(calls, "unlink", backup), flushed)
            << "the backup goes before the new bytes are flushed";
        EXPECT_GE(First(calls, "unlink", record), 0) << "the record stays";
        unlink(Path("second.r8").c_str());
        unlink(path.c_str());
    }
}

// A file of ours alone: a temporary, flushed, then renamed over it, then its folder flushed.
TEST_F(SaveOrderTest, RenameFlushesTheTemporaryBeforeAndTheFolderAfter) {
    std::string path = Path("t.r8");
    WriteText(path, "old");
    std::vector<Call> calls = TracedSave(path);
    SCOPED_TRACE(Listing(calls));
    int renamed = -1;
    std::string temporary;
    for (size_t i = 0; i < calls.size(); i++) {
        if (calls[i].name == "rename" && calls[i].to == path) {
            renamed = (int)i;
            temporary = calls[i].file;
        }
    }
    ASSERT_GE(renamed, 0) << "no rename over the file";
    int flushed = First(calls, "fsync", temporary);
    EXPECT_GT(flushed, Last(calls, "write", temporary)) << "the temporary is not flushed after its bytes";
    EXPECT_GT(renamed, flushed) << "renamed before it is flushed";
    EXPECT_GT(Last(calls, "fsync", dir), renamed) << "the folder is not flushed after the rename";
}

}  // namespace
