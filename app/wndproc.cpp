/// The main window procedure: one line for each message the window handles.
#include "app.h"
#include "display.h"
#include "document.h"
#include "edit.h"

LRESULT CALLBACK WNDPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    short x = (short)LOWORD(lParam);
    short y = (short)HIWORD(lParam);

    switch (message) {
    case WM_CREATE:          return DoCreate(hwnd);
    case WM_MOVE:            return 0;  // the views keep their places
    case WM_SIZE:            return 0;
    case WM_PAINT:           PaintMainWindow(hwnd); return 0;
    case WM_CLOSE:           return DoClose(hwnd);
    case WM_QUERYENDSESSION: return DoQueryEndSession(hwnd);
    case WM_ENDSESSION:      return DoEndSession(hwnd, wParam);
    case WM_SETCURSOR:       return DoSetCursor(hwnd, message, wParam, lParam);
    case WM_KEYDOWN:         return DoKeyDown(hwnd, message, wParam, lParam);
    case WM_COMMAND:         return DoCommand(hwnd, message, wParam, lParam);
    case WM_MOUSEMOVE:       MovePointer(hwnd, wParam, x, y); return 0;
    case WM_LBUTTONDOWN:     PressButton(hwnd, x, y); return 0;
    case WM_LBUTTONUP:       ReleaseButton(hwnd); return 0;
    case WM_DROPFILES:       DropFiles(hwnd, (HDROP)wParam); return 0;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}
