/// The program-test fixture: runs the editor under the scripted host in a temporary folder.
#include "harness.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "host.h"
#include "png.h"

namespace fs = std::filesystem;

// ---------------------------------------------------------------------------
// Set-up and running
// ---------------------------------------------------------------------------

void EditorTest::SetUp() {
    // Saved before anything else, because Run moves the process into the temporary folder and
    // TearDown needs the old directory to leave that folder before removing it.
    startDir_ = fs::current_path().string();
    // A fatal failure here ends SetUp with tempDir still empty; GoogleTest then skips the test's
    // body but still calls TearDown.
    ASSERT_TRUE(folder_.Create());
    tempDir = folder_.Path();
}

void EditorTest::TearDown() {
    // With true, steps queued on the fixture's host after the last Run, or with no Run at all,
    // fail the test too.
    ExpectEveryStepRan(true);
    // The error_code overload does not throw when the directory cannot be entered, so the folder
    // is still removed.
    std::error_code ignored;
    fs::current_path(startDir_, ignored);
    folder_.Remove();
}

// A test may call this several times: the files in the temporary folder, settings included, carry
// over from run to run, while the program's global state starts afresh.
ExitCode EditorTest::Run(ScriptedHost& runHost, const std::string& commandLine, HINSTANCE prevInstance,
                         const std::function<void(HINSTANCE)>& beforeWinMain) {
    // Only the previous run's leftovers count here: the steps now waiting on the fixture's host
    // are usually the ones this run is about to take.
    ExpectEveryStepRan(false);
    // Both are globals of this process, so without these assignments a second run would begin with
    // the window handles and data of the first.
    editor = EditorState();
    layout = ScreenLayout();
    // The final 1 overwrites a value already set. The variables are in place before PlatformStart,
    // so the start-up code as well as WinMain sees the test's folders.
    setenv("XDG_CONFIG_HOME", tempDir.c_str(), 1);
    setenv("XDG_STATE_HOME", (tempDir + "/state").c_str(), 1);
    // Recovery copies have spare places in the home and temporary folders: the test's own.
    setenv("HOME", tempDir.c_str(), 1);
    setenv("TMPDIR", tempDir.c_str(), 1);
    fs::current_path(tempDir);

    // WinMain gets a writable, null-terminated copy. For an empty command line the buffer still
    // holds its one terminator, so the pointer is to a valid empty string.
    std::vector<char> buffer(commandLine.begin(), commandLine.end());
    buffer.push_back('\0');

    HINSTANCE instance = PlatformStart(&runHost, TheProgram);
    if (beforeWinMain) beforeWinMain(instance);
    int code = WinMain(instance, prevInstance, buffer.data(), SW_SHOWNORMAL);
    PlatformStop();
    // Kept as text, not as a pointer to the host: runHost may be a local of the test that is gone
    // when TearDown makes the check.
    leftByLastRun_ = runHost.UnrunSteps();
    // Both conditions are needed: if the script ran out but WinMain returned some other code, the
    // result counts as an ordinary exit with that code.
    return {code, runHost.scriptExhausted && code == runHost.exitWhenExhausted};
}

void EditorTest::Step(std::function<void()> step, const char* file, int line) {
    host.steps.push_back(ScriptedHost::Step(std::move(step), file, line));
}

void EditorTest::StepClose(const char* file, int line) {
    // The handle is read when the step runs. When it is queued the window does not exist yet, and
    // Run replaces the editor state in between.
    Step([] { SendMessage(editor.hwndMain, WM_CLOSE, 0, 0); }, file, line);
}

void EditorTest::ExpectStepsLeftUnrun(size_t count, ScriptedHost& runHost) {
    // A wrong count fails the test but does not stop it, so the clearing below happens either way
    // and the same steps are not reported again at the next Run or at TearDown.
    EXPECT_EQ(runHost.steps.size(), count) << "steps left unrun: " << runHost.UnrunSteps();
    runHost.steps.clear();
    leftByLastRun_.clear();
}

void EditorTest::ExpectEveryStepRan(bool fixtureHost) {
    std::string unrun = leftByLastRun_;
    // After a run on the fixture's own host its leftovers are both in leftByLastRun_ and still on
    // the host, so the host is asked only when the saved text is empty.
    if (unrun.empty() && fixtureHost) unrun = host.UnrunSteps();
    // Comparing with an empty string, not testing empty(), makes the failure message print where
    // each step was queued.
    EXPECT_EQ(unrun, "") << "The program ended, or never waited for input, before these steps of its script "
                            "ran. A test that means it to end first says so with ExpectStepsLeftUnrun.";
    leftByLastRun_.clear();
}

