/// The logical palette built from the palette file, and the system colours of sixteen-colour screens.
#include "display.h"
#include "editor_state.h"
#include "report.h"
#include "resource_ids.h"

// A LOGPALETTE record with room for all 256 palette entries.
static const UINT logPaletteBytes = sizeof(LOGPALETTE) + (paletteColours - 1) * sizeof(PALETTEENTRY);

// Reads the sixteen system colours into systemColours and rebuilds the dither
// tables from them, under the hourglass. 0 after reporting a short read.
static int BuildDitherTables(HDC hdc) {
    PALETTEENTRY* system = &editor.systemColours->palPalEntry[0];
    if (GetSystemPaletteEntries(hdc, 0, systemColourCount, system) != systemColourCount) {
        ReportError("InitPalette", IDS_SYSTEMPALETTE, NULL);
        return 0;
    }
    editor.systemColours->palNumEntries = systemColourCount;

    HCURSOR previousCursor = SetCursor(LoadCursor(NULL, IDC_WAIT));
    ShowCursor(TRUE);
    // A colour that no pair comes near keeps the entries it had.
    for (short k = 0; k < paletteColours; k++)
        FindDitherPair(k, system, &editor.ditherColourA[k], &editor.ditherColourB[k], &editor.ditherLevel[k]);
    ShowCursor(FALSE);
    SetCursor(previousCursor);
    return 1;
}

// ---------------------------------------------------------------------------
// InitPalette: replaces hPalette by a palette of the 256 colours of PaletteRGB,
// records the screen's depth and, on a sixteen-colour screen, reads the system
// colours and rebuilds the dither tables.
// ---------------------------------------------------------------------------
int InitPalette() {
    HDC hdc = GetDC(editor.hwndMain);

    LOGPALETTE* record = (LOGPALETTE*)LocalAlloc(LMEM_FIXED, logPaletteBytes);
    if (record == NULL) {
        MessageBox(editor.hwndMain, "Can't allocate memory for LogPalette", NULL, MB_OK | MB_ICONEXCLAMATION);
        PostQuitMessage(0);
        ReleaseDC(editor.hwndMain, hdc);
        return 0;
    }
    record->palVersion = 0x300;
    record->palNumEntries = paletteColours;
    for (int k = 0; k < paletteColours; k++) {
        PALETTEENTRY* entry = &record->palPalEntry[k];
        entry->peRed = editor.PaletteRGB[3 * k];
        entry->peGreen = editor.PaletteRGB[3 * k + 1];
        entry->peBlue = editor.PaletteRGB[3 * k + 2];
        entry->peFlags = 0;
    }

    // Only one palette object at a time: after a failed creation there is none.
    if (editor.hPalette != 0) DeleteObject(editor.hPalette);
    editor.hPalette = CreatePalette(record);
    LocalFree(record);
    if (editor.hPalette == 0) {
        ReportError("InitPalette", IDS_CREATEPALETTE, NULL);
        ReleaseDC(editor.hwndMain, hdc);
        return 0;
    }

    editor.displayDepth = (short)(GetDeviceCaps(hdc, BITSPIXEL) * GetDeviceCaps(hdc, PLANES));

    // Without a systemColours record the program is already quitting, and no
    // dither tables are needed.
    int result = 1;
    if (IsDitheredScreen()) result = BuildDitherTables(hdc);

    ReleaseDC(editor.hwndMain, hdc);
    return result;
}
