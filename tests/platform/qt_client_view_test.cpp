/// Tests of the client view (client_view.cpp): the image the core drew, pointer and key input, F10, focus, the image scale and a resize.
#include <QMenuBar>
#include <QMouseEvent>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <iterator>
#include <vector>

#include "client_view.h"
#include "internal.h"
#include "qt_fixture.h"

namespace {

TEST(PresentScaleTest, WholeFactorOfTheDevicePixelRatio) {
    struct Case {
        qreal ratio;
        int factor;
        qreal logicalPerPixel;
    } cases[] = {{1.0, 1, 1.0}, {1.5, 1, 1 / 1.5}, {2.0, 2, 1.0},
                 {2.5, 2, 0.8}, {3.0, 3, 1.0},     {0.75, 1, 1 / 0.75}};
    for (const Case& c : cases) {
        PresentScale scale(c.ratio);
        EXPECT_EQ(scale.factor, c.factor) << "ratio " << c.ratio;
        EXPECT_DOUBLE_EQ(scale.logicalPerPixel, c.logicalPerPixel) << "ratio " << c.ratio;
    }
    // At 1.5 each image pixel is one device pixel: logical 10 is image pixel 15.
    PresentScale fractional(1.5);
    EXPECT_EQ(fractional.ToImage(QPointF(10, 0.5)), QPoint(15, 0));
    // An area always covers every image pixel it touches.
    EXPECT_EQ(fractional.ToImage(fractional.ToLogical(RECT{1, 1, 4, 4})).contains(QRect(1, 1, 3, 3)), true);
}

TEST_F(QtHostTest, ClientAreaShowsWhatTheCoreDrew) {
    ClientView* client = Frame()->Client();
    RECT area;
    GetClientRect(hwnd, &area);
    EXPECT_EQ(client->size(), QSize(area.right, area.bottom));
    // The first paint erased the client area with the class brush.
    QImage shown = client->grab().toImage();
    COLORREF grey = SystemColour(COLOR_GRAYTEXT);
    QColor want(grey & 0xFF, (grey >> 8) & 0xFF, (grey >> 16) & 0xFF);
    EXPECT_EQ(shown.pixelColor(0, 0), want);
    EXPECT_EQ(shown.pixelColor(area.right - 1, area.bottom - 1), want);
}

TEST_F(QtHostTest, F10OpensTheFirstMenu) {
    QMenuBar* bar = Frame()->findChild<QMenuBar*>();
    SendKey(Frame()->Client(), Qt::Key_F10, true);
    Pump();
    EXPECT_EQ(bar->activeAction(), bar->actions().first());
    std::vector<Seen> input = Input();
    ASSERT_FALSE(input.empty());
    EXPECT_EQ(input[0].message, (UINT)WM_SYSKEYDOWN);
    EXPECT_EQ(input[0].wParam, (WPARAM)VK_F10);
    bar->actions().first()->menu()->hide();
}

// Through Qt's own window-system path, a double click is two presses, each
// with its release.
TEST_F(QtHostTest, DoubleClickGivesTwoPresses) {
    ClientView* client = Frame()->Client();
    // The widget overload of mouseDClick sends the double-click event alone;
    // the window's goes through Qt as a real one does.
    QTest::mouseDClick(client->window()->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                       client->mapTo(client->window(), QPoint(7, 8)));
    Pump();
    std::vector<UINT> messages;
    for (const Seen& record : Input()) {
        if (record.message == WM_MOUSEMOVE) continue;
        messages.push_back(record.message);
        EXPECT_EQ(LOWORD(record.lParam), 7);
        EXPECT_EQ(HIWORD(record.lParam), 8);
    }
    EXPECT_EQ(messages, (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDOWN, WM_LBUTTONUP}));
}

