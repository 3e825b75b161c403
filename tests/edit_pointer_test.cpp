/// Tests of pointer input: zoom block choice, colour pick, painting, colour replacement and the readouts.
#include <algorithm>
#include <optional>

#include "edit_fixture.h"

namespace {

// The two values lie on either side of the switch. As the cases below show, SMALL draws the
// overview at one pixel per texel with 12-pixel cells in the palette grid and zoom view, LARGE at
// two pixels per texel with 14-pixel cells.
enum { SMALL = 799, LARGE = 800 };  // screen widths that select each layout

// --- Presses on the overview and the palette grid ---------------------------

struct OverviewCase {
    // The press is in client pixels, the expected origin in texels. Client y grows downwards and
    // texel rows grow upwards, so originY falls as y rises.
    int screenWidth, x, y, originX, originY;
};
// The screen width is printed too, since the same point addresses different texels in the two
// layouts.
std::ostream& operator<<(std::ostream& out, const OverviewCase& c) {
    return out << "screen " << c.screenWidth << ", press at " << c.x << ", " << c.y;
}

class OverviewPress : public EditingTest, public ::testing::WithParamInterface<OverviewCase> {};

// The pressed texel becomes the block's ninth column and row (offset 8), then each origin is
// limited to 0..240 so that all 16 columns and rows lie inside the texture.
TEST_P(OverviewPress, ChoosesTheClampedBlockAroundThePressedTexel) {
    const OverviewCase c = GetParam();
    // Set outside the steps, because the width has to be known before Run() starts the editor and
    // its layout is chosen.
    host.screenWidth = c.screenWidth;
    Step([&] {
        Press(c.x, c.y);
        EXPECT_EQ(editor.zoomOriginX, c.originX);
        EXPECT_EQ(editor.zoomOriginY, c.originY);
        EXPECT_EQ(editor.undoSaved, 0);
        // Only the zoom view needs painting: the press changes which block is shown, not the
        // texture, so the overview stays valid.
        EXPECT_EQ(Pending(), std::make_tuple(layout.zoomX, layout.zoomY, layout.zoomX + layout.zoomSize,
                                             layout.zoomY + layout.zoomSize));
    });
    EXPECT_EQ(Run(PrepareTexture()), kScriptRanOut);
}

// SMALL (100, 100) is texel (100, 155), as 255 - 100 = 155, and less 8 that gives (92, 147). LARGE
// (512, 0) is column 256, and 248 is limited to 240. SMALL (0, 256) would be row -1, and -9 is
// raised to 0. A press counts on the far edge, 256 or 512, while the coordinate readout stops one
// pixel earlier.
INSTANTIATE_TEST_SUITE_P(Layouts, OverviewPress,
                         ::testing::Values(OverviewCase{SMALL, 100, 100, 92, 147},
                                           OverviewCase{LARGE, 512, 0, 240, 240},  // far edge inclusive
                                           OverviewCase{SMALL, 0, 256, 0, 0},
                                           OverviewCase{LARGE, 5, 3, 0, 240},  // 5 / 2 and 3 / 2 truncate
                                           OverviewCase{SMALL, 256, 0, 240, 240}),
                         PrintedCaseName());

// The expected colour is the index of the pressed cell, counted along rows of 16 from the top
// left.
struct PaletteCase {
    int screenWidth, x, y, colour;
};
std::ostream& operator<<(std::ostream& out, const PaletteCase& c) {
    return out << "screen " << c.screenWidth << ", press at " << c.x << ", " << c.y;
}

class PalettePress : public EditingTest, public ::testing::WithParamInterface<PaletteCase> {};

// Picking a colour redraws just the strip between the bottom of the grid and the top of the zoom
// view, as wide as the grid. In the LARGE layout that is (520, 224) to (744, 288).
TEST_P(PalettePress, PicksTheCellAndRedrawsTheSwatchStrip) {
    const PaletteCase c = GetParam();
    host.screenWidth = c.screenWidth;
    Step([&] {
        Press(c.x, c.y);
        EXPECT_EQ(editor.currentColour, c.colour);
        EXPECT_EQ(Pending(), std::make_tuple(layout.paletteX, layout.paletteBottom,
                                             layout.paletteX + layout.paletteSize, layout.zoomY));
    });
    EXPECT_EQ(Run(PrepareTexture()), kScriptRanOut);
}

// SMALL (272, 12) lies 12 pixels in from the grid's corner at (260, 0) both ways, so it is cell 1
// of row 1: 1 * 16 + 1 = 17. The 255 cases press the last pixel inside the grid, for LARGE (743 -
// 520) / 14 = 15 and 223 / 14 = 15.
INSTANTIATE_TEST_SUITE_P(Layouts, PalettePress,
                         ::testing::Values(PaletteCase{SMALL, 260, 0, 0}, PaletteCase{SMALL, 451, 191, 255},
                                           PaletteCase{SMALL, 272, 12, 17}, PaletteCase{LARGE, 520, 0, 0},
                                           PaletteCase{LARGE, 743, 223, 255},
                                           PaletteCase{LARGE, 534, 14, 17}),
                         PrintedCaseName());

// Right and bottom edges of the grid and the zoom view are exclusive: both span 16 * 12 = 192
// pixels from x = 260, so 452 is the first column outside.
TEST_F(EditingTest, PressOutsideEveryAreaOnlyDisarmsTheColourReplacement) {
    host.screenWidth = SMALL;
    Step([&] {
        // A block and a colour are set first, so that a point wrongly taken for the zoom view
        // would really paint and be noticed.
        ChooseBlock(100, 50);
        PickColour(5);
    });
    Step([&] {
        const POINT outside[] = {
            {452, 100},  // the grid's right edge
            {300, 192},  // the grid's bottom edge, in the swatch strip
            {452, 300},  // the zoom view's right edge
            {300, 444},  // the zoom view's bottom edge
            {259, 300},  // left of the zoom view, right of the overview
            {100, 257},  // just below the overview's inclusive edge
        };
        std::vector<BYTE> before = WholeTexture();
        for (POINT point : outside) {
            SCOPED_TRACE(testing::Message() << "press at " << point.x << ", " << point.y);
            // Armed again by hand for each point, because the press before it has just cleared the
            // flag.
            editor.changeColourArmed = 1;
            Press(point.x, point.y);
            EXPECT_EQ(editor.changeColourArmed, 0);
            EXPECT_EQ(editor.currentColour, 5);
            EXPECT_EQ(editor.zoomOriginX, 100);
            EXPECT_EQ(editor.zoomOriginY, 50);
            EXPECT_EQ(Pending(), std::make_tuple(0, 0, 0, 0));
        }
        EXPECT_EQ(WholeTexture(), before);
        EXPECT_EQ(editor.modified, 0);
    });
    EXPECT_EQ(Run(PrepareTexture()), kScriptRanOut);
}

// --- Presses in the zoom view -------------------------------------------------

TEST_F(EditingTest, ZoomPressPaintsTheAddressedTexelAndItsCellAfterSavingTheBlock) {
    // A press point in client pixels, the texel it addresses, and the bounds of that texel's cell
    // with right and bottom exclusive.
    struct Case {
        int x, y, column, row;
        std::tuple<int, int, int, int> cell;
    };
    // With the block at (100, 50), the point (743, 511) falls in cell (743 - 520) / 14 = 15 across
    // and (511 - 288) / 14 = 15 down. That is column 100 + 15 = 115 and row 50 + 15 - 15 = 50, in
    // a cell starting at 520 + 15 * 14 = 730 and 288 + 210 = 498.
    const Case cases[] = {{520, 288, 100, 65, {520, 288, 534, 302}},   // top-left corner
                          {743, 511, 115, 50, {730, 498, 744, 512}}};  // bottom-right corner
    const int colour = 19;
    host.screenWidth = LARGE;
    // Filled in the first step and read in the later ones. The steps hold references to it, so it
    // has to live in the test body until Run() returns.
    std::vector<BYTE> original;
    Step([&] {
        ChooseBlock(100, 50);
        PickColour(colour);
        // Copied before any press in the zoom view, since each of the presses below paints a texel
        // of this block.
        original = Block(100, 50);
        EXPECT_TRUE(MenuItemGrayed(IDM_UNDO));
    });
    for (const Case& c : cases) {
        // The loop is over before the step runs, so the step takes its own copy of c. The other
        // names it uses live on in the test body.
        Step([&, c] {
            SCOPED_TRACE(testing::Message() << "press at " << c.x << ", " << c.y);
            // Had the texel this colour already, the press would paint nothing and the checks
            // below would fail for the wrong reason.
            ASSERT_NE(TexelAt(c.column, c.row), colour);
            Press(c.x, c.y);
            EXPECT_EQ(TexelAt(c.column, c.row), colour);
            // For the second press this also shows that the first cell has been painted by now:
            // the bounds cover one cell, not both corners.
            EXPECT_EQ(Pending(), c.cell);
            EXPECT_EQ(editor.modified, 1);
            // The first press saved the block as it was before any painting.
            EXPECT_EQ(editor.undoSaved, 1);
            // This matters most on the second press: the texel painted by the first is still
            // unpainted in the saved block, so no second save took place.
            EXPECT_EQ(std::vector<BYTE>(editor.undoBlock, editor.undoBlock + 256), original);
            EXPECT_EQ(editor.undoOriginX, 100);
            EXPECT_EQ(editor.undoOriginY, 50);
            EXPECT_FALSE(MenuItemGrayed(IDM_UNDO));
        });
    }
    EXPECT_EQ(Run(PrepareTexture()), kScriptRanOut);
}

// The zoom view is a valid place to press even while no block is chosen, so the missing block has
// to be tested separately from the position.
TEST_F(EditingTest, ZoomPressBeforeAnyBlockChangesNothingButDisarms) {
    host.screenWidth = LARGE;
    // The colour is picked in a step of its own, so that the swatch strip is painted before the
    // update rectangle is checked.
    Step([&] { PickColour(3); });
    Step([&] {
        std::vector<BYTE> before = WholeTexture();
        editor.changeColourArmed = 1;
        Press(530, 300);
        EXPECT_EQ(editor.changeColourArmed, 0);
        EXPECT_EQ(WholeTexture(), before);
        EXPECT_EQ(editor.undoSaved, 0);
        EXPECT_TRUE(MenuItemGrayed(IDM_UNDO));
        EXPECT_EQ(Pending(), std::make_tuple(0, 0, 0, 0));
        EXPECT_EQ(editor.modified, 0);
    });
    EXPECT_EQ(Run(PrepareTexture()), kScriptRanOut);
}

// Before any texture is shown there is no palette and nothing is drawn: presses
// on the views choose nothing and paint nothing, even with a block and colour
// left in the state.
class PressWithNoTexture : public EditingTest, public ::testing::WithParamInterface<int> {};

// Run() gets no path here. The first half shows that the presses choose nothing, the second that
// the missing texture alone is enough to stop painting.
TEST_P(PressWithNoTexture, ChangesNothing) {
    host.screenWidth = GetParam();
    Step([&] {
        // The rest of the step relies on this starting state, so it ends here if a palette exists.
        ASSERT_EQ(editor.hPalette, (HPALETTE)0);
        PickColour(5);
        ChooseBlock(100, 50);
        EXPECT_EQ(editor.currentColour, -1);
        EXPECT_EQ(editor.zoomOriginX, -1);
        EXPECT_EQ(editor.zoomOriginY, -1);

        // Written straight into the state, since presses can't choose a colour or block here.
        // Neither of them is now the reason why the next press does nothing.
        editor.currentColour = 5;
        editor.zoomOriginX = editor.zoomOriginY = 0;
        std::vector<BYTE> before = WholeTexture();
        Press(layout.zoomX + 1, layout.zoomY + 1);
        EXPECT_EQ(WholeTexture(), before);
        EXPECT_EQ(editor.undoSaved, 0);
        EXPECT_TRUE(MenuItemGrayed(IDM_UNDO));
        EXPECT_EQ(editor.modified, 0);
        EXPECT_EQ(Pending(), std::make_tuple(0, 0, 0, 0));
    });
    EXPECT_EQ(Run(), kScriptRanOut);
}

INSTANTIATE_TEST_SUITE_P(Layouts, PressWithNoTexture, ::testing::Values(SMALL, LARGE),
                         NumberCaseName("Screen"));

// With no colour, or on a texel that already has it, the press still saves the block.
class PressChangingNoTexel : public EditingTest, public ::testing::WithParamInterface<bool> {};

// Saving depends on the press and the block alone, not on whether a texel changes, so Undo becomes
// available even though there is nothing to take back yet.
TEST_P(PressChangingNoTexel, SavesTheBlockButInvalidatesNothing) {
    const bool colourPicked = GetParam();
    Step([&] {
        ChooseBlock(100, 50);
        // Without this pick currentColour stays -1. With it the colour equals the value of the
        // pressed texel, the top-left one of the block.
        if (colourPicked) PickColour(TestTexel(100, 65));
    });
    Step([&] {
        std::vector<BYTE> before = WholeTexture();
        PressTexel(100, 65);
        EXPECT_EQ(WholeTexture(), before);
        EXPECT_EQ(editor.undoSaved, 1);
        EXPECT_FALSE(MenuItemGrayed(IDM_UNDO));
        // The cell is left alone as well, as its colour on screen is still right.
        EXPECT_EQ(Pending(), std::make_tuple(0, 0, 0, 0));
        EXPECT_EQ(editor.modified, 0);
    });
    EXPECT_EQ(Run(PrepareTexture()), kScriptRanOut);
}

INSTANTIATE_TEST_SUITE_P(NoColourOrSameColour, PressChangingNoTexel, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "SameColour" : "NoColour";
                         });

