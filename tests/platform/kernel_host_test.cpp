/// Tests through the scripted host: the file dialogs, dropped files, WinHelp and injected faults.

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "internal.h"
#include "kernel_support.h"
#include "scripted_host.h"
#include "test_program.h"

namespace {

// Runs the Windows-style calls against a scripted host instead of a real desktop. A test queues
// answers or arms a fault, makes the call, then reads both what the caller got back and what the
// host recorded, such as dialog requests, message boxes and help calls. SetUp starts the platform
// with the host and TearDown stops it, so each test begins with a new record. The derived fixtures
// add a filled-in dialog record, or a current folder and settings folder of their own for the help
// tests.
class KernelHostTest : public TempFolderTest {
protected:
    void SetUp() override {
        TempFolderTest::SetUp();
        // The platform gets a pointer to the member, which outlives it because TearDown stops the
        // platform before the fixture is destroyed.
        PlatformStart(&host, TestProgram);
    }
    void TearDown() override {
        // Undone in the reverse order of SetUp.
        PlatformStop();
        TempFolderTest::TearDown();
    }
    ScriptedHost host;
};

// ---------------------------------------------------------------------------
// File dialogs
// ---------------------------------------------------------------------------
class KernelFileDialogTest : public KernelHostTest {
protected:
    // The record as the program's Open dialog fills it.
    void SetUp() override {
        KernelHostTest::SetUp();
        // The buffer serves both ways: its text is the name the dialog starts with, and a
        // successful call replaces it with the chosen path.
        strcpy(file, "old/previous.r8");
        // A marker that shows whether a refused call wrote to the title buffer.
        strcpy(fileTitle, "unchanged");
        memset(&ofn, 0, sizeof ofn);
        ofn.lStructSize = 72;
        ofn.lpstrFilter = kFilters;
        ofn.nFilterIndex = 1;
        ofn.lpstrFile = file;
        // The size counts the terminating NUL, so the longest path that fits has 99 characters;
        // the request passes that on as maxPath.
        ofn.nMaxFile = sizeof file;
        ofn.lpstrFileTitle = fileTitle;
        ofn.nMaxFileTitle = sizeof fileTitle;
        ofn.lpstrInitialDir = "/textures";
        ofn.lpstrTitle = "R8 File Open";
        ofn.Flags = OFN_HIDEREADONLY;
        ofn.lpstrDefExt = "R8";
    }
    // Pairs of label and pattern, each ended by a NUL. The list ends at an empty string, made by
    // the last written "\0" together with the NUL the compiler adds.
    static constexpr char kFilters[] =
        "FS5 Texture Files (*.R8)\0*.R8\0All Files (*.*)\0*.*\0Last File Type (*.bmp)\0*.bmp\0";
    char file[100];
    char fileTitle[120];
    OPENFILENAME ofn;
};

TEST_F(KernelFileDialogTest, TheRequestCarriesEveryFieldTheProgramSets) {
    host.fileAnswers = {"/textures/grass.r8"};
    ASSERT_EQ(GetOpenFileName(&ofn), TRUE);
    ASSERT_EQ(host.fileDialogs.size(), 1u);
    EXPECT_EQ(host.fileDialogs[0], (FileDialogRequest{.save = false,
                                                      .title = "R8 File Open",
                                                      .initialDir = "/textures",
                                                      .initialFile = "old/previous.r8",
                                                      .filters = {{"FS5 Texture Files (*.R8)", "*.R8"},
                                                                  {"All Files (*.*)", "*.*"},
                                                                  {"Last File Type (*.bmp)", "*.bmp"}},
                                                      .filterIndex = 1,
                                                      .defaultExt = "R8",
                                                      .overwritePrompt = false,
                                                      .maxPath = 99}));

    EXPECT_STREQ(file, "/textures/grass.r8");
    EXPECT_STREQ(fileTitle, "grass.r8");
    // Both offsets count from 0 in the full path: "/textures/" has 10 characters, and "grass."
    // takes 6 more, so the extension starts after its dot at 16.
    EXPECT_EQ(ofn.nFileOffset, 10);
    EXPECT_EQ(ofn.nFileExtension, 16);

    ofn.Flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT;
    // Title and file title are optional: without a title the host still receives some text, and
    // without a title buffer the call still succeeds.
    ofn.lpstrTitle = nullptr;
    ofn.lpstrFileTitle = nullptr;
    host.fileAnswers = {"/textures/new.R8"};
    ASSERT_EQ(GetSaveFileName(&ofn), TRUE);
    EXPECT_TRUE(host.fileDialogs[1].save);
    EXPECT_TRUE(host.fileDialogs[1].overwritePrompt);
    // Nobody reset the buffer, so the second dialog starts from the first one's answer.
    EXPECT_EQ(host.fileDialogs[1].initialFile, "/textures/grass.r8");
    EXPECT_FALSE(host.fileDialogs[1].title.empty());
    EXPECT_STREQ(file, "/textures/new.R8");
}

// The extension offset is checked after the default has been added. "/d/grass.R8" gives 3 + 6 = 9,
// and "/d.x/grass.R8" gives 5 + 6 = 11. In "/d/.hidden" the leading dot belongs to the name, so
// the extension is still added and starts at 3 + 8 = 11.
TEST_F(KernelFileDialogTest, TheDefaultExtensionIsAddedToANameWithoutOne) {
    struct Case {
        const char* answer;
        const char* path;
        WORD extension;
    } cases[] = {
        {"/d/grass", "/d/grass.R8", 9},
        {"/d/grass.bmp", "/d/grass.bmp", 9},
        {"/d.x/grass", "/d.x/grass.R8", 11},  // a dot in a folder's name is no extension
        {"/d/.hidden", "/d/.hidden.R8", 11},
        {"/d/grass.", "/d/grass.", 0},  // a final dot asks for no extension
    };
    for (const Case& c : cases) {
        host.fileAnswers = {c.answer};
        ASSERT_EQ(GetOpenFileName(&ofn), TRUE) << c.answer;
        EXPECT_STREQ(file, c.path);
        EXPECT_EQ(ofn.nFileExtension, c.extension) << c.answer;
    }
    // With no default extension the name stays as answered, and the offset is its length, 8.
    ofn.lpstrDefExt = nullptr;
    host.fileAnswers = {"/d/grass"};
    ASSERT_EQ(GetOpenFileName(&ofn), TRUE);
    EXPECT_STREQ(file, "/d/grass");
    EXPECT_EQ(ofn.nFileExtension, 8) << "no extension: the offset of the end";
}

TEST_F(KernelFileDialogTest, CancelAndPathsThatDoNotFitLeaveTheBuffersAlone) {
    // With its NUL this fills the 100-byte buffer exactly. The third path would fit as answered,
    // but the added ".R8" brings it to 100 characters and one byte too many.
    std::string fits = "/" + std::string(98, 'a');                // 99 characters
    std::string tooLong = "/" + std::string(99, 'a');             // 100
    std::string longAfterExtension = "/" + std::string(96, 'a');  // 97, then ".R8"
    struct Case {
        const char* name;
        std::string answer;
    } refused[] = {
        {"Cancel", ""},
        {"a path longer than the buffer", tooLong},
        {"a path the extension makes too long", longAfterExtension},
    };
    for (const Case& c : refused) {
        host.fileAnswers = {c.answer};
        EXPECT_EQ(GetOpenFileName(&ofn), FALSE) << c.name;
        // Both cases return FALSE; only the extended error tells a cancel, which is 0, from a path
        // that does not fit.
        EXPECT_EQ(CommDlgExtendedError(), c.answer.empty() ? 0u : (DWORD)FNERR_BUFFERTOOSMALL) << c.name;
        EXPECT_STREQ(file, "old/previous.r8") << c.name;
        EXPECT_STREQ(fileTitle, "unchanged") << c.name;
    }
    // "longname.R8" has 11 characters and needs 12 bytes. The path itself would fit, yet the file
    // buffer stays unchanged too, so both sizes must be checked before either buffer is written.
    ofn.nMaxFileTitle = 10;
    host.fileAnswers = {"/d/longname.R8"};
    EXPECT_EQ(GetOpenFileName(&ofn), FALSE) << "a file title that does not fit";
    EXPECT_EQ(CommDlgExtendedError(), (DWORD)FNERR_BUFFERTOOSMALL);
    EXPECT_STREQ(file, "old/previous.r8");

    ofn.nMaxFileTitle = sizeof fileTitle;
    // This name already has an extension, so nothing is added; it is 101 characters long by
    // itself.
    host.fileAnswers = {fits + ".x"};
    EXPECT_EQ(GetOpenFileName(&ofn), FALSE);
    host.fileAnswers = {fits};
    // Otherwise the added ".R8" would make the 99 characters too long.
    ofn.lpstrDefExt = nullptr;
    EXPECT_EQ(GetOpenFileName(&ofn), TRUE);
    EXPECT_EQ(std::string(file), fits);
}

// The answer "grass" names no existing file, but the added extension turns it into one that
// exists. The call has to ask by itself, through a message box, after the dialog has returned.
TEST_F(KernelFileDialogTest, ANameThatTheExtensionMakesExistingIsAskedAbout) {
    WriteText(Path("grass.R8"), "old");
    ofn.Flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT;
    ofn.lpstrFileTitle = nullptr;

    // The second answer is for the dialog that opens again after No. "other.R8" does not exist, so
    // it brings up no further box.
    host.fileAnswers = {Path("grass"), Path("other")};
    host.boxAnswers = {IDNO};
    ASSERT_EQ(GetSaveFileName(&ofn), TRUE);
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_NE(host.boxes[0].text.find(Path("grass.R8") + " already exists"), std::string::npos);
    EXPECT_EQ(host.boxes[0].type, (UINT)(MB_YESNO | MB_ICONEXCLAMATION));
    ASSERT_EQ(host.fileDialogs.size(), 2u) << "No goes back to the dialog";
    // The dialog opens again with the completed name, not with the "grass" that was answered.
    EXPECT_EQ(host.fileDialogs[1].initialFile, Path("grass.R8"));
    EXPECT_EQ(std::string(file), Path("other.R8"));

    host.fileAnswers = {Path("grass")};
    host.boxAnswers = {IDYES};
    ASSERT_EQ(GetSaveFileName(&ofn), TRUE);
    EXPECT_EQ(std::string(file), Path("grass.R8"));
    // The host keeps its record across calls: one box from the first save and one from this.
    EXPECT_EQ(host.boxes.size(), 2u);
}

// ---------------------------------------------------------------------------
// Dropped files
// ---------------------------------------------------------------------------
struct DropSeen {
    int messages = 0;
    UINT count = 0;
    std::vector<std::string> paths;
    UINT neededLength = 0;
    // The starting values differ from the expected 0, so a query that never ran cannot pass for a
    // correct one.
    UINT beyondTheLast = 99;
    UINT tooSmall = 99;
    std::string tooSmallBuffer = "untouched";
    UINT afterFinish = 99;
};
// Global because a window procedure is a plain function and cannot reach the fixture. The test
// resets it before use.
DropSeen dropSeen;

// Only gathers results while the drop handle is valid; the test checks them after the messages
// have been handled.
LRESULT CALLBACK DropWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_DROPFILES) return DefWindowProc(hwnd, message, wParam, lParam);
    HDROP drop = (HDROP)wParam;
    ++dropSeen.messages;
    // The index 0xFFFF asks for the number of files instead of a path.
    dropSeen.count = DragQueryFile(drop, 0xFFFF, nullptr, 0);
    for (UINT i = 0; i < dropSeen.count; ++i) {
        char path[100];
        DragQueryFile(drop, i, path, sizeof path);
        dropSeen.paths.push_back(path);
    }
    // Without a buffer the call returns the length without the NUL: "/textures/first.r8" gives 10
    // + 8 = 18.
    dropSeen.neededLength = DragQueryFile(drop, 0, nullptr, 0);
    // Indices start at 0, so the count itself is one past the last file.
    dropSeen.beyondTheLast = DragQueryFile(drop, dropSeen.count, nullptr, 0);
    // Filled beforehand, so that the test can see the buffer being emptied when the 18 characters
    // do not fit in 8 bytes.
    char small[8] = "full...";
    dropSeen.tooSmall = DragQueryFile(drop, 0, small, sizeof small);
    dropSeen.tooSmallBuffer = small;
    DragFinish(drop);
    // Asked on purpose after DragFinish: the handle must then report no files.
    dropSeen.afterFinish = DragQueryFile(drop, 0xFFFF, nullptr, 0);
    return 0;
}

