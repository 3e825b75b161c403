/// Tests of sixteen-colour dithering: the pair search, the ten patterns and the tile rule.
#include <iterator>

#include <gtest/gtest.h>

#include "display.h"
#include "editor_state.h"

namespace {

// A palette colour and the entries the search must give it.
struct PairCase {
    BYTE red, green, blue;
    BYTE colourA, colourB;
    short level;
};

// Keeps the program-wide state of the other tests out of these and puts it back.
class DitherTest : public ::testing::Test {
protected:
    void SetUp() override { saved = editor; }
    void TearDown() override { editor = saved; }

    void SetSystem(int (*component)(int n, int c)) {
        for (int n = 0; n < 16; n++) {
            system[n].peRed = (BYTE)component(n, 0);
            system[n].peGreen = (BYTE)component(n, 1);
            system[n].peBlue = (BYTE)component(n, 2);
            system[n].peFlags = 0;
        }
    }
    void SetColour(int k, BYTE red, BYTE green, BYTE blue) {
        editor.PaletteRGB[3 * k] = red;
        editor.PaletteRGB[3 * k + 1] = green;
        editor.PaletteRGB[3 * k + 2] = blue;
    }
    // Runs the search for index k into its table entries.
    int Find(short k) {
        return FindDitherPair(k, system, &editor.ditherColourA[k], &editor.ditherColourB[k],
                              &editor.ditherLevel[k]);
    }

    // Each case as palette index 0, 1 ... with its entries set to 99 beforehand.
    void CheckCases(const PairCase* cases, size_t count);

