/// Device capabilities per depth, palette objects, the system palette and the erase colour.
#include "gdi_fixture.h"
#include "scripted_host.h"
#include "test_program.h"

// Runs the same queries on a true-colour, a 256-colour and a 16-colour screen; of these only the
// 256-colour one reports a palette that programs can change.
TEST_F(GdiTest, DeviceCapsFollowTheScreenDepth) {
    struct Case {
        int depth;
        int bitsPixel, numColors, sizePalette, rasterCaps;
    } cases[] = {
        {24, 24, -1, 0, 0},
        {8, 8, 20, 256, RC_PALETTE},
        {4, 4, 16, 0, 0},
    };
    for (const Case& c : cases) {
        MakeScreen(c.depth);
        EXPECT_EQ(c.bitsPixel, GetDeviceCaps(hdc, BITSPIXEL)) << c.depth;
        EXPECT_EQ(1, GetDeviceCaps(hdc, PLANES)) << c.depth;
        EXPECT_EQ(c.depth, GetDeviceCaps(hdc, BITSPIXEL) * GetDeviceCaps(hdc, PLANES));
        EXPECT_EQ(c.numColors, GetDeviceCaps(hdc, NUMCOLORS)) << c.depth;
        EXPECT_EQ(c.sizePalette, GetDeviceCaps(hdc, SIZEPALETTE)) << c.depth;
        // Masked, so that other raster capability bits do not affect the comparison.
        EXPECT_EQ(c.rasterCaps, GetDeviceCaps(hdc, RASTERCAPS) & RC_PALETTE) << c.depth;
        // The size is that of the screen set by ScreenConfigure, not of the 64 x 64 surface drawn
        // on.
        EXPECT_EQ(640, GetDeviceCaps(hdc, HORZRES));
        EXPECT_EQ(480, GetDeviceCaps(hdc, VERTRES));
        // MakeScreen overwrites the surface and context pointers without freeing them, so each
        // pass has to end with this.
        Reset();
    }
}

TEST_F(GdiTest, SixteenColourSystemPaletteIsTheStandardSixteen) {
    MakeScreen(4);
    const uint32_t standard[16] = {
        0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
        0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF,
    };
    // Larger than the palette, because a later call asks for 20 entries.
    PALETTEENTRY entries[20] = {};
    ASSERT_EQ(16u, GetSystemPaletteEntries(hdc, 0, 16, entries));
    for (int i = 0; i < 16; i++) {
        uint32_t rgb = uint32_t(entries[i].peRed) << 16 | entries[i].peGreen << 8 | entries[i].peBlue;
        EXPECT_EQ(standard[i], rgb) << "entry " << i;
    }
    EXPECT_EQ(16u, GetSystemPaletteEntries(hdc, 0, 20, entries));  // no more than there are
    // Entries 10 to 15 are all that remain from the start index, hence 6, and they are stored from
    // the beginning of the buffer.
    EXPECT_EQ(6u, GetSystemPaletteEntries(hdc, 10, 16, entries));
    // Before the last call this slot held entry 5, whose red is 0x80, so 0xFF shows that it was
    // overwritten.
    EXPECT_EQ(0xFFu, entries[5].peRed);  // entry 15, white
    // With a count of 0 and no buffer the call answers how many entries there are.
    EXPECT_EQ(16u, GetSystemPaletteEntries(hdc, 0, 0, nullptr));
}

// The faults the scripted host injects: a system palette read that answers 20
// or 0 entries, and a palette that cannot be made.
TEST_F(GdiTest, InjectedFaultsReachThePaletteCalls) {
    ScriptedHost host;
    // The platform has to be started on this host for the faults queued on it to reach the GDI
    // calls.
    PlatformStart(&host, TestProgram);
    MakeScreen(4);
    PALETTEENTRY entries[16];
    for (int count : {20, 0}) {
        // One failure, answering count: 20 is more than the 16 entries asked for, and 0 is none.
        host.FailNext(PlatformCall::GetSystemPaletteEntries, 1, count);
        EXPECT_EQ(UINT(count), GetSystemPaletteEntries(hdc, 0, 16, entries));
        EXPECT_EQ(16u, GetSystemPaletteEntries(hdc, 0, 16, entries));  // only once
    }
    host.FailNext(PlatformCall::CreatePalette);
    EXPECT_EQ(nullptr, MakePalette({0x123456}));
    EXPECT_NE(nullptr, MakePalette({0x123456}));
    // One for each pass of the loop; the calls that succeeded are not counted.
    EXPECT_EQ(2, host.failures[PlatformCall::GetSystemPaletteEntries]);
    EXPECT_EQ(1, host.failures[PlatformCall::CreatePalette]);
    // Frees the context and surface while the platform still runs. The Reset in TearDown then
    // finds both pointers null.
    Reset();
    PlatformStop();
}

