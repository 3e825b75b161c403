/// The Qt host tests' shared fixture and helpers, and their main: Qt offscreen unless told otherwise.
#include "qt_fixture.h"

#include <QKeyEvent>

#include <cstdlib>

#include "test_program.h"

// Records what a test window's procedure receives and supplies the window, dialog procedure and
// input helpers around it. SetUp starts the core over the host, shows a window whose procedure is
// RecordingProc, and empties the record. A test then sends Qt events, calls Pump to have queued
// messages dispatched, and reads `seen` or the filtered Input(). The record and the close switch
// are globals shared by all tests, so SetUp resets both before each one.
std::vector<Seen> seen;
bool refuseClose = false;

LRESULT CALLBACK RecordingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // The high bit of GetKeyState means the key is held; the low bit is only its toggle state.
    Seen record{message, wParam, lParam, (GetKeyState(VK_SHIFT) & 0x8000) != 0, {}};
    if (message == WM_DROPFILES) {
        HDROP drop = (HDROP)wParam;
        // The index 0xFFFF asks for the number of files. The names are copied now because
        // DragFinish releases the drop, leaving the handle recorded in wParam of no further use.
        UINT count = DragQueryFile(drop, 0xFFFF, nullptr, 0);
        for (UINT i = 0; i < count; ++i) {
            char path[256];
            DragQueryFile(drop, i, path, sizeof path);
            record.dropped.push_back(path);
        }
        DragFinish(drop);
    }
    seen.push_back(record);
    // DefWindowProc answers WM_CLOSE by destroying the window, so returning first keeps it alive;
    // the message is already recorded.
    if (message == WM_CLOSE && refuseClose) return 0;
    return DefWindowProc(hwnd, message, wParam, lParam);
}

BOOL CALLBACK AboutProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) return TRUE;
    if (message == WM_COMMAND && (wParam == IDOK || wParam == IDCANCEL)) {
        EndDialog(dialog, wParam == IDOK ? 1 : 0);
        return TRUE;
    }
    return FALSE;
}

void SendKey(QWidget* to, int key, bool down, Qt::KeyboardModifiers modifiers, bool autoRepeat) {
    QKeyEvent event(down ? QEvent::KeyPress : QEvent::KeyRelease, key, modifiers, QString(), autoRepeat);
    QCoreApplication::sendEvent(to, &event);
}

void Pump() {
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE) && msg.message != WM_QUIT) DispatchMessage(&msg);
}

FrameWindow* FrameOf(HWND hwnd) {
    char title[256] = "";
    // Without this check a destroyed window would leave the title empty and could match an
    // untitled frame.
    if (!IsWindow(hwnd)) return nullptr;
    GetWindowText(hwnd, title, sizeof title);
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* frame = dynamic_cast<FrameWindow*>(widget);
            frame && frame->windowTitle() == QString::fromLocal8Bit(title))
            return frame;
    return nullptr;
}

void QtHostTest::SetUp() {
    seen.clear();
    refuseClose = false;
    instance = PlatformStart(&host, TestProgram);
    WNDCLASS wc{};
    wc.lpfnWndProc = RecordingProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = (HBRUSH)(UINT_PTR)(COLOR_GRAYTEXT + 1);
    wc.lpszClassName = "QTHOSTTEST";
    ASSERT_TRUE(RegisterClass(&wc));
    hwnd = CreateWindow("QTHOSTTEST", "Test", WS_OVERLAPPEDWINDOW, 10, 10, 320, 240, nullptr,
                        LoadMenu(instance, "MainMenu"), instance, nullptr);
    ASSERT_TRUE(hwnd);
    ShowWindow(hwnd, SW_SHOWNORMAL);
    Pump();
    // Drops the messages of creation, showing and first painting, so that a test can count from
    // zero.
    seen.clear();
}

void QtHostTest::TearDown() {
    PlatformStop();
    // Old frames must be gone before the next test, whose window is again titled "Test" and is
    // looked up by that title.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

std::vector<Seen> QtHostTest::Input() {
    std::vector<Seen> input;
    for (const Seen& record : seen)
        if (record.message != WM_SETCURSOR && record.message != WM_PAINT && record.message != WM_ERASEBKGND)
            input.push_back(record);
    return input;
}

OPENFILENAME QtHostTest::TextureDialog(char* file, DWORD size, const std::string& folder, bool save) const {
    // Static because the returned record keeps a pointer to it.
    static const char filters[] = "FS5 Texture Files (*.R8)\0*.R8\0";
    OPENFILENAME ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = hwnd;
    ofn.lpstrFilter = filters;
    ofn.lpstrFile = file;
    ofn.nMaxFile = size;
    // Only the pointer is kept: the caller's `folder` must outlive the record, so a temporary
    // string will not do. The same goes for `file`.
    ofn.lpstrInitialDir = folder.c_str();
    ofn.lpstrTitle = save ? "R8 File Save" : "R8 File Open";
    ofn.Flags = OFN_HIDEREADONLY | (save ? OFN_OVERWRITEPROMPT : 0);
    ofn.lpstrDefExt = "R8";
    return ofn;
}

int main(int argc, char** argv) {
    // No screen needed: Qt draws offscreen unless told otherwise.
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    // Tests close windows all the time; by default Qt would quit the application after the last
    // one.
    QApplication::setQuitOnLastWindowClosed(false);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
