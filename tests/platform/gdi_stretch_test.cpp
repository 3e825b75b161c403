/// StretchDIBits: colour tables at each depth, nearest-neighbour stretching, mirroring, source rectangles and clipping.
#include "gdi_fixture.h"

namespace {

constexpr uint32_t kWhite = 0xFFFFFF;

// Draws the current image at (x, y) through the selected palette, 1:1.
int Draw(HDC hdc, int x, int y, int w, int h, const BITMAPINFO* info, const void* bits,
         UINT usage = DIB_PAL_COLORS) {
    return StretchDIBits(hdc, x, y, w, h, 0, 0, w, h, bits, info, usage, SRCCOPY);
}

}  // namespace

TEST_F(GdiTest, PaletteColoursOnTheTrueColourScreenAreThePaletteEntries) {
    MakeScreen(24);
    HPALETTE palette = MakePalette({0x102030, 0x405060, 0x708090, 0xA0B0C0});
    SelectPalette(hdc, palette, FALSE);
    RealizePalette(hdc);
    MakeImage(2, 2, [](int c, int r) { return r * 2 + c; });  // bottom row 0 1, top row 2 3
    for (int i = 0; i < 4; i++) SetPaletteIndex(i, WORD(3 - i));

    EXPECT_EQ(2, Draw(hdc, 5, 7, 2, 2, Info(), bits.data()));
    EXPECT_EQ(0xA0B0C0u, Pixel(5, 8));  // value 0 -> entry 3, bottom left
    EXPECT_EQ(0x708090u, Pixel(6, 8));
    EXPECT_EQ(0x405060u, Pixel(5, 7));  // value 2 -> entry 1, top left
    EXPECT_EQ(0x102030u, Pixel(6, 7));
    EXPECT_EQ(kWhite, Pixel(7, 7));
    EXPECT_EQ(kWhite, Pixel(5, 9));
    EXPECT_EQ(DCDrawn(hdc), (RECT{5, 7, 7, 9}));
}

TEST_F(GdiTest, WithoutASelectedPaletteTheDefaultPaletteIsUsed) {
    MakeScreen(24);
    MakeImage(1, 1, [](int, int) { return 0; });
    SetPaletteIndex(0, 19);  // the last static colour: white
    Draw(hdc, 0, 0, 1, 1, Info(), bits.data());
    EXPECT_EQ(kWhite, Pixel(0, 0));
    SetPaletteIndex(0, 0);
    Draw(hdc, 0, 0, 1, 1, Info(), bits.data());
    EXPECT_EQ(0u, Pixel(0, 0));
}

// On the sixteen-colour screen each colour goes to the nearest of the sixteen
// (Euclidean in RGB, the lower index on a tie), through a palette or an RGB table.
TEST_F(GdiTest, SixteenColourScreenShowsTheNearestStandardColour) {
    struct Case {
        uint32_t colour;
        uint32_t shown;
    } cases[] = {
        {0xC80A0A, 0xFF0000},                        // nearer red than dark red
        {0x400000, 0x000000},                        // halfway between black and dark red: black comes first
        {0x410000, 0x800000}, {0xA0A0A0, 0xC0C0C0},  // as far from light grey (7) as from dark grey (8)
        {0x909090, 0x808080}, {0x00F000, 0x00FF00}, {0xFFFFFF, 0xFFFFFF},
    };
    MakeScreen(4);
    std::vector<uint32_t> colours;
    for (const Case& c : cases) colours.push_back(c.colour);
    SelectPalette(hdc, MakePalette(colours), FALSE);
    RealizePalette(hdc);
    int n = int(colours.size());
    MakeImage(n, 1, [](int c, int) { return c; });
    for (int i = 0; i < n; i++) SetPaletteIndex(i, WORD(i));
    Draw(hdc, 0, 0, n, 1, Info(), bits.data(), DIB_PAL_COLORS);
    for (int i = 0; i < n; i++) SetRGB(i, colours[i]);
    Draw(hdc, 0, 1, n, 1, Info(), bits.data(), DIB_RGB_COLORS);
    for (int i = 0; i < n; i++) {
        EXPECT_EQ(cases[i].shown, Pixel(i, 0)) << "palette colour " << std::hex << cases[i].colour;
        EXPECT_EQ(cases[i].shown, Pixel(i, 1)) << "RGB colour " << std::hex << cases[i].colour;
    }
}

