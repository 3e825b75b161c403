/// Painting the main window: the overview, the palette grid, the zoom view and the current-colour swatch.
#include <cstdio>
#include <cstring>

#include "display.h"
#include "editor_state.h"
#include "report.h"
#include "resource_ids.h"

// A BITMAPINFO whose colour table has room for 256 entries of 16 bits.
static const UINT imageHeaderBytes = sizeof(BITMAPINFOHEADER) + paletteColours * sizeof(WORD);

// The overview is drawn where the update region reaches left of x = 512, in
// both layouts.
static const int overviewRightEdge = overviewSquareSide;

static WORD* PaletteIndexTable(BITMAPINFO* info) { return (WORD*)((BYTE*)info + sizeof(BITMAPINFOHEADER)); }

static RGBQUAD* ColourTable(BITMAPINFO* info) { return (RGBQUAD*)((BYTE*)info + sizeof(BITMAPINFOHEADER)); }

static void SetImageSize(BITMAPINFO* info, LONG width, LONG height) {
    info->bmiHeader.biWidth = width;
    info->bmiHeader.biHeight = height;
    info->bmiHeader.biSizeImage = (DWORD)(width * height);
}

// The image of the palette grid, one pixel a cell, its colour table the palette indices 0 to 255.
static void FillGridInfo(BITMAPINFO* info) {
    BITMAPINFOHEADER* header = &info->bmiHeader;
    header->biSize = sizeof(BITMAPINFOHEADER);
    header->biPlanes = 1;
    header->biBitCount = 8;
    header->biCompression = BI_RGB;
    header->biXPelsPerMeter = 1;
    header->biYPelsPerMeter = 1;
    header->biClrUsed = 0;
    header->biClrImportant = 0;
    SetImageSize(info, paletteGridSide, paletteGridSide);
    WORD* indices = PaletteIndexTable(info);
    for (int k = 0; k < paletteColours; k++) indices[k] = (WORD)k;
}

// A side x side tile of palette index k by the tile rule; rowLength bytes a
// row. The rule repeats every third pixel across and up, so one 3 x 3 block
// is worked out and laid out along the first three rows, and the rows done
// so far are then copied above themselves, always a multiple of three of them.
static void FillTile(BYTE* bits, int rowLength, int side, int k) {
    for (int y = 0; y < 3; y++) {
        BYTE* row = bits + y * rowLength;
        for (int x = 0; x < 3; x++) row[x] = DitherTilePixel(k, x, y);
        for (int x = 3; x < side; x++) row[x] = row[x - 3];
    }
    for (int done = 3; done < side; done *= 2) {
        const int rows = side - done < done ? side - done : done;
        memcpy(bits + done * rowLength, bits, (size_t)(rows * rowLength));
    }
}

// ---------------------------------------------------------------------------
// The views
// ---------------------------------------------------------------------------
static void DrawPaletteGrid(HDC hdc, BYTE* gridBits, BITMAPINFO* gridInfo) {
    if (!IsDitheredScreen()) {
        // The negative height mirrors the image: indices 0 to 15 are the top row.
        StretchDIBits(hdc, layout.paletteX, layout.paletteBottom, layout.paletteSize, -layout.paletteSize, 0,
                      0, paletteGridSide, paletteGridSide, gridBits, gridInfo, DIB_PAL_COLORS, SRCCOPY);
        return;
    }
    const int cell = layout.paletteCell;
    for (int k = 0; k < paletteColours; k++) {
        FillTile(gridBits, paletteGridSide, cell, k);
        StretchDIBits(hdc, layout.paletteX + (k % paletteGridSide) * cell, (k / paletteGridSide) * cell, cell,
                      cell, 0, 0, cell, cell, gridBits, gridInfo, DIB_RGB_COLORS, SRCCOPY);
    }
}

// One pixel less high than wide: the core's stretching decides which
// texture row gets one screen row fewer.
static void DrawOverview(HDC hdc, BITMAPINFO* textureInfo) {
    StretchDIBits(hdc, layout.overviewX, layout.overviewY, layout.overviewSize, layout.overviewSize - 1, 0, 0,
                  textureSide, textureSide, editor.TextureBits, textureInfo, DIB_PAL_COLORS, SRCCOPY);
}

// Row zoomOriginY of the block is drawn at the bottom of the view.
static void DrawZoomView(HDC hdc, BYTE* gridBits, BITMAPINFO* gridInfo, BITMAPINFO* textureInfo) {
    if (!IsDitheredScreen()) {
        StretchDIBits(hdc, layout.zoomX, layout.zoomY, layout.zoomSize, layout.zoomSize, editor.zoomOriginX,
                      editor.zoomOriginY, blockSide, blockSide, editor.TextureBits, textureInfo,
                      DIB_PAL_COLORS, SRCCOPY);
        return;
    }
    const int cell = layout.zoomCell;
    for (int r = 0; r < blockSide; r++) {
        for (int col = 0; col < blockSide; col++) {
            int k = *Texel(editor.zoomOriginX + col, editor.zoomOriginY + r);
            FillTile(gridBits, paletteGridSide, cell, k);
            StretchDIBits(hdc, layout.zoomX + col * cell, layout.zoomY + (blockSide - 1 - r) * cell, cell,
                          cell, 0, 0, cell, cell, gridBits, gridInfo, DIB_RGB_COLORS, SRCCOPY);
        }
    }
}

