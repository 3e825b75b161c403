/// Tests of InitPalette: the logical palette, the screen depth, the system colours and dither tables, every failure.
#include <cstring>
#include <vector>

#include "display_fixture.h"
#include "resource_ids.h"

namespace display_test {
namespace {

// Marks the dither tables and the entry count of systemColours, so that a
// rebuild, or its absence, shows.
void MarkTables() {
    memset(editor.ditherColourA, 3, sizeof editor.ditherColourA);
    memset(editor.ditherColourB, 4, sizeof editor.ditherColourB);
    for (short& level : editor.ditherLevel) level = 7;
    if (editor.systemColours != nullptr) editor.systemColours->palNumEntries = 77;
}

void ExpectTablesMarked() {
    for (int k = 0; k < 256; k++)
        if (editor.ditherColourA[k] != 3 || editor.ditherColourB[k] != 4 || editor.ditherLevel[k] != 7) {
            ADD_FAILURE() << "dither entry " << k << " was written";
            return;
        }
}

using PaletteTest = DisplayTest;
class DeepPaletteTest : public ScreenTest {};

// On screens of more than 4 bits a call makes the palette and measures the
// depth, and nothing else; a second call replaces the palette.
TEST_P(DeepPaletteTest, PaletteAndDepthOnly) {
    Step([this] {
        MarkTables();
        for (int k = 0; k < 768; k++) editor.PaletteRGB[k] = (BYTE)(k * 5);
        EXPECT_EQ(InitPalette(), 1);
        HPALETTE first = editor.hPalette;
        EXPECT_NE(first, nullptr);
        EXPECT_EQ(editor.displayDepth, GetParam().depth);
        EXPECT_EQ(InitPalette(), 1);
        EXPECT_NE(editor.hPalette, nullptr);
        EXPECT_NE(editor.hPalette, first);
        EXPECT_FALSE(DeleteObject(first)) << "the first palette is already deleted";
        ExpectTablesMarked();
        EXPECT_EQ(editor.systemColours->palNumEntries, 77);
    });
    StepClose();
    EXPECT_EQ(Run(), 0);
    EXPECT_TRUE(host.boxes.empty());
}

INSTANTIATE_TEST_SUITE_P(DeepScreens, DeepPaletteTest,
                         testing::Values(kLarge24, Screen{"1024x768x8", true, 8}), ScreenName);

// Every palette colour is painted in its own colour on a 24-bit screen, so the
// palette holds PaletteRGB's triplets in order.
TEST_F(PaletteTest, PaletteEntriesAreThePaletteFileColours) {
    UseScreen(kLarge24);
    std::string path = PrepareTexture();
    Step([this] {
        const int cell = layout.paletteCell;
        for (int k = 0; k < 256; k++)
            EXPECT_EQ(Pixel(layout.paletteX + k % 16 * cell + cell / 2, k / 16 * cell + cell / 2),
                      TestColour(k))
                << "index " << k;
    });
    StepClose();
    EXPECT_EQ(Run(path), 0);
}

// A sixteen-colour screen: the system colours are read, the entry count set,
// every entry of the tables built by FindDitherPair, and the cursor put back.
TEST_F(PaletteTest, SixteenColourScreenBuildsTheDitherTables) {
    UseScreen(kLarge4);
    Step([this] {
        MarkTables();
        for (int k = 0; k < 768; k++) editor.PaletteRGB[k] = (BYTE)(k * 11);
        const int cursorBefore = host.cursorPredefined;
        const CursorResource* shapeBefore = host.cursorShape;
        EXPECT_EQ(InitPalette(), 1);
        EXPECT_EQ(editor.displayDepth, 4);
        EXPECT_EQ(editor.systemColours->palNumEntries, 16);
        EXPECT_EQ(host.cursorPredefined, cursorBefore);
        EXPECT_EQ(host.cursorShape, shapeBefore);

        PALETTEENTRY screenColours[16];
        HDC dc = GetDC(editor.hwndMain);
        ASSERT_EQ(GetSystemPaletteEntries(dc, 0, 16, screenColours), 16u);
        ReleaseDC(editor.hwndMain, dc);
        std::vector<BYTE> a(256), b(256);
        std::vector<short> level(256);
        for (short k = 0; k < 256; k++) {
            const PALETTEENTRY& read = editor.systemColours->palPalEntry[k % 16];
            ASSERT_EQ(memcmp(&read, &screenColours[k % 16], 3), 0) << "system colour " << k % 16;
            FindDitherPair(k, screenColours, &a[k], &b[k], &level[k]);
            ASSERT_EQ(editor.ditherColourA[k], a[k]) << "index " << k;
            ASSERT_EQ(editor.ditherColourB[k], b[k]) << "index " << k;
            ASSERT_EQ(editor.ditherLevel[k], level[k]) << "index " << k;
        }
    });
    StepClose();
    EXPECT_EQ(Run(), 0);
}

// A palette file of zeros: every index gets the pair of black.
TEST_F(PaletteTest, AllBlackPaletteGivesEveryIndexBlacksPair) {
    UseScreen(kSmall4);
    Step([] {
        MarkTables();
        memset(editor.PaletteRGB, 0, sizeof editor.PaletteRGB);
        EXPECT_EQ(InitPalette(), 1);
        for (int k = 1; k < 256; k++) {
            ASSERT_EQ(editor.ditherColourA[k], editor.ditherColourA[0]);
            ASSERT_EQ(editor.ditherColourB[k], editor.ditherColourB[0]);
            ASSERT_EQ(editor.ditherLevel[k], editor.ditherLevel[0]);
        }
        const PALETTEENTRY& black = editor.systemColours->palPalEntry[editor.ditherColourA[0]];
        EXPECT_EQ(black.peRed + black.peGreen + black.peBlue, 0);
    });
    StepClose();
    EXPECT_EQ(Run(), 0);
}

// Without a systemColours record (its allocation failed at window creation)
// nothing touches it, and the views are drawn as on a deeper screen: one
// colour a grid cell.
TEST_F(PaletteTest, NoSystemColoursRecordMeansUndithered) {
    UseScreen(kLarge4);
    std::string path = PrepareTexture();
    LOGPALETTE* record = nullptr;
    Step([&] {
        record = editor.systemColours;
        editor.systemColours = nullptr;
        MarkTables();
        EXPECT_EQ(InitPalette(), 1);
        EXPECT_EQ(editor.displayDepth, 4);
        ExpectTablesMarked();
        editor.currentColour = 9;
        editor.zoomOriginX = editor.zoomOriginY = 16;
        RepaintAll(TRUE);
        const int cell = layout.paletteCell;
        for (int k = 0; k < 256; k++) {
            const int left = layout.paletteX + k % 16 * cell, top = k / 16 * cell;
            if (!ExpectArea("grid cell", {left, top, left + cell, top + cell},
                            [&](int, int) { return Pixel(left, top); }))
                break;
        }
        ExpectUniform("swatch", SwatchArea(), Pixel(layout.swatchX, layout.swatchY));
        editor.systemColours = record;
    });
    StepClose();
    EXPECT_EQ(Run(path), 0);
    EXPECT_TRUE(host.boxes.empty());
}

// ---------------------------------------------------------------------------
// Failures
// ---------------------------------------------------------------------------
TEST_F(PaletteTest, NoMemoryForTheRecord) {
    UseScreen(kLarge4);
    std::string path = PrepareTexture();
    Step([this] {
        HPALETTE before = editor.hPalette;
        MarkTables();
        host.FailNext(PlatformCall::LocalAlloc);
        EXPECT_EQ(InitPalette(), 0);
        EXPECT_EQ(editor.hPalette, before);
        EXPECT_EQ(editor.displayDepth, 4);
        ExpectTablesMarked();
    });
    StepClose();
    EXPECT_EQ(Run(path), 0);
    ExpectStepsLeftUnrun(1);
    EXPECT_FALSE(host.scriptExhausted) << "the quit ends the program before its last step";
    ASSERT_EQ(host.boxes.size(), 1u);
    ExpectBox(host.boxes[0], nullptr, "Can't allocate memory for LogPalette", MB_OK | MB_ICONEXCLAMATION,
              editor.hwndMain);
}

// The old palette is gone and no new one came: only the background is painted.
TEST_F(PaletteTest, CreatePaletteFails) {
    UseScreen(kLarge24);
    std::string path = PrepareTexture();
    Step([this] {
        editor.currentColour = 1;
        editor.zoomOriginX = editor.zoomOriginY = 0;
        HPALETTE old = editor.hPalette;
        host.FailNext(PlatformCall::CreatePalette);
        EXPECT_EQ(InitPalette(), 0);
        EXPECT_EQ(editor.hPalette, nullptr);
        EXPECT_FALSE(DeleteObject(old)) << "the old palette is deleted";
        RepaintAll(TRUE);
        ExpectUniform("client", Client(), Pixel(0, 0));
    });
    StepClose();
    EXPECT_EQ(Run(path), 0);
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0].text, "Error creating logical palette");
    EXPECT_EQ(host.boxes[0].caption, "InitPalette");
}

// 20 or 0 system colours: the report, result 0, the new palette in place,
// the tables and the entry count as they were.
class SystemPaletteFailureTest : public DisplayTest, public testing::WithParamInterface<int> {};

TEST_P(SystemPaletteFailureTest, WrongNumberOfSystemColours) {
    UseScreen(kLarge4);
    Step([this] {
        MarkTables();
        host.FailNext(PlatformCall::GetSystemPaletteEntries, 1, GetParam());
        EXPECT_EQ(InitPalette(), 0);
        EXPECT_NE(editor.hPalette, nullptr);
        EXPECT_EQ(editor.displayDepth, 4);
        EXPECT_EQ(editor.systemColours->palNumEntries, 77);
        ExpectTablesMarked();
    });
    StepClose();
    EXPECT_EQ(Run(), 0);
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0].text, "Wrong number of system palette entries (expected 16)");
    EXPECT_EQ(host.boxes[0].caption, "InitPalette");
}

INSTANTIATE_TEST_SUITE_P(Counts, SystemPaletteFailureTest, testing::Values(20, 0), NumberCaseName("Entries"));

}  // namespace
}  // namespace display_test
