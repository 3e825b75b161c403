/// The About box and the routine that centres a dialog over the main window.
#include "app.h"
#include "editor_state.h"

void ShowAboutBox(HWND hwnd) {
    FARPROC thunk = MakeProcInstance((FARPROC)DLGABOUTMSGPROC, editor.hInstance);
    DialogBox(editor.hInstance, "IDDlgAbout", hwnd, thunk);  // its result is not needed
    FreeProcInstance(thunk);
}

// The button ends the box with 1; Esc and the close box end it with 0.
BOOL CALLBACK DLGABOUTMSGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG: CentreDialog(dialog, 0); return TRUE;  // the focus goes to the button
    case WM_CLOSE: PostMessage(dialog, WM_COMMAND, IDCANCEL, 0); return TRUE;
    case WM_COMMAND:
        if (wParam == IDOK) EndDialog(dialog, 1);
        if (wParam == IDCANCEL) EndDialog(dialog, 0);
        return TRUE;
    }
    return FALSE;
}

// Centres the dialog over the main window's client area, yOffset pixels lower,
// keeping its size. It may end up partly off the screen.
void CentreDialog(HWND dialog, int yOffset) {
    RECT outer;
    GetWindowRect(dialog, &outer);
    short w = (short)(outer.right - outer.left);
    short h = (short)(outer.bottom - outer.top);

    RECT client;
    GetClientRect(editor.hwndMain, &client);
    short cw = (short)(client.right - client.left);
    short ch = (short)(client.bottom - client.top);

    POINT centre = {cw / 2, ch / 2};
    ClientToScreen(editor.hwndMain, &centre);
    int x = centre.x - w / 2;
    int y = centre.y - h / 2;
    if (yOffset != 0) y += yOffset;
    MoveWindow(dialog, x, y, w, h, FALSE);
}
