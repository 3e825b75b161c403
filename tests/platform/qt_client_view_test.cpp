// Tests of the client view in a real frame, offscreen: a widget without a window
// of its own that still reads the pointer to the exact image pixel.
#include <QApplication>
#include <QMouseEvent>
#include <QWindow>

#include <gtest/gtest.h>

#include <vector>

#include "frame_window.h"
#include "qt_host.h"
#include "test_program.h"

namespace {

struct Press {
    int x, y;
};
std::vector<Press> presses;

LRESULT CALLBACK PressRecorder(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_LBUTTONDOWN) presses.push_back({LOWORD(lParam), HIWORD(lParam)});
    return DefWindowProc(hwnd, message, wParam, lParam);
}

void Pump() {
    QCoreApplication::processEvents();
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE) && msg.message != WM_QUIT) DispatchMessage(&msg);
}

class ClientViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        presses.clear();
        HINSTANCE instance = PlatformStart(&host, TestProgram);
        WNDCLASS wc{};
        wc.lpfnWndProc = PressRecorder;
        wc.hInstance = instance;
        wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
        wc.hbrBackground = (HBRUSH)(UINT_PTR)(COLOR_GRAYTEXT + 1);
        wc.lpszClassName = "CLIENTVIEWTEST";
        ASSERT_TRUE(RegisterClass(&wc));
        hwnd = CreateWindow("CLIENTVIEWTEST", "Client", WS_OVERLAPPEDWINDOW, 10, 10, 320, 240, nullptr,
                            LoadMenu(instance, "MainMenu"), instance, nullptr);
        ASSERT_TRUE(hwnd);
        ShowWindow(hwnd, SW_SHOWNORMAL);
        Pump();
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* frame = dynamic_cast<FrameWindow*>(widget); frame && frame->Handle() == hwnd)
                client = frame->Client();
        ASSERT_TRUE(client);
    }

    void TearDown() override {
        PlatformStop();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    QtHost host;
    HWND hwnd = nullptr;
    ClientView* client = nullptr;
};

// A native child would be a Wayland subsurface that compositors place by their
// own rules, and under X11 it makes Qt ask for activation before every press.
TEST_F(ClientViewTest, HasNoWindowOfItsOwn) {
    EXPECT_FALSE(client->testAttribute(Qt::WA_NativeWindow));
    EXPECT_EQ(client->internalWinId(), 0u);
    EXPECT_EQ(client->window()->windowHandle()->findChildren<QWindow*>().size(), 0);
}

// The frame's window sees the pointer exactly; the widget gets it rounded to
// whole units, which at a scale of 2 would move the right half of a pixel to
// the next one. Presses come in through the frame's window as real ones do.
TEST_F(ClientViewTest, PressReadsTheExactPixel) {
    QWindow* frame = client->window()->windowHandle();
    ASSERT_TRUE(frame);
    const QPointF origin = client->mapTo(client->window(), QPoint(0, 0));
    for (QPointF at : {QPointF(7.6, 8.6), QPointF(20.2, 30.9), QPointF(0.7, 0.5)}) {
        QPointF inFrame = origin + at;
        QMouseEvent press(QEvent::MouseButtonPress, inFrame, inFrame, frame->mapToGlobal(inFrame),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(frame, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, inFrame, inFrame, frame->mapToGlobal(inFrame),
                            Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(frame, &release);
    }
    Pump();
    ASSERT_EQ(presses.size(), 3u);
    const Press want[] = {{7, 8}, {20, 30}, {0, 0}};
    for (size_t i = 0; i < presses.size(); ++i) {
        EXPECT_EQ(presses[i].x, want[i].x) << "press " << i;
        EXPECT_EQ(presses[i].y, want[i].y) << "press " << i;
    }
}

}  // namespace
