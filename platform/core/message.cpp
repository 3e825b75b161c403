/// The message queue and its loops: posting, sending, GetMessage and PeekMessage, DefWindowProc, modal waits, and the host's input.
#include <array>
#include <chrono>
#include <deque>
#include <map>

#include "user.h"

namespace {

std::deque<MSG> posted;
bool quitPosted = false;
int quitCode = 0;
// The keys as the key messages read from the queue so far say: GetKeyState
// answers for the message being handled, not for the keyboard as it is now,
// so Shift+F1 counts as such even when Shift came up before F1 was read.
std::array<bool, 256> keyDown{};
std::array<bool, 256> keyToggled{};
POINT lastPointer = {0, 0};  // screen coordinates

struct ModalAnswer {
    bool answered = false;
    int result = 0;
    std::string path;
};
std::map<int, ModalAnswer> modalAnswers;
int lastToken = 0;
bool sessionEnded = false;

DWORD Now() {
    using namespace std::chrono;
    return DWORD(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

bool Matches(const MSG& msg, HWND hwnd, UINT filterMin, UINT filterMax) {
    if (hwnd && msg.hwnd != hwnd) return false;
    if (filterMin == 0 && filterMax == 0) return true;
    return filterMin <= msg.message && msg.message <= filterMax;
}

bool IsKeyMessage(UINT message) {
    return message == WM_KEYDOWN || message == WM_KEYUP || message == WM_SYSKEYDOWN || message == WM_SYSKEYUP;
}

void ApplyKeyTransition(int vk, bool down) {
    if (down && !keyDown[vk]) keyToggled[vk] = !keyToggled[vk];
    keyDown[vk] = down;
}

MSG MakeMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return MSG{hwnd, message, wParam, lParam, Now(), lastPointer};
}

// The first window (in the order they were made) that needs WM_PAINT.
PlatformWindow* WindowToPaint(HWND filter) {
    for (const auto& window : AllWindows())
        if (window->alive && window->visible && !window->update.Empty() &&
            (!filter || filter == window.get()))
            return window.get();
    return nullptr;
}

// One look at the queue, in Windows 3.x's order: posted messages, then the
// quit message, then paints.
bool TakeMessage(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, bool remove) {
    if (Host* host = CurrentHost()) host->ProcessPendingEvents();
    if (TakeEndingSignal()) PlatformEndSession();
    for (auto it = posted.begin(); it != posted.end(); ++it) {
        if (!Matches(*it, hwnd, filterMin, filterMax)) continue;
        *msg = *it;
        if (!remove) return true;
        posted.erase(it);
        // Bit 31 of a key message's lParam is set on the release.
        if (IsKeyMessage(msg->message) && msg->wParam < 256)
            ApplyKeyTransition(int(msg->wParam), (DWORD(msg->lParam) & (1u << 31)) == 0);
        return true;
    }
    MSG quit = MakeMessage(nullptr, WM_QUIT, WPARAM(quitCode), 0);
    if (quitPosted && Matches(quit, nullptr, filterMin, filterMax)) {
        *msg = quit;
        if (remove) quitPosted = false;
        return true;
    }
    if (PlatformWindow* window = WindowToPaint(hwnd)) {
        MSG paint = MakeMessage(window, WM_PAINT, 0, 0);
        if (Matches(paint, hwnd, filterMin, filterMax)) {
            *msg = paint;  // the update region stays until BeginPaint validates it
            return true;
        }
    }
    return false;
}

// A window that a modal box or dialog has disabled takes no input.
bool TakesInput(HWND hwnd) {
    PlatformWindow* window = LiveWindow(hwnd);
    return window && window->disabled == 0;
}

}  // namespace

void RemoveMessagesFor(HWND hwnd) {
    std::erase_if(posted, [&](const MSG& msg) { return msg.hwnd == hwnd; });
}

void ResetMessages() {
    posted.clear();
    quitPosted = false;
    quitCode = 0;
    keyDown.fill(false);
    keyToggled.fill(false);
    lastPointer = {0, 0};
    modalAnswers.clear();
    lastToken = 0;
    sessionEnded = false;
}

// ---------------------------------------------------------------------------
// The queue
// ---------------------------------------------------------------------------

BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (hwnd && !LiveWindow(hwnd)) return FALSE;
    // The pointer's path between two reads of the queue is one move.
    if (message == WM_MOUSEMOVE && !posted.empty() && posted.back().message == WM_MOUSEMOVE &&
        posted.back().hwnd == hwnd) {
        posted.back() = MakeMessage(hwnd, message, wParam, lParam);
        return TRUE;
    }
    posted.push_back(MakeMessage(hwnd, message, wParam, lParam));
    return TRUE;
}

LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    PlatformWindow* window = LiveWindow(hwnd);
    if (!window) return 0;
    if (window->dialogProc) {
        if (BOOL handled = window->dialogProc(hwnd, message, wParam, lParam)) return handled;
        // What a dialog box does with a message its procedure leaves alone.
        if (message == WM_CLOSE) {
            PostMessage(hwnd, WM_COMMAND, IDCANCEL, 0);
            return 0;
        }
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
    return window->proc ? window->proc(hwnd, message, wParam, lParam)
                        : DefWindowProc(hwnd, message, wParam, lParam);
}

BOOL GetMessage(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax) {
    if (!msg) return FALSE;
    while (!TakeMessage(msg, hwnd, filterMin, filterMax, true)) {
        Host* host = CurrentHost();
        if (!host) {
            // Nothing can ever arrive: end the loop rather than spin.
            *msg = MakeMessage(nullptr, WM_QUIT, 0, 0);
            return FALSE;
        }
        host->WaitForEvents();
    }
    return msg->message != WM_QUIT;
}

BOOL PeekMessage(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT remove) {
    MSG taken;
    if (!TakeMessage(&taken, hwnd, filterMin, filterMax, (remove & PM_REMOVE) != 0)) return FALSE;
    if (msg) *msg = taken;
    return TRUE;
}

BOOL TranslateMessage(const MSG* msg) { return FALSE; }

LRESULT DispatchMessage(const MSG* msg) {
    if (!msg || !msg->hwnd) return 0;
    return SendMessage(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

void PostQuitMessage(int exitCode) {
    quitPosted = true;
    quitCode = exitCode;
}

LRESULT DefWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    PlatformWindow* window = LiveWindow(hwnd);
    if (!window) return 0;
    switch (message) {
    case WM_SYSCOMMAND:
        if ((wParam & 0xFFF0) == SC_CLOSE) SendMessage(hwnd, WM_CLOSE, 0, 0);
        return 0;
    case WM_CLOSE: DestroyWindow(hwnd); return 0;
    case WM_ERASEBKGND: return EraseWithClassBrush(window) ? 1 : 0;
    case WM_SETCURSOR: {
        HCURSOR classCursor = window->cls ? window->cls->wc.hCursor : nullptr;
        if (LOWORD(lParam) == HTCLIENT && classCursor) SetCursor(classCursor);
        else if (LOWORD(lParam) != HTCLIENT) SetCursor(LoadCursor(nullptr, IDC_ARROW));
        return 0;
    }
    case WM_PAINT: {
        PAINTSTRUCT paint;
        BeginPaint(hwnd, &paint);
        EndPaint(hwnd, &paint);
        return 0;
    }
    case WM_QUERYENDSESSION: return TRUE;
    default: return 0;
    }
}

short GetKeyState(int virtualKey) {
    if (virtualKey < 0 || virtualKey > 255) return 0;
    return short((keyDown[virtualKey] ? 0x8000 : 0) | (keyToggled[virtualKey] ? 1 : 0));
}

// ---------------------------------------------------------------------------
// Modal waits
// ---------------------------------------------------------------------------

int ModalBegin() {
    modalAnswers[++lastToken] = ModalAnswer();
    return lastToken;
}

int ModalWait(int token, std::string* path) {
    for (;;) {
        auto answer = modalAnswers.find(token);
        if (answer == modalAnswers.end()) return 0;
        if (answer->second.answered) {
            int result = answer->second.result;
            if (path) *path = std::move(answer->second.path);
            modalAnswers.erase(answer);
            return result;
        }
        MSG msg;
        if (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                // The program is ending: give up the wait and leave the quit for the main loop.
                modalAnswers.erase(token);
                PostQuitMessage(int(msg.wParam));
                return 0;
            }
            TranslateMessage(&msg);
            DispatchMessage(&msg);
            continue;
        }
        Host* host = CurrentHost();
        if (!host) {
            modalAnswers.erase(token);
            return 0;
        }
        host->WaitForEvents();
    }
}

