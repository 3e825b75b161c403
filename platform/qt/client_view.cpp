/// The client area of a frame in Qt: shows the core's image and turns pointer and keys into input calls.
#include <QKeyEvent>
#include <QMenuBar>
#include <QMouseEvent>
#include <QMoveEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QResizeEvent>
#include <QShowEvent>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "client_view.h"
#include "first_frame_trace.h"
#include "keys.h"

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

// --- ClientView ----------------------------------------------------------------------

ClientView::ClientView(HWND hwnd, QSize clientSize, bool resizable, QWidget* parent)
    : QWidget(parent), hwnd_(hwnd), resizable_(resizable) {
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    SetClientSize(clientSize);
}

PresentScale ClientView::Scale() const { return PresentScale(devicePixelRatioF()); }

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
// next pixel. The frame's own window still sees the exact position: keep it,
// in the view's units, for the view's handler of the same event. (The view
// has no window of its own: under Wayland one would be a subsurface that
// compositors place by their own rules, and under X11 Qt would ask for the
// frame's activation before every press into it.)
void ClientView::showEvent(QShowEvent* event) {
    if (QWindow* frame = window()->windowHandle()) frame->installEventFilter(this);
    QWidget::showEvent(event);
    TraceClientArea();
}

bool ClientView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == window()->windowHandle()) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
            windowPointer_ =
                static_cast<QMouseEvent*>(event)->position() - QPointF(mapTo(window(), QPoint(0, 0)));
            haveWindowPointer_ = true;
            break;
        default: break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void ClientView::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    TraceClientArea();
}

void ClientView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    TraceClientArea();
}

// Scripts that drive the program find the client area by this line: where it
// lies in the frame's own window, in device pixels.
void ClientView::TraceClientArea() {
    static const bool wanted = [] {
        const char* trace = std::getenv("WIN16_TRACE_CLIENT");
        return trace && std::strcmp(trace, "1") == 0;
    }();
    if (!wanted || !isVisible()) return;
    qreal ratio = devicePixelRatioF();
    QRect area(QPoint(0, 0), size());
    area.moveTopLeft(mapTo(window(), QPoint(0, 0)));
    QRect device(std::lround(area.x() * ratio), std::lround(area.y() * ratio),
                 std::lround(area.width() * ratio), std::lround(area.height() * ratio));
    if (device == tracedArea_) return;
    tracedArea_ = device;
    std::fprintf(stderr, "client-area %d %d %d %d\n", device.x(), device.y(), device.width(),
                 device.height());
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
    QImage view(reinterpret_cast<const uchar*>(image_.pixels), image_.width, image_.height, image_.stride * 4,
                QImage::Format_RGB32);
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
    // Like Windows 3.x without a capture: only what happens over the client area.
    if (at.x() < 0 || at.y() < 0 || at.x() >= clientSize_.width() || at.y() >= clientSize_.height()) return;
    PlatformPointer(hwnd_, message, at.x(), at.y(), PointerKeyState(event->buttons(), event->modifiers()));
}

void ClientView::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) Pointer(WM_LBUTTONDOWN, event);
}

// The window class asks for no double clicks: the second click is a press.
void ClientView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) Pointer(WM_LBUTTONDOWN, event);
}

void ClientView::mouseMoveEvent(QMouseEvent* event) { Pointer(WM_MOUSEMOVE, event); }

void ClientView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) Pointer(WM_LBUTTONUP, event);
}

void ClientView::Key(QKeyEvent* event, bool down) {
    int vk = VirtualKeyFromQt(event->key());
    if (!vk) {
        event->ignore();
        return;
    }
    // Qt repeats a held key as release-press pairs; Windows 3.x only repeats the press.
    if (!down && event->isAutoRepeat()) return;
    if (down && vk != VK_SHIFT && vk != VK_CONTROL) SyncModifiers(event->modifiers());
    if (down) keysDown_.insert(vk);
    else keysDown_.remove(vk);
    bool alt = (event->modifiers() & Qt::AltModifier) != 0 && vk != VK_MENU;
    PlatformKey(hwnd_, vk, down, alt);
    // F10 opens the first menu, as Windows 3.x's menu key does.
    if (down && vk == VK_F10 && !event->isAutoRepeat()) {
        if (QMenuBar* bar = window()->findChild<QMenuBar*>()) {
            if (!bar->actions().isEmpty()) bar->setActiveAction(bar->actions().first());
        }
    }
}

// Shift or Ctrl pressed or let go while another window had the keyboard (an
// open menu, a dialog) reach the core with the next key, so that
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

void ClientView::keyPressEvent(QKeyEvent* event) { Key(event, true); }

void ClientView::keyReleaseEvent(QKeyEvent* event) { Key(event, false); }

// Keys released while another window had the focus would stay down for GetKeyState.
// Qt's own handlers of the focus repaint the whole widget for a focus frame the
// client never draws: on a press into an inactive window that repaint came
// before the press's own picture. Neither handler is called, so nothing is redrawn.
void ClientView::focusOutEvent(QFocusEvent*) {
    for (int vk : keysDown_) PlatformKey(hwnd_, vk, false, false);
    keysDown_.clear();
}

void ClientView::focusInEvent(QFocusEvent*) {}

bool ClientView::focusNextPrevChild(bool) { return false; }