// ---------------------------------------------------------------------------
// Files
// ---------------------------------------------------------------------------

std::string EditorTest::Path(const std::string& name) const { return tempDir + "/" + name; }

void EditorTest::WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    WriteFileBytes(path, bytes);
}

std::vector<uint8_t> EditorTest::ReadBytes(const std::string& path) const { return ReadFileBytes(path); }

bool EditorTest::Exists(const std::string& path) const { return fs::exists(path); }

std::vector<uint8_t> EditorTest::MakeTexture(const std::function<uint8_t(int)>& pattern) const {
    std::vector<uint8_t> texture(65536);
    // Texels are stored row by row, 256 to a row, so k is row * 256 + column.
    for (int k = 0; k < 65536; ++k) texture[k] = pattern(k);
    return texture;
}

std::string EditorTest::WriteTestTexture(const std::string& name) {
    std::string path = Path(name);
    // For k = 258 the column is 2 and the row is 1, which gives 2 * 7 + 1 * 13 = 27.
    WriteBytes(path, MakeTexture([](int k) { return TestTexel(k % 256, k / 256); }));
    return path;
}

std::vector<uint8_t> EditorTest::MakePalette(const std::function<uint32_t(int)>& rgb) const {
    std::vector<uint8_t> palette(768);
    for (int i = 0; i < 256; ++i) {
        uint32_t colour = rgb(i);
        // Three bytes per entry, red first: a colour 0x123456 for entry 1 puts 0x12, 0x34 and 0x56
        // in bytes 3, 4 and 5.
        palette[3 * i] = (uint8_t)(colour >> 16);
        palette[3 * i + 1] = (uint8_t)(colour >> 8);
        palette[3 * i + 2] = (uint8_t)colour;
    }
    return palette;
}

// ---------------------------------------------------------------------------
// Settings: VELTRIK.INI in the platform's Windows directory, $XDG_CONFIG_HOME/veltrik
// ---------------------------------------------------------------------------

std::string EditorTest::SettingsPath() const { return tempDir + "/veltrik/VELTRIK.INI"; }

void EditorTest::WriteSettings(const std::string& iniText) {
    // Creates the folder on the first write and does nothing when it is already there.
    fs::create_directories(tempDir + "/veltrik");
    WriteFileBytes(SettingsPath(), iniText);
}

std::string EditorTest::ReadSettings() const { return ReadFileText(SettingsPath()); }

// Keeps the other settings: the palette's line replaces any earlier one.
std::string EditorTest::UsePalette(const std::function<uint32_t(int)>& rgb) {
    std::string path = Path("test.pal");
    WriteBytes(path, MakePalette(rgb));

    // The old text is read before WriteSettings replaces the file.
    std::istringstream old(ReadSettings());
    std::string settings = "[Veltrik]\nPalette Name=" + path + "\n";
    std::string line;
    while (std::getline(old, line)) {
        // The header and the palette line were already written at the top, so the old ones are
        // dropped. rfind with position 0 is a prefix test, and it is case-sensitive.
        if (line == "[Veltrik]" || line.rfind("Palette Name=", 0) == 0) continue;
        settings += line + "\n";
    }
    WriteSettings(settings);
    return path;
}

void EditorTest::CopyHelpFile() {
    std::error_code error;
    // Without an overwrite option copy_file reports an error when the target exists, so a second
    // call in one test fails.
    fs::copy_file(SourceFolder() + "/help/Vltrk01.hlp", Path("Vltrk01.hlp"), error);
    ASSERT_FALSE(error) << "cannot copy the help file: " << error.message();
}

// ---------------------------------------------------------------------------
// Input, as the user would cause it
// ---------------------------------------------------------------------------

void EditorTest::Command(UINT id) { SendMessage(editor.hwndMain, WM_COMMAND, id, 0); }

