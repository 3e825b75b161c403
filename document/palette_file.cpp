/// The palette file: 256 red, green, blue triplets, and the Open Palette command.
#include "display.h"
#include "document.h"
#include "editor_state.h"
#include "report.h"
#include "resource_ids.h"

// ---------------------------------------------------------------------------
// ReadPaletteFile: the palette's bytes at the start of the file at `path`
// into PaletteRGB.
// Longer files are read in part; shorter ones are refused.
// ---------------------------------------------------------------------------
int ReadPaletteFile(const char* path) {
    OFSTRUCT of;
    HFILE file = OpenFile(path, &of, OF_READ);
    if (file == HFILE_ERROR) {
        ReportOpenError("Palette File Read", &of);
        return 0;
    }
    if (_lread(file, editor.PaletteRGB, paletteFileBytes) != paletteFileBytes) {
        ReportError("Palette File Read", IDS_READERROR, NULL);
        _lclose(file);
        return 0;
    }
    _lclose(file);
    return 1;
}

// ---------------------------------------------------------------------------
// Open Palette: a new palette file for the same texels. The path is named in
// the settings before the file is read, so that it also colours every later
// texture; the document itself is not touched.
// ---------------------------------------------------------------------------
void OpenPaletteCommand(HWND hwnd) {
    if (!ChoosePalette(hwnd)) return;
    if (!WriteSetting(paletteNameKey, editor.paletteFileName))
        ReportError("INI File Write", IDS_WRITEERROR, NULL);
    if (!ReadPaletteFile(editor.paletteFileName)) return;
    InitPalette();
    InvalidateRect(hwnd, NULL, TRUE);
}
