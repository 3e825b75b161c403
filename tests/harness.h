/// Running the editor under the scripted host: a fixture for the program's tests.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "editor_state.h"
#include "scripted_host.h"
#include "support.h"

// Compares equal to the ExitCode of a run that the host ended because its
// script had run out of steps: what a test that never closes the window gets.
struct ScriptRanOut {};
inline constexpr ScriptRanOut kScriptRanOut;

// WinMain's exit code, and whether the script had run out of steps while the
// program still ran (the host then ended it with its exitWhenExhausted): a
// failed comparison says which. A run whose exit goes unchecked does not compile.
struct [[nodiscard("check how the program ended: EXPECT_EQ(Run(...), 0), or kScriptRanOut")]] ExitCode {
    int code;
    bool scriptRanOut;
    operator int() const { return code; }
};
inline bool operator==(const ExitCode& exit, int code) { return !exit.scriptRanOut && exit.code == code; }
inline bool operator==(const ExitCode& exit, ScriptRanOut) { return exit.scriptRanOut; }
inline void PrintTo(ScriptRanOut, std::ostream* out) { *out << "the end of the script"; }
inline void PrintTo(const ExitCode& exit, std::ostream* out) {
    *out << exit.code;
    if (exit.scriptRanOut) *out << " (the script ran out of steps before the program ended)";
}

// The test texture: every texel differs from its neighbours in both
// directions, so that a block moved or restored in the wrong place shows, and
// the index of column 0 names the row (13 x 197 = 1 modulo 256).
inline BYTE TestTexel(int column, int row) { return (BYTE)(column * 7 + row * 13); }

// Each test gets a fresh scripted host, a fresh editor state, and a temporary
// folder that is also the settings folder ($XDG_CONFIG_HOME) and the current
// directory. The program runs for real: WinMain, its message loop, and the
// host's steps whenever it waits for input.
//
// The script must run. Every step a test queues (Step, StepClose, or pushed
// onto a host's `steps`) must have run by the time Run returns; a program that
// ended early, or never started its message loop, would otherwise pass every
// check inside its steps unseen. Steps left over fail the test, each named by
// where it was queued, at the next Run or at TearDown, as do steps queued on
// the fixture's host that no Run ever ran. A test that means the program to
// end before its last steps (it quits by itself) says so right after Run with
// ExpectStepsLeftUnrun(count). Run's exit code must be looked at as well
// (EXPECT_EQ(Run(path), 0), or kScriptRanOut for a run the script ended): the
// compiler refuses a call that drops it.
class EditorTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs WinMain with this command line on the platform started on `runHost`
    // until it returns; its exit code. Between two steps every queued message,
    // paint included, has been handled. prevInstance is WinMain's
    // hPrevInstance; beforeWinMain, when given, runs once the platform has
    // started, just before WinMain (to register the class as an earlier copy
    // would have, for example).
    ExitCode Run(ScriptedHost& runHost, const std::string& commandLine = "", HINSTANCE prevInstance = 0,
                 const std::function<void(HINSTANCE)>& beforeWinMain = nullptr);
    // The same on the fixture's host.
    ExitCode Run(const std::string& commandLine = "", HINSTANCE prevInstance = 0,
                 const std::function<void(HINSTANCE)>& beforeWinMain = nullptr) {
        return Run(host, commandLine, prevInstance, beforeWinMain);
    }
    // Adds a step to run when the program next waits for input; file and line
    // name it should it never run.
    void Step(std::function<void()> step, const char* file = __builtin_FILE(), int line = __builtin_LINE());
    // Adds a step that closes the main window (SendMessage WM_CLOSE) as the last one.
    void StepClose(const char* file = __builtin_FILE(), int line = __builtin_LINE());
    // Right after Run: the program ended, as the test means it to, with
    // exactly `count` of the queued steps left unrun; they are dropped.
    void ExpectStepsLeftUnrun(size_t count, ScriptedHost& runHost);
    void ExpectStepsLeftUnrun(size_t count) { ExpectStepsLeftUnrun(count, host); }
    // The steps queued so far on the fixture's host are run by a forked child
    // (its own Run), which must say in its exit status whether they all ran
    // (host.UnrunSteps() empty): they are dropped from this process's script.
    void HandStepsToChild() { host.steps.clear(); }

    // Files in the temporary folder.
    std::string Path(const std::string& name) const;  // tempDir + "/" + name
    void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes);
    std::vector<uint8_t> ReadBytes(const std::string& path) const;
    bool Exists(const std::string& path) const;
    // A texture whose texel k is pattern(k); a palette whose entry i is colour(i).
    std::vector<uint8_t> MakeTexture(const std::function<uint8_t(int)>& pattern) const;
    std::vector<uint8_t> MakePalette(const std::function<uint32_t(int)>& rgb) const;  // 0xRRGGBB
    // Writes the test texture (TestTexel) to `name` in the temporary folder; its path.
    std::string WriteTestTexture(const std::string& name);
    // The settings file VELTRIK.INI in the settings folder.
    std::string SettingsPath() const;
    void WriteSettings(const std::string& iniText);
    std::string ReadSettings() const;
    // Writes a palette and names it in the settings, so that loads need no dialog.
    std::string UsePalette(const std::function<uint32_t(int)>& rgb);
    // The program's help file copied into the temporary folder, the current
    // directory while the program runs, where WinHelp finds it.
    void CopyHelpFile();

    // Messages to the main window, as the user would cause them (inside a step).
    void Command(UINT id);                             // WM_COMMAND id (sent)
    void Press(int x, int y);                          // WM_LBUTTONDOWN (sent)
    void Release(int x, int y);                        // WM_LBUTTONUP (sent)
    void Move(int x, int y, bool buttonDown = false);  // WM_MOUSEMOVE (sent)
    // WM_KEYDOWN, sent at once. With shift, Shift goes down first through
    // PlatformKey and its message is handled (so that GetKeyState sees it),
    // and it goes up again the same way afterwards.
    void Key(int vk, bool shift = false);
    // The client pixel (x, y) of the main window as 0x00RRGGBB. On failure of
    // a picture test, SavePicture writes the client area to <test name>.png
    // and, when given, the picture `expected`(x, y) of the same size beside it
    // as <test name>.expected.png.
    uint32_t Pixel(int x, int y) const;
    void SavePicture(const std::string& suffix = "",
                     const std::function<uint32_t(int x, int y)>& expected = nullptr) const;
    // Menu item state in the host's last menu bar.
    bool MenuItemGrayed(UINT id) const;
    bool MenuHasItem(UINT id) const;
    std::string MenuItemText(UINT id) const;
    std::string MenuItemShortcut(UINT id) const;  // the key shown beside it

    ScriptedHost host;
    std::string tempDir;

private:
    // Fails the test on the steps the last Run left unrun, unless the test
    // expected them; with `fixtureHost` also on those queued on `host` since.
    void ExpectEveryStepRan(bool fixtureHost);

    TempFolder folder_;
    std::string leftByLastRun_;  // ScriptedHost::UnrunSteps() when the last Run returned
    std::string startDir_;       // the working directory before SetUp
};