TEST_F(QtHostTest, PointerOverTheClientAreaOnly) {
    ClientView* client = Frame()->Client();
    auto mouse = [&](QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons buttons) {
        QMouseEvent event(type, at, client->mapToGlobal(at), button, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(client, &event);
        Pump();
    };
    mouse(QEvent::MouseButtonPress, {10, 20}, Qt::LeftButton, Qt::LeftButton);
    mouse(QEvent::MouseMove, {30, 40}, Qt::NoButton, Qt::LeftButton);
    mouse(QEvent::MouseMove, {(qreal)client->width() + 5, 40}, Qt::NoButton, Qt::LeftButton);  // outside
    mouse(QEvent::MouseButtonRelease, {30, 40}, Qt::LeftButton, Qt::NoButton);
    mouse(QEvent::MouseButtonPress, {5, 5}, Qt::RightButton, Qt::RightButton);  // no right-button messages
    mouse(QEvent::MouseButtonRelease, {5, 5}, Qt::RightButton, Qt::NoButton);
    // A double click is a second press.
    mouse(QEvent::MouseButtonDblClick, {7, 8}, Qt::LeftButton, Qt::LeftButton);

    struct Want {
        UINT message;
        int x, y;
        WPARAM keys;
    } want[] = {
        {WM_LBUTTONDOWN, 10, 20, MK_LBUTTON},
        {WM_MOUSEMOVE, 30, 40, MK_LBUTTON},
        {WM_LBUTTONUP, 30, 40, 0},
        {WM_LBUTTONDOWN, 7, 8, MK_LBUTTON},
    };
    std::vector<Seen> input = Input();
    ASSERT_EQ(input.size(), std::size(want));
    for (size_t i = 0; i < input.size(); ++i) {
        EXPECT_EQ(input[i].message, want[i].message) << "message " << i;
        EXPECT_EQ(LOWORD(input[i].lParam), want[i].x) << "message " << i;
        EXPECT_EQ(HIWORD(input[i].lParam), want[i].y) << "message " << i;
        EXPECT_EQ(input[i].wParam, want[i].keys) << "message " << i;
    }
}

// The client draws no focus frame: gaining or losing the focus, as a first press
// into an inactive window does, must not repaint it before the press is shown.
TEST_F(QtHostTest, FocusChangesDoNotRepaintTheClient) {
    ClientView* client = Frame()->Client();
    struct PaintCounter : QObject {
        int paints = 0;
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::Paint) ++paints;
            return false;
        }
    } counter;
    QCoreApplication::processEvents();
    client->installEventFilter(&counter);
    for (QEvent::Type type : {QEvent::FocusIn, QEvent::FocusOut, QEvent::FocusIn}) {
        QFocusEvent event(type, Qt::MouseFocusReason);
        QCoreApplication::sendEvent(client, &event);
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(counter.paints, 0);
    client->update();  // the counter does see a repaint
    QCoreApplication::processEvents();
    EXPECT_GT(counter.paints, 0);
    client->removeEventFilter(&counter);
}

TEST_F(QtHostTest, KeysKeepTheShiftStateAndLetGoOnFocusLoss) {
    ClientView* client = Frame()->Client();
    // Each key is read before the next, as a user types.
    auto key = [&](int qtKey, bool down, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                   bool repeat = false) {
        SendKey(client, qtKey, down, modifiers, repeat);
        Pump();
    };
    key(Qt::Key_Shift, true, Qt::ShiftModifier);
    key(Qt::Key_F1, true, Qt::ShiftModifier);
    key(Qt::Key_F1, false, Qt::ShiftModifier, true);  // Qt's repeat: no key-up
    key(Qt::Key_F1, false, Qt::ShiftModifier);
    key(Qt::Key_Shift, false);
    key(Qt::Key_A, true);
    QFocusEvent focusOut(QEvent::FocusOut);
    QCoreApplication::sendEvent(client, &focusOut);
    Pump();

    std::vector<Seen> input = Input();
    ASSERT_EQ(input.size(), 6u);
    EXPECT_EQ(input[0].message, (UINT)WM_KEYDOWN);
    EXPECT_EQ(input[0].wParam, (WPARAM)VK_SHIFT);
    EXPECT_EQ(input[1].message, (UINT)WM_KEYDOWN);
    EXPECT_EQ(input[1].wParam, (WPARAM)VK_F1);
    EXPECT_TRUE(input[1].shiftDown);
    EXPECT_EQ(input[2].message, (UINT)WM_KEYUP);
    EXPECT_EQ(input[2].wParam, (WPARAM)VK_F1);
    EXPECT_EQ(input[3].message, (UINT)WM_KEYUP);
    EXPECT_EQ(input[3].wParam, (WPARAM)VK_SHIFT);
    EXPECT_EQ(input[4].wParam, (WPARAM)'A');
    EXPECT_EQ(input[5].message, (UINT)WM_KEYUP);  // the focus went while A was down
    EXPECT_EQ(input[5].wParam, (WPARAM)'A');
    EXPECT_FALSE(GetKeyState('A') & 0x8000);

    // Shift went down while a menu had the keyboard: F1 brings it along.
    seen.clear();
    key(Qt::Key_F1, true, Qt::ShiftModifier);
    input = Input();
    ASSERT_EQ(input.size(), 2u);
    EXPECT_EQ(input[0].wParam, (WPARAM)VK_SHIFT);
    EXPECT_EQ(input[1].wParam, (WPARAM)VK_F1);
    EXPECT_TRUE(input[1].shiftDown);
}

