/// The main window's life: the objects it owns from creation to close, and the end of the session.
#include <cstring>

#include "app.h"
#include "document.h"
#include "edit.h"
#include "editor_state.h"
#include "resource_ids.h"

// ---------------------------------------------------------------------------
// WM_CREATE: hwndMain is still 0 here, so everything uses hwnd.
// ---------------------------------------------------------------------------

LRESULT OnCreate(HWND hwnd) {
    editor.hTextureMem = GlobalAlloc(GMEM_FIXED, textureBytes);
    if (editor.hTextureMem == 0) {
        MessageBox(NULL, "Cannot allocate enough global memory", NULL, MB_OK | MB_ICONEXCLAMATION);
        return -1;  // the window is not created
    }
    // Cleared, so that a palette opened before any texture shows colour 0 everywhere.
    editor.TextureBits = (BYTE*)GlobalLock(editor.hTextureMem);
    memset(editor.TextureBits, 0, textureBytes);

    // Without this block the program cannot run: it ends once the loop reads the quit.
    // Until then the block stays NULL and its users keep away from it.
    editor.systemColours = (LOGPALETTE*)LocalAlloc(LMEM_FIXED, 1032);
    if (editor.systemColours == nullptr) {
        MessageBox(hwnd, "Can't allocate memory for palette", NULL, MB_OK | MB_ICONEXCLAMATION);
        PostQuitMessage(0);
    }

    editor.zoomOriginX = -1;
    DiscardUndo(hwnd);
    AddRecentFileItem(hwnd);
    DragAcceptFiles(hwnd, TRUE);
    return 0;
}

// ---------------------------------------------------------------------------
// WM_CLOSE: after the save question, free what the window owns, then destroy it.
// ---------------------------------------------------------------------------

void OnClose(HWND hwnd) {
    if (QuerySaveChanges("Exit Confirmation") == 0) return;  // Cancel: everything stays

    GlobalUnlock(editor.hTextureMem);
    GlobalFree(editor.hTextureMem);
    if (editor.systemColours != nullptr) LocalFree(editor.systemColours);
    if (editor.hPalette != 0) DeleteObject(editor.hPalette);
    WinHelp(hwnd, HELP_FILE, HELP_QUIT, 0);  // also when help was never opened
    DragAcceptFiles(hwnd, FALSE);
    DestroyWindow(hwnd);
    if (hwnd == editor.hwndMain) PostQuitMessage(0);
}

// ---------------------------------------------------------------------------
// WM_QUERYENDSESSION: 1 lets the session end, 0 (Cancel) refuses.
// ---------------------------------------------------------------------------

LRESULT OnQueryEndSession(HWND hwnd) { return QuerySaveChanges("Veltrik Shutdown Confirmation"); }

// ---------------------------------------------------------------------------
// WM_ENDSESSION: the session ends now without the save question (a signal, a
// lost display, a session manager that allows none), so the unsaved texture
// is kept as a recovery copy. Nothing is shown: the display may be gone.
// ---------------------------------------------------------------------------

void OnEndSession(HWND hwnd, BOOL ending) {
    if (ending) WriteRecoveryCopy();
}
