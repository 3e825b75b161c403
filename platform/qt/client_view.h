/// The client area of a frame in Qt: shows the core's image and turns pointer and keys into input calls.
#pragma once

#include <QImage>
#include <QSet>
#include <QWidget>

#include "host.h"

// How the client image meets the screen: each pixel of the core's image
// becomes `factor` × `factor` device pixels, factor the whole part of the
// device pixel ratio (at least 1), so texels stay crisp on any screen.
struct PresentScale {
    explicit PresentScale(qreal devicePixelRatio);
    int factor;
    qreal logicalPerPixel;  // widget (logical) units per image pixel
    QRect ToLogical(const RECT& area) const;
    QRect ToImage(const QRect& logical) const;  // covers every image pixel it touches
    QPoint ToImage(QPointF logical) const;
};

// The client area: presents the image the core draws, and turns the
// pointer and the keyboard into the core's input calls.
class ClientView : public QWidget {
public:
    ClientView(HWND hwnd, QSize clientSize, bool resizable, QWidget* parent);
    // The size the core asks for, in image pixels: fixed, or the first size of a resizable window.
    void SetClientSize(QSize clientSize);
    // The size the core's image has now (after the user resized the window): the image is new.
    void SetImageSize(QSize imageSize);
    QSize sizeHint() const override;
    void Present(const PresentedImage& image, const RECT& area);
    bool Presented() const { return presented_; }  // the program has drawn something

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool focusNextPrevChild(bool next) override;  // keeps Tab for the window procedure

private:
    void Pointer(unsigned message, QMouseEvent* event);
    void Key(QKeyEvent* event, bool down);
    void SyncModifiers(Qt::KeyboardModifiers modifiers);
    PresentScale Scale() const;
    void TraceClientArea();

    HWND hwnd_;
    bool resizable_;
    QSize clientSize_;  // in image pixels
    PresentedImage image_{};
    bool haveImage_ = false;
    bool presented_ = false;  // the program has drawn something
    QSet<int> keysDown_;      // virtual keys pressed here and not yet released
    QPointF windowPointer_;   // the pointer's exact position, from the frame's window
    bool haveWindowPointer_ = false;
    QRect tracedArea_;  // the place TraceClientArea wrote last
};
