/// Pointer input on the views: zoom block choice, colour pick, texel painting and the readouts.
#include <cstdio>
#include <cstring>

#include "edit.h"
#include "editor_state.h"

// ---------------------------------------------------------------------------
// Helpers shared by the handlers
// ---------------------------------------------------------------------------

static short ClampOrigin(short value) {
    if (value < 0) return 0;
    if (value > maxBlockOrigin) return maxBlockOrigin;
    return value;
}

// Near edges inclusive, far edges exclusive.
static int InZoomView(short x, short y) {
    return x >= layout.zoomX && x < layout.zoomX + layout.zoomSize && y >= layout.zoomY &&
           y < layout.zoomY + layout.zoomSize;
}

// The texel shown by the zoom-view cell under (x, y), and that cell's rectangle.
// Cell (i, j) counts j from the top, while texture rows count from the bottom.
static void ZoomCellAt(short x, short y, short* column, short* row, RECT* cell) {
    short i = (short)((x - layout.zoomX) / layout.zoomCell);
    short j = (short)((y - layout.zoomY) / layout.zoomCell);
    *column = (short)(editor.zoomOriginX + i);
    *row = (short)(editor.zoomOriginY + blockSide - 1 - j);
    cell->left = layout.zoomX + i * layout.zoomCell;
    cell->top = layout.zoomY + j * layout.zoomCell;
    cell->right = cell->left + layout.zoomCell;
    cell->bottom = cell->top + layout.zoomCell;
}

// Paints the texel under a zoom-view point with the current colour; only a
// texel that changes marks the texture and redraws its cell.
static void PaintZoomTexel(HWND hwnd, short x, short y) {
    short column, row;
    RECT cell;
    ZoomCellAt(x, y, &column, &row, &cell);
    if (editor.currentColour >= 0 && *Texel(column, row) != (BYTE)editor.currentColour) {
        *Texel(column, row) = (BYTE)editor.currentColour;
        InvalidateRect(hwnd, &cell, FALSE);
        editor.modified = 1;
    }
}

// Every texel of the pressed texel's value, anywhere in the texture, takes the
// current colour.
static void ReplaceColour(HWND hwnd, short x, short y) {
    short column, row;
    RECT cell;
    ZoomCellAt(x, y, &column, &row, &cell);
    BYTE old = *Texel(column, row);
    for (long n = 0; n < (long)textureBytes; n++) {
        if (editor.TextureBits[n] == old) editor.TextureBits[n] = (BYTE)editor.currentColour;
    }
    InvalidateRect(hwnd, NULL, FALSE);
    editor.modified = 1;
}

// Readouts are drawn straight onto the window; painting never redraws them.
static void DrawReadout(HWND hwnd, UINT align, int x, int y, const char* text) {
    HDC hdc = GetDC(hwnd);
    SetTextAlign(hdc, align);
    TextOut(hdc, x, y, text, (int)strlen(text));
    ReleaseDC(hwnd, hdc);
}