void EditorTest::Press(int x, int y) {
    SendMessage(editor.hwndMain, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
}

void EditorTest::Release(int x, int y) { SendMessage(editor.hwndMain, WM_LBUTTONUP, 0, MAKELPARAM(x, y)); }

void EditorTest::Move(int x, int y, bool buttonDown) {
    // The button state comes from the argument alone; an earlier Press is not remembered, so a
    // drag must pass true on each Move.
    SendMessage(editor.hwndMain, WM_MOUSEMOVE, buttonDown ? MK_LBUTTON : 0, MAKELPARAM(x, y));
}

void EditorTest::Key(int vk, bool shift) {
    // GetKeyState follows the key messages as they are read from the queue.
    MSG msg;
    if (shift) {
        // PlatformKey queues the message and the loop takes out key-down messages only, leaving
        // other kinds, such as paint, for the program's own loop.
        PlatformKey(editor.hwndMain, VK_SHIFT, true, false);
        while (PeekMessage(&msg, NULL, WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE)) DispatchMessage(&msg);
    }
    SendMessage(editor.hwndMain, WM_KEYDOWN, vk, 1);  // a repeat count of 1
    if (shift) {
        // Without the release, GetKeyState would still report Shift as held for the keys that
        // follow.
        PlatformKey(editor.hwndMain, VK_SHIFT, false, false);
        while (PeekMessage(&msg, NULL, WM_KEYUP, WM_KEYUP, PM_REMOVE)) DispatchMessage(&msg);
    }
}

// ---------------------------------------------------------------------------
// The screen and the menu
// ---------------------------------------------------------------------------

uint32_t EditorTest::Pixel(int x, int y) const { return host.Pixel(editor.hwndMain, x, y); }

// Into test-pictures/ beside the test program, or the system's temporary
// folder when that fails (not the test's own, which goes at the test's end).
void EditorTest::SavePicture(const std::string& suffix,
                             const std::function<uint32_t(int x, int y)>& expected) const {
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(test->test_suite_name()) + "." + test->name() + suffix;
    for (char& c : name)
        if (c == '/') c = '_';  // parameterised tests have slashes in their names

    std::error_code error;
    // The link names the running test program. If it cannot be read, error stays set, the folder
    // is not created and the fallback is used.
    fs::path folder = fs::read_symlink("/proc/self/exe", error).parent_path() / "test-pictures";
    if (!error) fs::create_directories(folder, error);
    const std::string fallback = (fs::temp_directory_path() / name).string();
    std::string base = error ? fallback : (folder / name).string();
    if (!host.WritePng(editor.hwndMain, base + ".png")) {
        // The folder can exist and still refuse the file. Changing base as well keeps the expected
        // picture beside the actual one.
        base = fallback;
        host.WritePng(editor.hwndMain, base + ".png");
    }
    if (!expected) return;
    RECT client = {0, 0, 0, 0};
    GetClientRect(editor.hwndMain, &client);
    std::vector<uint32_t> wanted;
    // Row by row from the top, as wide as the client area, which is why the width is also passed
    // as the stride.
    for (int y = 0; y < client.bottom; y++)
        for (int x = 0; x < client.right; x++) wanted.push_back(expected(x, y));
    WritePngFile(base + ".expected.png", wanted.data(), client.right, client.bottom, client.right);
}

// Searches depth first in menu order. Separators and items that open a popup never match, even if
// their id is equal. The result points into the given vector, so it is good only until the menu
// changes.
static const HostMenuItem* FindMenuItem(const std::vector<HostMenuItem>& items, UINT id) {
    for (const HostMenuItem& item : items) {
        if (!item.separator && item.popup.empty() && item.id == id) return &item;
        if (const HostMenuItem* found = FindMenuItem(item.popup, id)) return found;
    }
    return nullptr;
}

bool EditorTest::MenuItemGrayed(UINT id) const {
    const HostMenuItem* item = FindMenuItem(host.menuBar, id);
    // A missing item also gives false, so a test that expects an enabled item should check
    // MenuHasItem too.
    return item != nullptr && item->grayed;
}

bool EditorTest::MenuHasItem(UINT id) const { return FindMenuItem(host.menuBar, id) != nullptr; }

std::string EditorTest::MenuItemText(UINT id) const {
    const HostMenuItem* item = FindMenuItem(host.menuBar, id);
    // An empty string can mean a missing item as well as an item without text.
    return item != nullptr ? item->text : "";
}

std::string EditorTest::MenuItemShortcut(UINT id) const {
    const HostMenuItem* item = FindMenuItem(host.menuBar, id);
    return item != nullptr ? item->shortcut : "";
}