// Armed by Change One Colour, a zoom-view press replaces the pressed texel's
// value everywhere; Undo then restores the zoom block alone.
class ColourReplacement : public EditingTest, public ::testing::WithParamInterface<bool> {};

// With true the old and the new colour are the same. The texture then comes out unchanged, yet the
// replacement still counts as a change: it redraws everything and sets modified.
TEST_P(ColourReplacement, ReplacesEveryTexelOfThePressedValue) {
    const bool alreadyCurrent = GetParam();
    // Texel (100, 65) is the one pressed below, so its value is the one that gets replaced.
    const BYTE old = TestTexel(100, 65);
    const BYTE colour = alreadyCurrent ? old : 200;
    std::vector<BYTE> original;
    Step([&] {
        ChooseBlock(100, 50);
        PickColour(colour);
        host.boxAnswers = {IDOK, IDOK};
        Command(IDM_CHANGECOLOUR);
        ASSERT_EQ(editor.changeColourArmed, 1);
    });
    Step([&] {
        original = WholeTexture();
        PressTexel(100, 65);
        // The expected texture is built from the copy taken before the press, by the same rule
        // applied to all 65536 texels.
        std::vector<BYTE> expected = original;
        std::replace(expected.begin(), expected.end(), old, colour);
        EXPECT_EQ(WholeTexture(), expected);
        EXPECT_GT(std::count(original.begin(), original.end(), old), 1);  // also outside the block
        EXPECT_EQ(Pending(), WholeClient());
        EXPECT_EQ(editor.modified, 1);
        // Arming lasts for one press. Without this the next press would replace a second colour.
        EXPECT_EQ(editor.changeColourArmed, 0);
        EXPECT_EQ(editor.undoSaved, 1);
    });
    // The second press of a double click finds the texel in the current colour.
    Step([&] {
        // The flag is cleared and the texel holds the current colour, so this is an ordinary press
        // that finds nothing to paint.
        std::vector<BYTE> before = WholeTexture();
        PressTexel(100, 65);
        EXPECT_EQ(WholeTexture(), before);
        EXPECT_EQ(Pending(), std::make_tuple(0, 0, 0, 0));
    });
    Step([&] {
        Command(IDM_UNDO);
        std::vector<BYTE> expected = original;
        std::replace(expected.begin(), expected.end(), old, colour);
        // Rows 50 to 65 and columns 100 to 115 go back to their old values. Replaced texels
        // outside the block keep the new colour, because the press saved no more than these 256
        // texels.
        for (int row = 50; row < 66; row++)
            for (int column = 100; column < 116; column++)
                expected[row * 256 + column] = original[row * 256 + column];
        EXPECT_EQ(WholeTexture(), expected);
    });
    EXPECT_EQ(Run(PrepareTexture()), kScriptRanOut);
}