// The user's resize reaches the core: its client image grows, what was drawn
// stays where it was, and the new part is painted in the class background.
TEST_F(QtHostTest, AResizeGrowsTheClientImageAndKeepsWhatWasDrawn) {
    FrameWindow* frame = Frame();
    QSize before = frame->Client()->size();
    HDC dc = GetDC(hwnd);
    TextOut(dc, 0, 0, "A", 1);  // black on a white box
    ReleaseDC(hwnd, dc);
    frame->resize(frame->size() + QSize(60, 40));
    QCoreApplication::processEvents();
    Pump();
    RECT client;
    GetClientRect(hwnd, &client);
    EXPECT_EQ(QSize(client.right, client.bottom), before + QSize(60, 40));
    bool resized = false;
    for (const Seen& record : seen) resized |= record.message == WM_SIZE;
    EXPECT_TRUE(resized);
    QImage shown = frame->Client()->grab().toImage();
    ASSERT_EQ(shown.size(), before + QSize(60, 40));
    EXPECT_EQ(shown.pixel(1, 1) & 0xFFFFFF, 0xFFFFFFu);  // the text's box, kept
    EXPECT_EQ(shown.pixel(client.right - 1, client.bottom - 1) & 0xFFFFFF, 0x808080u);
    EXPECT_EQ(shown.pixel(before.width() + 10, 5) & 0xFFFFFF, 0x808080u);
}

// A native child would be a Wayland subsurface that compositors place by their
// own rules, and under X11 it makes Qt ask for activation before every press.
TEST_F(QtHostTest, ClientViewHasNoWindowOfItsOwn) {
    ClientView* client = Frame()->Client();
    EXPECT_FALSE(client->testAttribute(Qt::WA_NativeWindow));
    EXPECT_EQ(client->internalWinId(), 0u);
    EXPECT_EQ(client->window()->windowHandle()->findChildren<QWindow*>().size(), 0);
}

// The frame's window sees the pointer exactly; the widget gets it rounded to
// whole units, which at a scale of 2 would move the right half of a pixel to
// the next one. Presses come in through the frame's window as real ones do.
TEST_F(QtHostTest, PressThroughTheFrameReadsTheExactPixel) {
    ClientView* client = Frame()->Client();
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
    std::vector<POINT> presses;
    for (const Seen& record : Input())
        if (record.message == WM_LBUTTONDOWN)
            presses.push_back({LOWORD(record.lParam), HIWORD(record.lParam)});
    const POINT want[] = {{7, 8}, {20, 30}, {0, 0}};
    ASSERT_EQ(presses.size(), std::size(want));
    for (size_t i = 0; i < presses.size(); ++i) {
        EXPECT_EQ(presses[i].x, want[i].x) << "press " << i;
        EXPECT_EQ(presses[i].y, want[i].y) << "press " << i;
    }
}

}  // namespace
