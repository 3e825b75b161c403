/// The Qt host: the core's windows, menus, boxes, dialogs, help and cursors as Qt widgets.
#include <QApplication>
#include <QFontDatabase>
#include <QMenu>
#include <QScreen>
#include <QSessionManager>
#include <QSocketNotifier>

#include <fontconfig/fontconfig.h>

#include <cstdlib>
#include <future>

#include "qt_host.h"

#include "dialog_box.h"
#include "file_dialog.h"
#include "frame_window.h"
#include "help_viewer.h"
#include "message_box.h"
#include "modal_focus.h"
#include "pictures.h"
#include "resource.h"

namespace {

std::future<void> fontConfiguration;  // read by StartReadingFontConfiguration

// The host whose program is running; NULL once it is gone.
QtHost* runningHost = nullptr;

// Qt ends the process with exit() when the connection to the display breaks.
// That ends the session too, without a question: the program keeps its work
// and shows nothing more, and the process then goes as Qt decided.
void EndSessionAtExit() {
    if (runningHost) PlatformEndSession();
}

}  // namespace

void StartReadingFontConfiguration() {
    fontConfiguration = std::async(std::launch::async, [] { FcInit(); });
}

QtHost::QtHost() {
    // The menu bar needs the font database for the first frame, and reading the
    // system's font configuration is the longest step of the start. Qt's font
    // database is thread-safe: whoever needs it first waits for it.
    fontLoader_ = std::thread([] {
        if (fontConfiguration.valid()) fontConfiguration.wait();
        QFontDatabase::families();
    });
    KeepFocusOnModalBoxes(true);
    // The end of the desktop session asks the main window, which may refuse;
    // when no question may be asked, the session simply ends.
    QObject::connect(qApp, &QGuiApplication::commitDataRequest, [this](QSessionManager& manager) {
        if (frames_.empty()) return;
        if (!manager.allowsInteraction()) {
            PlatformEndSession();
            return;
        }
        bool agreed = PlatformQueryEndSession(frames_.begin()->first);
        if (!agreed) manager.cancel();
        manager.release();
    });
    // A signal that ends the session only has to wake the wait for input: the
    // core acts on it when it next looks at its queue.
    if (int descriptor = PlatformEndingSignalDescriptor(); descriptor >= 0)
        endingSignal_ = new QSocketNotifier(descriptor, QSocketNotifier::Read, qApp);
    // Once a process, however many hosts it makes (the Qt host's tests make several).
    static const bool exitHookSet = std::atexit(EndSessionAtExit) == 0;
    (void)exitHookSet;
    runningHost = this;
}

QtHost::~QtHost() {
    runningHost = nullptr;
    delete endingSignal_;
    fontLoader_.join();
    KeepFocusOnModalBoxes(false);
    delete help_;
    for (auto& [hwnd, dialog] : dialogs_) delete dialog;
    for (auto& [hwnd, frame] : frames_) delete frame;
}

QWidget* QtHost::WindowOf(HWND hwnd) const {
    if (auto frame = frames_.find(hwnd); frame != frames_.end()) return frame->second;
    if (auto dialog = dialogs_.find(hwnd); dialog != dialogs_.end()) return dialog->second;
    return nullptr;
}

// After a modal box the owner gets the focus back; without this (no window
// manager, or offscreen) it goes to the root window and the menu keys stop working.
void QtHost::ReactivateOwner(QPointer<QWidget> owner) {
    if (!owner && !frames_.empty()) owner = frames_.begin()->second;
    if (owner && owner->isVisible()) {
        owner->raise();
        owner->activateWindow();
    }
}

// --- Desktop --------------------------------------------------------------------------

int QtHost::DesktopWidth() {
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().width() : 640;
}

int QtHost::DesktopHeight() {
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().height() : 480;
}

// --- Top-level windows ---------------------------------------------------------------