// The swatch of currentColour; 0 when the dithered swatch's tile could not be
// taken (reported), in which case nothing is drawn.
static int DrawSwatch(HDC hdc, BITMAPINFO* swatchInfo) {
    const int side = layout.swatchSize;
    if (!IsDitheredScreen()) {
        BYTE onePixel[4] = {(BYTE)editor.currentColour, 0, 0, 0};
        SetImageSize(swatchInfo, 1, 1);
        StretchDIBits(hdc, layout.swatchX, layout.swatchY, side, side, 0, 0, 1, 1, onePixel, swatchInfo,
                      DIB_PAL_COLORS, SRCCOPY);
        return 1;
    }
    // A row of 28 or 32 bytes needs no padding.
    BYTE* tile = (BYTE*)LocalAlloc(LMEM_FIXED, (UINT)(side * side));
    if (tile == NULL) {
        ReportError("Painting", IDS_ALLOCERROR, NULL);
        return 0;
    }
    SetImageSize(swatchInfo, side, side);
    FillTile(tile, side, side, editor.currentColour);
    StretchDIBits(hdc, layout.swatchX, layout.swatchY, side, side, 0, 0, side, side, tile, swatchInfo,
                  DIB_RGB_COLORS, SRCCOPY);
    LocalFree(tile);
    return 1;
}

// The index of currentColour right of the swatch, its red, green and blue
// left of it, each box opaque over what was behind it.
static void DrawSwatchTexts(HDC hdc) {
    const int colour = editor.currentColour;
    const BYTE* rgb = &editor.PaletteRGB[3 * colour];
    char text[16];
    int length;

    SetBkMode(hdc, OPAQUE);
    length = snprintf(text, sizeof text, "%3.3d (%2.2Xh) ", colour, colour);
    TextOut(hdc, layout.swatchX + layout.swatchSize + 10, layout.swatchY + 8, text, length);
    length = snprintf(text, sizeof text, "R:%3.3d", rgb[0]);
    TextOut(hdc, layout.swatchX - 50, layout.swatchY - 12, text, length);
    length = snprintf(text, sizeof text, "G:%3.3d", rgb[1]);
    TextOut(hdc, layout.swatchX - 50, layout.swatchY + 8, text, length);
    length = snprintf(text, sizeof text, "B:%3.3d", rgb[2]);
    TextOut(hdc, layout.swatchX - 50, layout.swatchY + 28, text, length);
}

// No memory for the image headers: the program cannot paint and quits. The
// update region is validated before the box is shown, so that the box's own
// message loop does not paint again into the same shortage.
static void FailPainting(HWND hwnd) {
    PAINTSTRUCT paint = {};
    BeginPaint(hwnd, &paint);
    MessageBox(editor.hwndMain, "Can't allocate memory for BitsInfo", NULL, MB_OK | MB_ICONEXCLAMATION);
    PostQuitMessage(0);
    EndPaint(hwnd, &paint);
}

// ---------------------------------------------------------------------------
// WM_PAINT: the four views. Nothing is drawn before there is a logical
// palette; the grid and the overview only where the update region reaches
// them.
// ---------------------------------------------------------------------------
void OnPaint(HWND hwnd) {
    BITMAPINFO* gridInfo = (BITMAPINFO*)LocalAlloc(LMEM_FIXED, imageHeaderBytes);
    BITMAPINFO* textureInfo = (BITMAPINFO*)LocalAlloc(LMEM_FIXED, imageHeaderBytes);
    BITMAPINFO* swatchInfo = (BITMAPINFO*)LocalAlloc(LMEM_FIXED, imageHeaderBytes);
    if (gridInfo == NULL || textureInfo == NULL || swatchInfo == NULL) {
        FailPainting(hwnd);
        LocalFree(gridInfo);  // LocalFree(NULL) does nothing
        LocalFree(textureInfo);
        LocalFree(swatchInfo);
        return;
    }

    BYTE gridBits[paletteColours];
    FillGridInfo(gridInfo);
    for (int k = 0; k < paletteColours; k++) gridBits[k] = (BYTE)k;
    memcpy(textureInfo, gridInfo, imageHeaderBytes);
    SetImageSize(textureInfo, textureSide, textureSide);

    // Dithered tiles hold only the values 0 to 15: the system colours. The
    // header says that its table has that many entries, since 256 RGBQUADs would
    // reach past the end of its block.
    if (IsDitheredScreen()) {
        RGBQUAD* colours = ColourTable(gridInfo);
        for (int n = 0; n < systemColourCount; n++) {
            const PALETTEENTRY* system = &editor.systemColours->palPalEntry[n];
            colours[n].rgbBlue = system->peBlue;
            colours[n].rgbGreen = system->peGreen;
            colours[n].rgbRed = system->peRed;
            colours[n].rgbReserved = 0;
        }
        gridInfo->bmiHeader.biClrUsed = systemColourCount;
    }
    memcpy(swatchInfo, gridInfo, imageHeaderBytes);

    PAINTSTRUCT paint = {};
    HDC hdc = BeginPaint(hwnd, &paint);
    SetBkMode(hdc, TRANSPARENT);

    if (editor.hPalette != 0) {
        HPALETTE previousPalette = SelectPalette(hdc, editor.hPalette, FALSE);
        RealizePalette(hdc);

        if (paint.rcPaint.top < layout.paletteBottom) DrawPaletteGrid(hdc, gridBits, gridInfo);
        if (paint.rcPaint.left < overviewRightEdge) DrawOverview(hdc, textureInfo);
        if (editor.zoomOriginX >= 0) DrawZoomView(hdc, gridBits, gridInfo, textureInfo);
        if (editor.currentColour >= 0 && DrawSwatch(hdc, swatchInfo)) DrawSwatchTexts(hdc);

        SelectPalette(hdc, previousPalette, FALSE);
    }

    EndPaint(hwnd, &paint);
    LocalFree(gridInfo);
    LocalFree(textureInfo);
    LocalFree(swatchInfo);
}
