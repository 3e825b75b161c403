/// The main window procedure: one line for each message the window handles.
#include "app.h"
#include "display.h"
#include "document.h"
#include "edit.h"

LRESULT CALLBACK WNDPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    short x = (short)LOWORD(lParam);
    short y = (short)HIWORD(lParam);

    // Handlers that return BOOL return FALSE to hand the message on to DefWindowProc.
    // One message a line, the handlers in a column.
    // clang-format off
    switch (message) {
    case WM_CREATE:          return OnCreate(hwnd);
    case WM_MOVE:            return 0;  // the views keep their places
    case WM_SIZE:            return 0;
    case WM_PAINT:           OnPaint(hwnd); return 0;
    case WM_CLOSE:           OnClose(hwnd); return 0;
    case WM_QUERYENDSESSION: return OnQueryEndSession(hwnd);
    case WM_ENDSESSION:      OnEndSession(hwnd, (BOOL)wParam); return 0;
    case WM_SETCURSOR:       if (OnSetCursor(hwnd)) return 0; break;
    case WM_KEYDOWN:         if (OnKeyDown(hwnd, (UINT)wParam)) return 0; break;
    case WM_COMMAND:         if (OnCommand(hwnd, (UINT)wParam)) return 0; break;
    case WM_MOUSEMOVE:       OnMouseMove(hwnd, x, y, (UINT)wParam); return 0;
    case WM_LBUTTONDOWN:     OnLButtonDown(hwnd, x, y); return 0;
    case WM_LBUTTONUP:       OnLButtonUp(hwnd); return 0;
    case WM_DROPFILES:       OnDropFiles(hwnd, (HDROP)wParam); return 0;
    }
    // clang-format on
    return DefWindowProc(hwnd, message, wParam, lParam);
}