void QtHost::OpenWindow(HWND hwnd, const HostWindow& window) {
    if (window.kind == WindowKind::Dialog)
        OpenDialog(hwnd, window.owner, *window.dialog, window.outer, window.client);
    else OpenFrame(hwnd, window.title, window.style, window.outer, window.client);
}

void QtHost::PlaceWindow(HWND hwnd, WindowKind kind, RECT outer, RECT client) {
    if (kind == WindowKind::Dialog) MoveDialog(hwnd, outer, client);
    else MoveFrame(hwnd, outer, client);
}

void QtHost::CloseWindow(HWND hwnd, WindowKind kind) {
    if (kind == WindowKind::Dialog) CloseDialog(hwnd);
    else CloseFrame(hwnd);
}

void QtHost::OpenFrame(HWND hwnd, const char* title, DWORD style, RECT outer, RECT client) {
    auto* frame =
        new FrameWindow(hwnd, title, style, QSize(client.right - client.left, client.bottom - client.top));
    frame->Place(outer, client);
    frames_[hwnd] = frame;
    ApplyCursor(frame);
}

void QtHost::ShowFrame(HWND hwnd, bool show) {
    auto frame = frames_.find(hwnd);
    if (frame == frames_.end()) return;
    if (!show) {
        frame->second->waitingForPicture = false;
        frame->second->hide();
    } else if (frame->second->Client()->Presented()) {
        Reveal(frame->second);
    } else {
        // Mapped with its first picture: it never shows an empty client area,
        // and its first frame is painted once.
        frame->second->waitingForPicture = true;
    }
}

void QtHost::Reveal(FrameWindow* frame) {
    frame->waitingForPicture = false;
    frame->Show();
    frame->raise();
    frame->activateWindow();
}

// A frame still waiting for its picture goes on the screen before the host
// waits for input and before anything opens over it.
void QtHost::RevealWaitingFrames() {
    for (auto& [hwnd, frame] : frames_)
        if (frame->waitingForPicture) Reveal(frame);
}

// The core may close a window from inside one of its own Qt events (its close
// box): it goes when control is back in the loop.
void QtHost::CloseFrame(HWND hwnd) {
    auto frame = frames_.find(hwnd);
    if (frame == frames_.end()) return;
    frame->second->hide();
    frame->second->deleteLater();
    frames_.erase(frame);
}

void QtHost::SetFrameTitle(HWND hwnd, const char* title) {
    if (QWidget* window = WindowOf(hwnd)) window->setWindowTitle(QString::fromLocal8Bit(title ? title : ""));
}

void QtHost::MoveFrame(HWND hwnd, RECT outer, RECT client) {
    auto frame = frames_.find(hwnd);
    if (frame != frames_.end()) frame->second->Place(outer, client);
}

void QtHost::MenuChanged(HWND hwnd, const std::vector<HostMenuItem>& menuBar) {
    auto frame = frames_.find(hwnd);
    if (frame == frames_.end()) return;
    frame->second->SetMenu(menuBar);
    ApplyCursor(frame->second);  // the new menus take the current cursor
}

void QtHost::Present(HWND hwnd, const PresentedImage& image, RECT area) {
    auto frame = frames_.find(hwnd);
    if (frame == frames_.end()) return;
    frame->second->Client()->Present(image, area);
    if (frame->second->waitingForPicture) Reveal(frame->second);
}

void QtHost::AcceptDrops(HWND hwnd, bool accept) {
    auto frame = frames_.find(hwnd);
    if (frame != frames_.end()) frame->second->setAcceptDrops(accept);
}

// --- Dialog boxes ------------------------------------------------------------------------