TEST_F(KernelHostTest, ADropOfSeveralFilesIsOneMessageWithEveryPath) {
    dropSeen = DropSeen();
    WNDCLASS wc = {};
    wc.lpfnWndProc = DropWindowProc;
    wc.lpszClassName = "KernelDropTest";
    ASSERT_NE(RegisterClass(&wc), 0);
    HWND hwnd = CreateWindow("KernelDropTest", "drops", WS_OVERLAPPEDWINDOW, 0, 0, 200, 200, nullptr, nullptr,
                             nullptr, nullptr);
    ASSERT_NE(hwnd, nullptr);
    DragAcceptFiles(hwnd, TRUE);
    EXPECT_TRUE(host.dropsAccepted);

    PlatformDropFiles(hwnd, {"/textures/first.r8", "/textures/second.r8", "/x/third.r8"}, {5, 5});
    // Runs until the queue is empty, so a second drop message would be counted as well.
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);

    EXPECT_EQ(dropSeen.messages, 1);
    EXPECT_EQ(dropSeen.count, 3u);
    EXPECT_EQ(dropSeen.paths,
              (std::vector<std::string>{"/textures/first.r8", "/textures/second.r8", "/x/third.r8"}));
    EXPECT_EQ(dropSeen.neededLength, 18u);
    EXPECT_EQ(dropSeen.beyondTheLast, 0u);
    EXPECT_EQ(dropSeen.tooSmall, 0u) << "a path cut short is never handed over";
    EXPECT_EQ(dropSeen.tooSmallBuffer, "");
    EXPECT_EQ(dropSeen.afterFinish, 0u) << "a finished drop is gone";

    DragAcceptFiles(hwnd, FALSE);
    EXPECT_FALSE(host.dropsAccepted);
    DestroyWindow(hwnd);
}