INSTANTIATE_TEST_SUITE_P(NewOrCurrentColour, ColourReplacement, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "CurrentColour" : "NewColour";
                         });

// A press on the palette does its normal work and also ends the wait for a colour to replace, so
// the press after it paints a single texel.
TEST_F(EditingTest, PalettePressWhileArmedPicksTheColourAndDisarms) {
    Step([&] {
        ChooseBlock(100, 50);
        PickColour(5);
        host.boxAnswers = {IDOK, IDOK};
        Command(IDM_CHANGECOLOUR);
    });
    Step([&] {
        PickColour(6);
        EXPECT_EQ(editor.currentColour, 6);
        EXPECT_EQ(editor.changeColourArmed, 0);
    });
    Step([&] {
        std::vector<BYTE> expected = WholeTexture();
        // One entry changes, 65 * 256 + 100 = 16740. A replacement still armed would have changed
        // each texel that shares its value.
        expected[65 * 256 + 100] = 6;
        PressTexel(100, 65);
        EXPECT_EQ(WholeTexture(), expected);
    });
    EXPECT_EQ(Run(PrepareTexture()), kScriptRanOut);
}

// --- Dragging -------------------------------------------------------------------

TEST_F(EditingTest, DragFromTheOverviewPaintsWithoutSavingTheBlock) {
    const BYTE colour = 19;
    // Kept across steps so that the save made by the first press can be compared after the drag.
    std::vector<BYTE> savedAtFirstPress;
    Step([&] {
        ChooseBlock(100, 50);
        PickColour(colour);
        PressTexel(115, 50);  // saves the block and paints one texel
        // The press saved the block before painting, so this copy holds (115, 50) as it was.
        savedAtFirstPress.assign(editor.undoBlock, editor.undoBlock + 256);
        // Ends the first press, so that the overview press in the next step starts a new one.
        Release(0, 0);
    });
    Step([&] {
        ChooseBlock(100, 50);  // the same block again: undoSaved drops to 0
        for (int column : {101, 102}) {
            // ZoomPoint reads the current zoom origin, so it can only be called once a block has
            // been chosen.
            POINT point = ZoomPoint(column, 60);
            Move(point.x, point.y, true);
        }
        EXPECT_EQ(TexelAt(101, 60), colour);
        EXPECT_EQ(TexelAt(102, 60), colour);
        // Saving belongs to the press in the zoom view. This drag began on the overview, so the
        // moves paint while the saved block stays as it was.
        EXPECT_EQ(editor.undoSaved, 0);
        EXPECT_EQ(std::vector<BYTE>(editor.undoBlock, editor.undoBlock + 256), savedAtFirstPress);
        // Both cells, and the zoom view from the overview press; not the overview.
        EXPECT_EQ(Pending(), std::make_tuple(layout.zoomX, layout.zoomY, layout.zoomX + layout.zoomSize,
                                             layout.zoomY + layout.zoomSize));
    });
    Step([&] {
        PressTexel(103, 60);
        // The block saved now already holds the dragged texels.
        EXPECT_EQ(editor.undoBlock[10 * 16 + 1], colour);
        EXPECT_EQ(editor.undoBlock[10 * 16 + 2], colour);
        // Entry 163 is the texel this press paints. It still holds its old value because the save
        // comes before the paint.
        EXPECT_NE(editor.undoBlock[10 * 16 + 3], colour);
    });
    EXPECT_EQ(Run(PrepareTexture()), kScriptRanOut);
}

