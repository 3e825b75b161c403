/// The Qt host: the core's windows, menus, boxes, dialogs, help and cursors as Qt widgets.
#pragma once

#include <QCursor>
#include <QPointer>
#include <QWidget>

#include <map>
#include <thread>

#include "host.h"

class FrameWindow;
class TemplateDialog;
class HelpViewer;
class QSocketNotifier;

// Starts reading the system's font configuration, which needs nothing of Qt,
// so that it goes on while Qt connects to the display. Called before the
// QApplication is made; the QtHost's reading of the font database waits for it.
void StartReadingFontConfiguration();

class QtHost : public Host {
public:
    QtHost();
    ~QtHost() override;

    int DesktopWidth() override;
    int DesktopHeight() override;
    void OpenWindow(HWND hwnd, const HostWindow& window) override;
    void PlaceWindow(HWND hwnd, WindowKind kind, RECT outer, RECT client) override;
    void CloseWindow(HWND hwnd, WindowKind kind) override;
    bool DialogFrameEdges(HWND owner, RECT* edges) override;
    void ShowFrame(HWND hwnd, bool show) override;
    void SetFrameTitle(HWND hwnd, const char* title) override;
    void MenuChanged(HWND hwnd, const std::vector<HostMenuItem>& menuBar) override;
    void Present(HWND hwnd, const PresentedImage& image, RECT area) override;
    void AcceptDrops(HWND hwnd, bool accept) override;
    void BeginMessageBox(int token, HWND owner, const char* text, const char* caption, UINT type) override;
    void BeginFileDialog(int token, HWND owner, const FileDialogRequest& request) override;
    bool ShowHelp(HWND hwnd, const std::string& path, const HelpFile& file, UINT command,
                  UINT_PTR data) override;
    void SetCursorShape(const CursorResource* shape, int predefined) override;
    void WaitForEvents() override;
    void ProcessPendingEvents() override;

private:
    void OpenFrame(HWND hwnd, const char* title, DWORD style, RECT outer, RECT client);
    void MoveFrame(HWND hwnd, RECT outer, RECT client);
    void CloseFrame(HWND hwnd);
    void OpenDialog(HWND dialog, HWND owner, const DialogResource& tmpl, RECT outer, RECT client);
    void MoveDialog(HWND dialog, RECT outer, RECT client);
    void CloseDialog(HWND dialog);
    // The Qt window of a platform window (frame or dialog); NULL for none.
    QWidget* WindowOf(HWND hwnd) const;
    void ApplyCursor(QWidget* window);
    void ReactivateOwner(QPointer<QWidget> owner);
    void Reveal(FrameWindow* frame);
    void RevealWaitingFrames();

    std::map<HWND, FrameWindow*> frames_;
    std::map<HWND, TemplateDialog*> dialogs_;
    std::map<HWND, HWND> dialogOwners_;
    HelpViewer* help_ = nullptr;
    QCursor cursor_{Qt::ArrowCursor};
    std::thread fontLoader_;                   // reads the system's fonts while the first window is made
    QSocketNotifier* endingSignal_ = nullptr;  // wakes the loop when a signal ends the session
};
