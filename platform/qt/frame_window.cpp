/// The main window in Qt: a frame with the menu bar over a client widget that shows the layer's screen.
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QMoveEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QResizeEvent>
#include <QShowEvent>
#include <QUrl>
#include <QVBoxLayout>
#include <QWindow>

#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "frame_window.h"
#include "keys.h"

namespace {

QRect ToQRect(const RECT& rect) {
    return QRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
}

RECT ToRECT(const QRect& rect) {
    return RECT{rect.left(), rect.top(), rect.left() + rect.width(), rect.top() + rect.height()};
}

// The files of this machine in a drop, as the platform's paths. The bytes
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

// Menus have the same shape when only texts and greying differ.
bool SameShape(const std::vector<HostMenuItem>& a, const std::vector<HostMenuItem>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].separator != b[i].separator || a[i].id != b[i].id) return false;
        if (a[i].popup.empty() != b[i].popup.empty() || !SameShape(a[i].popup, b[i].popup)) return false;
    }
    return true;
}

// "&File" is "File"; "&&" stands for "&".
QString WithoutMnemonic(const QString& text) {
    QString plain;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'&' && i + 1 < text.size()) ++i;
        plain += text[i];
    }
    return plain;
}

// A pop-up's own window carries its name, so that scripts driving the
// editor can tell which menu is open.
QMenu* AddPopup(QWidget* parent, const HostMenuItem& item) {
    QString text = QString::fromLocal8Bit(item.text);
    auto* menu = new QMenu(text, parent);
    menu->setWindowTitle(WithoutMnemonic(text));
    menu->setEnabled(!item.grayed);
    return menu;
}

// The items of the menu bar (a QMenuBar) or of a pop-up (a QMenu).
template <typename Menu>
void FillMenu(Menu* menu, HWND hwnd, const std::vector<HostMenuItem>& items) {
    for (const HostMenuItem& item : items) {
        if (item.separator) {
            menu->addSeparator();
        } else if (!item.popup.empty()) {
            QMenu* popup = AddPopup(menu, item);
            menu->addMenu(popup);
            FillMenu(popup, hwnd, item.popup);
        } else {
            QAction* action = menu->addAction(QString::fromLocal8Bit(item.text));
            action->setEnabled(!item.grayed);
            UINT id = item.id;
            QObject::connect(action, &QAction::triggered, [hwnd, id] { PlatformMenuCommand(hwnd, id); });
        }
    }
}

// Brings the actions of a menu of the same shape up to date in place, so that
// a menu open on the screen keeps working while the program greys an item.
void UpdateActions(const QList<QAction*>& actions, const std::vector<HostMenuItem>& items) {
    for (size_t i = 0; i < items.size() && i < (size_t)actions.size(); ++i) {
        QAction* action = actions[(qsizetype)i];
        if (items[i].separator) continue;
        action->setText(QString::fromLocal8Bit(items[i].text));
        action->setEnabled(!items[i].grayed);
        if (action->menu()) UpdateActions(action->menu()->actions(), items[i].popup);
    }
}

// Milliseconds since this process started, from the kernel's record of its
// start (to the kernel's clock tick, 10 ms).
long MillisecondsSinceProcessStart() {
    // Read with plain calls: a C++ stream would wake the whole locale machinery
    // of the standard library, which the start itself never needs.
    char text[1024];
    int fd = open("/proc/self/stat", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return -1;
    ssize_t length = read(fd, text, sizeof text - 1);
    close(fd);
    if (length <= 0) return -1;
    text[length] = '\0';
    const char* afterName = std::strrchr(text, ')');
    if (!afterName || !afterName[1]) return -1;
    // Field 22 is the start time in clock ticks since boot; fields 3.. follow the name.
    const char* p = afterName + 2;
    for (int field = 3; field < 22 && *p; ++field) {
        p = std::strchr(p, ' ');
        if (!p) return -1;
        ++p;
    }
    double startSeconds = std::strtod(p, nullptr) / (double)sysconf(_SC_CLK_TCK);
    timespec now;
    clock_gettime(CLOCK_BOOTTIME, &now);
    double nowSeconds = (double)now.tv_sec + (double)now.tv_nsec / 1e9;
    return std::lround((nowSeconds - startSeconds) * 1000.0);
}

}  // namespace

// --- PresentScale ------------------------------------------------------------------

PresentScale::PresentScale(qreal devicePixelRatio)
    : factor(std::max(1, (int)std::floor(devicePixelRatio + 1e-6))),
      logicalPerPixel(factor / devicePixelRatio) {}

QRect PresentScale::ToLogical(const RECT& area) const {
    int left = (int)std::floor(area.left * logicalPerPixel);
    int top = (int)std::floor(area.top * logicalPerPixel);
    int right = (int)std::ceil(area.right * logicalPerPixel);
    int bottom = (int)std::ceil(area.bottom * logicalPerPixel);
    return QRect(left, top, right - left, bottom - top);
}