TEST_F(GdiTest, TrueColourScreenHasNoSystemPalette) {
    MakeScreen(24);
    PALETTEENTRY entries[16];
    EXPECT_EQ(0u, GetSystemPaletteEntries(hdc, 0, 16, entries));
}

TEST_F(GdiTest, SelectPaletteReturnsThePreviousOneStartingWithTheDefault) {
    MakeScreen(24);
    HPALETTE first = MakePalette({0x112233});
    HPALETTE second = MakePalette({0x445566});
    ASSERT_NE(nullptr, first);
    ASSERT_NE(first, second);
    HPALETTE original = SelectPalette(hdc, first, FALSE);
    ASSERT_NE(nullptr, original);
    EXPECT_EQ(first, SelectPalette(hdc, second, FALSE));
    EXPECT_EQ(second, SelectPalette(hdc, original, FALSE));
    // A handle that no call returned is refused with null.
    EXPECT_EQ(nullptr, SelectPalette(hdc, reinterpret_cast<HPALETTE>(0x1234), FALSE));
    EXPECT_TRUE(DeleteObject(first));
    EXPECT_TRUE(DeleteObject(second));
    EXPECT_TRUE(DeleteObject(original));  // a stock object: kept
    // Getting the same handle back shows that the default palette is still selected and still
    // usable after DeleteObject.
    EXPECT_EQ(original, SelectPalette(hdc, original, FALSE));
}

// A palette deleted while a context still has it selected keeps serving that
// context until it is selected out; its handle is dead for everything else.
TEST_F(GdiTest, DeletingASelectedPaletteIsSafe) {
    MakeScreen(24);
    HPALETTE palette = MakePalette({0x00AA00});
    HPALETTE original = SelectPalette(hdc, palette, FALSE);
    EXPECT_TRUE(DeleteObject(palette));
    EXPECT_FALSE(DeleteObject(palette));

    MakeImage(1, 1, [](int, int) { return 0; });
    // With DIB_PAL_COLORS the image's colour table holds indices into the selected palette: pixel
    // value 0 leads to table entry 0, then to palette entry 0, the green above.
    SetPaletteIndex(0, 0);
    EXPECT_EQ(1, StretchDIBits(hdc, 0, 0, 1, 1, 0, 0, 1, 1, bits.data(), Info(), DIB_PAL_COLORS, SRCCOPY));
    EXPECT_EQ(0x00AA00u, Pixel(0, 0));

    // Selecting it out still returns the old handle, but from then on it can no longer be
    // selected.
    EXPECT_EQ(palette, SelectPalette(hdc, original, FALSE));
    EXPECT_EQ(nullptr, SelectPalette(hdc, palette, FALSE));
    HPALETTE later = MakePalette({0x123456});
    EXPECT_NE(palette, later);  // handles are never used twice
}

TEST_F(GdiTest, CreatePaletteRefusesAnEmptyRecord) {
    MakeScreen(24);
    // The version is the one MakePalette uses, so the entry count of 0 is what gets the record
    // refused.
    LOGPALETTE empty = {0x300, 0, {}};
    EXPECT_EQ(nullptr, CreatePalette(&empty));
    EXPECT_EQ(nullptr, CreatePalette(nullptr));
}

// The 256-colour screen: a foreground palette takes the free entries 10..245
// in order; a colour already there (static or earlier) is shared.
TEST_F(GdiTest, RealizingOnThe256ColourScreenFillsTheFreeEntries) {
    MakeScreen(8);
    HPALETTE palette = MakePalette({0x123456, 0xFFFFFF, 0x123456, 0x654321});
    SelectPalette(hdc, palette, FALSE);
    // Of four colours only two take new entries: 0x123456 gets 10 and 0x654321 gets 11, while
    // white shares static entry 255 and the repeated 0x123456 shares entry 10.
    EXPECT_EQ(2u, RealizePalette(hdc));
    EXPECT_EQ(0u, RealizePalette(hdc));  // already realized
    PALETTEENTRY entries[256];
    ASSERT_EQ(256u, GetSystemPaletteEntries(hdc, 0, 256, entries));
    EXPECT_EQ(0x12, entries[10].peRed);
    EXPECT_EQ(0x65, entries[11].peRed);
    EXPECT_EQ(0xFF, entries[255].peRed);

    MakeImage(4, 1, [](int c, int) { return c; });
    // Table entry i names palette entry i, so the four pixels show the four palette colours in
    // order, shared ones included.
    for (int i = 0; i < 4; i++) SetPaletteIndex(i, WORD(i));
    StretchDIBits(hdc, 0, 0, 4, 1, 0, 0, 4, 1, bits.data(), Info(), DIB_PAL_COLORS, SRCCOPY);
    EXPECT_EQ(0x123456u, Pixel(0, 0));
    EXPECT_EQ(0xFFFFFFu, Pixel(1, 0));
    EXPECT_EQ(0x123456u, Pixel(2, 0));
    EXPECT_EQ(0x654321u, Pixel(3, 0));
}

