// Tests of the Qt host, offscreen: its widgets driven with Qt's own events, the platform core behind them.
#include <QApplication>
#include <QBitmap>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "dialog_box.h"
#include "file_dialog.h"
#include "frame_window.h"
#include "help_viewer.h"
#include "internal.h"
#include "keys.h"
#include "pictures.h"
#include "qt_host.h"
#include "test_program.h"

namespace {

struct Seen {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    bool shiftDown;                    // GetKeyState(VK_SHIFT) when it arrived
    std::vector<std::string> dropped;  // WM_DROPFILES: the drop's files
};

std::vector<Seen> seen;
bool refuseClose = false;

LRESULT CALLBACK RecordingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Seen record{message, wParam, lParam, (GetKeyState(VK_SHIFT) & 0x8000) != 0, {}};
    if (message == WM_DROPFILES) {
        HDROP drop = (HDROP)wParam;
        UINT count = DragQueryFile(drop, 0xFFFF, nullptr, 0);
        for (UINT i = 0; i < count; ++i) {
            char path[256];
            DragQueryFile(drop, i, path, sizeof path);
            record.dropped.push_back(path);
        }
        DragFinish(drop);
    }
    seen.push_back(record);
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
             bool autoRepeat = false) {
    QKeyEvent event(down ? QEvent::KeyPress : QEvent::KeyRelease, key, modifiers, QString(), autoRepeat);
    QCoreApplication::sendEvent(to, &event);
}

void Pump() {
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE) && msg.message != WM_QUIT) DispatchMessage(&msg);
}

class QtHostTest : public ::testing::Test {
protected:
    void SetUp() override {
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
        seen.clear();
    }

    void TearDown() override {
        PlatformStop();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The frame the host made for the window titled `title`; null for none.
    static FrameWindow* FrameTitled(const QString& title) {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* frame = dynamic_cast<FrameWindow*>(widget); frame && frame->windowTitle() == title)
                return frame;
        return nullptr;
    }
    FrameWindow* Frame() const { return FrameTitled("Test"); }

    // What the window procedure got, without the bookkeeping messages around input.
    static std::vector<Seen> Input() {
        std::vector<Seen> input;
        for (const Seen& record : seen)
            if (record.message != WM_SETCURSOR && record.message != WM_PAINT &&
                record.message != WM_ERASEBKGND)
                input.push_back(record);
        return input;
    }

    // The record of a texture dialog over the window on `file`, starting in
    // `folder`; a Save dialog asks before replacing a file.
    OPENFILENAME TextureDialog(char* file, DWORD size, const std::string& folder, bool save) const {
        static const char filters[] = "FS5 Texture Files (*.R8)\0*.R8\0";
        OPENFILENAME ofn{};
        ofn.lStructSize = sizeof ofn;
        ofn.hwndOwner = hwnd;
        ofn.lpstrFilter = filters;
        ofn.lpstrFile = file;
        ofn.nMaxFile = size;
        ofn.lpstrInitialDir = folder.c_str();
        ofn.lpstrTitle = save ? "R8 File Save" : "R8 File Open";
        ofn.Flags = OFN_HIDEREADONLY | (save ? OFN_OVERWRITEPROMPT : 0);
        ofn.lpstrDefExt = "R8";
        return ofn;
    }

    QtHost host;
    HINSTANCE instance = nullptr;
    HWND hwnd = nullptr;
};

// --- Pure helpers -----------------------------------------------------------------------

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

