/// What the Qt host's tests share: a recording window over a real QtHost, offscreen, and helpers that find, wait for and drive its widgets.
#pragma once

#include <QApplication>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "frame_window.h"
#include "qt_host.h"
#include "win16.h"

// A message the recording window procedure got.
struct Seen {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    bool shiftDown;                    // GetKeyState(VK_SHIFT) when it arrived
    std::vector<std::string> dropped;  // WM_DROPFILES: the drop's files
};

extern std::vector<Seen> seen;  // what RecordingProc got, in order
extern bool refuseClose;        // RecordingProc refuses WM_CLOSE while set

// Records every message in `seen`, then hands it to DefWindowProc.
LRESULT CALLBACK RecordingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// A dialog procedure that ends its dialog with OK (1) or Cancel (0).
BOOL CALLBACK AboutProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// The visible top-level widget of type T, or NULL.
template <typename T>
T* Shown() {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* found = dynamic_cast<T*>(widget); found && found->isVisible()) return found;
    return nullptr;
}

// Runs `action` from inside whatever loop is waiting, once a T is on the screen.
template <typename T>
void WhenShown(std::function<void(T*)> action, int triesLeft = 200) {
    QTimer::singleShot(0, [action, triesLeft] {
        if (T* widget = Shown<T>()) action(widget);
        else if (triesLeft > 0) WhenShown<T>(action, triesLeft - 1);
    });
}

void SendKey(QWidget* to, int key, bool down, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
             bool autoRepeat = false);
// Dispatches the messages the core has queued, as the program's loop would.
void Pump();
// The frame the host shows for `hwnd`, found by the window's title: the
// windows of a test have titles of their own. NULL for none.
FrameWindow* FrameOf(HWND hwnd);

// A shown 320 x 240 window of class "QTHOSTTEST", titled "Test", with the test
// program's menu and RecordingProc as its procedure, over a QtHost.
class QtHostTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    FrameWindow* Frame() const { return FrameOf(hwnd); }
    // What the window procedure got, without the bookkeeping messages around input.
    static std::vector<Seen> Input();
    // The record of a texture dialog over the window on `file`, starting in
    // `folder`; a Save dialog asks before replacing a file.
    OPENFILENAME TextureDialog(char* file, DWORD size, const std::string& folder, bool save) const;

    QtHost host;
    HINSTANCE instance = nullptr;
    HWND hwnd = nullptr;
};
