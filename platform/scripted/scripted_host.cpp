/// The scripted host: modal boxes and dialogs answered from the test's script, everything shown recorded, faults on request.
#include "scripted_host.h"

#include <filesystem>

// The injector handed back here is the one the destructor reinstalls, so hosts that overlap must
// be destroyed in the reverse order of their making.
ScriptedHost::ScriptedHost() : previousInjector_(PlatformSetFaultInjector(this)) {}

ScriptedHost::~ScriptedHost() { PlatformSetFaultInjector(previousInjector_); }

void ScriptedHost::FailNext(PlatformCall call, int times, int count, int passing) {
    // Replaces any earlier request for the same call, including what was left of it. With times 2
    // and passing 1 the next call succeeds, the two after it fail and the fourth succeeds again.
    faults_[call] = {times, count, passing};
}

void ScriptedHost::BeforeCall(PlatformCall call, int nth, std::function<void()> hook) {
    hookedCall_ = call;
    // FailCall counts this down and runs the hook on reaching exactly zero, so nth must be at
    // least 1.
    callsBeforeHook_ = nth;
    hook_ = std::move(hook);
}

bool ScriptedHost::AnswerOpenBox(int answer) {
    if (openBoxes_.empty()) return false;
    int token = openBoxes_.back();
    // Removed before the box is ended, so that code run by the ending no longer finds this token
    // among the open boxes.
    openBoxes_.pop_back();
    PlatformEndModal(token, answer);
    return true;
}

std::string ScriptedHost::UnrunSteps() const {
    std::string list;
    // Numbering goes on from the steps already taken off the queue: after two have run, the first
    // one listed is step 3.
    int number = stepsRun;
    for (const Step& step : steps) {
        if (!list.empty()) list += ", ";
        list += "step " + std::to_string(++number) + " (" +
                std::filesystem::path(step.file).filename().string() + ":" + std::to_string(step.line) + ")";
    }
    return list;
}

bool ScriptedHost::FailCall(PlatformCall call) {
    if (hook_ && call == hookedCall_ && --callsBeforeHook_ == 0) {
        // Taken out first: the hook may end the process, or call the core again.
        std::function<void()> run = std::move(hook_);
        // A moved-from std::function has an unspecified state; clearing it makes the test for a
        // hook above reliable.
        hook_ = nullptr;
        run();
    }
    // Looked up after the hook has run, so a failure the hook requests can already apply to this
    // call.
    auto fault = faults_.find(call);
    if (fault == faults_.end() || fault->second.times <= 0) return false;
    if (fault->second.passing > 0) {
        fault->second.passing--;
        return false;
    }
    fault->second.times--;
    failures[call]++;
    return true;
}

int ScriptedHost::FailCount(PlatformCall call) {
    auto fault = faults_.find(call);
    // The entry stays in the map once its times are used up, so the count is still found after
    // FailCall has taken off the last one.
    return fault == faults_.end() ? 0 : fault->second.count;
}

uint32_t ScriptedHost::Pixel(HWND hwnd, int x, int y) const {
    PresentedImage image = PlatformClientImage(hwnd);
    // The value for "no pixel" has its top byte set, so it differs from every 0x00RRGGBB colour.
    if (!image.pixels || x < 0 || y < 0 || x >= image.width || y >= image.height) return 0xFFFFFFFF;
    return image.pixels[size_t(y) * image.stride + x];
}

int ScriptedHost::DesktopWidth() { return screenWidth; }
int ScriptedHost::DesktopHeight() { return screenHeight; }

void ScriptedHost::OpenWindow(HWND hwnd, const HostWindow& window) {
    if (window.kind == WindowKind::Frame) {
        frameOpen = true;
        return;
    }
    // The size before the push is the new record's index. Records are never removed here, so an
    // index stays right while later dialogs are added.
    dialogIndex_[hwnd] = dialogs.size();
    dialogs.push_back(
        {window.dialog->name ? window.dialog->name : "", window.owner, window.outer, window.outer, false});
    if (dialogActions.empty()) {
        unansweredDialogs++;
        PlatformDialogCommand(hwnd, IDCANCEL);
        return;
    }
    // Taken off the queue before it runs: if the action opens another dialog, that one gets the
    // next action and not this one again.
    auto action = std::move(dialogActions.front());
    dialogActions.pop_front();
    action(hwnd);
}

void ScriptedHost::PlaceWindow(HWND hwnd, WindowKind kind, RECT outer, RECT client) {
    // Frames have no entry here, so their moves are not recorded. For a dialog the latest
    // rectangle overwrites the one before.
    auto shown = dialogIndex_.find(hwnd);
    if (shown != dialogIndex_.end()) dialogs[shown->second].movedTo = outer;
}

