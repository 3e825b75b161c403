/// The one-block undo: the saved zoom block, the Undo command, and the Undo item kept in step with them.
#include "edit.h"
#include "editor_state.h"
#include "resource_ids.h"

// ---------------------------------------------------------------------------
// SaveUndoBlock: keeps the zoom block as it is now for Undo.
// ---------------------------------------------------------------------------
void SaveUndoBlock(HWND hwnd) {
    editor.undoSaved = 1;
    for (short k = 0; k < blockSide; k++) {
        for (short i = 0; i < blockSide; i++) {
            editor.undoBlock[k * blockSide + i] =
                *Texel((short)(editor.zoomOriginX + i), (short)(editor.zoomOriginY + k));
        }
    }
    editor.undoOriginX = editor.zoomOriginX;
    editor.undoOriginY = editor.zoomOriginY;
    EnableMenuItem(GetMenu(hwnd), IDM_UNDO, MF_BYCOMMAND | MF_ENABLED);
}

// ---------------------------------------------------------------------------
// SaveUndoBlockUnlessSaved: the first edit of a block since it was chosen
// saves it; later edits keep what that one saved.
// ---------------------------------------------------------------------------
void SaveUndoBlockUnlessSaved(HWND hwnd) {
    if (editor.undoSaved == 0) SaveUndoBlock(hwnd);
}

// ---------------------------------------------------------------------------
// SaveUndoBlockOnNextEdit: a block was chosen. The block saved before stays
// for Undo, but the next edit saves anew.
// ---------------------------------------------------------------------------
void SaveUndoBlockOnNextEdit() { editor.undoSaved = 0; }

// ---------------------------------------------------------------------------
// DiscardUndo: no block is saved any more and Undo is greyed, on the menu of
// `hwnd` (the main window, also while its WM_CREATE runs and hwndMain is 0).
// ---------------------------------------------------------------------------
void DiscardUndo(HWND hwnd) {
    editor.undoSaved = 0;
    EnableMenuItem(GetMenu(hwnd), IDM_UNDO, MF_BYCOMMAND | MF_GRAYED);
}

// ---------------------------------------------------------------------------
// Undo: writes the saved block back where it was taken and shows it.
// Reached only while its menu item is enabled, so the undo origin is set.
// ---------------------------------------------------------------------------
void UndoCommand(HWND hwnd) {
    editor.zoomOriginX = editor.undoOriginX;
    editor.zoomOriginY = editor.undoOriginY;
    for (int k = 0; k < blockSide; k++) {
        for (int i = 0; i < blockSide; i++) {
            *Texel(editor.zoomOriginX + i, editor.zoomOriginY + k) = editor.undoBlock[k * blockSide + i];
        }
    }
    // One step only: the block just replaced is not kept.
    DiscardUndo(hwnd);
    InvalidateRect(hwnd, NULL, FALSE);
    // Undo changes texels like any edit; a texture undone after a save no
    // longer matches its file.
    editor.modified = 1;
}
