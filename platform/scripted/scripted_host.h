/// The scripted host: the core with no window, for tests.
///
/// It answers each message box and file dialog from the test's queues,
/// records everything it was asked to show, runs the test's steps whenever the
/// program waits for input, and fails chosen calls on request.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "host.h"
#include "resource.h"

// While it exists it is the core's fault injector (the one made last, when
// there are several).
class ScriptedHost : public Host, public FaultInjector {
public:
    ScriptedHost();
    ~ScriptedHost() override;

    // --- Set by the test -------------------------------------------------------
    int screenWidth = 1024;
    int screenHeight = 768;
    // Answers to message boxes, in order (IDOK, IDYES ...). When none is left a
    // box is answered IDCANCEL (IDOK for a box with only OK) and counted in
    // unansweredBoxes.
    std::deque<int> boxAnswers;
    // As a box answer: the box stays open, unanswered, and the program waits
    // in it while the next steps run (a signal, the end of the session), until
    // a later answer or AnswerOpenBox ends it.
    static constexpr int kLeaveOpen = -1;
    // Answers to boxes left open, in order: each time the program waits for
    // input with a box open, the box opened last takes the next one, before
    // any step runs.
    std::deque<int> laterAnswers;
    // Answers to file dialogs, in order: a path, or "" for Cancel. When none is
    // left the dialog is cancelled and counted in unansweredDialogs.
    std::deque<std::string> fileAnswers;
    // Answers to the overwrite question of a Save dialog that returns an
    // existing file: true = Yes. When none is left the answer is Yes.
    std::deque<bool> overwriteAnswers;
    // What happens once a dialog box (DialogBox) is open: each entry is run
    // with the dialog's handle when a dialog opens, for example to post
    // WM_COMMAND IDOK to it. When none is left the dialog gets IDCANCEL.
    std::deque<std::function<void(HWND dialog)>> dialogActions;
    // A step, and where the test queued it: a lambda or std::function pushed
    // onto `steps` takes the place of the push as its own.
    struct Step {
        template <class F, class = std::enable_if_t<std::is_invocable_v<F&>>>
        Step(F&& run, const char* file = __builtin_FILE(), int line = __builtin_LINE())
            : run(std::forward<F>(run)), file(file), line(line) {}
        std::function<void()> run;
        const char* file;
        int line;
    };
    // Run one at a time whenever the program waits for input. When they have
    // all run, the host posts WM_QUIT with exitWhenExhausted and sets
    // scriptExhausted, so that a test never hangs.
    std::deque<Step> steps;
    int exitWhenExhausted = 99;
    // Keep every area presented in `presented`; off by default, since a long
    // run (a benchmark, a fuzzer) presents without end.
    bool recordPresented = false;

    // Make `call` fail the next `times` times, after letting `passing` calls
    // through; for GetSystemPaletteEntries the failing call returns `count`
    // entries.
    void FailNext(PlatformCall call, int times = 1, int count = 0, int passing = 0);
    // Runs `hook` just before the nth `call` from now (1: the next one), ahead
    // of any failure asked for it. There is one hook at a time: a later one
    // replaces it, whatever its call.
    void BeforeCall(PlatformCall call, int nth, std::function<void()> hook);
    // Ends the box opened last of those still open with `answer`; false when
    // none is open.
    bool AnswerOpenBox(int answer);
    // The steps still queued, as "step 3 (edit_pointer_test.cpp:47)", counted
    // from the first step this host ran; "" when every one has run.
    std::string UnrunSteps() const;

    // --- Recorded ----------------------------------------------------------------
    struct ShownBox {
        HWND owner;
        std::string text;
        std::string caption;  // "Error" when the program passed NULL
        bool nullCaption;
        UINT type;
        int answer;
    };
    struct ShownDialog {
        std::string templateName;
        HWND owner;
        RECT outer;    // where it opened
        RECT movedTo;  // its rectangle after any move
        bool closed;
    };
    struct HelpCall {
        std::string path;  // the file found, as given to the viewer
        UINT command;
        UINT_PTR data;  // for HELP_PARTIALKEY: see key
        std::string key;
        bool shown;  // the viewer showed it
    };
    struct PresentedArea {
        HWND hwnd;
        RECT area;
    };
    std::vector<ShownBox> boxes;
    std::vector<PresentedArea> presented;  // with recordPresented, every Present in order
    std::vector<FileDialogRequest> fileDialogs;
    std::vector<ShownDialog> dialogs;
    std::vector<HelpCall> helpCalls;
    std::vector<std::string> titles;              // every SetFrameTitle, in order
    std::vector<HostMenuItem> menuBar;            // the last menu bar shown
    const CursorResource* cursorShape = nullptr;  // the cursor shown now
    int cursorPredefined = 0;                     // its IDC_* number for a predefined one
    bool dropsAccepted = false;
    bool frameOpen = false;
    bool frameShown = false;
    int unansweredBoxes = 0;
    int unansweredDialogs = 0;
    bool scriptExhausted = false;
    int stepsRun = 0;
    std::map<PlatformCall, int> failures;  // calls failed so far

    // --- Looking at the screen ------------------------------------------------
    // The client pixel (x, y) of `hwnd` as 0x00RRGGBB; 0xFFFFFFFF outside the
    // client area or for no window.
    uint32_t Pixel(HWND hwnd, int x, int y) const;
    // Writes the client area of `hwnd` as a PNG; false on failure.
    bool WritePng(HWND hwnd, const std::string& path) const;

    // --- Host ----------------------------------------------------------------------
    int DesktopWidth() override;
    int DesktopHeight() override;
    void OpenWindow(HWND hwnd, const HostWindow& window) override;
    void PlaceWindow(HWND hwnd, WindowKind kind, RECT outer, RECT client) override;
    void CloseWindow(HWND hwnd, WindowKind kind) override;
    void ShowFrame(HWND hwnd, bool show) override;
    void SetFrameTitle(HWND hwnd, const char* title) override;
    void MenuChanged(HWND hwnd, const std::vector<HostMenuItem>& menuBar) override;
    void Present(HWND hwnd, const PresentedImage& image, RECT area) override;
    void AcceptDrops(HWND hwnd, bool accept) override;
    void BeginMessageBox(int token, HWND owner, const char* text, const char* caption, UINT type) override;
    void BeginFileDialog(int token, HWND owner, const FileDialogRequest& request) override;
    bool ShowHelp(HWND hwnd, const std::string& path, const HelpFile& file, UINT command,
                  UINT_PTR data) override;
    void SetCursorShape(const CursorResource* shape, int predefined) override;
    void WaitForEvents() override;
    void ProcessPendingEvents() override;

    // --- FaultInjector -------------------------------------------------------------
    bool FailCall(PlatformCall call) override;
    int FailCount(PlatformCall call) override;

private:
    struct Fault {
        int times;
        int count;
        int passing;
    };
    std::map<PlatformCall, Fault> faults_;
    PlatformCall hookedCall_ = PlatformCall::WriteFile;
    int callsBeforeHook_ = 0;
    std::function<void()> hook_;  // empty: none
    std::vector<int> openBoxes_;  // tokens of the boxes left open, oldest first
    std::map<HWND, size_t> dialogIndex_;
    FaultInjector* previousInjector_;
};