TEST(CaselessPatternsTest, LettersMatchEitherCase) {
    struct Case {
        const char* platform;
        const char* qt;
    } cases[] = {
        {"*.R8", "*.[rR]8"},
        {"*.*", "*.*"},
        {"*.PAL", "*.[pP][aA][lL]"},
        {"*.R8;*.bmp", "*.[rR]8 *.[bB][mM][pP]"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(CaselessPatterns(c.platform).toStdString(), c.qt) << c.platform;
}

TEST(VirtualKeyTest, QtKeysBecomeVirtualKeys) {
    struct Case {
        int qtKey;
        int vk;
    } cases[] = {
        {Qt::Key_A, 'A'},
        {Qt::Key_Z, 'Z'},
        {Qt::Key_0, '0'},
        {Qt::Key_9, '9'},
        {Qt::Key_F1, VK_F1},
        {Qt::Key_F10, VK_F10},
        {Qt::Key_F12, VK_F1 + 11},
        {Qt::Key_Escape, VK_ESCAPE},
        {Qt::Key_Return, VK_RETURN},
        {Qt::Key_Enter, VK_RETURN},
        {Qt::Key_Tab, VK_TAB},
        {Qt::Key_Backtab, VK_TAB},
        {Qt::Key_Left, VK_LEFT},
        {Qt::Key_Up, VK_UP},
        {Qt::Key_Right, VK_RIGHT},
        {Qt::Key_Down, VK_DOWN},
        {Qt::Key_Shift, VK_SHIFT},
        {Qt::Key_Control, VK_CONTROL},
        {Qt::Key_Alt, VK_MENU},
        {Qt::Key_F13, 0},
        {Qt::Key_Eacute, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VirtualKeyFromQt(c.qtKey), c.vk) << "Qt key " << std::hex << c.qtKey;
}

TEST(CursorTest, TwoColourRowsBecomeBitmapAndMask) {
    CursorResource shape{"Test", 4, 1, 2, 0, {"#o.~"}};
    QCursor cursor = CursorFromResource(&shape, 0);
    QImage bitmap = cursor.bitmap().toImage();
    QImage mask = cursor.mask().toImage();
    auto set = [](const QImage& image, int x) { return QColor(image.pixel(x, 0)) == QColor(Qt::black); };
    // Qt's pairs: black 1/1, white 0/1, transparent 0/0, inverted 1/0.
    const bool wantBitmap[4] = {true, false, false, true};
    const bool wantMask[4] = {true, true, false, false};
    for (int x = 0; x < 4; ++x) {
        EXPECT_EQ(set(bitmap, x), wantBitmap[x]) << "column " << x;
        EXPECT_EQ(set(mask, x), wantMask[x]) << "column " << x;
    }
    EXPECT_EQ(cursor.hotSpot(), QPoint(2, 0));
    EXPECT_EQ(CursorFromResource(nullptr, 32514).shape(), Qt::WaitCursor);
    EXPECT_EQ(CursorFromResource(nullptr, 0).shape(), Qt::BlankCursor);
}

// --- The main window ---------------------------------------------------------------------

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

// A window goes on the screen with its first picture, or once the program
// waits without having drawn, never with an empty client area.
TEST_F(QtHostTest, AShownWindowAppearsWithItsFirstPicture) {
    HWND painted = CreateWindow("QTHOSTTEST", "Painted", WS_OVERLAPPEDWINDOW, 30, 30, 200, 150, nullptr,
                                nullptr, instance, nullptr);
    ShowWindow(painted, SW_SHOWNORMAL);
    ASSERT_TRUE(FrameTitled("Painted"));
    EXPECT_FALSE(FrameTitled("Painted")->isVisible());
    Pump();  // WM_PAINT erases the client area: its first picture
    EXPECT_TRUE(FrameTitled("Painted")->isVisible());

    HWND neverDrawn = CreateWindow("QTHOSTTEST", "Never drawn", WS_OVERLAPPEDWINDOW, 60, 60, 200, 150,
                                   nullptr, nullptr, instance, nullptr);
    ShowWindow(neverDrawn, SW_SHOWNORMAL);
    ValidateRect(neverDrawn, nullptr);
    QTimer::singleShot(0, [] {});  // something to wait for
    host.WaitForEvents();
    ASSERT_TRUE(FrameTitled("Never drawn"));
    EXPECT_TRUE(FrameTitled("Never drawn")->isVisible());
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

TEST_F(QtHostTest, OneDropIsOneMessageWithEveryLocalFile) {
    DragAcceptFiles(hwnd, TRUE);
    FrameWindow* frame = Frame();
    ASSERT_TRUE(frame);
    ASSERT_TRUE(frame->acceptDrops());
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile("/tmp/my file.R8"), QUrl("https://example.com/x.R8"),
                  QUrl::fromLocalFile("/tmp/second.R8")});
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

TEST_F(QtHostTest, MenuBarFollowsTheMenu) {
    QMenuBar* bar = Frame()->findChild<QMenuBar*>();
    ASSERT_TRUE(bar);
    QStringList titles;
    for (QAction* action : bar->actions()) titles << action->text();
    EXPECT_EQ(titles, QStringList({"&File", "&Edit", "&Help"}));

    HMENU menu = GetMenu(hwnd);
    HMENU file = GetSubMenu(menu, 0);
    AppendMenu(file, MF_SEPARATOR, 0, nullptr);
    AppendMenu(file, MF_STRING, 1300, "&1 /tmp/last.R8");
    EnableMenuItem(menu, kCommandUndo, MF_BYCOMMAND | MF_GRAYED);
    QMenu* fileMenu = bar->actions()[0]->menu();
    QMenu* editMenu = bar->actions()[1]->menu();
    ASSERT_TRUE(fileMenu && editMenu);
    EXPECT_EQ(fileMenu->windowTitle(), "File");
    QAction* last = fileMenu->actions().last();
    EXPECT_EQ(last->text(), "&1 /tmp/last.R8");
    EXPECT_TRUE(fileMenu->actions()[fileMenu->actions().size() - 2]->isSeparator());
    EXPECT_FALSE(editMenu->actions()[0]->isEnabled());  // Undo, greyed
    EXPECT_TRUE(editMenu->actions()[1]->isEnabled());

    last->trigger();
    Pump();
    std::vector<Seen> input = Input();
    ASSERT_FALSE(input.empty());
    EXPECT_EQ(input.back().message, (UINT)WM_COMMAND);
    EXPECT_EQ(LOWORD(input.back().wParam), 1300);
}

TEST_F(QtHostTest, MovingTheWindowTellsTheCore) {
    FrameWindow* frame = Frame();
    frame->move(frame->frameGeometry().topLeft() + QPoint(30, 20));
    QCoreApplication::processEvents();
    RECT outer;
    GetWindowRect(hwnd, &outer);
    EXPECT_EQ(QPoint(outer.left, outer.top), frame->frameGeometry().topLeft());
    POINT origin{0, 0};
    ClientToScreen(hwnd, &origin);
    EXPECT_EQ(QPoint(origin.x, origin.y), frame->Client()->mapToGlobal(QPoint(0, 0)));
}

TEST_F(QtHostTest, TheStyleGivesTheFrameItsButtonsAndSizing) {
    const struct {
        DWORD style;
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
        FrameWindow* frame = FrameTitled(QString::fromStdString(title));
        ASSERT_TRUE(frame);
        EXPECT_EQ(frame->minimumSize() != frame->maximumSize(), c.resizable);
        EXPECT_EQ(frame->windowFlags().testFlag(Qt::WindowMinimizeButtonHint), c.minimise);
        EXPECT_EQ(frame->windowFlags().testFlag(Qt::WindowMaximizeButtonHint), c.maximise);
        // The first size is the program's, resizable or not.
        RECT client;
        GetClientRect(styled, &client);
        EXPECT_EQ(frame->Client()->size(), QSize(client.right, client.bottom));
        EXPECT_EQ(client.right, 300 - 8);
        DestroyWindow(styled);
    }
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

TEST_F(QtHostTest, TheWindowManagersCloseAsksTheWindowProcedure) {
    refuseClose = true;
    Frame()->close();
    Pump();
    EXPECT_TRUE(IsWindow(hwnd));
    ASSERT_TRUE(Frame());
    EXPECT_TRUE(Frame()->isVisible());
    bool askedToClose = false;
    for (const Seen& record : seen) askedToClose |= record.message == WM_CLOSE;
    EXPECT_TRUE(askedToClose);

    refuseClose = false;
    Frame()->close();
    Pump();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_FALSE(Frame());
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

// --- Help -------------------------------------------------------------------------------

TEST_F(QtHostTest, HelpViewerShowsContentsTopicsAndTheSearch) {
    std::string path = testing::TempDir() + "qt_host_test.hlp";
    FILE* file = std::fopen(path.c_str(), "w");
    ASSERT_TRUE(file);
    std::fputs(
        "TEST HELP 1\n@title Test Help\n@topic 0 Contents\nThe topics.\n"
        "@topic 60 Save\n@keywords saving; Save command\nSaving <a href=\"file:///bin/sh\">text</a>.\n"
        "@topic 50 Open\n@keywords opening\nOpening.\n",
        file);
    std::fclose(file);
    HelpFile help;
    std::string error;
    ASSERT_TRUE(ReadHelpFile(path, TestProgram.helpFileHeader, &help, &error)) << error;
    auto viewerText = [] {
        QPlainTextEdit* shown = nullptr;
        for (QPlainTextEdit* text : Shown<HelpViewer>()->findChildren<QPlainTextEdit*>())
            if (text->isVisibleTo(Shown<HelpViewer>())) shown = text;
        return shown ? shown->toPlainText().toStdString() : std::string();
    };

    ASSERT_TRUE(host.ShowHelp(hwnd, path, help, HELP_CONTEXT, 60));
    ASSERT_TRUE(Shown<HelpViewer>());
    EXPECT_EQ(Shown<HelpViewer>()->windowTitle(), "Save - Test Help");
    EXPECT_EQ(viewerText(), "Saving <a href=\"file:///bin/sh\">text</a>.");  // text, never a link
    EXPECT_FALSE(host.ShowHelp(hwnd, path, help, HELP_CONTEXT, 999));

    ASSERT_TRUE(host.ShowHelp(hwnd, path, help, HELP_INDEX, 0));
    EXPECT_EQ(Shown<HelpViewer>()->windowTitle(), "Contents - Test Help");
    EXPECT_EQ(viewerText(), "The topics.");

    // The search starts from the key given and lists the keywords it begins.
    ASSERT_TRUE(host.ShowHelp(hwnd, path, help, HELP_PARTIALKEY, (UINT_PTR) "sa"));
    HelpViewer* viewer = Shown<HelpViewer>();
    EXPECT_EQ(viewer->findChild<QLineEdit*>()->text(), "sa");
    QStringList listed;
    for (QListWidget* list : viewer->findChildren<QListWidget*>())
        if (list->isVisibleTo(viewer))
            for (int row = 0; row < list->count(); ++row) listed << list->item(row)->text();
    EXPECT_EQ(listed, QStringList({"Save command", "saving"}));
    SendKey(viewer->findChild<QLineEdit*>(), Qt::Key_Down, true);
    SendKey(viewer->findChild<QLineEdit*>(), Qt::Key_Return, true);
    EXPECT_EQ(viewer->windowTitle(), "Save - Test Help");

    EXPECT_TRUE(host.ShowHelp(hwnd, path, help, HELP_QUIT, 0));
    EXPECT_FALSE(Shown<HelpViewer>());
    std::remove(path.c_str());
}

// The viewer as a desktop user expects it: on the screen beside or over the
// program, back from being minimised, a topic at one click, Back, Esc.
TEST_F(QtHostTest, HelpViewerBehavesAsAWindowOfTheDesktop) {
    std::string path = testing::TempDir() + "qt_host_test_desktop.hlp";
    FILE* file = std::fopen(path.c_str(), "w");
    ASSERT_TRUE(file);
    std::fputs(
        "TEST HELP 1\n@title Test Help\n@topic 0 Contents\nThe topics.\n"
        "@topic 60 Save\n@keywords saving\nSaving.\n@topic 50 Open\n@keywords opening\nOpening.\n",
        file);
    std::fclose(file);
    HelpFile help;
    std::string error;
    ASSERT_TRUE(ReadHelpFile(path, TestProgram.helpFileHeader, &help, &error)) << error;

    ASSERT_TRUE(host.ShowHelp(hwnd, path, help, HELP_INDEX, 0));
    HelpViewer* viewer = Shown<HelpViewer>();
    ASSERT_TRUE(viewer);
    EXPECT_TRUE(viewer->screen()->availableGeometry().contains(viewer->frameGeometry()));

    // One click on a topic of the contents opens it; Back returns.
    QListWidget* topics = nullptr;
    for (QListWidget* list : viewer->findChildren<QListWidget*>())
        if (list->isVisibleTo(viewer)) topics = list;
    ASSERT_TRUE(topics);
    QRect openItem = topics->visualItemRect(topics->item(1));
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(openItem.center()),
                      topics->viewport()->mapToGlobal(openItem.center()), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(openItem.center()),
                        topics->viewport()->mapToGlobal(openItem.center()), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(topics->viewport(), &press);
    QCoreApplication::sendEvent(topics->viewport(), &release);
    EXPECT_EQ(viewer->windowTitle(), "Open - Test Help");
    QPushButton* back = nullptr;
    for (QPushButton* button : viewer->findChildren<QPushButton*>())
        if (button->text() == "&Back") back = button;
    ASSERT_TRUE(back);
    back->click();
    EXPECT_EQ(viewer->windowTitle(), "Contents - Test Help");
    EXPECT_FALSE(back->isEnabled());

    // The search's text is selected, so that typing replaces it.
    ASSERT_TRUE(host.ShowHelp(hwnd, path, help, HELP_PARTIALKEY, (UINT_PTR) "sav"));
    QLineEdit* key = viewer->findChild<QLineEdit*>();
    EXPECT_EQ(key->selectedText(), "sav");
    back->click();
    EXPECT_EQ(viewer->windowTitle(), "Contents - Test Help");

    // Minimised, it comes back when help is asked again.
    viewer->showMinimized();
    ASSERT_TRUE(host.ShowHelp(hwnd, path, help, HELP_CONTEXT, 60));
    EXPECT_FALSE(viewer->isMinimized());
    EXPECT_EQ(viewer->windowTitle(), "Save - Test Help");

    // Esc closes it, from the topic's text or the search field alike.
    SendKey(viewer->findChild<QPlainTextEdit*>(), Qt::Key_Escape, true);
    EXPECT_FALSE(viewer->isVisible());
    ASSERT_TRUE(host.ShowHelp(hwnd, path, help, HELP_PARTIALKEY, (UINT_PTR) ""));
    SendKey(key, Qt::Key_Escape, true);
    EXPECT_FALSE(viewer->isVisible());
    std::remove(path.c_str());
}

// --- Modal boxes and dialogs ---------------------------------------------------------------

TEST_F(QtHostTest, MessageBoxesShowTheirTextCaptionIconAndButtons) {
    struct Case {
        UINT type;
        const char* caption;
        int key;  // pressed in the box, or 0 to click `click`
        QMessageBox::StandardButton click;
        QMessageBox::StandardButtons buttons;
        int answer;
    } cases[] = {
        {MB_OK | MB_ICONEXCLAMATION, nullptr, Qt::Key_Escape, {}, QMessageBox::Ok, IDOK},
        {MB_OKCANCEL, "Caption", Qt::Key_Escape, {}, QMessageBox::Ok | QMessageBox::Cancel, IDCANCEL},
        {MB_YESNOCANCEL | MB_ICONEXCLAMATION, "Exit Confirmation", 0, QMessageBox::No,
         QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, IDNO},
        {MB_YESNOCANCEL,
         "Exit Confirmation",
         Qt::Key_Escape,
         {},
         QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
         IDCANCEL},
        {MB_YESNO, "Question", 0, QMessageBox::Yes, QMessageBox::Yes | QMessageBox::No, IDYES},
    };
    const char* text = "Bitmap has changed.\n\n Save changes first? <b>not markup</b>";
    for (const Case& c : cases) {
        QString title, shownText;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QMessageBox::StandardButtons buttons;
        WhenShown<QMessageBox>([&](QMessageBox* box) {
            title = box->windowTitle();
            shownText = box->text();
            icon = box->icon();
            buttons = box->standardButtons();
            if (c.key) SendKey(box, c.key, true);
            else box->button(c.click)->click();
        });
        int answer = MessageBox(hwnd, text, c.caption, c.type);
        EXPECT_EQ(answer, c.answer) << "type " << c.type;
        EXPECT_EQ(title.toStdString(), c.caption ? c.caption : "Error");
        EXPECT_EQ(shownText.toStdString(), text);
        EXPECT_EQ(buttons, c.buttons) << "type " << c.type;
        EXPECT_EQ(icon,
                  (c.type & MB_ICONMASK) == MB_ICONEXCLAMATION ? QMessageBox::Warning : QMessageBox::NoIcon);
    }
}

// A box has a close button only, belongs to the program's window even when
// shown without an owner, and is wide enough for its caption.
TEST_F(QtHostTest, MessageBoxesHaveACloseButtonOnlyAndRoomForTheirCaption) {
    const char* caption = "A Caption Much Longer Than Its Text";
    Qt::WindowFlags flags;
    QWidget* parent = nullptr;
    int width = 0;
    WhenShown<QMessageBox>([&](QMessageBox* box) {
        flags = box->windowFlags();
        parent = box->parentWidget();
        width = box->width();
        SendKey(box, Qt::Key_Escape, true);
    });
    MessageBox(nullptr, "Short", caption, MB_OK);
    EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_EQ(parent, Frame());
    QFont titleFont = QApplication::font("QMdiSubWindowTitleBar");
    titleFont.setBold(true);
    EXPECT_GT(width, QFontMetrics(titleFont).horizontalAdvance(caption));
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

TEST_F(QtHostTest, DialogBoxFromItsTemplate) {
    const DialogResource* about = nullptr;
    for (const DialogResource& dialog : TestProgram.resources->dialogs)
        if (std::string(dialog.name) == "TestDialog") about = &dialog;
    ASSERT_TRUE(about);
    RECT okPlace{};
    for (const DialogControlResource& control : about->controls)
        if (control.id == IDOK)
            okPlace = DialogUnitsToPixels(*about, control.x, control.y, control.cx, control.cy);

    struct Case {
        const char* how;
        std::function<void(TemplateDialog*)> end;
        int result;
    } cases[] = {
        {"Enter", [](TemplateDialog* d) { SendKey(d, Qt::Key_Return, true); }, 1},
        {"Esc", [](TemplateDialog* d) { SendKey(d, Qt::Key_Escape, true); }, 0},
        {"close box", [](TemplateDialog* d) { d->close(); }, 0},
        {"button", [](TemplateDialog* d) { d->findChild<QPushButton*>()->click(); }, 1},
    };
    for (const Case& c : cases) {
        QString title;
        QRect button;
        WhenShown<TemplateDialog>([&](TemplateDialog* dialog) {
            title = dialog->windowTitle();
            button = dialog->findChild<QPushButton*>()->geometry();
            c.end(dialog);
        });
        int result = DialogBox(instance, "TestDialog", hwnd, (FARPROC)AboutProc);
        EXPECT_EQ(result, c.result) << c.how;
        EXPECT_EQ(title.toStdString(), about->caption) << c.how;
        EXPECT_EQ(button, QRect(okPlace.left, okPlace.top, okPlace.right - okPlace.left,
                                okPlace.bottom - okPlace.top));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(Shown<TemplateDialog>()) << c.how;
    }
}

TEST_F(QtHostTest, FileDialogRefusesAPathTooLongForTheBuffer) {
    char file[24] = "";
    const char filters[] = "FS5 Texture Files (*.R8)\0*.R8\0All Files (*.*)\0*.*\0";
    OPENFILENAME ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = hwnd;
    ofn.lpstrFilter = filters;
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = file;
    ofn.nMaxFile = sizeof file;
    ofn.lpstrInitialDir = "/tmp";
    ofn.lpstrTitle = "R8 File Open";
    ofn.lpstrDefExt = "R8";

    QStringList nameFilters;
    bool stayedOpen = false;
    QString refusal;
    WhenShown<QFileDialog>([&](QFileDialog* dialog) {
        nameFilters = dialog->nameFilters();
        dialog->findChild<QLineEdit*>("fileNameEdit")->setText("a-name-much-too-long-to-fit");
        QMetaObject::invokeMethod(dialog, "accept");
        stayedOpen = dialog->isVisible();
        if (auto* box = dialog->findChild<QMessageBox*>(); box && box->isVisible()) {
            refusal = box->text();
            box->done(0);
        }
        dialog->findChild<QLineEdit*>("fileNameEdit")->setText("short");
        QMetaObject::invokeMethod(dialog, "accept");
    });
    ASSERT_TRUE(GetOpenFileName(&ofn));
    EXPECT_TRUE(stayedOpen);
    EXPECT_TRUE(refusal.contains("too long")) << refusal.toStdString();
    EXPECT_STREQ(file, "/tmp/short.R8");  // the default extension added
    EXPECT_EQ(nameFilters, QStringList({"FS5 Texture Files (*.R8) (*.[rR]8)", "All Files (*.*) (*.*)"}));
}

TEST_F(QtHostTest, SaveDialogAsksBeforeReplacingAFile) {
    std::string folder = testing::TempDir();
    if (!folder.empty() && folder.back() == '/') folder.pop_back();
    std::string existing = folder + "/qt_host_existing.R8";
    std::fclose(std::fopen(existing.c_str(), "w"));
    char file[256] = "";
    OPENFILENAME ofn = TextureDialog(file, sizeof file, folder, true);

    std::vector<std::string> questions;
    bool openAfterNo = false;
    WhenShown<QFileDialog>([&](QFileDialog* dialog) {
        dialog->findChild<QLineEdit*>("fileNameEdit")->setText("qt_host_existing");  // the extension comes
        QMetaObject::invokeMethod(dialog, "accept");
        for (int answer : {(int)QMessageBox::No, (int)QMessageBox::Yes}) {
            auto* box = dialog->findChild<QMessageBox*>();
            if (!box || !box->isVisible()) return;
            questions.push_back(box->text().toStdString());
            box->button((QMessageBox::StandardButton)answer)->click();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            if (answer == QMessageBox::No) {
                openAfterNo = dialog->isVisible();
                QMetaObject::invokeMethod(dialog, "accept");
            }
        }
    });
    ASSERT_TRUE(GetSaveFileName(&ofn));
    EXPECT_EQ(questions,
              std::vector<std::string>(2, "qt_host_existing.R8 already exists.\nDo you want to replace it?"));
    EXPECT_TRUE(openAfterNo);
    EXPECT_EQ(std::string(file), existing);
    std::remove(existing.c_str());
}

// Qt turns each byte of a name that is not UTF-8 into U+FFFD (and leaves such
// files out of its folder lists), so a dialog that starts on such a name shows
// another one. Accepting it as it stands is refused and the dialog stays open,
// for Open and Save alike: it would read or write a file of another name.
TEST_F(QtHostTest, FileDialogRefusesANameThatIsNotUtf8) {
    std::string folder = testing::TempDir() + "qt_host_names";
    std::filesystem::create_directories(folder);
    const std::string raw = folder +
                            "/a\xff"
                            "b.R8";
    std::fclose(std::fopen(raw.c_str(), "w"));
    for (bool save : {false, true}) {
        SCOPED_TRACE(save ? "Save" : "Open");
        char file[256];
        snprintf(file, sizeof file, "%s", raw.c_str());
        OPENFILENAME ofn = TextureDialog(file, sizeof file, folder, save);

        QString offered;
        bool stayedOpen = false;
        QString refusal;
        WhenShown<QFileDialog>([&](QFileDialog* dialog) {
            auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
            offered = name->text();
            QMetaObject::invokeMethod(dialog, "accept");
            stayedOpen = dialog->isVisible();
            if (auto* box = dialog->findChild<QMessageBox*>(); box && box->isVisible()) {
                refusal = box->text();
                box->done(0);
            }
            name->setText("plain");
            QMetaObject::invokeMethod(dialog, "accept");
        });
        BOOL chosen = save ? GetSaveFileName(&ofn) : GetOpenFileName(&ofn);
        ASSERT_TRUE(chosen);
        EXPECT_EQ(offered, QString::fromUtf8("a\uFFFDb.R8"));
        EXPECT_TRUE(stayedOpen);
        EXPECT_TRUE(refusal.contains("not UTF-8")) << refusal.toStdString();
        EXPECT_EQ(std::string(file), folder + "/plain.R8");
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_FALSE(std::filesystem::exists(folder + "/a\uFFFDb.R8"));
    std::filesystem::remove_all(folder);
}

}  // namespace

int main(int argc, char** argv) {
    // No screen needed: Qt draws offscreen unless told otherwise.
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