// ---------------------------------------------------------------------------
// WinHelp
// ---------------------------------------------------------------------------
class KernelWinHelpTest : public KernelHostTest {
protected:
    void SetUp() override {
        KernelHostTest::SetUp();
        // Held by pointer so that the variable is set here and put back at a chosen point in
        // TearDown. It keeps the search out of the user's real settings folder.
        config = std::make_unique<ScopedEnvironment>("XDG_CONFIG_HOME", Path("config"));
        ASSERT_NE(getcwd(previousFolder, sizeof previousFolder), nullptr);
        // The current folder is one of the places searched, so a bare name finds the file the test
        // writes there.
        ASSERT_EQ(chdir(dir.c_str()), 0);
    }
    void TearDown() override {
        // Leaves the temporary folder before the base class cleans up.
        ASSERT_EQ(chdir(previousFolder), 0);
        config.reset();
        KernelHostTest::TearDown();
    }
    // A name no other place holds, so that only this folder's copy is found.
    std::string name = "kernel-winhelp-" + std::to_string(getpid()) + ".hlp";
    std::unique_ptr<ScopedEnvironment> config;
    char previousFolder[4096];
};

TEST_F(KernelWinHelpTest, ShowsContentsTopicsAndSearchFromTheFileFound) {
    WriteText(Path(name), "TEST HELP 1\n@title T\n@topic 0 Contents\n@topic 50 Open\nText\n");
    EXPECT_EQ(WinHelp(nullptr, name.c_str(), HELP_INDEX, 0), TRUE);
    EXPECT_EQ(WinHelp(nullptr, name.c_str(), HELP_CONTEXT, 50), TRUE);
    EXPECT_EQ(WinHelp(nullptr, name.c_str(), HELP_PARTIALKEY, (UINT_PTR) ""), TRUE);
    // The file has no topic 60, so the call fails before the host is reached; that is why three
    // calls are recorded and not four.
    EXPECT_EQ(WinHelp(nullptr, name.c_str(), HELP_CONTEXT, 60), FALSE) << "no such topic";
    ASSERT_EQ(host.helpCalls.size(), 3u);
    // The host gets the full path, though the call gave only a name.
    EXPECT_EQ(host.helpCalls[0].path, Path(name));
    EXPECT_EQ(host.helpCalls[0].command, (UINT)HELP_INDEX);
    EXPECT_EQ(host.helpCalls[1].command, (UINT)HELP_CONTEXT);
    EXPECT_EQ(host.helpCalls[1].data, 50u);
    EXPECT_EQ(host.helpCalls[2].command, (UINT)HELP_PARTIALKEY);
    EXPECT_EQ(host.helpCalls[2].key, "");
}