TEST_F(GdiTest, RGBColoursOnTheTrueColourScreenAreExact) {
    MakeScreen(24);
    MakeImage(3, 1, [](int c, int) { return c; });
    SetRGB(0, 0x123456);
    SetRGB(1, 0xFEDCBA);
    info.header.biClrUsed = 2;  // value 2 lies beyond the table: black
    Draw(hdc, 0, 0, 3, 1, Info(), bits.data(), DIB_RGB_COLORS);
    EXPECT_EQ(0x123456u, Pixel(0, 0));
    EXPECT_EQ(0xFEDCBAu, Pixel(1, 0));
    EXPECT_EQ(0u, Pixel(2, 0));
}

// Each screen's image of a 2 x 2 picture stretched to 4 x 4, as rows from the top.
TEST_F(GdiTest, DoubleSizeStretchRepeatsEachPixelTwiceEachWay) {
    for (int depth : {24, 8, 4}) {
        MakeScreen(depth);
        MakeImage(2, 2, [](int c, int r) { return r * 2 + c; });
        uint32_t colours[4] = {0xFF0000, 0x00FF00, 0x0000FF, 0x000000};
        for (int i = 0; i < 4; i++) SetRGB(i, colours[i]);
        EXPECT_EQ(2,
                  StretchDIBits(hdc, 1, 1, 4, 4, 0, 0, 2, 2, bits.data(), Info(), DIB_RGB_COLORS, SRCCOPY));
        for (int y = 0; y < 4; y++)
            for (int x = 0; x < 4; x++) {
                int value = (1 - y / 2) * 2 + x / 2;  // the top screen rows show memory row 1
                EXPECT_EQ(colours[value], Pixel(1 + x, 1 + y)) << depth << " bits, " << x << "," << y;
            }
        EXPECT_EQ(kWhite, Pixel(5, 1));
        EXPECT_EQ(kWhite, Pixel(1, 5));
        Reset();
    }
}

// A 256-row image (row r has value r) one row short: into 255 rows the top
// source row is left out; into 511 rows the top source row gets one screen
// row and every other two. The bottom screen row always shows source row 0.
TEST_F(GdiTest, OneRowShortLeavesTheShortageToTheTopSourceRow) {
    for (int destHeight : {255, 511}) {
        MakeScreen(24, 4, 512);
        MakeImage(1, 256, [](int, int r) { return r; });
        for (int i = 0; i < 256; i++) SetRGB(i, uint32_t(i));
        StretchDIBits(hdc, 0, 0, 1, destHeight, 0, 0, 1, 256, bits.data(), Info(), DIB_RGB_COLORS, SRCCOPY);
        std::vector<int> rowsShown(256, 0);
        for (int y = 0; y < destHeight; y++) rowsShown[Pixel(0, y)]++;
        EXPECT_EQ(0u, Pixel(0, destHeight - 1));
        if (destHeight == 255) {
            EXPECT_EQ(0, rowsShown[255]);
            EXPECT_EQ(254u, Pixel(0, 0));
            for (int r = 0; r < 255; r++) EXPECT_EQ(1, rowsShown[r]) << "row " << r;
        } else {
            EXPECT_EQ(1, rowsShown[255]);
            EXPECT_EQ(255u, Pixel(0, 0));
            for (int r = 0; r < 255; r++) EXPECT_EQ(2, rowsShown[r]) << "row " << r;
        }
        EXPECT_EQ(kWhite, Pixel(0, destHeight));
        Reset();
    }
}