// A move with the button down is enough to paint; no press in the zoom view has to come before it.
TEST_F(EditingTest, DragPaintsOnlyTheCellsItCrosses) {
    Step([&] {
        ChooseBlock(100, 50);
        PickColour(19);
    });
    Step([&] {
        std::vector<BYTE> expected = WholeTexture();
        // Texel (104, 60) is entry 60 * 256 + 104 = 15464.
        expected[60 * 256 + 104] = 19;
        POINT point = ZoomPoint(104, 60);
        Move(point.x, point.y, true);
        EXPECT_EQ(WholeTexture(), expected);
        EXPECT_EQ(editor.modified, 1);
        // The cell is 104 - 100 = 4 across and 15 - (60 - 50) = 5 down, because the view shows the
        // block's highest row at the top.
        int left = layout.zoomX + 4 * layout.zoomCell, top = layout.zoomY + 5 * layout.zoomCell;
        EXPECT_EQ(Pending(), std::make_tuple(left, top, left + layout.zoomCell, top + layout.zoomCell));
        // A move with the button up paints nothing.
        point = ZoomPoint(105, 60);
        Move(point.x, point.y, false);
        EXPECT_EQ(WholeTexture(), expected);
    });
    EXPECT_EQ(Run(PrepareTexture()), kScriptRanOut);
}