void PlatformEndModal(int token, int result) {
    auto answer = modalAnswers.find(token);
    if (answer == modalAnswers.end() || answer->second.answered) return;
    answer->second.answered = true;
    answer->second.result = result;
}

void PlatformEndModal(int token, const std::string& path) {
    auto answer = modalAnswers.find(token);
    if (answer == modalAnswers.end() || answer->second.answered) return;
    answer->second.answered = true;
    answer->second.result = path.empty() ? 0 : 1;
    answer->second.path = path;
}

// ---------------------------------------------------------------------------
// Input from the host
// ---------------------------------------------------------------------------

void PlatformPointer(HWND hwnd, UINT msg, int x, int y, UINT keys) {
    if (!TakesInput(hwnd)) return;
    POINT screen = {x, y};
    ClientToScreen(hwnd, &screen);
    lastPointer = screen;
    keyDown[VK_LBUTTON] = (keys & MK_LBUTTON) != 0;
    SendMessage(hwnd, WM_SETCURSOR, (WPARAM)hwnd, MAKELPARAM(HTCLIENT, msg));
    PostMessage(hwnd, msg, keys, MAKELPARAM(x, y));
}

void PlatformPointerOverFrame(HWND hwnd, int hitTest) {
    if (!TakesInput(hwnd)) return;
    SendMessage(hwnd, WM_SETCURSOR, (WPARAM)hwnd, MAKELPARAM(hitTest, WM_MOUSEMOVE));
}

void PlatformKey(HWND hwnd, int vk, bool down, bool alt) {
    if (vk < 0 || vk > 255) return;
    if (!TakesInput(hwnd)) {
        // No message for a disabled window: the key state follows at once.
        ApplyKeyTransition(vk, down);
        return;
    }
    bool system = alt || vk == VK_F10;
    UINT message = down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
    // lParam: a repeat count of 1, the context bit for Alt, and the up bits on release.
    DWORD flags = 1 | (alt ? 1u << 29 : 0) | (down ? 0 : (1u << 30) | (1u << 31));
    PostMessage(hwnd, message, WPARAM(vk), LPARAM(LONG(flags)));
}

void PlatformMenuCommand(HWND hwnd, UINT id) {
    if (!TakesInput(hwnd) || !MenuCommandEnabled(GetMenu(hwnd), id)) return;
    PostMessage(hwnd, WM_COMMAND, id, 0);
}

void PlatformCloseRequest(HWND hwnd) {
    if (!TakesInput(hwnd)) return;
    PostMessage(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
}

bool PlatformQueryEndSession(HWND hwnd) {
    if (!LiveWindow(hwnd)) return true;
    return SendMessage(hwnd, WM_QUERYENDSESSION, 0, 0) != 0;
}

void PlatformEndSession() {
    if (sessionEnded) return;
    sessionEnded = true;
    // The handlers may make or destroy windows: the list is taken first.
    std::vector<HWND> mainWindows;
    for (const auto& window : AllWindows())
        if (window->alive && window->cls) mainWindows.push_back(window.get());
    for (HWND hwnd : mainWindows) SendMessage(hwnd, WM_ENDSESSION, TRUE, 0);
    PostQuitMessage(0);
}
