/// Tests of start-up, the main window's life and shutdown: layouts, exit codes, creation and close.
#include <algorithm>
#include <cstring>

#include "app.h"
#include "harness.h"
#include "resource_ids.h"

namespace {

// ---------------------------------------------------------------------------
// The layout follows the screen width; the window's size follows the layout.
// ---------------------------------------------------------------------------

struct LayoutCase {
    int screenWidth;
    ScreenLayout expected;
    int windowWidth;
    int windowHeightBeforeFrame;  // the height less caption, menu bar and two frames
};
void PrintTo(const LayoutCase& c, std::ostream* out) { *out << "screen " << c.screenWidth; }

const ScreenLayout largeLayout = {0, 0, 512, 2, 520, 14, 224, 224, 520, 288, 14, 224, 620, 240, 32, 680, 270};
const ScreenLayout smallLayout = {0, 0, 256, 1, 260, 12, 192, 192, 260, 252, 12, 192, 350, 210, 28, 403, 236};

// The seventeen fields in their order, so that a difference shows which one.
std::vector<short> Fields(const ScreenLayout& l) {
    std::vector<short> fields(sizeof l / sizeof(short));
    memcpy(fields.data(), &l, sizeof l);
    return fields;
}

class LayoutTest : public EditorTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(LayoutTest, FollowsTheScreenWidth) {
    const LayoutCase& c = GetParam();
    host.screenWidth = c.screenWidth;
    Step([&] {
        RECT outer;
        GetWindowRect(editor.hwndMain, &outer);
        EXPECT_EQ(outer.right - outer.left, c.windowWidth);
        EXPECT_EQ(outer.bottom - outer.top, c.windowHeightBeforeFrame + GetSystemMetrics(SM_CYCAPTION) +
                                                GetSystemMetrics(SM_CYMENU) +
                                                2 * GetSystemMetrics(SM_CYFRAME));
        // The user shrinks the window: the layout stays as it was chosen at start.
        PlatformFrameMoved(editor.hwndMain, RECT{10, 10, 310, 210}, RECT{14, 50, 306, 206});
    });
    StepClose();
    ASSERT_EQ(Run(), 0);
    EXPECT_EQ(Fields(layout), Fields(c.expected));
}

INSTANTIATE_TEST_SUITE_P(ScreenWidths, LayoutTest,
                         ::testing::Values(LayoutCase{640, smallLayout, 492, 464},
                                           LayoutCase{799, smallLayout, 492, 464},
                                           LayoutCase{800, largeLayout, 784, 532},
                                           LayoutCase{1280, largeLayout, 784, 532}),
                         [](const ::testing::TestParamInfo<LayoutCase>& info) {
                             return "Width" + std::to_string(info.param.screenWidth);
                         });

// ---------------------------------------------------------------------------
// Start-up failures: the exit code and the plain boxes shown before a window exists
// ---------------------------------------------------------------------------

struct StartupFailure {
    const char* name;
    PlatformCall failingCall;
    int exitCode;
    std::vector<std::string> texts;
};
void PrintTo(const StartupFailure& c, std::ostream* out) { *out << c.name; }

class StartupFailureTest : public EditorTest, public ::testing::WithParamInterface<StartupFailure> {};

TEST_P(StartupFailureTest, EndsWithItsCodeAndTexts) {
    const StartupFailure& c = GetParam();
    host.FailNext(c.failingCall);
    EXPECT_EQ(Run(), c.exitCode);

    ASSERT_EQ(host.boxes.size(), c.texts.size());
    for (size_t i = 0; i < c.texts.size(); ++i) {
        ExpectBox(host.boxes[i], nullptr, c.texts[i], MB_OK | MB_ICONEXCLAMATION, nullptr);
    }
    EXPECT_FALSE(host.frameShown);
}

INSTANTIATE_TEST_SUITE_P(
    Failures, StartupFailureTest,
    ::testing::Values(
        StartupFailure{"RegisterClass", PlatformCall::RegisterClass, -1, {"Error registering window class"}},
        StartupFailure{"CreateWindow", PlatformCall::CreateWindow, 2, {"Window creation failed!"}},
        StartupFailure{"TextureMemory",
                       PlatformCall::GlobalAlloc,
                       2,
                       {"Cannot allocate enough global memory", "Window creation failed!"}}),
    [](const ::testing::TestParamInfo<StartupFailure>& info) { return std::string(info.param.name); });

// Without the systemColours block the window still opens, and the program ends
// with 0 when the loop reads the quit posted at creation, before any step runs.
// The command-line texture is still loaded, on a sixteen-colour screen too.
TEST_F(EditorTest, SystemColoursFailureEndsAtTheFirstMessage) {
    UsePalette([](int i) { return (uint32_t)(i * 0x010101); });
    std::string texture = Path("start.r8");
    WriteBytes(texture, MakeTexture([](int k) { return (uint8_t)(k % 7); }));
    setenv("WIN16_SCREEN", "1024x768x4", 1);
    host.FailNext(PlatformCall::LocalAlloc);
    bool stepRan = false;
    Step([&] { stepRan = true; });

    int code = Run(texture);
    unsetenv("WIN16_SCREEN");
    ExpectStepsLeftUnrun(1);

    EXPECT_EQ(code, 0);
    EXPECT_FALSE(stepRan);
    EXPECT_EQ(editor.systemColours, nullptr);
    ASSERT_GE(host.boxes.size(), 1u);
    EXPECT_NE(host.boxes[0].owner, nullptr);
    ExpectBox(host.boxes[0], nullptr, "Can't allocate memory for palette", MB_OK | MB_ICONEXCLAMATION,
              editor.hwndMain);
    EXPECT_STREQ(editor.textureFileName, texture.c_str());
}

// ---------------------------------------------------------------------------
// A later copy of the program uses the class the first one registered.
// ---------------------------------------------------------------------------

TEST_F(EditorTest, LaterCopySkipsRegistration) {
    bool windowOpen = false;
    Step([&] { windowOpen = IsWindow(editor.hwndMain); });
    StepClose();
    int code = Run("", (HINSTANCE)1, [&](HINSTANCE instance) {
        editor.hInstance = instance;
        strcpy(editor.appName, "VELTRIK");
        ASSERT_EQ(RegisterMainClass(), 0);
        host.FailNext(PlatformCall::RegisterClass);  // a second registration would fail
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(windowOpen);
    EXPECT_TRUE(host.boxes.empty());
}

// ---------------------------------------------------------------------------
// The window as created
// ---------------------------------------------------------------------------

TEST_F(EditorTest, CreationPreparesAnEmptyEditor) {
    Step([&] {
        EXPECT_TRUE(host.frameShown);
        EXPECT_TRUE(host.dropsAccepted);
        EXPECT_TRUE(MenuItemGrayed(IDM_UNDO));
        ASSERT_NE(editor.TextureBits, nullptr);
        EXPECT_TRUE(
            std::all_of(editor.TextureBits, editor.TextureBits + 65536, [](BYTE b) { return b == 0; }));
        EXPECT_NE(editor.systemColours, nullptr);
        char title[64];
        GetWindowText(editor.hwndMain, title, sizeof title);
        EXPECT_STREQ(title, "Veltrik");
        EXPECT_EQ((HCURSOR)GetClassWord(editor.hwndMain, GCW_HCURSOR), LoadCursor(NULL, IDC_ARROW));
        EXPECT_EQ((HICON)GetClassWord(editor.hwndMain, GCW_HICON), LoadIcon(editor.hInstance, "VeltrikIcon"));
        EXPECT_EQ(GetClassWord(editor.hwndMain, GCW_HBRBACKGROUND), (UINT_PTR)(COLOR_GRAYTEXT + 1));
        EXPECT_NE(editor.helpCursor, nullptr);
        EXPECT_EQ(editor.zoomOriginX, -1);
        EXPECT_EQ(editor.currentColour, -1);
        EXPECT_EQ(editor.undoSaved, 0);
        EXPECT_STREQ(editor.textureFileName, "");
    });
    StepClose();
    ASSERT_EQ(Run(), 0);  // the close step ran, so the checks above did too
    EXPECT_TRUE(host.boxes.empty());
}

// The class's menu: three pop-ups and the thirteen fixed commands with their texts.
TEST_F(EditorTest, MenuCarriesTheCommands) {
    static const struct {
        UINT id;
        const char* text;
    } items[] = {
        {IDM_OPEN, "&Open..."},
        {IDM_SAVE, "&Save"},
        {IDM_SAVEAS, "Save &As..."},
        {IDM_OPENPALETTE, "Open &Palette..."},
        {IDM_EXIT, "E&xit"},
        {IDM_UNDO, "&Undo"},
        {IDM_FILLZOOM, "&Fill Zoomed Area"},
        {IDM_FILLALL, "&Fill Entire File..."},
        {IDM_CHANGECOLOUR, "&Change One Colour..."},
        {IDM_HELPCONTENTS, "&Contents"},
        {IDM_HELPSEARCH, "&Search for Help on..."},
        {IDM_ABOUT, "&About..."},
        {IDM_MOUSEHELP, "&Mouse-Driven Help"},
    };
    Step([&] {
        ASSERT_EQ(host.menuBar.size(), 3u);
        EXPECT_EQ(host.menuBar[0].text, "&File");
        EXPECT_EQ(host.menuBar[1].text, "&Edit");
        EXPECT_EQ(host.menuBar[2].text, "&Help");
        for (const auto& item : items) EXPECT_EQ(MenuItemText(item.id), item.text) << item.id;
        EXPECT_FALSE(MenuHasItem(IDM_RECENT));  // no last file in the settings
    });
    StepClose();
    ASSERT_EQ(Run(), 0);
}

// ---------------------------------------------------------------------------
// The command line: the whole text is one path
// ---------------------------------------------------------------------------

TEST_F(EditorTest, CommandLineLoadsBeforeTheFirstStep) {
    UsePalette([](int i) { return (uint32_t)i; });
    std::string texture = Path("with blank.r8");
    WriteBytes(texture, MakeTexture([](int k) { return (uint8_t)(k >> 8); }));
    std::string loaded;
    BYTE texel = 0;
    Step([&] {
        loaded = editor.textureFileName;
        texel = editor.TextureBits[256 * 200 + 3];
    });
    StepClose();
    ASSERT_EQ(Run(texture), 0);

    EXPECT_EQ(loaded, texture);
    EXPECT_EQ(texel, 200);
    EXPECT_TRUE(host.boxes.empty());
}

// A command line too long for a path buffer is refused, never cut to a shorter
// path that could name another file.
TEST_F(EditorTest, CommandLineTooLongIsNotCut) {
    UsePalette([](int i) { return (uint32_t)i; });
    std::string longPath = Path(std::string(140, 'a') + ".r8");
    std::string cutPath = longPath.substr(0, 99);
    ASSERT_GT(cutPath.size(), tempDir.size() + 1);
    WriteBytes(longPath, MakeTexture([](int) { return (uint8_t)1; }));
    WriteBytes(cutPath, MakeTexture([](int) { return (uint8_t)2; }));
    std::string loaded;
    BYTE texel = 0;
    Step([&] {
        loaded = editor.textureFileName;
        texel = editor.TextureBits[0];
    });
    StepClose();
    ASSERT_EQ(Run(longPath), 0);

    EXPECT_EQ(loaded, "");
    EXPECT_EQ(texel, 0);
    ASSERT_EQ(host.boxes.size(), 1u);  // the refusal is reported
    EXPECT_EQ(host.boxes[0].text, "File path is too long (at most 99 characters)");
}

// ---------------------------------------------------------------------------
// Close and the end of the session
// ---------------------------------------------------------------------------

// A close past the save question frees what the window owns, quits help
// (never opened here), destroys the window and ends the loop with 0.
TEST_F(EditorTest, CloseReleasesEverythingAndQuits) {
    UsePalette([](int i) { return (uint32_t)i; });
    std::string texture = Path("t.r8");
    WriteBytes(texture, MakeTexture([](int k) { return (uint8_t)k; }));
    bool laterStepRan = false;
    Step([&] {
        HWND window = editor.hwndMain;
        HGLOBAL textureMem = editor.hTextureMem;
        LOGPALETTE* colours = editor.systemColours;
        HPALETTE palette = editor.hPalette;
        ASSERT_NE(palette, nullptr);

        SendMessage(window, WM_CLOSE, 0, 0);

        // The platform refuses handles that are no longer live.
        EXPECT_EQ(GlobalLock(textureMem), nullptr);
        EXPECT_EQ(LocalFree(colours), colours);
        EXPECT_FALSE(DeleteObject(palette));
        EXPECT_FALSE(IsWindow(window));
        EXPECT_FALSE(host.dropsAccepted);
        ASSERT_EQ(host.helpCalls.size(), 1u);
        EXPECT_EQ(host.helpCalls[0].command, (UINT)HELP_QUIT);
    });
    Step([&] { laterStepRan = true; });

    ASSERT_EQ(Run(texture), 0);  // not the script's 99: the close posted the quit
    ExpectStepsLeftUnrun(1);
    EXPECT_FALSE(laterStepRan);
    EXPECT_TRUE(host.boxes.empty());  // nothing to save: no question
}

// Cancel in the save question keeps the window, its objects and the document.
TEST_F(EditorTest, CancelAtCloseKeepsEverything) {
    UsePalette([](int i) { return (uint32_t)i; });
    std::string texture = Path("t.r8");
    WriteBytes(texture, MakeTexture([](int k) { return (uint8_t)k; }));
    host.boxAnswers = {IDCANCEL};

    BYTE* bits = nullptr;
    LOGPALETTE* colours = nullptr;
    HPALETTE palette = 0;
    bool same = false, open = false, stillModified = false, dropsAccepted = false;
    size_t helpCallsAfterCancel = 99;
    Step([&] {
        bits = editor.TextureBits;
        colours = editor.systemColours;
        palette = editor.hPalette;
        editor.helpMode = 1;
        editor.TextureBits[5] = 77;
        editor.modified = 1;
    });
    StepClose();
    Step([&] {
        open = IsWindow(editor.hwndMain);
        same = editor.TextureBits == bits && editor.systemColours == colours && editor.hPalette == palette &&
               editor.TextureBits[5] == 77 && editor.helpMode == 1;
        stillModified = editor.modified == 1;
        dropsAccepted = host.dropsAccepted;
        helpCallsAfterCancel = host.helpCalls.size();
        editor.modified = 0;
    });
    StepClose();
    ASSERT_EQ(Run(texture), 0);

    ASSERT_GE(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0].caption, "Exit Confirmation");
    EXPECT_TRUE(open);
    EXPECT_TRUE(same);
    EXPECT_TRUE(stillModified);
    EXPECT_TRUE(dropsAccepted);
    EXPECT_EQ(helpCallsAfterCancel, 0u);  // no HELP_QUIT after a cancelled close
}

// No at close ends the program without saving; Yes saves first, then ends it the same way.
struct CloseAnswerCase {
    int answer;
    bool saved;
};
void PrintTo(const CloseAnswerCase& c, std::ostream* out) { *out << "answer " << c.answer; }

class CloseAnswerTest : public EditorTest, public ::testing::WithParamInterface<CloseAnswerCase> {};

TEST_P(CloseAnswerTest, EndsTheProgram) {
    UsePalette([](int i) { return (uint32_t)i; });
    std::string texture = Path("t.r8");
    std::vector<uint8_t> original = MakeTexture([](int k) { return (uint8_t)k; });
    WriteBytes(texture, original);
    host.boxAnswers = {GetParam().answer};
    Step([&] {
        editor.TextureBits[5] = 77;
        editor.modified = 1;
    });
    StepClose();
    ASSERT_EQ(Run(texture), 0);

    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0].caption, "Exit Confirmation");
    std::vector<uint8_t> expected = original;
    if (GetParam().saved) expected[5] = 77;
    EXPECT_EQ(ReadBytes(texture), expected);
}

