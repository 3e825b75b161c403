/// Tests of the frame (frame_window.cpp): drops, moves, the style's buttons and sizing, the window manager's close.
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qt_fixture.h"

namespace {

// Drives the frame from Qt's side with drops, moves and closes, and from the core's side with
// window styles, and checks that both sides agree. Qt events go straight to the FrameWindow; Pump
// then dispatches what they queued, and RecordingProc notes it in `seen`. The tests read that
// record, or compare the core's rectangles and styles with the widget's geometry and flags. Drops
// need DragAcceptFiles first, and the drag's enter event comes before the drop.
TEST_F(QtHostTest, OneDropIsOneMessageWithEveryLocalFile) {
    DragAcceptFiles(hwnd, TRUE);
    FrameWindow* frame = Frame();
    ASSERT_TRUE(frame);
    ASSERT_TRUE(frame->acceptDrops());
    QMimeData data;
    // The web address in the middle is left out, and the two local files keep their order in a
    // single message.
    data.setUrls({QUrl::fromLocalFile("/tmp/my file.R8"), QUrl("https://example.com/x.R8"),
                  QUrl::fromLocalFile("/tmp/second.R8")});
    // The events are sent to the frame, so the client point (5, 6) is converted to the frame's
    // coordinates.
    QPointF at = frame->Client()->mapTo(frame, QPointF(5, 6));
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(frame, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(frame, &drop);
    Pump();

    std::vector<Seen> input = Input();
    ASSERT_EQ(input.size(), 1u);
    EXPECT_EQ(input[0].message, (UINT)WM_DROPFILES);
    EXPECT_EQ(input[0].dropped, (std::vector<std::string>{"/tmp/my file.R8", "/tmp/second.R8"}));
}

// A file manager's drop carries percent-encoded bytes: a name that is not
// UTF-8 arrives byte for byte; no file of another machine, and no path with a
// zero byte (which would end the name early), is passed on.
TEST_F(QtHostTest, DroppedNamesKeepTheirBytes) {
    DragAcceptFiles(hwnd, TRUE);
    FrameWindow* frame = Frame();
    ASSERT_TRUE(frame);
    QMimeData data;
    // Of five lines three come through. %FF becomes the single byte 0xFF, %C3%A9 the two bytes of
    // an accented letter and %20 a space; "localhost" counts as this machine, while "otherhost"
    // does not.
    data.setData("text/uri-list",
                 "file:///tmp/a%FFb.R8\r\n"
                 "file:///tmp/nul%00.R8\r\n"
                 "file://otherhost/tmp/far.R8\r\n"
                 "file://localhost/tmp/here.R8\r\n"
                 "file:///tmp/caf%C3%A9%20x.R8\r\n");
    QPointF at = frame->Client()->mapTo(frame, QPointF(5, 6));
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(frame, &enter);
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(frame, &drop);
    Pump();

    std::vector<Seen> input = Input();
    ASSERT_EQ(input.size(), 1u);
    EXPECT_EQ(input[0].dropped, (std::vector<std::string>{"/tmp/a\xff"
                                                          "b.R8",
                                                          "/tmp/here.R8", "/tmp/caf\xc3\xa9 x.R8"}));
}

TEST_F(QtHostTest, MovingTheWindowTellsTheCore) {
    FrameWindow* frame = Frame();
    // For a top-level widget move() places the corner of the frame, decorations included, so the
    // offset is added to frameGeometry() and not to geometry().
    frame->move(frame->frameGeometry().topLeft() + QPoint(30, 20));
    QCoreApplication::processEvents();
    RECT outer;
    GetWindowRect(hwnd, &outer);
    EXPECT_EQ(QPoint(outer.left, outer.top), frame->frameGeometry().topLeft());
    // The client origin is checked apart from the outer corner: a wrong border or menu height
    // would shift only this one.
    POINT origin{0, 0};
    ClientToScreen(hwnd, &origin);
    EXPECT_EQ(QPoint(origin.x, origin.y), frame->Client()->mapToGlobal(QPoint(0, 0)));
}

TEST_F(QtHostTest, TheStyleGivesTheFrameItsButtonsAndSizing) {
    const struct {
        DWORD style;
        // Independent of each other: the third case can be sized and minimised but has no maximise
        // button.
        bool resizable, minimise, maximise;
    } cases[] = {
        {WS_OVERLAPPEDWINDOW, true, true, true},
        {WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU, false, false, false},
        {WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX, true, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.style);
        // A title of each case's own: the frame of the case before goes only later.
        std::string title = "Styled " + std::to_string(c.style);
        HWND styled = CreateWindow("QTHOSTTEST", title.c_str(), c.style, 20, 20, 300, 200, nullptr, nullptr,
                                   instance, nullptr);
        ASSERT_TRUE(styled);
        ShowWindow(styled, SW_SHOWNORMAL);
        Pump();
        FrameWindow* frame = FrameOf(styled);
        ASSERT_TRUE(frame);
        // A fixed size shows as equal minimum and maximum sizes, so any difference means that the
        // user can resize the frame.
        EXPECT_EQ(frame->minimumSize() != frame->maximumSize(), c.resizable);
        EXPECT_EQ(frame->windowFlags().testFlag(Qt::WindowMinimizeButtonHint), c.minimise);
        EXPECT_EQ(frame->windowFlags().testFlag(Qt::WindowMaximizeButtonHint), c.maximise);
        // The first size is the program's, resizable or not.
        RECT client;
        GetClientRect(styled, &client);
        EXPECT_EQ(frame->Client()->size(), QSize(client.right, client.bottom));
        // All three styles give 292, so a frame that can be sized takes no more of the width than
        // one that cannot.
        EXPECT_EQ(client.right, 300 - 8);
        DestroyWindow(styled);
    }
}

TEST_F(QtHostTest, TheWindowManagersCloseAsksTheWindowProcedure) {
    refuseClose = true;
    // Qt's close() must not take the frame away by itself: the window procedure decides, once Pump
    // has dispatched the message. After a refusal the window, its frame and the frame's visibility
    // must all remain.
    Frame()->close();
    Pump();
    EXPECT_TRUE(IsWindow(hwnd));
    ASSERT_TRUE(Frame());
    EXPECT_TRUE(Frame()->isVisible());
    bool askedToClose = false;
    // Looks through the whole record, since other messages may surround WM_CLOSE.
    for (const Seen& record : seen) askedToClose |= record.message == WM_CLOSE;
    EXPECT_TRUE(askedToClose);

    // With the switch off, the same request reaches DefWindowProc, which destroys the window.
    refuseClose = false;
    Frame()->close();
    Pump();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_FALSE(Frame());
}

}  // namespace
