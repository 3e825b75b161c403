/// The main window in Qt: a frame with the menu bar over a client widget that shows the core's screen.
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QMoveEvent>
#include <QResizeEvent>
#include <QShowEvent>
#include <QUrl>
#include <QVBoxLayout>

#include <string>

#include "frame_window.h"
#include "menu_bar.h"

namespace {

QRect ToQRect(const RECT& rect) {
    return QRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
}

RECT ToRECT(const QRect& rect) {
    return RECT{rect.left(), rect.top(), rect.left() + rect.width(), rect.top() + rect.height()};
}

// The files of this machine in a drop, as the core's paths. The bytes
// come from the URL's own percent-encoding, since QUrl::toLocalFile would turn
// a name that is not UTF-8 into another one; a path with a zero byte names no file.
std::vector<std::string> DroppedPaths(const QMimeData* data) {
    std::vector<std::string> paths;
    if (!data || !data->hasUrls()) return paths;
    for (const QUrl& url : data->urls()) {
        if (!url.isLocalFile() || !(url.host().isEmpty() || url.host() == u"localhost")) continue;
        QByteArray path = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
        if (!path.isEmpty() && !path.contains('\0')) paths.push_back(path.toStdString());
    }
    return paths;
}

}  // namespace

// The frame's buttons are the window style's: a sizing frame, and the
// minimise and maximise boxes only when the style asks for them.
FrameWindow::FrameWindow(HWND hwnd, const char* title, DWORD style, QSize clientSize)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowCloseButtonHint |
                           ((style & WS_MINIMIZEBOX) ? Qt::WindowMinimizeButtonHint : Qt::WindowType(0)) |
                           ((style & WS_MAXIMIZEBOX) ? Qt::WindowMaximizeButtonHint : Qt::WindowType(0))),
      hwnd_(hwnd) {
    bool resizable = (style & WS_THICKFRAME) != 0;
    setWindowTitle(QString::fromLocal8Bit(title ? title : ""));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    menuBar_ = new QMenuBar(this);
    menuBar_->setNativeMenuBar(false);
    menuBar_->installEventFilter(this);
    layout->setMenuBar(menuBar_);
    client_ = new ClientView(hwnd, clientSize, resizable, this);
    layout->addWidget(client_);
    // Without a sizing frame the client size is the core's alone: the frame fits around it.
    if (!resizable) layout->setSizeConstraint(QLayout::SetFixedSize);
    client_->setFocus();
}

void FrameWindow::SetMenu(const std::vector<HostMenuItem>& items) {
    ShowMenuBar(menuBar_, hwnd_, menuItems_, items);
    menuItems_ = items;
}

void FrameWindow::Place(RECT outer, RECT client) {
    QSize clientSize(client.right - client.left, client.bottom - client.top);
    client_->SetClientSize(clientSize);
    reportedOuter_ = ToQRect(outer);
    reportedClient_ = QRect(QPoint(client.left, client.top), clientSize);
    if (isVisible()) {
        // The frame grows or shrinks by what the client area does.
        layout()->activate();
        resize(size() + (client_->sizeHint() - client_->size()));
    }
    move(outer.left, outer.top);
}

// Sized before it is shown: a resize of a window that exists but is not yet
// framed would make Qt place it by its client area, the title bar above the place.
void FrameWindow::Show() {
    layout()->activate();
    if (!isVisible()) resize(sizeHint());
    show();
}

// The core learns where the window is and how big its client area is; a new
// size resizes its image, which it then repaints.
void FrameWindow::ReportPlace() {
    if (!isVisible()) return;
    QRect outer = frameGeometry();
    PresentScale scale(client_->devicePixelRatioF());
    QRect client(client_->mapToGlobal(QPoint(0, 0)),
                 scale.ToImage(QRect(QPoint(0, 0), client_->size())).size());
    if (outer == reportedOuter_ && client == reportedClient_) return;
    bool resized = client.size() != reportedClient_.size();
    reportedOuter_ = outer;
    reportedClient_ = client;
    PlatformFrameMoved(hwnd_, ToRECT(outer), ToRECT(client));
    if (resized) client_->SetImageSize(client.size());
}

// The window manager's close is the system menu's Close: the window
// procedure decides, and the window closes only when the core destroys it.
void FrameWindow::closeEvent(QCloseEvent* event) {
    event->ignore();
    PlatformCloseRequest(hwnd_);
}

void FrameWindow::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    ReportPlace();
}

// The layout has placed the client view by now (it sees the event first).
void FrameWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    ReportPlace();
}

// The window manager has framed the window by now: the core learns where it really is.
void FrameWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    QMetaObject::invokeMethod(
        this, [this] { ReportPlace(); }, Qt::QueuedConnection);
}

void FrameWindow::dragEnterEvent(QDragEnterEvent* event) {
    if (!DroppedPaths(event->mimeData()).empty()) event->acceptProposedAction();
}

// One drop is one WM_DROPFILES, however many files it carries.
void FrameWindow::dropEvent(QDropEvent* event) {
    std::vector<std::string> paths = DroppedPaths(event->mimeData());
    if (paths.empty()) return;
    event->acceptProposedAction();
    QPoint inClient = client_->mapFrom(this, event->position().toPoint());
    QPoint at = PresentScale(client_->devicePixelRatioF()).ToImage(QPointF(inClient));
    PlatformDropFiles(hwnd_, paths, POINT{at.x(), at.y()});
}

// The pointer over the menu bar asks the program for its cursor (help mode shows it there too).
bool FrameWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == menuBar_ && event->type() == QEvent::Enter) PlatformPointerOverFrame(hwnd_, HTMENU);
    return QWidget::eventFilter(watched, event);
}