INSTANTIATE_TEST_SUITE_P(Answers, CloseAnswerTest,
                         ::testing::Values(CloseAnswerCase{IDNO, false}, CloseAnswerCase{IDYES, true}),
                         [](const ::testing::TestParamInfo<CloseAnswerCase>& info) {
                             return info.param.saved ? "Yes" : "No";
                         });

// The session may end when the user agrees; Cancel refuses it. Neither frees anything.
struct EndSessionCase {
    int answer;
    bool sessionMayEnd;
};
void PrintTo(const EndSessionCase& c, std::ostream* out) { *out << "answer " << c.answer; }

class EndSessionTest : public EditorTest, public ::testing::WithParamInterface<EndSessionCase> {};

TEST_P(EndSessionTest, AsksAndFreesNothing) {
    host.boxAnswers = {GetParam().answer};
    bool sessionMayEnd = !GetParam().sessionMayEnd;
    Step([&] {
        editor.modified = 1;
        sessionMayEnd = PlatformQueryEndSession(editor.hwndMain);
    });
    Step([&] {
        EXPECT_TRUE(IsWindow(editor.hwndMain));
        EXPECT_NE(editor.TextureBits, nullptr);
        editor.modified = 0;
    });
    StepClose();
    ASSERT_EQ(Run(), 0);

    EXPECT_EQ(sessionMayEnd, GetParam().sessionMayEnd);
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0].caption, "Veltrik Shutdown Confirmation");
}

INSTANTIATE_TEST_SUITE_P(Answers, EndSessionTest,
                         ::testing::Values(EndSessionCase{IDCANCEL, false}, EndSessionCase{IDNO, true}),
                         [](const ::testing::TestParamInfo<EndSessionCase>& info) {
                             return info.param.sessionMayEnd ? "No" : "Cancel";
                         });

}  // namespace