QRect PresentScale::ToImage(const QRect& logical) const {
    int left = (int)std::floor(logical.left() / logicalPerPixel);
    int top = (int)std::floor(logical.top() / logicalPerPixel);
    int right = (int)std::ceil((logical.left() + logical.width()) / logicalPerPixel);
    int bottom = (int)std::ceil((logical.top() + logical.height()) / logicalPerPixel);
    return QRect(left, top, right - left, bottom - top);
}

QPoint PresentScale::ToImage(QPointF logical) const {
    return QPoint((int)std::floor(logical.x() / logicalPerPixel),
                  (int)std::floor(logical.y() / logicalPerPixel));
}

void TraceFirstFrame() {
    static bool traced = false;
    if (traced) return;
    traced = true;
    const char* trace = std::getenv("WIN16_TRACE_PAINT");
    if (trace && std::strcmp(trace, "1") == 0) {
        // The kernel keeps the process's start only to the clock tick; the
        // wall clock lets a script that noted the launch time measure finer.
        timespec wall;
        clock_gettime(CLOCK_REALTIME, &wall);
        std::fprintf(stderr, "first-frame %ld %lld\n", MillisecondsSinceProcessStart(),
                     (long long)wall.tv_sec * 1000000 + wall.tv_nsec / 1000);
    }
}

// --- ClientView ----------------------------------------------------------------------

ClientView::ClientView(HWND hwnd, QSize clientSize, bool resizable, QWidget* parent)
    : QWidget(parent), hwnd_(hwnd), resizable_(resizable) {
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Its own X window, named when it is made (NameWindow), so that scripts
    // driving the editor find the client area.
    setAttribute(Qt::WA_NativeWindow);
    SetClientSize(clientSize);
}

PresentScale ClientView::Scale() const {
    return PresentScale(devicePixelRatioF());
}

void ClientView::NameWindow() {
    if (windowHandle()) windowHandle()->setTitle(QStringLiteral("veltrik-client"));
}

void ClientView::SetClientSize(QSize clientSize) {
    SetImageSize(clientSize);
    QSize logical = Scale().ToLogical(RECT{0, 0, clientSize.width(), clientSize.height()}).size();
    if (!resizable_) {
        setFixedSize(logical);
    } else {
        // Small enough that the window fits any screen; the views then show in part.
        setMinimumSize(logical.boundedTo(QSize(160, 120)));
        resize(logical);
        updateGeometry();
    }
}

QSize ClientView::sizeHint() const {
    return Scale().ToLogical(RECT{0, 0, clientSize_.width(), clientSize_.height()}).size();
}

// The core resizes its image before it tells the host: the one presented so far is gone.
void ClientView::SetImageSize(QSize imageSize) {
    clientSize_ = imageSize;
    image_ = PlatformClientImage(hwnd_);
    haveImage_ = image_.pixels != nullptr;
}

void ClientView::Present(const PresentedImage& image, const RECT& area) {
    image_ = image;
    haveImage_ = true;
    presented_ = true;
    update(Scale().ToLogical(area));
}

// Qt hands a widget the pointer rounded to whole logical units, so that at a
// scale of 2 the right and lower half of every image pixel would read as the
// next pixel. The client's own window still sees the exact position: keep it
// for the widget's handler of the same event.
bool ClientView::event(QEvent* event) {
    if (event->type() == QEvent::WinIdChange && windowHandle()) windowHandle()->installEventFilter(this);
    return QWidget::event(event);
}

bool ClientView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == windowHandle()) {
        switch (event->type()) {
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseButtonDblClick:
            case QEvent::MouseMove:
                windowPointer_ = static_cast<QMouseEvent*>(event)->position();
                haveWindowPointer_ = true;
                break;
            default:
                break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void ClientView::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    if (!haveImage_) {
        image_ = PlatformClientImage(hwnd_);
        haveImage_ = image_.pixels != nullptr;
    }
    if (!haveImage_) {
        painter.fillRect(event->rect(), Qt::black);
        return;
    }
    // The pixels are 0x00RRGGBB: RGB32 ignores the top byte.
    QImage view(reinterpret_cast<const uchar*>(image_.pixels), image_.width, image_.height,
                image_.stride * 4, QImage::Format_RGB32);
    PresentScale scale = Scale();
    QRect wanted = scale.ToImage(event->rect());
    QRect source = wanted.intersected(view.rect());
    // Whatever the image does not cover (it lags a resize) stays black.
    if (source != wanted) painter.fillRect(event->rect(), Qt::black);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.scale(scale.logicalPerPixel, scale.logicalPerPixel);
    painter.drawImage(source.topLeft(), view, source);
    painter.end();
    if (presented_) TraceFirstFrame();
}

void ClientView::Pointer(unsigned message, QMouseEvent* event) {
    // The exact position, when the window saw this very event (an event sent
    // to the widget alone has only its own).
    QPointF position = event->position();
    if (haveWindowPointer_ && windowPointer_.toPoint() == position.toPoint()) position = windowPointer_;
    haveWindowPointer_ = false;
    QPoint at = Scale().ToImage(position);
    // Like the platform without a capture: only what happens over the client area.
    if (at.x() < 0 || at.y() < 0 || at.x() >= clientSize_.width() || at.y() >= clientSize_.height())
        return;
    PlatformPointer(hwnd_, message, at.x(), at.y(), PointerKeyState(event->buttons(), event->modifiers()));
}

void ClientView::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) Pointer(WM_LBUTTONDOWN, event);
}

