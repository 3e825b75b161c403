/// The main window in Qt: a frame with the menu bar over a client widget that shows the core's screen.
#pragma once

#include <QMenuBar>
#include <QWidget>

#include <vector>

#include "client_view.h"
#include "host.h"

// The top-level window: title, menu bar, client view, drops, close and moves.
class FrameWindow : public QWidget {
public:
    FrameWindow(HWND hwnd, const char* title, DWORD style, QSize clientSize);
    ClientView* Client() const { return client_; }
    void SetMenu(const std::vector<HostMenuItem>& items);
    void Place(RECT outer, RECT client);
    void Show();
    // Shown by the core, but kept off the screen until its first picture.
    bool waitingForPicture = false;

protected:
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ReportPlace();

    HWND hwnd_;
    QMenuBar* menuBar_;
    ClientView* client_;
    std::vector<HostMenuItem> menuItems_;  // what the menu bar shows now
    QRect reportedOuter_;                  // the frame as the core last knew it
    QRect reportedClient_;                 // and its client area, in image pixels from its origin
};
