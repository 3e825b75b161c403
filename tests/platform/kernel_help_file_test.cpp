/// Tests of the help-file reader and of where help files are found.

#include <cstdlib>
#include <set>
#include <string>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/kernel_files.h"
#include "internal.h"
#include "kernel_support.h"
#include "test_program.h"

namespace {

// Writes short help files into a temporary folder, reads them back through the parser and compares
// the topics, or the start of the error text when the text is refused. The later tests check where
// files are looked for: they make the data folder beside the running test program, put files in
// the searched places and see which path comes back. The data folder is shared with tests in other
// processes, so a file lock is held from before it is made until after it is removed.
class KernelHelpFileTest : public TempFolderTest {
protected:
    bool Parse(const std::string& text, HelpFile* file, std::string* error) {
        WriteText(Path("test.hlp"), text);
        return ReadHelpFile(Path("test.hlp"), TestProgram.helpFileHeader, file, error);
    }
};

TEST_F(KernelHelpFileTest, ReadsTopicsKeywordsAndParagraphs) {
    HelpFile file;
    std::string error;
    // The text mixes CRLF and LF line ends and leaves its last line without one.
    ASSERT_TRUE(
        Parse("TEST HELP 1\r\n"
              "@title  Test Help \r\n"
              "@# a comment\n"
              "\n"
              "@topic 0 Contents\n"
              "@keywords contents; index\n"
              "@keywords more\n"
              "\n"
              "First line\n"
              "continues here.   \n"
              "    indented\n"
              "- item one\n"
              "- item two\n"
              "@@at sign\n"
              "\n"
              "\n"
              "Second paragraph.\n"
              "\n"
              "@topic 50 Open\n"
              "Body.",
              &file, &error))
        << error;
    EXPECT_EQ(file.title, "Test Help");
    ASSERT_EQ(file.topics.size(), 2u);
    EXPECT_EQ(file.topics[0].context, 0);
    EXPECT_EQ(file.topics[0].title, "Contents");
    EXPECT_EQ(file.topics[0].keywords, (std::vector<std::string>{"contents", "index", "more"}));
    // Lines of a paragraph are joined by one space and lose their trailing blanks, while an
    // indented line or a "- " item starts a line of its own. "@@" gives a plain "@", and here that
    // line continues the item above it. Two empty lines still make one paragraph break, and the
    // empty line before the next topic leaves nothing in the body.
    EXPECT_EQ(
        file.topics[0].body,
        "First line continues here.\n    indented\n- item one\n- item two @at sign\n\nSecond paragraph.");
    EXPECT_EQ(file.topics[1].context, 50);
    EXPECT_EQ(file.topics[1].body, "Body.");
    EXPECT_EQ(HelpTopicByContext(file, 50), &file.topics[1]);
    // Context 0 cannot be looked up: topics[0] holds it, and the result is still null.
    EXPECT_EQ(HelpTopicByContext(file, 0), nullptr);
    EXPECT_EQ(HelpTopicByContext(file, 60), nullptr);
}

TEST_F(KernelHelpFileTest, RefusesWhatIsNotAHelpFile) {
    const std::string head = "TEST HELP 1\n@title T\n";
    struct Case {
        const char* name;
        std::string text;
        const char* where;  // the start of the error text
    } cases[] = {
        {"empty", "", "line 1"},
        {"no magic line", "@title T\n@topic 0 C\n", "line 1"},
        {"binary", "TEST HELP 1\n\x01\x02\x00\xff", "line 1"},
        {"no title", "TEST HELP 1\n@topic 0 C\n", "line 1"},
        {"no topics", head, "line 1"},
        {"text before the first topic", head + "stray\n@topic 0 C\n", "line 3"},
        {"unknown directive", head + "@topic 0 C\n@link other.hlp\n", "line 4"},
        {"repeated context", head + "@topic 0 C\n@topic 7 A\n@topic 7 B\n", "line 5"},
        {"topic without title", head + "@topic 7\n", "line 3"},
        {"topic without number", head + "@topic Open\n", "line 3"},
        {"keywords after the body", head + "@topic 0 C\nText\n@keywords k\n", "line 5"},
        {"empty keyword", head + "@topic 0 C\n@keywords a;;b\n", "line 4"},
        {"second title", head + "@topic 0 C\n@title U\n", "line 4"},
    };
    for (const Case& c : cases) {
        HelpFile file;
        std::string error;
        EXPECT_FALSE(Parse(c.text, &file, &error)) << c.name;
        // Searching backwards from position 0 can match only at the very start, so the rest of the
        // wording stays free to change.
        EXPECT_EQ(error.rfind(c.where, 0), 0u) << c.name << ": " << error;
    }
    HelpFile file;
    std::string error;
    EXPECT_FALSE(ReadHelpFile(Path("missing.hlp"), TestProgram.helpFileHeader, &file, &error));
    EXPECT_FALSE(ReadHelpFile(dir, TestProgram.helpFileHeader, &file, &error)) << "a folder";
}

// ---------------------------------------------------------------------------
// Where WinHelp finds a help file
// ---------------------------------------------------------------------------
std::string ProgramFolder() {
    char exe[4096];
    // readlink writes no terminating NUL, so the string is built from the returned length. On
    // failure the path is empty, and so is the folder.
    ssize_t length = readlink("/proc/self/exe", exe, sizeof exe - 1);
    std::string path(exe, length > 0 ? (size_t)length : 0);
    return path.substr(0, path.rfind('/'));
}

// Makes the installed data folder beside the test program; returns the folders it made, innermost last.
std::vector<std::string> MakeDataFolder(const std::string& dataFolder) {
    std::vector<std::string> madeFolders;
    // Needs a dataFolder that starts with ProgramFolder(), whose length is then the position of
    // the next slash. With "/b/bin" and "/b/bin/../share/x" the steps try "/b/bin/..",
    // "/b/bin/../share" and then the whole path.
    for (size_t slash = ProgramFolder().size(); slash != std::string::npos;
         slash = dataFolder.find('/', slash + 1)) {
        std::string folder = dataFolder.substr(0, dataFolder.find('/', slash + 1));
        // A folder that already exists makes mkdir fail and is not listed, so RemoveFolders leaves
        // it in place.
        if (mkdir(folder.c_str(), 0755) == 0) madeFolders.push_back(folder);
    }
    return madeFolders;
}

void RemoveFolders(const std::vector<std::string>& madeFolders) {
    // Innermost first, because rmdir removes only empty folders.
    for (auto folder = madeFolders.rbegin(); folder != madeFolders.rend(); ++folder) rmdir(folder->c_str());
}

// The data folder beside the test program is one for all the tests that run at the same time: a test
// holds this lock from making it to removing it, so that no other removes it meanwhile.
class DataFolderLock {
public:
    DataFolderLock()
        : fd_(open((ProgramFolder() + "/data-folder.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644)) {
        // flock waits here while another process holds the lock. A failure is recorded without
        // ending the test, since a constructor cannot use the ASSERT macros.
        if (fd_ < 0 || flock(fd_, LOCK_EX) != 0) ADD_FAILURE() << "cannot lock the data folder";
    }
    ~DataFolderLock() {
        // Closing the descriptor releases the lock; the lock file itself stays.
        if (fd_ >= 0) close(fd_);
    }

private:
    int fd_;
};

TEST_F(KernelHelpFileTest, ProgramDataDirectoryIsTheInstalledDataFolderElseTheProgramsOwn) {
    ScopedTestPlatform platform;
    DataFolderLock lock;
    std::string dataFolder = ProgramDataFolder(PlatformCurrentProgram().name);
    std::vector<std::string> madeFolders = MakeDataFolder(dataFolder);
    char resolved[4096];
    // realpath resolves only what exists, so the folder has to be made first.
    ASSERT_NE(realpath(dataFolder.c_str(), resolved), nullptr);
    std::string expected = resolved;  // without the "bin/.." of the way there
    char buffer[4096];
    EXPECT_EQ(GetProgramDataDirectory(buffer, sizeof buffer), expected.size());
    EXPECT_EQ(std::string(buffer), expected);
    // A buffer one short: nothing copied.
    strcpy(buffer, "unchanged");
    EXPECT_EQ(GetProgramDataDirectory(buffer, (UINT)expected.size()), 0u);
    EXPECT_STREQ(buffer, "unchanged");
    RemoveFolders(madeFolders);

    if (!madeFolders.empty()) {  // the folder was ours: without it, the program's own folder
        EXPECT_EQ(GetProgramDataDirectory(buffer, sizeof buffer), ProgramFolder().size());
        EXPECT_EQ(std::string(buffer), ProgramFolder());
    }
}

TEST_F(KernelHelpFileTest, FindsTheFileInEachPlaceInTurn) {
    // A name of this test's own, so that other tests running meanwhile see nothing of it.
    std::string name = "kernel-help-" + std::to_string(getpid()) + ".hlp";
    ScopedTestPlatform platform;
    ScopedEnvironment config("XDG_CONFIG_HOME", Path("config"));
    // The current folder belongs to the whole process, so it is saved here and put back at the
    // end.
    char previous[4096];
    ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
    mkdir(Path("work").c_str(), 0755);
    ASSERT_EQ(chdir(Path("work").c_str()), 0);

    DataFolderLock lock;
    std::string dataFolder = ProgramDataFolder(PlatformCurrentProgram().name);
    std::vector<std::string> madeFolders = MakeDataFolder(dataFolder);
    // From the last place to the first: each new copy must win over the ones before.
    const std::string places[] = {dataFolder, ProgramFolder(), WindowsDirectory(), Path("work")};
    for (const std::string& place : places) {
        WriteText(place + "/" + name, "TEST HELP 1\n");
        EXPECT_EQ(FindHelpFile(name), place + "/" + name);
    }
    // The copies go first: rmdir would fail on a data folder that still holds one.
    for (const std::string& place : places) unlink((place + "/" + name).c_str());
    RemoveFolders(madeFolders);

    EXPECT_EQ(FindHelpFile(name), "");
    // This folder lies in the current folder, the place that wins over the others, and must not be
    // taken for the file.
    mkdir(Path("work/" + name).c_str(), 0755);
    EXPECT_EQ(FindHelpFile(name), "") << "a folder is no help file";
    WriteText(Path("named.hlp"), "x");
    EXPECT_EQ(FindHelpFile(Path("named.hlp")), Path("named.hlp")) << "a path is taken as it is";
    EXPECT_EQ(FindHelpFile(Path("work/named.hlp")), "");
    ASSERT_EQ(chdir(previous), 0);
}

}  // namespace
