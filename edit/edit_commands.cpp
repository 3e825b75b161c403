/// The Edit menu's other commands: Fill Zoomed Area, Fill Entire File and Change One Colour.
#include <cstring>

#include "edit.h"
#include "editor_state.h"

// ---------------------------------------------------------------------------
// Fill Zoomed Area: the zoom block takes the current colour, after being
// saved for Undo unless it already is.
// ---------------------------------------------------------------------------
void FillZoomCommand(HWND hwnd) {
    if (editor.currentColour < 0 || editor.zoomOriginX < 0) return;
    SaveUndoBlockUnlessSaved(hwnd);
    for (int row = editor.zoomOriginY; row < editor.zoomOriginY + blockSide; row++) {
        for (int column = editor.zoomOriginX; column < editor.zoomOriginX + blockSide; column++) {
            *Texel(column, row) = (BYTE)editor.currentColour;
        }
    }
    InvalidateRect(hwnd, NULL, FALSE);
    editor.modified = 1;
}

// ---------------------------------------------------------------------------
// Fill Entire File: every texel takes the current colour, once confirmed.
// The undo state is left as it is.
// ---------------------------------------------------------------------------
void FillAllCommand(HWND hwnd) {
    if (editor.currentColour < 0) return;
    if (MessageBox(hwnd, "This will overwrite every pixel in file (no Undo).\n\nContinue?",
                   "Fill entire file", MB_OKCANCEL | MB_ICONEXCLAMATION) != IDOK) {
        return;
    }
    memset(editor.TextureBits, (BYTE)editor.currentColour, textureBytes);
    InvalidateRect(hwnd, NULL, FALSE);
    editor.modified = 1;
}

// ---------------------------------------------------------------------------
// Change One Colour: after two boxes, arms the replacement that the next
// zoom-view press carries out (see OnLButtonDown).
// ---------------------------------------------------------------------------
void ChangeColourCommand(HWND hwnd) {
    if (editor.currentColour < 0) return;
    if (MessageBox(hwnd, "This will overwrite every pixel of one colour (no Undo).\n\nContinue?",
                   "Change colour", MB_OKCANCEL | MB_ICONEXCLAMATION) != IDOK) {
        return;
    }
    if (MessageBox(hwnd, "Click OK then click a pixel (in zoomed window)\nof colour you want to replace",
                   "Change colour", MB_OKCANCEL) == IDOK) {
        editor.changeColourArmed = 1;
    }
}