    PALETTEENTRY system[16] = {};
    EditorState saved;
};

int Greys(int n, int) { return 17 * n; }
int RedRamp(int n, int c) { return c == 0 ? n : 0; }
int OneGrey(int, int) { return 100; }

void DitherTest::CheckCases(const PairCase* cases, size_t count) {
    for (short k = 0; k < (short)count; k++) {
        const PairCase& c = cases[k];
        SCOPED_TRACE(testing::Message()
                     << "colour " << int(c.red) << ", " << int(c.green) << ", " << int(c.blue));
        SetColour(k, c.red, c.green, c.blue);
        editor.ditherColourA[k] = editor.ditherColourB[k] = 99;
        editor.ditherLevel[k] = 99;
        EXPECT_EQ(Find(k), 1);
        EXPECT_EQ(editor.ditherColourA[k], c.colourA);
        EXPECT_EQ(editor.ditherColourB[k], c.colourB);
        EXPECT_EQ(editor.ditherLevel[k], c.level);
    }
}

TEST_F(DitherTest, GreySystemColoursGiveTheTabledPairs) {
    const PairCase cases[] = {
        {0, 0, 0, 0, 0, 0},       {5, 5, 5, 0, 1, 3},       {10, 10, 10, 0, 1, 5},     {17, 17, 17, 0, 1, 9},
        {100, 100, 100, 0, 6, 9}, {128, 128, 128, 0, 8, 8}, {255, 255, 255, 0, 15, 9},
    };
    SetSystem(Greys);
    CheckCases(cases, std::size(cases));
}

// Red ramp: for (8, 0, 0) the errors of (0, 0) to (0, 5) fall 64 ... 9, and
// an error of 9 ends the search although (0, 8) would be exact. For
// (15, 10, 0) the pairs (0, 15), (1, 15) ... (15, 15) all err by 100: the
// first of them is kept.
TEST_F(DitherTest, RedRampStopsEarlyAndKeepsTheFirstOfTies) {
    const PairCase cases[] = {{8, 0, 0, 0, 5, 9}, {15, 10, 0, 0, 15, 9}};
    SetSystem(RedRamp);
    CheckCases(cases, std::size(cases));
}

// The standard sixteen colours. For (0, 210, 215) on black to cyan t is 5/6,
// whose single-precision value lies just below it: 9t + 0.5 stays under 8.
// For (6, 5, 10) the segment point must be cut from the exact product of the
// difference and t, not from a rounded one.
TEST_F(DitherTest, PrecisionOfTAndOfTheSegmentPoint) {
    static const BYTE standard[16][3] = {
        {0, 0, 0},     {128, 0, 0},     {0, 128, 0},     {128, 128, 0},   {0, 0, 128}, {128, 0, 128},
        {0, 128, 128}, {192, 192, 192}, {128, 128, 128}, {255, 0, 0},     {0, 255, 0}, {255, 255, 0},
        {0, 0, 255},   {255, 0, 255},   {0, 255, 255},   {255, 255, 255},
    };
    for (int n = 0; n < 16; n++) system[n] = {standard[n][0], standard[n][1], standard[n][2], 0};
    const PairCase cases[] = {{0, 210, 215, 0, 14, 7}, {6, 5, 10, 0, 8, 0}};
    CheckCases(cases, std::size(cases));
}

// Every pair errs by 130050 or more, above the 99999 the search starts from.
TEST_F(DitherTest, ColourWithNoPairBelowTheStartKeepsItsEntries) {
    SetSystem(RedRamp);
    SetColour(200, 255, 255, 255);
    editor.ditherColourA[200] = 7;
    editor.ditherColourB[200] = 11;
    editor.ditherLevel[200] = 4;
    EXPECT_EQ(Find(200), 0);
    EXPECT_EQ(editor.ditherColourA[200], 7);
    EXPECT_EQ(editor.ditherColourB[200], 11);
    EXPECT_EQ(editor.ditherLevel[200], 4);
}

// Sixteen equal system colours: every segment has length zero. The search
// must still run through all of them and settle on the pure first colour.
TEST_F(DitherTest, EqualSystemColoursNeedNoDivision) {
    SetSystem(OneGrey);
    SetColour(0, 0, 0, 0);
    SetColour(1, 100, 100, 100);
    for (short k = 0; k < 2; k++) {
        editor.ditherColourA[k] = editor.ditherColourB[k] = 5;
        editor.ditherLevel[k] = 5;
        EXPECT_EQ(Find(k), 1);
        EXPECT_EQ(editor.ditherColourA[k], 0);
        EXPECT_EQ(editor.ditherColourB[k], 0);
        EXPECT_EQ(editor.ditherLevel[k], 0);
    }
}

TEST(DitherPatterns, EachLevelAddsOneFlagInTheFixedOrder) {
    const int order[9] = {4, 0, 7, 5, 2, 6, 1, 3, 8};
    short expected[9] = {};
    for (int level = 0; level < 10; level++) {
        if (level > 0) expected[order[level - 1]] = 1;
        for (int n = 0; n < 9; n++)
            EXPECT_EQ(ditherPatterns[level][n], expected[n]) << "level " << level << " flag " << n;
    }
}

// Level 8 leaves only the top-right pixel of each block on colour A; the
// pattern restarts in the tile's bottom-left pixel, so the 12th and 13th
// columns and rows of a 14-pixel cell repeat pattern columns and rows 0 and 1.
TEST_F(DitherTest, TileRuleAtLevelEight) {
    editor.ditherColourA[42] = 0;
    editor.ditherColourB[42] = 8;
    editor.ditherLevel[42] = 8;
    for (int y = 0; y < 14; y++)
        for (int x = 0; x < 14; x++)
            EXPECT_EQ(DitherTilePixel(42, x, y), (x % 3 == 2 && y % 3 == 2) ? 0 : 8)
                << "pixel " << x << ", " << y;
}

TEST_F(DitherTest, TileRuleFollowsEveryPattern) {
    editor.ditherColourA[9] = 3;
    editor.ditherColourB[9] = 12;
    for (short level = 0; level < 10; level++) {
        editor.ditherLevel[9] = level;
        for (int n = 0; n < 9; n++)
            EXPECT_EQ(DitherTilePixel(9, n % 3, n / 3), ditherPatterns[level][n] ? 12 : 3)
                << "level " << level << " flag " << n;
    }
}

}  // namespace