// Beyond the 236 free entries a colour takes the nearest one already there;
// and when the system palette changes, pixels already drawn change colour.
TEST_F(GdiTest, TooManyColoursShareTheNearestAndOldPixelsFollowTheSystemPalette) {
    MakeScreen(8);
    std::vector<uint32_t> colours;
    // Colour i has green i + 1 and blue 0x40, so all 240 differ. The first 236, green 1 to 236,
    // use up the free entries and the last four find none.
    for (int i = 0; i < 240; i++) colours.push_back(0x000100u * uint32_t(i + 1) + 0x40);
    SelectPalette(hdc, MakePalette(colours), FALSE);
    EXPECT_EQ(236u, RealizePalette(hdc));
    MakeImage(2, 1, [](int c, int) { return c; });
    SetPaletteIndex(0, 0);
    SetPaletteIndex(1, 239);  // green 240: the nearest taken entry is green 236
    StretchDIBits(hdc, 0, 0, 2, 1, 0, 0, 2, 1, bits.data(), Info(), DIB_PAL_COLORS, SRCCOPY);
    EXPECT_EQ(0x000140u, Pixel(0, 0));
    // Green 236 is 0xEC.
    EXPECT_EQ(0x00EC40u, Pixel(1, 0));

    HPALETTE other = MakePalette({0xABCDEF});
    SelectPalette(hdc, other, FALSE);
    RealizePalette(hdc);
    // Nothing was drawn since the last check: the surface keeps palette indices, and their colours
    // are looked up when the image is read.
    EXPECT_EQ(0xABCDEFu, Pixel(0, 0));  // entry 10 now holds the other palette's colour
}

TEST_F(GdiTest, EraseTakesTheNearestStaticColour) {
    for (int depth : {4, 8}) {
        MakeScreen(depth);
        Region area;
        // The right and bottom edges are exclusive: pixels 1 and 2 are filled in both directions,
        // and (3, 3) stays white.
        area.Add({1, 1, 3, 3});
        SurfaceFill(surface, area, RGB(250, 5, 5));
        EXPECT_EQ(0xFF0000u, Pixel(1, 1)) << depth;
        EXPECT_EQ(0xFF0000u, Pixel(2, 2)) << depth;
        EXPECT_EQ(0xFFFFFFu, Pixel(3, 3)) << depth;
        Reset();
    }
    MakeScreen(24);
    Region area;
    area.Add({0, 0, 1, 1});
    // True colour needs no rounding. Different green and blue values make a mix-up of the channels
    // show.
    SurfaceFill(surface, area, RGB(250, 5, 6));
    EXPECT_EQ(0xFA0506u, Pixel(0, 0));
}

TEST_F(GdiTest, ResizingASurfaceKeepsWhatFits) {
    MakeScreen(24, 4, 4);
    Region corner;
    // Covers columns and rows 2 and 3. The resize to 8 x 3 cuts off row 3 and leaves row 2 of the
    // patch.
    corner.Add({2, 2, 4, 4});
    SurfaceFill(surface, corner, RGB(1, 2, 3));
    DCDestroy(hdc);
    // Cleared so that Reset does not destroy the context a second time.
    hdc = nullptr;
    SurfaceResize(surface, 8, 3);
    PresentedImage image = SurfaceImage(surface, {0, 0, 8, 3});
    EXPECT_EQ(8, image.width);
    EXPECT_EQ(3, image.height);
    // Pixel (3, 2), in the part of the patch that survives.
    EXPECT_EQ(0x010203u, image.pixels[2 * image.stride + 3]);
    EXPECT_EQ(0xFFFFFFu, image.pixels[0]);
}
