/// Tests of the host itself (qt_host.cpp): when a frame is revealed, the cursor over every part, the ending signal's wake-up, the frame a dialog is placed by.
#include <QMenuBar>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <thread>

#include "qt_fixture.h"

namespace {

// A window goes on the screen with its first picture, or once the program
// waits without having drawn, never with an empty client area.
TEST_F(QtHostTest, AShownWindowAppearsWithItsFirstPicture) {
    HWND painted = CreateWindow("QTHOSTTEST", "Painted", WS_OVERLAPPEDWINDOW, 30, 30, 200, 150, nullptr,
                                nullptr, instance, nullptr);
    ShowWindow(painted, SW_SHOWNORMAL);
    ASSERT_TRUE(FrameOf(painted));
    EXPECT_FALSE(FrameOf(painted)->isVisible());
    Pump();  // WM_PAINT erases the client area: its first picture
    EXPECT_TRUE(FrameOf(painted)->isVisible());

    HWND neverDrawn = CreateWindow("QTHOSTTEST", "Never drawn", WS_OVERLAPPEDWINDOW, 60, 60, 200, 150,
                                   nullptr, nullptr, instance, nullptr);
    ShowWindow(neverDrawn, SW_SHOWNORMAL);
    ValidateRect(neverDrawn, nullptr);
    QTimer::singleShot(0, [] {});  // something to wait for
    host.WaitForEvents();
    ASSERT_TRUE(FrameOf(neverDrawn));
    EXPECT_TRUE(FrameOf(neverDrawn)->isVisible());
}

TEST_F(QtHostTest, TheCursorCoversTheWindowAndItsMenus) {
    FrameWindow* frame = Frame();
    QMenuBar* bar = frame->findChild<QMenuBar*>();
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(bar, &enter);
    ASSERT_EQ(seen.size(), 1u);  // the menu bar asks for its cursor
    EXPECT_EQ(seen[0].message, (UINT)WM_SETCURSOR);
    EXPECT_EQ(LOWORD(seen[0].lParam), HTMENU);

    SetCursor(LoadCursor(instance, "TestCursor"));
    for (QWidget* part :
         {(QWidget*)frame, (QWidget*)frame->Client(), (QWidget*)bar, (QWidget*)bar->actions()[0]->menu()})
        EXPECT_EQ(part->cursor().shape(), Qt::BitmapCursor);
    SetCursor(LoadCursor(nullptr, IDC_WAIT));
    EXPECT_EQ(frame->Client()->cursor().shape(), Qt::WaitCursor);
    EXPECT_EQ(bar->actions()[2]->menu()->cursor().shape(), Qt::WaitCursor);
}

// A signal that ends the session comes while the loop is blocked in Qt: the
// host's watch on the signal pipe wakes it, and the core ends the session.
TEST_F(QtHostTest, AnEndingSignalWakesTheWaitAndEndsTheSession) {
    bool fallbackWoke = false;
    QTimer fallback;  // wakes the wait much later, should the signal not
    fallback.setSingleShot(true);
    QObject::connect(&fallback, &QTimer::timeout, [&] { fallbackWoke = true; });
    fallback.start(20000);
    std::thread signaller([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));  // the loop is waiting by then
        kill(getpid(), SIGTERM);
    });
    MSG msg;
    while (GetMessage(&msg, nullptr, 0, 0)) DispatchMessage(&msg);
    signaller.join();

    EXPECT_FALSE(fallbackWoke);
    EXPECT_EQ(msg.wParam, 0u);
    int endings = 0;
    for (const Seen& record : seen) endings += record.message == WM_ENDSESSION && record.wParam == TRUE;
    EXPECT_EQ(endings, 1);
}

// The core places the dialog by the frame the owner really has (a dialog has
// no sizing grip: its bottom as thin as its sides), not by its own metrics,
// so that centring it centres what the user sees.
TEST_F(QtHostTest, DialogsArePlacedByTheFrameTheHostReports) {
    static RECT outer, client;
    auto proc = [](HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) -> BOOL {
        if (message == WM_INITDIALOG) {
            GetWindowRect(dialog, &outer);
            GetClientRect(dialog, &client);
            PostMessage(dialog, WM_COMMAND, IDOK, 0);
        }
        return AboutProc(dialog, message, wParam, lParam);
    };
    DialogBox(instance, "TestDialog", hwnd, (FARPROC) + proc);
    QRect frame = Frame()->frameGeometry(), inside = Frame()->geometry();
    int side = inside.left() - frame.left();
    EXPECT_EQ(outer.right - outer.left - client.right, frame.width() - inside.width());
    EXPECT_EQ(outer.bottom - outer.top - client.bottom, inside.top() - frame.top() + side);
}

}  // namespace