TEST_F(KernelWinHelpTest, FailsWhenTheFileCannotBeFoundOrRead) {
    EXPECT_EQ(WinHelp(nullptr, name.c_str(), HELP_INDEX, 0), FALSE) << "missing";
    WriteText(Path(name), "\x7f\x45\x4c\x46 not a help file");
    EXPECT_EQ(WinHelp(nullptr, name.c_str(), HELP_INDEX, 0), FALSE) << "unreadable";
    EXPECT_TRUE(host.helpCalls.empty()) << "the viewer is not asked";

    WriteText(Path(name), "TEST HELP 1\n@title T\n@topic 0 Contents\n");
    // The fault stays armed through HELP_QUIT, fails the next request and is then used up, so the
    // one after succeeds.
    host.FailNext(PlatformCall::WinHelp);
    EXPECT_EQ(WinHelp(nullptr, name.c_str(), HELP_QUIT, 0), TRUE) << "the fault waits for a real request";
    EXPECT_EQ(WinHelp(nullptr, name.c_str(), HELP_INDEX, 0), FALSE);
    EXPECT_EQ(WinHelp(nullptr, name.c_str(), HELP_INDEX, 0), TRUE);
}

TEST_F(KernelWinHelpTest, QuitAlwaysReachesTheViewerAndSucceeds) {
    // No file has been written here: quitting does not need one.
    EXPECT_EQ(WinHelp(nullptr, name.c_str(), HELP_QUIT, 0), TRUE);
    ASSERT_EQ(host.helpCalls.size(), 1u);
    EXPECT_EQ(host.helpCalls[0].command, (UINT)HELP_QUIT);
}

