/// TextOut: the box it covers, opaque and transparent backgrounds, alignment and clipping.
#include "gdi_fixture.h"

namespace {

// Draws strings with TextOut on a test surface and reads the pixels back one by one. Tests that
// measure a box first turn the white surface grey, so ink (black), opaque background (white) and
// untouched pixels (grey) can be counted apart, and a stray write outside the box shows up. The
// area the context reports as drawn is compared with the same box.
constexpr uint32_t kBlack = 0x000000;
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kGrey = 0x808080;
// The system font's glyphs are 8 x 14.
constexpr int kCharWidth = 8;
constexpr int kCharHeight = 14;

}  // namespace

class GdiTextTest : public GdiTest {
protected:
    // Greys the whole surface, so that an opaque box shows up against it.
    void Grey() {
        Region all;
        all.Add({0, 0, surfaceWidth, surfaceHeight});
        // 128 is 0x80, so the fill must read back as exactly kGrey at every depth tested, the
        // sixteen-colour screen included.
        SurfaceFill(surface, all, RGB(128, 128, 128));
    }
    // Pixels of each colour inside `box`, and whether anything outside it changed.
    struct Census {
        int black = 0, white = 0, grey = 0, other = 0;
        bool outsideChanged = false;
    };
    // Call Grey first: a new surface is white, and every white pixel outside the box would count
    // as changed. The right and bottom edges are exclusive.
    Census Count(RECT box) {
        Census census;
        for (int y = 0; y < surfaceHeight; y++)
            for (int x = 0; x < surfaceWidth; x++) {
                uint32_t pixel = Pixel(x, y);
                bool inside = x >= box.left && x < box.right && y >= box.top && y < box.bottom;
                if (!inside) {
                    census.outsideChanged |= pixel != kGrey;
                    continue;
                }
                if (pixel == kBlack) census.black++;
                else if (pixel == kWhite) census.white++;
                else if (pixel == kGrey) census.grey++;
                else census.other++;
            }
        return census;
    }
};

// Each case draws "X=255", five glyphs, with the given alignment.
TEST_F(GdiTextTest, OpaqueTextFillsItsBoxAtTheAlignedPlace) {
    struct Case {
        UINT align;
        int x;
        // Five glyphs are 40 pixels wide, so right alignment at 60 starts at 60 - 40 = 20 and
        // centring on 40 starts at 40 - 20 = 20.
        int boxLeft;
    } cases[] = {
        {TA_LEFT | TA_TOP, 10, 10},
        {TA_RIGHT, 60, 20},
        {TA_CENTER, 40, 20},
    };
    for (int depth : {24, 8, 4}) {
        for (const Case& c : cases) {
            MakeScreen(depth, 80, 40);
            Grey();
            // The return value is the previous alignment; the default is expected because each
            // case has a fresh context.
            EXPECT_EQ(TA_LEFT | TA_TOP, SetTextAlign(hdc, c.align));
            EXPECT_TRUE(TextOut(hdc, c.x, 12, "X=255", 5));
            RECT box = {c.boxLeft, 12, c.boxLeft + 5 * kCharWidth, 12 + kCharHeight};
            Census census = Count(box);
            EXPECT_FALSE(census.outsideChanged) << depth << " bits, align " << c.align;
            EXPECT_EQ(0, census.grey + census.other) << depth << " bits, align " << c.align;
            EXPECT_GT(census.black, 20) << depth << " bits, align " << c.align;
            EXPECT_GT(census.white, census.black);
            EXPECT_EQ(DCDrawn(hdc), box) << depth << " bits, align " << c.align;
            Reset();
        }
    }
}

TEST_F(GdiTextTest, TransparentTextDrawsOnlyItsInk) {
    MakeScreen(24, 40, 20);
    Grey();
    EXPECT_EQ(OPAQUE, SetBkMode(hdc, TRANSPARENT));
    TextOut(hdc, 0, 0, "R:007", 5);
    Census census = Count({0, 0, 5 * kCharWidth, kCharHeight});
    EXPECT_FALSE(census.outsideChanged);
    // No white pixel means that no background box was filled behind the ink.
    EXPECT_EQ(0, census.white + census.other);
    EXPECT_GT(census.black, 20);
    EXPECT_EQ(TRANSPARENT, SetBkMode(hdc, OPAQUE));
}

// Different texts give different pictures: the glyphs of the readouts are told apart.
TEST_F(GdiTextTest, DigitsAndLettersHaveTheirOwnGlyphs) {
    // The surface is one glyph cell, and opaque text repaints all of it, so nothing of the
    // previous glyph is left to clear.
    MakeScreen(24, kCharWidth, kCharHeight);
    const char* glyphs = "0123456789ABCDEFGHXYRh=:() ";
    std::vector<std::vector<uint32_t>> seen;
    for (const char* c = glyphs; *c; c++) {
        TextOut(hdc, 0, 0, c, 1);
        std::vector<uint32_t> picture;
        for (int y = 0; y < kCharHeight; y++)
            for (int x = 0; x < kCharWidth; x++) picture.push_back(Pixel(x, y));
        for (size_t i = 0; i < seen.size(); i++)
            EXPECT_NE(seen[i], picture) << "'" << *c << "' looks like '" << glyphs[i] << "'";
        seen.push_back(picture);
    }
}

TEST_F(GdiTextTest, TextIsClippedToTheRegion) {
    MakeScreen(24, 40, 20);
    Grey();
    Region clip;
    // Column 12 cuts the second glyph in half (8 + 4) and leaves out the third, which starts at
    // column 16.
    clip.Add({0, 0, 12, 20});
    ClipTo(clip);
    TextOut(hdc, 0, 0, "000", 3);
    Census census = Count({0, 0, 12, kCharHeight});
    EXPECT_FALSE(census.outsideChanged);
    EXPECT_EQ(0, census.grey);
    EXPECT_EQ(12, DCDrawn(hdc).right);
}