// --- Release ---------------------------------------------------------------------

class ButtonRelease : public EditingTest, public ::testing::WithParamInterface<int> {};

// The release invalidates a 512-pixel square in both layouts, even where the overview is 256
// pixels wide, and needs no texture. The release point plays no part in it.
TEST_P(ButtonRelease, InvalidatesTheSquareAtTheOrigin) {
    host.screenWidth = GetParam();
    Step([&] {
        Release(600, 400);
        auto [left, top, right, bottom] = WholeClient();
        // Windows keeps the update region within the client area, so the expected square is cut
        // where the client area ends before 512.
        EXPECT_EQ(Pending(), std::make_tuple(left, top, std::min(right, 512), std::min(bottom, 512)));
    });
    EXPECT_EQ(Run(), kScriptRanOut);
}

INSTANTIATE_TEST_SUITE_P(Layouts, ButtonRelease, ::testing::Values(SMALL, LARGE), NumberCaseName("Screen"));

// --- Readouts ---------------------------------------------------------------------
// The readouts are drawn straight onto the window. A test first draws a marker
// where the readout goes; afterwards the area either still shows the marker
// (nothing drawn) or looks exactly as the expected text drawn there with the
// same alignment.

class Readouts : public EditingTest {
protected:
    // Copies the pixels row by row, with right and bottom exclusive, so two captures of the same
    // area compare pixel by pixel.
    std::vector<uint32_t> Capture(RECT area) const {
        std::vector<uint32_t> pixels;
        for (int y = area.top; y < area.bottom; y++)
            for (int x = area.left; x < area.right; x++) pixels.push_back(Pixel(x, y));
        return pixels;
    }
    // Text drawn through a window DC paints its background too in the default mode, so it covers
    // whatever was there instead of mixing with it.
    static void DrawAt(int x, int y, UINT align, const std::string& text) {
        HDC hdc = GetDC(editor.hwndMain);
        SetTextAlign(hdc, align);
        TextOut(hdc, x, y, text.c_str(), (int)text.size());
        ReleaseDC(editor.hwndMain, hdc);
    }
    // Runs `move` and checks what it drew at the readout anchored at (x, y).
    void ExpectReadout(int x, int y, UINT align, const std::function<void()>& move,
                       const std::optional<std::string>& expected) {
        RECT client;
        GetClientRect(editor.hwndMain, &client);
        // The area lies on the side of the anchor where the text extends: with TA_RIGHT, x is the
        // text's right end, so a readout at x = 520 is looked for from 360 to 520.
        RECT area = align == TA_RIGHT ? RECT{x - 160, y, x, y + 24} : RECT{x, y, x + 160, y + 24};
        // Cut to the client area, since pixels outside it can't show a readout.
        area = {std::max(area.left, 0), area.top, std::min(area.right, client.right),
                std::min(area.bottom, client.bottom)};
        // Twelve characters, as many as "X=000 Y=255 " has. "@" doesn't occur in a readout, so any
        // text drawn over the marker changes some pixels.
        DrawAt(x, y, align, "@@@@@@@@@@@@");
        std::vector<uint32_t> marker = Capture(area);
        move();
        std::vector<uint32_t> drawn = Capture(area);
        if (!expected) {
            EXPECT_EQ(drawn, marker) << "a readout was drawn";
            return;
        }
        // Separates a readout that is missing from one with the wrong text, which the last check
        // reports.
        EXPECT_NE(drawn, marker) << "no readout was drawn";
        // The expected text goes on top of what the move drew. If both agree no pixel changes, and
        // remains of the marker beside the text are the same in both captures.
        DrawAt(x, y, align, *expected);
        EXPECT_EQ(drawn, Capture(area)) << "the readout is not \"" << *expected << "\"";
    }
    // This readout ends at the left edge of the zoom view, at the height where the overview ends.
    void ExpectCoordinates(int x, int y, bool button, const std::optional<std::string>& expected) {
        ExpectReadout(
            layout.zoomX, layout.overviewSize, TA_RIGHT, [&] { Move(x, y, button); }, expected);
    }
    // Unlike the coordinates, this readout starts at its anchor and extends to the right.
    void ExpectHover(int x, int y, bool button, const std::optional<std::string>& expected) {
        ExpectReadout(
            layout.hoverTextX, layout.hoverTextY, TA_LEFT, [&] { Move(x, y, button); }, expected);
    }
};