// The palette grid's call: the 16 x 16 image of indices 0..255 drawn upwards
// from the grid's bottom edge with a negative height fills the rows above it,
// memory row 0 at the top.
TEST_F(GdiTest, NegativeHeightMirrorsIntoTheRowsAboveYDest) {
    MakeScreen(24, 64, 40);
    std::vector<uint32_t> colours(256);
    for (int i = 0; i < 256; i++) colours[i] = 0x010101u * uint32_t(i);
    SelectPalette(hdc, MakePalette(colours), FALSE);
    MakeImage(16, 16, [](int c, int r) { return r * 16 + c; });
    for (int i = 0; i < 256; i++) SetPaletteIndex(i, WORD(i));
    const int paletteX = 8, paletteBottom = 32, paletteSize = 32, cell = 2;
    EXPECT_EQ(16, StretchDIBits(hdc, paletteX, paletteBottom, paletteSize, -paletteSize, 0, 0, 16, 16,
                                bits.data(), Info(), DIB_PAL_COLORS, SRCCOPY));
    struct Corner {
        int x, y;
        uint32_t index;
    } corners[] = {
        {paletteX, 0, 0},
        {paletteX + paletteSize - 1, 0, 15},
        {paletteX, paletteBottom - 1, 240},
        {paletteX + paletteSize - 1, paletteBottom - 1, 255},
        {paletteX + 2 * cell + 1, 3 * cell + 1, 3 * 16 + 2},
    };
    for (const Corner& c : corners) EXPECT_EQ(colours[c.index], Pixel(c.x, c.y)) << c.x << "," << c.y;
    EXPECT_EQ(kWhite, Pixel(paletteX, paletteBottom));
    EXPECT_EQ(kWhite, Pixel(paletteX - 1, 0));
    RECT drawn = DCDrawn(hdc);
    EXPECT_EQ(0, drawn.top);
    EXPECT_EQ(paletteBottom, drawn.bottom);
}

// Every column path (1:1, 2:1, any other width, mirrored) follows the same
// rule when clipping cuts the destination at an odd column.
TEST_F(GdiTest, ColumnRuleHoldsForEveryWidthUnderClipping) {
    const int srcWidth = 8;
    for (int destWidth : {8, 16, 12, 5, -8, -16}) {
        MakeScreen(24, 32, 4);
        Region clip;
        clip.Add({3, 0, 13, 4});
        ClipTo(clip);
        MakeImage(srcWidth, 2, [](int c, int r) { return c + 8 * r; });
        for (int i = 0; i < 16; i++) SetRGB(i, uint32_t(0x100 + i));
        int xDest = destWidth < 0 ? 20 : 0;  // the clip starts at destination column 3
        StretchDIBits(hdc, xDest, 0, destWidth, 2, 0, 0, srcWidth, 2, bits.data(), Info(), DIB_RGB_COLORS,
                      SRCCOPY);
        int width = destWidth < 0 ? -destWidth : destWidth;
        int left = destWidth < 0 ? xDest - width : xDest;
        for (int x = 0; x < 32; x++) {
            uint32_t expected = kWhite;
            if (x >= 3 && x < 13 && x >= left && x < left + width) {
                int dx = destWidth < 0 ? left + width - 1 - x : x - left;
                expected = uint32_t(0x100 + 8 + dx * srcWidth / width);  // top row: memory row 1
            }
            EXPECT_EQ(expected, Pixel(x, 0)) << "width " << destWidth << ", x " << x;
        }
        Reset();
    }
}

// The zoom view's call: a 16 x 16 block of a 256 x 256 texture, its bottom row
// at the bottom of the view.
TEST_F(GdiTest, SourceRectangleTakesABlockCountedFromTheBottomRow) {
    MakeScreen(24, 40, 40);
    MakeImage(256, 256, [](int c, int r) { return (c * 3 + r * 7) & 255; });
    for (int i = 0; i < 256; i++) SetRGB(i, uint32_t(i) << 8);
    const int x0 = 100, y0 = 50;
    EXPECT_EQ(16,
              StretchDIBits(hdc, 4, 4, 32, 32, x0, y0, 16, 16, bits.data(), Info(), DIB_RGB_COLORS, SRCCOPY));
    auto texel = [](int c, int r) { return uint32_t((c * 3 + r * 7) & 255) << 8; };
    EXPECT_EQ(texel(x0, y0), Pixel(4, 35));            // bottom left
    EXPECT_EQ(texel(x0 + 15, y0 + 15), Pixel(35, 4));  // top right
    EXPECT_EQ(texel(x0 + 5, y0 + 15 - 3), Pixel(4 + 10, 4 + 6));
}

TEST_F(GdiTest, DrawingStaysInsideTheClipRegion) {
    MakeScreen(24, 32, 32);
    Region clip;
    clip.Add({2, 2, 6, 6});
    clip.Add({4, 4, 10, 8});  // overlaps the first
    ClipTo(clip);
    MakeImage(1, 1, [](int, int) { return 0; });
    SetRGB(0, 0x00FF00);
    StretchDIBits(hdc, 0, 0, 20, 20, 0, 0, 1, 1, bits.data(), Info(), DIB_RGB_COLORS, SRCCOPY);
    for (int y = 0; y < 20; y++)
        for (int x = 0; x < 20; x++) {
            bool inside = (x >= 2 && x < 6 && y >= 2 && y < 6) || (x >= 4 && x < 10 && y >= 4 && y < 8);
            EXPECT_EQ(inside ? 0x00FF00u : kWhite, Pixel(x, y)) << x << "," << y;
        }
    EXPECT_EQ(DCDrawn(hdc), (RECT{2, 2, 10, 8}));
}

