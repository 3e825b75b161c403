/// The editor's program-wide variables and facts: the views' sizes, the screen layout, the editor state.
///
/// Every handler reads and writes these directly, on the one thread of the
/// message loop. Routines throughout the program return 1 for success and 0 for
/// a failure that they have already reported to the user (most through
/// ReportError, report.h); a routine that returns anything else says so where
/// it is declared.
#pragma once

#include "formats.h"
#include "win16.h"

// ---------------------------------------------------------------------------
// SIZES: the blocks and the views; the texture's and the palette's are the
// files' own (formats.h).
// ---------------------------------------------------------------------------
const int blockSide = 16;  ///< texels across and up the zoom block and the undo block
const int maxBlockOrigin = textureSide - blockSide;  ///< 240: the clamp limit of the zoom block's origin
/// The overview square of the large layout; painting and the button release
/// use this square in both layouts.
const int overviewSquareSide = 512;
/// The system colours a sixteen-colour screen shows, and the dither pairs are made of.
const int systemColourCount = 16;

// ---------------------------------------------------------------------------
// SCREEN LAYOUT: where the views lie in the client area, fixed once at start.
// ---------------------------------------------------------------------------
struct ScreenLayout {
    short overviewX;      ///< left edge of the overview (the whole texture)
    short overviewY;      ///< top edge of the overview
    short overviewSize;   ///< side of the overview; also the top of the coordinate readout
    short overviewScale;  ///< screen pixels per texel in the overview
    short paletteX;       ///< left edge of the 16 x 16 palette grid
    short paletteCell;    ///< side of one palette cell
    short paletteSize;    ///< side of the palette grid
    short paletteBottom;  ///< y of the grid's bottom edge (its top is y = 0)
    short zoomX;          ///< left edge of the zoom view; right end of the coordinate readout
    short zoomY;          ///< top edge of the zoom view
    short zoomCell;       ///< side of one enlarged texel
    short zoomSize;       ///< side of the zoom view
    short swatchX;        ///< left edge of the current-colour swatch
    short swatchY;        ///< top edge of the swatch
    short swatchSize;     ///< side of the swatch
    short hoverTextX;     ///< x of the hovered-colour readout
    short hoverTextY;     ///< y of the hovered-colour readout
};

// ---------------------------------------------------------------------------
// EDITOR STATE: everything else the editor keeps between messages.
// Flags hold 0 or 1; indices and origins hold -1 for none.
// ---------------------------------------------------------------------------
struct EditorState {
    HINSTANCE hInstance = 0;              ///< the program's instance
    HWND hwndMain = 0;                    ///< the main window; 0 while its WM_CREATE runs
    HGLOBAL hTextureMem = 0;              ///< the fixed textureBytes block behind TextureBits
    BYTE* TextureBits = nullptr;          ///< the texture: texel (x, y) at y * 256 + x, row 0 at the bottom
    HPALETTE hPalette = 0;                ///< logical palette built from PaletteRGB; 0 = none yet
    LOGPALETTE* systemColours = nullptr;  ///< 1032-byte record; entries 0..15 the screen's system colours
    short helpMode = 0;                   ///< mouse-driven help mode is on
    HCURSOR helpCursor = 0;               ///< the help-mode cursor "VeltrikHelpCursor"
    short currentColour = -1;             ///< the selected palette index, 0..255
    short changeColourArmed = 0;          ///< the next zoom-view press replaces one colour everywhere
    short modified = 0;                   ///< the texture changed since it was last read or written
    short undoSaved = 0;                  ///< undoBlock holds the current zoom block as first pressed
    short hoverColour = -1;               ///< the palette index last shown by the hovered-colour readout
    short displayDepth = 0;               ///< bits per pixel times planes, measured at each palette build
    short zoomOriginX = -1;               ///< texture column of the zoom block's left edge, 0..240
    short zoomOriginY = -1;               ///< texture row of the zoom block's lowest row, 0..240
    short undoOriginX = -1;               ///< zoomOriginX when undoBlock was taken
    short undoOriginY = -1;               ///< zoomOriginY when undoBlock was taken
    BYTE undoBlock[blockSide * blockSide] = {};  ///< 16 rows of 16 texels, row 0 the block's lowest row
    BYTE PaletteRGB[paletteFileBytes] = {};      ///< 256 x (red, green, blue) from the palette file

    BYTE ditherColourA[paletteColours] = {};  ///< per palette index: system colour at the segment's start
    BYTE ditherColourB[paletteColours] = {};  ///< per palette index: system colour at the segment's end
    short ditherLevel[paletteColours] = {};   ///< per palette index: pixels of nine that take ditherColourB

    char appName[20] = "";                      ///< "VELTRIK": class name, menu name, title prefix
    char openFileName[pathBufferSize] = "";     ///< the path to be loaded by Open, the recent item or a drop
    char textureFileName[pathBufferSize] = "";  ///< the current document's path; empty while untitled
    char paletteFileName[pathBufferSize] = "";  ///< the current palette file's path
    char texturePath[pathBufferSize] = "";      ///< the Open dialog's start folder
    char lastFileName[pathBufferSize] = "";     ///< "Last R8 File" as read when the window was created
    OPENFILENAME fileDialog = {};               ///< the record shared by the three file dialogs
};

extern ScreenLayout layout;
extern EditorState editor;

/// Texel (column, row) of TextureBits, row 0 at the bottom.
inline BYTE* Texel(int column, int row) { return &editor.TextureBits[TexelOffset(column, row)]; }

/// Whether the palette grid, the zoom view and the swatch are drawn as dithered
/// tiles: on a sixteen-colour screen as measured at the last palette build, and
/// only with a systemColours record to colour them. Without one (its allocation
/// failed at window creation) every view is drawn as on a deeper screen.
inline bool IsDitheredScreen() { return editor.displayDepth == 4 && editor.systemColours != nullptr; }