// ---------------------------------------------------------------------------
// Faults a test can ask for
// ---------------------------------------------------------------------------
TEST_F(KernelHostTest, InjectedFaultsFailOneCallEach) {
    WriteText(Path("t.r8"), "0123456789");
    OFSTRUCT of;
    host.FailNext(PlatformCall::OpenFile);
    EXPECT_EQ(OpenFile(Path("t.r8").c_str(), &of, OF_READ), HFILE_ERROR);
    EXPECT_EQ(of.nErrCode, 5);

    HFILE file = OpenFile(Path("t.r8").c_str(), &of, OF_READ);
    ASSERT_NE(file, HFILE_ERROR);
    char bytes[4] = {};
    host.FailNext(PlatformCall::ReadFile);
    // A failed read returns -1 as an unsigned value and leaves the position alone, so the next
    // read starts at the first byte.
    EXPECT_EQ(_lread(file, bytes, 4), (UINT)-1);
    EXPECT_EQ(_lread(file, bytes, 4), 4u);
    EXPECT_EQ(std::string(bytes, 4), "0123") << "the failed read took nothing";
    _lclose(file);

    // Creating over an existing file must not lose it before the new text is complete. One write
    // succeeds and the next fails, so the close reports the failure, the old ten bytes remain and
    // no extra file is left in the folder.
    file = OpenFile(Path("t.r8").c_str(), &of, OF_CREATE | OF_WRITE);
    ASSERT_NE(file, HFILE_ERROR);
    EXPECT_EQ(_lwrite(file, "new", 3), 3u);
    host.FailNext(PlatformCall::WriteFile);
    EXPECT_EQ(_lwrite(file, "new", 3), (UINT)-1);
    EXPECT_EQ(_lclose(file), HFILE_ERROR);
    EXPECT_EQ(ReadText(Path("t.r8")), "0123456789");
    EXPECT_EQ(Entries(dir), std::vector<std::string>{"t.r8"});

    host.FailNext(PlatformCall::GlobalAlloc);
    EXPECT_EQ(GlobalAlloc(GMEM_FIXED, 65536), nullptr);
    host.FailNext(PlatformCall::LocalAlloc);
    EXPECT_EQ(LocalAlloc(LMEM_FIXED, 1032), nullptr);
    // The same request succeeds now, as the fault was spent on the call before.
    HLOCAL block = LocalAlloc(LMEM_FIXED, 1032);
    EXPECT_NE(block, nullptr);
    LocalFree(block);
}

TEST_F(KernelHostTest, ProfileFaultsAndFileFaultsStayApart) {
    std::string ini = Path("test.ini");
    host.FailNext(PlatformCall::WriteProfile);
    EXPECT_EQ(WritePrivateProfileString("Veltrik", "Key", "v", ini.c_str()), FALSE);
    EXPECT_TRUE(Entries(dir).empty()) << "nothing written";

    // A fault meant for the program's own files never lands on the settings.
    host.FailNext(PlatformCall::WriteFile);
    host.FailNext(PlatformCall::OpenFile);
    EXPECT_EQ(WritePrivateProfileString("Veltrik", "Key", "v", ini.c_str()), TRUE);
    EXPECT_EQ(ReadText(ini), "[Veltrik]\nKey=v\n");
    // The settings write did not use up the open fault, so it strikes the first OpenFile.
    EXPECT_EQ(OpenFile(ini.c_str(), nullptr, OF_READ), HFILE_ERROR) << "the open fault is still waiting";
}

}  // namespace