TEST_F(GdiTest, DrawingOffTheSurfaceIsClippedToIt) {
    MakeScreen(24, 8, 8);
    MakeImage(4, 4, [](int c, int r) { return c + r; });
    for (int i = 0; i < 8; i++) SetRGB(i, uint32_t(i + 1));
    EXPECT_EQ(4,
              StretchDIBits(hdc, -6, -6, 16, 16, 0, 0, 4, 4, bits.data(), Info(), DIB_RGB_COLORS, SRCCOPY));
    // Screen (0, 0) is destination (6, 6): column 6 * 4 / 16 = 1, row from the bottom 9 * 4 / 16 = 2.
    EXPECT_EQ(uint32_t(1 + 2 + 1), Pixel(0, 0));
    EXPECT_EQ(uint32_t(3 + 0 + 1), Pixel(7, 7));  // destination (13, 13): column 3, row 2 * 4 / 16 = 0
    EXPECT_EQ(4,
              StretchDIBits(hdc, 100, 100, 4, 4, 0, 0, 4, 4, bits.data(), Info(), DIB_RGB_COLORS, SRCCOPY));
}

TEST_F(GdiTest, RefusedImagesAndSourceRectanglesDrawNothing) {
    MakeScreen(24, 8, 8);
    MakeImage(4, 4, [](int, int) { return 0; });
    SetRGB(0, 0);
    struct Case {
        const char* what;
        int xSrc, ySrc, srcW, srcH;
        int bitCount;
        LONG height;
        UINT usage;
    } cases[] = {
        {"source beyond the right", 1, 0, 4, 4, 8, 4, DIB_RGB_COLORS},
        {"source beyond the top", 0, 2, 4, 3, 8, 4, DIB_RGB_COLORS},
        {"negative source origin", -1, 0, 2, 2, 8, 4, DIB_RGB_COLORS},
        {"empty source", 0, 0, 0, 4, 8, 4, DIB_RGB_COLORS},
        {"24-bit image", 0, 0, 4, 4, 24, 4, DIB_RGB_COLORS},
        {"top-down image", 0, 0, 4, 4, 8, -4, DIB_RGB_COLORS},
        {"unknown usage", 0, 0, 4, 4, 8, 4, 7},
    };
    for (const Case& c : cases) {
        MakeImage(4, 4, [](int, int) { return 0; });
        info.header.biBitCount = WORD(c.bitCount);
        info.header.biHeight = c.height;
        EXPECT_EQ(0, StretchDIBits(hdc, 0, 0, 4, 4, c.xSrc, c.ySrc, c.srcW, c.srcH, bits.data(), Info(),
                                   c.usage, SRCCOPY))
            << c.what;
    }
    EXPECT_EQ(kWhite, Pixel(0, 0));
    RECT drawn = DCDrawn(hdc);
    EXPECT_TRUE(RectEmpty(drawn));
}

// A window can shrink, or go, while a context on it is still held: the
// context then draws only inside what is left, or nothing.
TEST_F(GdiTest, ContextOutlivingItsSurfaceSizeOrItsSurfaceIsHarmless) {
    MakeScreen(24, 32, 32);
    SurfaceResize(surface, 8, 8);
    MakeImage(1, 1, [](int, int) { return 0; });
    SetRGB(0, 0x00FF00);
    EXPECT_EQ(1, StretchDIBits(hdc, 0, 0, 32, 32, 0, 0, 1, 1, bits.data(), Info(), DIB_RGB_COLORS, SRCCOPY));
    EXPECT_TRUE(TextOut(hdc, 0, 0, "0123456789", 10));
    EXPECT_EQ(8, DCDrawn(hdc).right);
    EXPECT_EQ(8, DCDrawn(hdc).bottom);

    SurfaceDestroy(surface);
    surface = nullptr;
    EXPECT_EQ(1, StretchDIBits(hdc, 0, 0, 32, 32, 0, 0, 1, 1, bits.data(), Info(), DIB_RGB_COLORS, SRCCOPY));
    EXPECT_TRUE(TextOut(hdc, 0, 0, "0", 1));
}