// ---------------------------------------------------------------------------
// WM_LBUTTONDOWN: the first area holding the point takes the press.
// ---------------------------------------------------------------------------
void OnLButtonDown(HWND hwnd, short x, short y) {
    // Until a palette is built nothing is drawn, and a press must not choose
    // a colour or a block, or paint a texture the user cannot see.
    if (editor.hPalette == 0) return;

    // The overview's far edges are inclusive: the column and the row just past
    // its square still choose a block.
    if (x <= layout.overviewX + layout.overviewSize && y <= layout.overviewY + layout.overviewSize) {
        // The pressed texel becomes the block's middle, its ninth column and row.
        editor.zoomOriginX = ClampOrigin((short)(x / layout.overviewScale - blockSide / 2));
        editor.zoomOriginY = ClampOrigin((short)(textureSide - 1 - y / layout.overviewScale - blockSide / 2));
        SaveUndoBlockOnNextEdit();
        RECT zoomView = {layout.zoomX, layout.zoomY, layout.zoomX + layout.zoomSize,
                         layout.zoomY + layout.zoomSize};
        InvalidateRect(hwnd, &zoomView, FALSE);
    } else if (x >= layout.paletteX && x < layout.paletteX + layout.paletteSize &&
               y >= layout.paletteBottom - layout.paletteSize && y < layout.paletteBottom) {
        short rowFromTop = (short)((y - (layout.paletteBottom - layout.paletteSize)) / layout.paletteCell);
        short columnFromLeft = (short)((x - layout.paletteX) / layout.paletteCell);
        editor.currentColour = (short)(rowFromTop * paletteGridSide + columnFromLeft);
        // The strip below the grid holds the swatch and its texts.
        RECT swatchStrip = {layout.paletteX, layout.paletteBottom, layout.paletteX + layout.paletteSize,
                            layout.zoomY};
        InvalidateRect(hwnd, &swatchStrip, FALSE);
    } else if (InZoomView(x, y)) {
        if (editor.zoomOriginX >= 0) {
            SaveUndoBlockUnlessSaved(hwnd);
            if (editor.changeColourArmed) ReplaceColour(hwnd, x, y);
            PaintZoomTexel(hwnd, x, y);
        }
    }
    // Any press in the client area ends an armed colour replacement.
    editor.changeColourArmed = 0;
}

// ---------------------------------------------------------------------------
// WM_MOUSEMOVE: the coordinate readout, then drag painting or the
// hovered-colour readout.
// ---------------------------------------------------------------------------

// Texel coordinates under the pointer for the coordinate readout; 0 when the
// pointer is over neither the overview nor the zoom view's cell grid, which
// runs on past the view's right and bottom edges.
static int ReadoutCoordinates(short x, short y, short* texelX, short* texelY) {
    if (x < layout.overviewSize && y < textureSide * layout.overviewScale) {
        *texelX = (short)(x / layout.overviewScale);
        *texelY = (short)(textureSide - 1 - y / layout.overviewScale);
        return 1;
    }
    if (x >= layout.zoomX && y >= layout.zoomY) {
        *texelX = (short)(editor.zoomOriginX + (x - layout.zoomX) / layout.zoomCell);
        *texelY = (short)(editor.zoomOriginY + blockSide - 1 - (y - layout.zoomY) / layout.zoomCell);
        return 1;
    }
    return 0;
}

void OnMouseMove(HWND hwnd, short x, short y, UINT keys) {
    char text[32];

    short texelX, texelY;
    if (ReadoutCoordinates(x, y, &texelX, &texelY) && texelX >= 0) {
        snprintf(text, sizeof text, "X=%3.3d Y=%3.3d ", texelX, texelY);
        // Right-aligned: the text ends at the zoom view's left edge.
        DrawReadout(hwnd, TA_RIGHT, layout.zoomX, layout.overviewSize, text);
    }

    if (editor.zoomOriginX < 0 || !InZoomView(x, y)) return;

    if (keys & MK_LBUTTON) {
        // A drag saves no undo block and ignores an armed replacement.
        PaintZoomTexel(hwnd, x, y);
        return;
    }

    short column, row;
    RECT cell;
    ZoomCellAt(x, y, &column, &row, &cell);
    // hoverColour starts at -1, which matches no texel, so the first hover
    // always shows its value.
    short value = *Texel(column, row);
    if (value != editor.hoverColour) {
        editor.hoverColour = value;
        snprintf(text, sizeof text, "%3.3d (%2.2Xh) ", value, value);
        DrawReadout(hwnd, TA_LEFT, layout.hoverTextX, layout.hoverTextY, text);
    }
}

// ---------------------------------------------------------------------------
// WM_LBUTTONUP: presses and drags in the zoom view redraw only its cells, so
// the overview catches up here.
// ---------------------------------------------------------------------------
void OnLButtonUp(HWND hwnd) {
    // The fixed square at the origin in both layouts.
    RECT square = {0, 0, overviewSquareSide, overviewSquareSide};
    InvalidateRect(hwnd, &square, FALSE);
}
