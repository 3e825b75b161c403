/// The three file dialogs: Open and Save for textures, Open for palettes.
#include <cstdio>
#include <cstring>

#include "report.h"
#include "document.h"
#include "editor_state.h"
#include "resource_ids.h"

// Filter lists: description and pattern pairs, ended by an empty string (the
// literal's own terminating zero).
static const char textureFilters[] = "FS5 Texture Files (*.R8)\0*.R8\0All Files (*.*)\0*.*\0";
static const char paletteFilters[] = "FS5 Palette Files (*.PAL)\0*.PAL\0All Files (*.*)\0*.*\0";

// The dialogs' work buffers. They outlive each call because the shared
// record keeps pointing at them.
static char filterList[128];
static char fileTitle[120];
static char dataFolder[100];

// Fills the shared record anew for one dialog; what a routine needs beyond
// this it sets afterwards.
static void PrepareFileDialog(HWND owner, const char* filters, UINT filterBytes, char* file,
                              const char* title, DWORD flags, const char* defaultExt) {
    memset(filterList, 0, sizeof(filterList));
    memcpy(filterList, filters, filterBytes);

    OPENFILENAME* dialog = &editor.fileDialog;
    memset(dialog, 0, sizeof(*dialog));
    dialog->lStructSize = sizeof(OPENFILENAME);
    dialog->hwndOwner = owner;
    dialog->lpstrFilter = filterList;
    dialog->nFilterIndex = 1;
    dialog->lpstrFile = file;
    dialog->nMaxFile = sizeof(editor.openFileName);  // every file buffer is a 100-byte path buffer
    dialog->nMaxFileTitle = sizeof(fileTitle);
    dialog->lpstrTitle = title;
    dialog->Flags = flags;
    dialog->lpstrDefExt = defaultExt;
}

// Runs one dialog on the shared record. A path that does not fit its buffer
// (the default extension can make a name too long) is reported under
// `caption`; only a Cancel passes in silence.
static BOOL RunFileDialog(BOOL (*dialog)(OPENFILENAME*), const char* caption) {
    BOOL chosen = dialog(&editor.fileDialog);
    if (!chosen && CommDlgExtendedError() == FNERR_BUFFERTOOSMALL)
        ReportError(caption, IDS_PATHTOOLONG, NULL);
    return chosen;
}

// ---------------------------------------------------------------------------
// LastFileTypeFilter: the Open dialog's extra entry for the file type of the
// texture remembered from the last run, when that type is not ".R8" itself.
// The extension starts at the last dot among the name's last four characters.
// Fills `description` (24 bytes) and `pattern` (8 bytes) and returns 1, or
// returns 0 when there is no extra entry.
// ---------------------------------------------------------------------------
int LastFileTypeFilter(const char* lastFile, char* description, char* pattern) {
    int length = (int)strlen(lastFile);
    if (length < 4) return 0;

    const char* extension = NULL;
    for (int position = length - 1; position >= length - 4; position--) {
        if (lastFile[position] == '.') {
            extension = lastFile + position;
            break;
        }
    }
    // Upper case only: a lower-case ".r8" gets an entry of its own.
    if (extension == NULL || strcmp(extension, ".R8") == 0) return 0;

    strcpy(description, "Last File Type (*");
    strcat(description, extension);
    strcat(description, ")");
    strcpy(pattern, "*");
    strcat(pattern, extension);
    return 1;
}

// ---------------------------------------------------------------------------
// ChooseTextureToOpen: the Open dialog on openFileName, starting in
// texturePath. On a choice texturePath becomes the chosen file's directory,
// without a trailing '/' except for the root itself.
// ---------------------------------------------------------------------------
BOOL ChooseTextureToOpen(HWND owner) {
    PrepareFileDialog(owner, textureFilters, sizeof(textureFilters), editor.openFileName, "R8 File Open",
                      OFN_HIDEREADONLY, "R8");
    char description[24];
    char pattern[8];
    if (LastFileTypeFilter(editor.lastFileName, description, pattern)) {
        // The extra pair takes the place of the list's terminator; the zeroed
        // rest of the buffer ends the list anew.
        char* entry = filterList + sizeof(textureFilters) - 1;
        strcpy(entry, description);
        strcpy(entry + strlen(description) + 1, pattern);
    }
    fileTitle[0] = '\0';
    editor.fileDialog.lpstrFileTitle = fileTitle;
    editor.fileDialog.lpstrInitialDir = editor.texturePath;

    BOOL chosen = RunFileDialog(GetOpenFileName, "R8 File Read");
    if (chosen) {
        // The name and extension end the path, with the '/' before them.
        size_t pathLength = strlen(editor.openFileName);
        size_t titleLength = strlen(fileTitle);
        strcpy(editor.texturePath, editor.openFileName);
        editor.texturePath[titleLength < pathLength ? pathLength - titleLength - 1 : 0] = '\0';
        if (editor.texturePath[0] == '\0') strcpy(editor.texturePath, "/");
    }
    return chosen;
}

// ---------------------------------------------------------------------------
// ChoosePalette: the Open dialog for a palette file, on paletteFileName.
// While no palette is named, it starts where the sample palette was
// installed: a program started from a launcher has no folder of the user's.
// ---------------------------------------------------------------------------
BOOL ChoosePalette(HWND owner) {
    PrepareFileDialog(owner, paletteFilters, sizeof(paletteFilters), editor.paletteFileName, "PAL File Open",
                      OFN_HIDEREADONLY, "PAL");
    if (editor.paletteFileName[0] == '\0' && GetProgramDataDirectory(dataFolder, sizeof(dataFolder)))
        editor.fileDialog.lpstrInitialDir = dataFolder;
    return RunFileDialog(GetOpenFileName, "Palette File Read");
}

// 1 when `path` is the palette file in use, by whatever name (a link too):
// the same file as an open of the palette finds now.
static int IsPaletteInUse(const char* path) {
    if (editor.paletteFileName[0] == '\0') return 0;
    OFSTRUCT palette;
    HFILE file = OpenFile(editor.paletteFileName, &palette, OF_READ);
    if (file == HFILE_ERROR) return 0;
    _lclose(file);
    file = OpenFile(path, &palette, OF_VERIFY | OF_READ);
    if (file == HFILE_ERROR) return 0;
    _lclose(file);
    return 1;
}

// ---------------------------------------------------------------------------
// ChooseTextureToSave: the Save dialog, on textureFileName itself, so the
// document takes the chosen name as soon as the dialog returns. The palette
// file in use is refused with a box, as if the dialog had been cancelled: the
// document keeps its name, and the palette its colours.
// ---------------------------------------------------------------------------
BOOL ChooseTextureToSave(HWND owner) {
    char previousName[sizeof(editor.textureFileName)];
    strcpy(previousName, editor.textureFileName);
    PrepareFileDialog(owner, textureFilters, sizeof(textureFilters), editor.textureFileName, "R8 File Save",
                      OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, "R8");
    if (!RunFileDialog(GetSaveFileName, "R8 File Write")) return FALSE;
    if (!IsPaletteInUse(editor.textureFileName)) return TRUE;

    char format[100] = "";
    char message[220];
    LoadString(editor.hInstance, IDS_SAVEONPALETTE, format, sizeof format);
    snprintf(message, sizeof message, format, editor.textureFileName);
    strcpy(editor.textureFileName, previousName);
    MessageBox(owner, message, "R8 File Write", MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
}