// The window class asks for no double clicks: the second click is a press.
void ClientView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) Pointer(WM_LBUTTONDOWN, event);
}

void ClientView::mouseMoveEvent(QMouseEvent* event) {
    Pointer(WM_MOUSEMOVE, event);
}

void ClientView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) Pointer(WM_LBUTTONUP, event);
}

void ClientView::Key(QKeyEvent* event, bool down) {
    int vk = VirtualKeyFromQt(event->key());
    if (!vk) {
        event->ignore();
        return;
    }
    // Qt repeats a held key as release-press pairs; the platform only repeats the press.
    if (!down && event->isAutoRepeat()) return;
    if (down && vk != VK_SHIFT && vk != VK_CONTROL) SyncModifiers(event->modifiers());
    if (down) keysDown_.insert(vk);
    else keysDown_.remove(vk);
    bool alt = (event->modifiers() & Qt::AltModifier) != 0 && vk != VK_MENU;
    PlatformKey(hwnd_, vk, down, alt);
    // F10 opens the first menu, as the platform's menu key does.
    if (down && vk == VK_F10 && !event->isAutoRepeat()) {
        if (QMenuBar* bar = window()->findChild<QMenuBar*>()) {
            if (!bar->actions().isEmpty()) bar->setActiveAction(bar->actions().first());
        }
    }
}

// Shift or Ctrl pressed or let go while another window had the keyboard (an
// open menu, a dialog) reach the platform with the next key, so that
// GetKeyState tells the truth about Shift+F1.
void ClientView::SyncModifiers(Qt::KeyboardModifiers modifiers) {
    const struct {
        Qt::KeyboardModifier modifier;
        int vk;
    } held[] = {{Qt::ShiftModifier, VK_SHIFT}, {Qt::ControlModifier, VK_CONTROL}};
    for (const auto& key : held) {
        bool down = (modifiers & key.modifier) != 0;
        if (down == keysDown_.contains(key.vk)) continue;
        if (down) keysDown_.insert(key.vk);
        else keysDown_.remove(key.vk);
        PlatformKey(hwnd_, key.vk, down, false);
    }
}

void ClientView::keyPressEvent(QKeyEvent* event) {
    Key(event, true);
}

void ClientView::keyReleaseEvent(QKeyEvent* event) {
    Key(event, false);
}

// Keys released while another window had the focus would stay down for GetKeyState.
// Qt's own handlers of the focus repaint the whole widget for a focus frame the
// client never draws: on a press into an inactive window that repaint came
// before the press's own picture. Neither handler is called, so nothing is redrawn.
void ClientView::focusOutEvent(QFocusEvent*) {
    for (int vk : keysDown_) PlatformKey(hwnd_, vk, false, false);
    keysDown_.clear();
}

void ClientView::focusInEvent(QFocusEvent*) {}

bool ClientView::focusNextPrevChild(bool) {
    return false;
}

// --- FrameWindow ---------------------------------------------------------------------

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
    // Without a sizing frame the client size is the layer's alone: the frame fits around it.
    if (!resizable) layout->setSizeConstraint(QLayout::SetFixedSize);
    client_->setFocus();
}

void FrameWindow::SetMenu(const std::vector<HostMenuItem>& items) {
    if (SameShape(items, menuItems_) && !menuItems_.empty()) {
        UpdateActions(menuBar_->actions(), items);
    } else {
        const QList<QAction*> old = menuBar_->actions();
        menuBar_->clear();
        for (QAction* action : old)
            if (action->menu()) action->menu()->deleteLater();
        FillMenu(menuBar_, hwnd_, items);
    }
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
    QRect client(client_->mapToGlobal(QPoint(0, 0)), scale.ToImage(QRect(QPoint(0, 0), client_->size())).size());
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
    client_->NameWindow();
    QMetaObject::invokeMethod(this, [this] { ReportPlace(); }, Qt::QueuedConnection);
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