void QtHost::OpenDialog(HWND dialog, HWND owner, const DialogResource& tmpl, RECT outer, RECT client) {
    RevealWaitingFrames();
    auto* box = new TemplateDialog(dialog, tmpl, client, WindowOf(owner));
    box->Place(outer, client);
    dialogs_[dialog] = box;
    dialogOwners_[dialog] = owner;
    ApplyCursor(box);
    // Shown once the core has run WM_INITDIALOG, which may move it.
    QMetaObject::invokeMethod(
        box,
        [box] {
            box->show();
            box->activateWindow();
        },
        Qt::QueuedConnection);
}

// The owner is framed by the window manager already; a dialog gets the same
// caption and sides, and no sizing grip: its bottom edge is as thin as its sides.
bool QtHost::DialogFrameEdges(HWND owner, RECT* edges) {
    QWidget* window = WindowOf(owner);
    if (!window || !window->isVisible()) return false;
    QRect frame = window->frameGeometry(), inside = window->geometry();
    int side = inside.left() - frame.left();
    *edges = RECT{side, inside.top() - frame.top(), frame.right() - inside.right(), side};
    return true;
}

void QtHost::MoveDialog(HWND dialog, RECT outer, RECT client) {
    auto box = dialogs_.find(dialog);
    if (box != dialogs_.end()) box->second->Place(outer, client);
}

void QtHost::CloseDialog(HWND dialog) {
    auto box = dialogs_.find(dialog);
    if (box == dialogs_.end()) return;
    box->second->hide();
    box->second->deleteLater();
    dialogs_.erase(box);
    HWND owner = dialogOwners_[dialog];
    dialogOwners_.erase(dialog);
    ReactivateOwner(WindowOf(owner));
}

// --- Modal requests ----------------------------------------------------------------------

void QtHost::BeginMessageBox(int token, HWND owner, const char* text, const char* caption, UINT type) {
    RevealWaitingFrames();
    QPointer<QWidget> ownerWindow = WindowOf(owner);
    // A box without an owner still belongs to the program's window: it stays
    // over it, centred, and goes with it.
    if (!ownerWindow && !frames_.empty()) ownerWindow = frames_.begin()->second;
    BeginQtMessageBox(token, ownerWindow, text, caption, type,
                      [this, ownerWindow] { ReactivateOwner(ownerWindow); });
}

void QtHost::BeginFileDialog(int token, HWND owner, const FileDialogRequest& request) {
    RevealWaitingFrames();
    BeginQtFileDialog(token, WindowOf(owner), request);
}

// --- Help ----------------------------------------------------------------------------------

bool QtHost::ShowHelp(HWND hwnd, const std::string& path, const HelpFile& file, UINT command, UINT_PTR data) {
    RevealWaitingFrames();
    if (command == HELP_QUIT) {
        delete help_;
        help_ = nullptr;
        return true;
    }
    if (!help_) help_ = new HelpViewer;
    return help_->Show(file, command, data, WindowOf(hwnd));
}

// --- Cursors -------------------------------------------------------------------------------

void QtHost::SetCursorShape(const CursorResource* shape, int predefined) {
    static std::map<const CursorResource*, QCursor> made;
    if (shape) {
        auto known = made.find(shape);
        if (known == made.end()) known = made.emplace(shape, CursorFromResource(shape, 0)).first;
        cursor_ = known->second;
    } else {
        cursor_ = CursorFromResource(nullptr, predefined);
    }
    for (auto& [hwnd, frame] : frames_) ApplyCursor(frame);
    for (auto& [hwnd, dialog] : dialogs_) ApplyCursor(dialog);
}

// The window and its menus, which are windows of their own.
void QtHost::ApplyCursor(QWidget* window) {
    window->setCursor(cursor_);
    for (QMenu* menu : window->findChildren<QMenu*>()) menu->setCursor(cursor_);
}

// --- Waiting -------------------------------------------------------------------------------

// Objects given up with deleteLater go here too: the core's loops are the
// only event loop, and Qt deletes them only when asked outside exec().
void QtHost::WaitForEvents() {
    RevealWaitingFrames();
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void QtHost::ProcessPendingEvents() {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