void ScriptedHost::CloseWindow(HWND hwnd, WindowKind kind) {
    if (kind == WindowKind::Frame) {
        frameOpen = false;
        frameShown = false;
        return;
    }
    auto shown = dialogIndex_.find(hwnd);
    if (shown == dialogIndex_.end()) return;
    dialogs[shown->second].closed = true;
    // Only the handle's link goes; the record stays for the test to read. A later dialog with the
    // same handle value starts a record of its own.
    dialogIndex_.erase(shown);
}

void ScriptedHost::ShowFrame(HWND hwnd, bool show) { frameShown = show; }

void ScriptedHost::SetFrameTitle(HWND hwnd, const char* title) { titles.push_back(title ? title : ""); }

void ScriptedHost::MenuChanged(HWND hwnd, const std::vector<HostMenuItem>& bar) { menuBar = bar; }

void ScriptedHost::Present(HWND hwnd, const PresentedImage& image, RECT area) {
    if (recordPresented) presented.push_back({hwnd, area});
}

void ScriptedHost::AcceptDrops(HWND hwnd, bool accept) { dropsAccepted = accept; }

void ScriptedHost::BeginMessageBox(int token, HWND owner, const char* text, const char* caption, UINT type) {
    int answer;
    if (!boxAnswers.empty()) {
        answer = boxAnswers.front();
        boxAnswers.pop_front();
    } else {
        unansweredBoxes++;
        // The mask strips the icon and default-button bits, so MB_OK with an icon still counts as
        // a box with only OK.
        answer = (type & MB_TYPEMASK) == MB_OK ? IDOK : IDCANCEL;
    }
    // Recorded before the box is ended, so the entry exists whatever the ending sets off. A box
    // left open keeps kLeaveOpen as its answer, even after a later one ends it.
    boxes.push_back({owner, text ? text : "", caption ? caption : "Error", caption == nullptr, type, answer});
    if (answer == kLeaveOpen) openBoxes_.push_back(token);
    else PlatformEndModal(token, answer);
}

void ScriptedHost::BeginFileDialog(int token, HWND owner, const FileDialogRequest& request) {
    fileDialogs.push_back(request);
    // Each round uses up one path. With "a" (existing) and "b" queued and a single false in
    // overwriteAnswers, a prompting Save dialog drops "a" and returns "b". If refusals empty the
    // queue, the dialog is cancelled.
    for (;;) {
        if (fileAnswers.empty()) {
            unansweredDialogs++;
            PlatformEndModal(token, std::string());
            return;
        }
        std::string path = std::move(fileAnswers.front());
        fileAnswers.pop_front();
        std::error_code unreadable;  // a path that cannot be looked at counts as free
        bool asks = request.save && request.overwritePrompt && !path.empty() &&
                    std::filesystem::exists(path, unreadable);
        bool replace = true;
        // An overwrite answer is used up only when the question really arises; otherwise it waits
        // for a later dialog.
        if (asks && !overwriteAnswers.empty()) {
            replace = overwriteAnswers.front();
            overwriteAnswers.pop_front();
        }
        // "No" to the overwrite question goes back to the dialog: the next answer is taken.
        if (replace) {
            PlatformEndModal(token, path);
            return;
        }
    }
}

bool ScriptedHost::ShowHelp(HWND hwnd, const std::string& path, const HelpFile& file, UINT command,
                            UINT_PTR data) {
    HelpCall call = {path, command, data, "", true};
    // Only for this command is data read as a pointer to text; the text is copied, so the record
    // does not depend on the caller's memory.
    if (command == HELP_PARTIALKEY && data) call.key = reinterpret_cast<const char*>(data);
    helpCalls.push_back(std::move(call));
    return true;
}

void ScriptedHost::SetCursorShape(const CursorResource* shape, int predefined) {
    // Only the pointer is kept, so the shape must still exist when a test looks through it.
    cursorShape = shape;
    cursorPredefined = predefined;
}

void ScriptedHost::WaitForEvents() {
    // One wait delivers one event, an answer or a step, and then returns to the caller. A box left
    // open with no later answer falls through to the steps, which may end it themselves.
    if (!openBoxes_.empty() && !laterAnswers.empty()) {
        int answer = laterAnswers.front();
        laterAnswers.pop_front();
        AnswerOpenBox(answer);
        return;
    }
    if (!steps.empty()) {
        Step step = std::move(steps.front());
        steps.pop_front();
        // Counted before it runs, so UnrunSteps called inside a step starts with the one after it.
        ++stepsRun;
        step.run();
        return;
    }
    // Nothing more will happen: end the program rather than hang (again, if it carried on).
    scriptExhausted = true;
    PlatformQuit(exitWhenExhausted);
}

// Steps run only in WaitForEvents, so polling for events never advances the script.
void ScriptedHost::ProcessPendingEvents() {}