// One pointer move and the text it should produce; an empty text means that nothing may be drawn.
struct CoordinateCase {
    int screenWidth;
    bool block;  // zoom block at (100, 50)
    int x, y;
    bool button;
    std::optional<std::string> text;
};
std::ostream& operator<<(std::ostream& out, const CoordinateCase& c) {
    return out << "screen " << c.screenWidth << (c.block ? ", block (100, 50)" : ", no block") << ", move to "
               << c.x << ", " << c.y << (c.button ? " with the button down" : "");
}

class CoordinateReadout : public Readouts, public ::testing::WithParamInterface<CoordinateCase> {};

TEST_P(CoordinateReadout, ShowsTheTexelUnderThePointer) {
    const CoordinateCase c = GetParam();
    host.screenWidth = c.screenWidth;
    // The block is chosen in a step of its own, so the painting it causes is done before the
    // marker is drawn.
    if (c.block) Step([&] { ChooseBlock(100, 50); });
    Step([&] { ExpectCoordinates(c.x, c.y, c.button, c.text); });
    EXPECT_EQ(Run(PrepareTexture()), kScriptRanOut);
}

// In the zoom view the numbers follow from the origin and aren't limited to the block: (750, 520)
// is cell 16 across and 16 down, giving 100 + 16 = 116 and 50 + 15 - 16 = 49. Without a block the
// origin is -1, so (534, 288), one cell across, gives 0 and -1 + 15 = 14. A result of -1 shows
// nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, CoordinateReadout,
    ::testing::Values(CoordinateCase{SMALL, false, 0, 0, false, "X=000 Y=255 "},
                      CoordinateCase{SMALL, false, 255, 255, false, "X=255 Y=000 "},
                      CoordinateCase{LARGE, false, 511, 511, false, "X=255 Y=000 "},
                      CoordinateCase{LARGE, false, 511, 511, true, "X=255 Y=000 "},  // also while dragging
                      CoordinateCase{SMALL, false, 256, 100, false, std::nullopt},  // the overview's far edge
                      CoordinateCase{LARGE, false, 512, 100, false, std::nullopt},
                      CoordinateCase{SMALL, false, 100, 255, false, "X=100 Y=000 "},  // its last row
                      CoordinateCase{SMALL, false, 100, 256, false, std::nullopt},    // the row just below it
                      CoordinateCase{LARGE, false, 100, 511, false, "X=050 Y=000 "},
                      CoordinateCase{LARGE, false, 100, 512, false, std::nullopt},
                      CoordinateCase{SMALL, false, 259, 300, false, std::nullopt},  // left of the zoom view
                      CoordinateCase{LARGE, true, 520, 288, false, "X=100 Y=065 "},
                      CoordinateCase{LARGE, true, 750, 520, false, "X=116 Y=049 "},  // past the zoom view
                      CoordinateCase{LARGE, false, 525, 300, false, std::nullopt},   // no block: X = -1
                      CoordinateCase{LARGE, false, 534, 288, false, "X=000 Y=014 "}),
    PrintedCaseName());

