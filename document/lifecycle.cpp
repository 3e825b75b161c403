/// The one open texture document: load, save, the save question, the title, the recent file, drops.
#include <cstdio>
#include <cstring>

#include "display.h"
#include "document.h"
#include "edit.h"
#include "editor_state.h"
#include "report.h"
#include "resource_ids.h"

// The title "VELTRIK - path" for the document at `path`. The precisions say
// what the 120-byte buffer is sized for: a short class name and a whole path.
static void ShowDocumentTitle(const char* path) {
    char title[120];
    snprintf(title, sizeof(title), "%.16s - %.99s", editor.appName, path);
    SetWindowText(editor.hwndMain, title);
}

// ---------------------------------------------------------------------------
// LoadTexture: makes the texture at `path` the document. A path too long for
// the path buffers is refused rather than cut, since the cut path could name
// another file.
// ---------------------------------------------------------------------------
int LoadTexture(const char* path) {
    if (strlen(path) >= pathBufferSize) {
        ReportError("R8 File Read", IDS_PATHTOOLONG, NULL);
        return 0;
    }
    if (!ReadTexture(path)) return 0;

    ShowDocumentTitle(path);
    InitPalette();
    InvalidateRect(editor.hwndMain, NULL, TRUE);
    strcpy(editor.textureFileName, path);
    editor.modified = 0;
    // The undo block belongs to the texture it was taken from.
    DiscardUndo(editor.hwndMain);
    // A settings write that fails (another program holds the settings) is
    // said, as for the palette's name: the recent file would be lost unseen.
    if (!WriteSetting(lastTextureKey, path)) ReportError("INI File Write", IDS_WRITEERROR, NULL);
    return 1;
}

// ---------------------------------------------------------------------------
// QuerySaveChanges: before the document is replaced or the program ends.
// 1 lets the caller go on: nothing was changed, the user said No, or the
// texture was written. 0 abandons the action: Cancel, or Yes without a
// written file (the Save dialog cancelled, or the write failed and was
// reported), so that the changes are not lost.
// ---------------------------------------------------------------------------
int QuerySaveChanges(const char* caption) {
    if (!editor.modified) return 1;

    int answer = MessageBox(editor.hwndMain, "Bitmap has changed.\n\n Save changes first?", caption,
                            MB_YESNOCANCEL | MB_ICONEXCLAMATION);
    if (answer == IDNO) return 1;
    if (answer != IDYES) return 0;

    if (editor.textureFileName[0] == '\0' && !ChooseTextureToSave(editor.hwndMain)) return 0;
    return WriteTexture(editor.textureFileName);
}

// ---------------------------------------------------------------------------
// Open: a texture chosen in the Open dialog. Its directory is remembered as
// the next dialog's start only once the texture has loaded.
// ---------------------------------------------------------------------------
void OpenCommand(HWND hwnd) {
    if (!QuerySaveChanges("Open Confirmation")) return;
    ReadSetting(texturePathKey, editor.texturePath);
    if (!ChooseTextureToOpen(hwnd)) return;
    if (!LoadTexture(editor.openFileName)) return;
    if (!WriteSetting(texturePathKey, editor.texturePath))
        ReportError("INI File Write", IDS_WRITEERROR, NULL);
}

// ---------------------------------------------------------------------------
// Save: writes the document under its name, asking for one when it has none.
// The title stays as it is, also when the document has just been named.
// ---------------------------------------------------------------------------
void SaveCommand(HWND hwnd) {
    if (editor.textureFileName[0] == '\0' && !ChooseTextureToSave(hwnd)) return;
    if (WriteTexture(editor.textureFileName)) editor.modified = 0;
}

// ---------------------------------------------------------------------------
// Save As: the document takes the chosen name, and shows it in the title,
// whether or not the write then succeeds.
// ---------------------------------------------------------------------------
void SaveAsCommand(HWND hwnd) {
    if (!ChooseTextureToSave(hwnd)) return;
    int written = WriteTexture(editor.textureFileName);
    ShowDocumentTitle(editor.textureFileName);
    if (written) editor.modified = 0;
}

// ---------------------------------------------------------------------------
// The recent-file item: reopens the texture remembered when the program started.
// ---------------------------------------------------------------------------
void RecentFileCommand(HWND hwnd) {
    if (!QuerySaveChanges("Open Confirmation")) return;
    strcpy(editor.openFileName, editor.lastFileName);
    LoadTexture(editor.openFileName);
}

// ---------------------------------------------------------------------------
// WM_DROPFILES: the first file of the drop is opened; the others are ignored.
// A path too long for openFileName is refused, not cut.
// ---------------------------------------------------------------------------
void OnDropFiles(HWND hwnd, HDROP drop) {
    UINT length = DragQueryFile(drop, 0, NULL, 0);
    UINT copied = 0;
    if (length > 0 && length < pathBufferSize)
        copied = DragQueryFile(drop, 0, editor.openFileName, pathBufferSize);
    DragFinish(drop);
    if (length == 0) return;
    if (copied != length) {
        ReportError("R8 File Read", IDS_PATHTOOLONG, NULL);
        return;
    }
    if (!QuerySaveChanges("Open Confirmation")) return;
    LoadTexture(editor.openFileName);
}

// ---------------------------------------------------------------------------
// RecentFileText: the File menu's text for the remembered `path`. A path of
// more than 30 characters is shortened to its first folder, "..." and as much
// of its end, from a '/', as stays below 25 characters. `text` holds 33 bytes.
// A prefix cut inside a UTF-8 character drops that character whole; the tail
// starts at a '/', which is never part of one.
// ---------------------------------------------------------------------------
void RecentFileText(const char* path, char* text) {
    size_t length = strlen(path);
    if (length <= 30) {
        strcpy(text, path);
        return;
    }

    size_t prefixLength = 5;
    for (size_t position = 0; position < 4; position++) {
        if (path[position] == '/') {
            prefixLength = position + 1;
            break;
        }
    }
    while (prefixLength > 0 && ((unsigned char)path[prefixLength] & 0xC0) == 0x80) prefixLength--;
    const char* tail = "";
    for (size_t position = prefixLength; position < length; position++) {
        if (path[position] == '/' && length - position < 25) {
            tail = path + position;
            break;
        }
    }
    memcpy(text, path, prefixLength);
    strcpy(text + prefixLength, "...");
    strcat(text, tail);
}

// ---------------------------------------------------------------------------
// The recent-file step of window creation: remembers the last texture of the
// previous run and offers it at the end of the File menu. Runs while
// hwndMain is still 0, so it works on the window it is given.
// ---------------------------------------------------------------------------
void AddRecentFileItem(HWND hwnd) {
    if (ReadSetting(lastTextureKey, editor.lastFileName) <= 0) return;

    char text[33];
    RecentFileText(editor.lastFileName, text);
    HMENU fileMenu = GetSubMenu(GetMenu(hwnd), 0);
    AppendMenu(fileMenu, MF_SEPARATOR, 0, NULL);
    AppendMenu(fileMenu, MF_STRING, IDM_RECENT, text);
}