// The readout is tied to the value and not to the texel: moving to another texel with the same
// value draws nothing.
TEST_F(Readouts, HoveredColourIsDrawnOnlyWhenTheValueChanges) {
    host.screenWidth = LARGE;
    Step([&] {
        ChooseBlock(100, 50);
        // Written straight into the texture so that the values along the row are known: 255, 255,
        // 10, 255.
        TexelAt(100, 50) = 255;
        TexelAt(101, 50) = 255;
        TexelAt(102, 50) = 10;
        TexelAt(103, 50) = 255;
    });
    Step([&] {
        POINT at[4];
        // The four points are the first cells of the zoom view's bottom row, which shows texel row
        // 50.
        for (int n = 0; n < 4; n++) at[n] = ZoomPoint(100 + n, 50);
        // hoverColour starts at -1, which matches no texel, so 255 shows at once.
        ExpectHover(at[0].x, at[0].y, false, "255 (FFh) ");
        // A different texel but the same 255, so the fresh marker has to stay untouched.
        ExpectHover(at[1].x, at[1].y, false, std::nullopt);
        ExpectHover(at[2].x, at[2].y, false, "010 (0Ah) ");
        // No colour has been picked, so the drag doesn't paint the texel either; it still reads
        // 255 on the move after the next check.
        ExpectHover(at[3].x, at[3].y, true, std::nullopt);  // dragging: no readout
        // The skipped move left the stored value at 10, which is why the same point draws its text
        // as soon as the button is up.
        EXPECT_EQ(editor.hoverColour, 10);
        ExpectHover(at[3].x, at[3].y, false, "255 (FFh) ");
        // Leaving the zoom view leaves the last text and value alone.
        ExpectHover(layout.zoomX + layout.zoomSize, at[3].y, false, std::nullopt);
        EXPECT_EQ(editor.hoverColour, 255);
    });
    EXPECT_EQ(Run(PrepareTexture()), kScriptRanOut);
}

// At 30 pixels in, the pointer is in cell 2 across and 2 down, which from an origin of -1 works
// out to texel (1, 12), inside the texture. The colour readout must therefore depend on a block
// being chosen, although the coordinates may show there without one.
TEST_F(Readouts, HoveredColourIsOffWithoutAZoomBlock) {
    host.screenWidth = SMALL;
    Step([&] {
        ExpectHover(layout.zoomX + 30, layout.zoomY + 30, false, std::nullopt);
        EXPECT_EQ(editor.hoverColour, -1);
    });
    EXPECT_EQ(Run(PrepareTexture()), kScriptRanOut);
}

}  // namespace
