/// Tests of the Edit menu: Undo, Fill Zoomed Area, Fill Entire File, Change One Colour.
#include <algorithm>

#include "edit_fixture.h"

namespace {

// ExpectBox receives these texts, so a change of wording in the editor, down to the blank line
// before "Continue?", has to be made here as well.
const char* const kFillAllText = "This will overwrite every pixel in file (no Undo).\n\nContinue?";
const char* const kChangeText = "This will overwrite every pixel of one colour (no Undo).\n\nContinue?";
const char* const kClickText =
    "Click OK then click a pixel (in zoomed window)\nof colour you want to replace";

// The 256 entries are the 16 x 16 texels of one zoom block, so the result compares directly with
// what Block() returns.
std::vector<BYTE> Filled(BYTE colour) { return std::vector<BYTE>(256, colour); }

// The expected block is computed from TestTexel and not copied from the editor, so it stays right
// after the editor's texture has been painted. The order is that of Block(), lowest row first:
// texel (101, 51) of the block at (100, 50) is entry 1 * 16 + 1 = 17.
std::vector<BYTE> OriginalBlock(int originX, int originY) {
    std::vector<BYTE> block;
    for (int row = originY; row < originY + 16; row++)
        for (int column = originX; column < originX + 16; column++) block.push_back(TestTexel(column, row));
    return block;
}

// --- Undo ---------------------------------------------------------------------------

TEST_F(EditingTest, UndoBringsBackTheSavedBlockAfterTheZoomViewMoved) {
    // Steps are handed over here but run inside Run(), which is also where the texture path
    // arrives. The press at (101, 51) saves the block at (100, 50) before painting it; the second
    // ChooseBlock then moves the view, so Undo has to work from the saved origin and not from the
    // current one.
    Step([&] {
        ChooseBlock(100, 50);
        PickColour(19);
        PressTexel(101, 51);
        ChooseBlock(20, 200);
    });
    Step([&] {
        EXPECT_FALSE(MenuItemGrayed(IDM_UNDO));  // the overview press left Undo available
        // The paint in the first step already set this flag. Clearing it by hand means that the 1
        // expected below can only come from Undo.
        editor.modified = 0;
        Command(IDM_UNDO);
        // Undo also moves the zoom view back to the block it restores.
        EXPECT_EQ(editor.zoomOriginX, 100);
        EXPECT_EQ(editor.zoomOriginY, 50);
        EXPECT_EQ(Block(100, 50), OriginalBlock(100, 50));
        EXPECT_TRUE(MenuItemGrayed(IDM_UNDO));
        EXPECT_EQ(editor.undoSaved, 0);
        EXPECT_EQ(editor.modified, 1);
        // The view moved along with the texels, so more than the zoom view needs painting again.
        EXPECT_EQ(Pending(), WholeClient());
    });
    EXPECT_EQ(Run(PrepareTexture()), kScriptRanOut);
}

// There is one save slot. Choosing another block clears undoSaved, so the press at (21, 201) saves
// again and replaces the block saved at (100, 50).
TEST_F(EditingTest, UndoCoversOnlyTheLastSavedBlock) {
    Step([&] {
        ChooseBlock(100, 50);
        PickColour(19);
        PressTexel(101, 51);
        ChooseBlock(20, 200);
        PressTexel(21, 201);
        Command(IDM_UNDO);
        EXPECT_EQ(editor.zoomOriginX, 20);
        EXPECT_EQ(editor.zoomOriginY, 200);
        EXPECT_EQ(Block(20, 200), OriginalBlock(20, 200));
        EXPECT_EQ(TexelAt(101, 51), 19);  // the first block's change stays
    });
    EXPECT_EQ(Run(PrepareTexture()), kScriptRanOut);
}

// A fill saves the block only while undoSaved is 0, so two fills in a row share the save made by
// the first.
TEST_F(EditingTest, FillZoomedAreaSavesTheBlockOnceAndFillsIt) {
    Step([&] {
        ChooseBlock(100, 50);
        PickColour(19);
        Command(IDM_FILLZOOM);
        EXPECT_EQ(Block(100, 50), Filled(19));
        EXPECT_EQ(editor.modified, 1);
        EXPECT_EQ(editor.undoSaved, 1);
        EXPECT_FALSE(MenuItemGrayed(IDM_UNDO));
        // A fill changes the overview as well as the zoom view, hence the whole client area and
        // not just the block's cells.
        EXPECT_EQ(Pending(), WholeClient());
    });
    Step([&] {
        PickColour(20);
        Command(IDM_FILLZOOM);  // saves nothing: the first fill's save stays
        EXPECT_EQ(Block(100, 50), Filled(20));
        Command(IDM_UNDO);
        // A save made by the second fill would have held the 19s of the first one, and Undo would
        // have stopped there.
        EXPECT_EQ(Block(100, 50), OriginalBlock(100, 50));
    });
    EXPECT_EQ(Run(PrepareTexture()), kScriptRanOut);
}

// Checked over the whole texture: every texel of the block takes the colour
// and every other keeps its value, at the corners and the top rows too; Undo
// then gives back the whole texture as it was.
class FillZoomBlock : public EditingTest, public ::testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(FillZoomBlock, FillsTheBlockAndNothingElse) {
    const auto [originX, originY] = GetParam();
    const BYTE colour = 200;
    Step([&] {
        ChooseBlock(originX, originY);
        // An origin outside 0..240 would be clamped and the loops below would then test the wrong
        // area. A failed ASSERT leaves only this lambda, so the rest of the step is skipped but
        // Run() still goes on.
        ASSERT_EQ(editor.zoomOriginX, originX);
        ASSERT_EQ(editor.zoomOriginY, originY);
        PickColour(colour);
        // Taken before the fill, because Undo has to give back exactly these 65536 bytes.
        std::vector<BYTE> original = WholeTexture();
        Command(IDM_FILLZOOM);
        // Counts the mismatching texels; only the first few of them are printed.
        int wrong = 0;
        for (int row = 0; row < 256; row++) {
            for (int column = 0; column < 256; column++) {
                bool inside =
                    column >= originX && column < originX + 16 && row >= originY && row < originY + 16;
                BYTE expected = inside ? colour : TestTexel(column, row);
                // The && evaluates wrong++ only for a mismatch, so the counter grows with each
                // wrong texel while the message stops after five. A fill that missed its whole
                // block would print 5 lines and then report 256 below.
                if (TexelAt(column, row) != expected && wrong++ < 5)
                    ADD_FAILURE() << "texel (" << column << ", " << row << ") is "
                                  << (int)TexelAt(column, row) << ", not " << (int)expected;
            }
        }
        EXPECT_EQ(wrong, 0) << "texels wrong";
        Command(IDM_UNDO);
        EXPECT_EQ(WholeTexture(), original);
    });
    EXPECT_EQ(Run(PrepareTexture()), kScriptRanOut);
}

// 240 is the largest origin, since 240 + 16 = 256. The four corners catch a fill that runs past a
// row's end into the next row or past the texture's last byte; (37, 240) covers the top rows at a
// column that is no multiple of 16.
INSTANTIATE_TEST_SUITE_P(Origins, FillZoomBlock,
                         ::testing::Values(std::pair{100, 50}, std::pair{0, 0}, std::pair{240, 0},
                                           std::pair{0, 240}, std::pair{240, 240}, std::pair{37, 240}),
                         [](const ::testing::TestParamInfo<std::pair<int, int>>& info) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names and needs them distinct: the pair (37, 240) gives "At37_240".
                             return "At" + std::to_string(info.param.first) + "_" +
                                    std::to_string(info.param.second);
                         });

// The press saves the block before it paints (101, 51). If the fill saved again, that save would
// already hold the 19 at (101, 51), and Undo would bring back the painted block instead of the
// original one.
TEST_F(EditingTest, FillZoomedAreaAfterAPressKeepsThePressesSave) {
    Step([&] {
        ChooseBlock(100, 50);
        PickColour(19);
        PressTexel(101, 51);
        Command(IDM_FILLZOOM);
        Command(IDM_UNDO);
        EXPECT_EQ(Block(100, 50), OriginalBlock(100, 50));
    });
    EXPECT_EQ(Run(PrepareTexture()), kScriptRanOut);
}

// Without a colour, or without a zoom block, Fill Zoomed Area does nothing at all.
class FillZoomWithout : public EditingTest, public ::testing::WithParamInterface<bool> {};

// The parameter picks which of the two preconditions is met: true gives a colour but no block,
// false gives a block but no colour.
TEST_P(FillZoomWithout, DoesNothing) {
    const bool colourPicked = GetParam();
    Step([&] {
        if (colourPicked) PickColour(19);
        else ChooseBlock(100, 50);
    });
    // A separate step, because the presses above invalidate part of the window. By now that has
    // been painted, so an update rectangle found below could only come from the command.
    Step([&] {
        std::vector<BYTE> before = WholeTexture();
        Command(IDM_FILLZOOM);
        EXPECT_EQ(WholeTexture(), before);
        EXPECT_TRUE(host.boxes.empty());
        EXPECT_EQ(Pending(), std::make_tuple(0, 0, 0, 0));
        EXPECT_EQ(editor.modified, 0);
        EXPECT_EQ(editor.undoSaved, 0);
        EXPECT_TRUE(MenuItemGrayed(IDM_UNDO));
    });
    EXPECT_EQ(Run(PrepareTexture()), kScriptRanOut);
}

INSTANTIATE_TEST_SUITE_P(ColourOrBlock, FillZoomWithout, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "ColourNoBlock" : "BlockNoColour";
                         });

// --- Fill Entire File ----------------------------------------------------------------

class FillEntireFile : public EditingTest, public ::testing::WithParamInterface<int> {};

// Run once with OK and once with Cancel. Undo's state has to come through both unchanged, because
// this fill neither saves a block nor drops the saved one.
TEST_P(FillEntireFile, FillsEveryTexelOnlyWhenConfirmedAndLeavesUndoAlone) {
    const int answer = GetParam();
    // Texel (100, 65) is the top-left cell of the block at (100, 50), as 50 + 15 = 65. Picking the
    // colour it already has lets the press below save the block without changing the texture.
    const BYTE colour = TestTexel(100, 65);
    std::vector<BYTE> before;
    Step([&] {
        ChooseBlock(100, 50);
        PickColour(colour);
        PressTexel(100, 65);  // saves the block; the texel already has the colour
        // If the press had painted, the check for 0 after Cancel would say nothing about the
        // command.
        ASSERT_EQ(editor.modified, 0);
    });
    Step([&] {
        before = WholeTexture();
        // The answer has to be in place before the command, which shows its box and acts on the
        // reply within the same call.
        host.boxAnswers = {answer};
        Command(IDM_FILLALL);
        ASSERT_EQ(host.boxes.size(), 1u);
        ExpectBox(host.boxes[0], "Fill entire file", kFillAllText, MB_OKCANCEL | MB_ICONEXCLAMATION,
                  editor.hwndMain);
        // Checked before the answers part ways, so it holds for OK and Cancel alike.
        EXPECT_EQ(editor.undoSaved, 1);
        EXPECT_FALSE(MenuItemGrayed(IDM_UNDO));
        if (answer != IDOK) {
            EXPECT_EQ(WholeTexture(), before);
            EXPECT_EQ(editor.modified, 0);
            EXPECT_EQ(Pending(), std::make_tuple(0, 0, 0, 0));
            // Returns from the step only; the test body goes on and still checks the result of
            // Run().
            return;
        }
        EXPECT_EQ(WholeTexture(), std::vector<BYTE>(65536, colour));
        EXPECT_EQ(editor.modified, 1);
        EXPECT_EQ(Pending(), WholeClient());
        // Undo still writes the block saved before the fill over the filled texture.
        Command(IDM_UNDO);
        EXPECT_EQ(Block(100, 50), OriginalBlock(100, 50));
        // The texel just left of the block keeps the fill colour, which shows that Undo wrote the
        // 16 x 16 block and not the rest of its rows.
        EXPECT_EQ(TexelAt(99, 50), colour);
    });
    EXPECT_EQ(Run(PrepareTexture()), kScriptRanOut);
}

INSTANTIATE_TEST_SUITE_P(Answers, FillEntireFile, ::testing::Values(IDOK, IDCANCEL),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return info.param == IDOK ? "Ok" : "Cancel";
                         });

// The colour is checked before the question is asked, so the user doesn't confirm a fill that
// can't happen.
TEST_F(EditingTest, FillEntireFileWithoutAColourShowsNoBox) {
    Step([&] {
        std::vector<BYTE> before = WholeTexture();
        Command(IDM_FILLALL);
        EXPECT_TRUE(host.boxes.empty());
        EXPECT_EQ(WholeTexture(), before);
    });
    EXPECT_EQ(Run(PrepareTexture()), kScriptRanOut);
}

// --- Change One Colour ----------------------------------------------------------------

struct ChangeColourCase {
    // With false, currentColour keeps its starting value of -1 and the command stops before its
    // first box.
    bool colourPicked;
    // Replies in the order in which the boxes appear; empty when no box is expected.
    std::vector<int> answers;
    // 0, 1 or 2. It also decides which of the box texts the test checks.
    size_t boxesShown;
    // The value expected in editor.changeColourArmed after the command.
    short armed;
};
// GoogleTest prints a parameter through this operator. Answers come out as numbers, IDOK being 1
// and IDCANCEL 2, so the third case reads "colour picked, answers 1 2".
std::ostream& operator<<(std::ostream& out, const ChangeColourCase& c) {
    out << (c.colourPicked ? "colour picked, answers" : "no colour, answers");
    for (int answer : c.answers) out << " " << answer;
    return out;
}

class ChangeOneColour : public EditingTest, public ::testing::WithParamInterface<ChangeColourCase> {};

// The command only arms the replacement. Texture, Undo state and window stay as they are until a
// press in the zoom view picks the colour to replace.
TEST_P(ChangeOneColour, ArmsOnlyAfterBothBoxesAreConfirmed) {
    const ChangeColourCase c = GetParam();
    Step([&] {
        ChooseBlock(100, 50);
        if (c.colourPicked) PickColour(19);
    });
    Step([&] {
        std::vector<BYTE> before = WholeTexture();
        host.boxAnswers.assign(c.answers.begin(), c.answers.end());
        Command(IDM_CHANGECOLOUR);
        // An ASSERT, because the lines below index host.boxes and would read past its end if fewer
        // boxes had been shown.
        ASSERT_EQ(host.boxes.size(), c.boxesShown);
        if (c.boxesShown >= 1)
            ExpectBox(host.boxes[0], "Change colour", kChangeText, MB_OKCANCEL | MB_ICONEXCLAMATION,
                      editor.hwndMain);
        // The second box is an instruction and not a warning, so it is expected without the
        // exclamation icon.
        if (c.boxesShown == 2)
            ExpectBox(host.boxes[1], "Change colour", kClickText, MB_OKCANCEL, editor.hwndMain);
        EXPECT_EQ(editor.changeColourArmed, c.armed);
        EXPECT_EQ(WholeTexture(), before);
        EXPECT_EQ(Pending(), std::make_tuple(0, 0, 0, 0));
        EXPECT_EQ(editor.modified, 0);
        EXPECT_EQ(editor.undoSaved, 0);
    });
    EXPECT_EQ(Run(PrepareTexture()), kScriptRanOut);
}

INSTANTIATE_TEST_SUITE_P(Answers, ChangeOneColour,
                         ::testing::Values(ChangeColourCase{false, {}, 0, 0},         // no colour: no box
                                           ChangeColourCase{true, {IDCANCEL}, 1, 0},  // skips the second box
                                           ChangeColourCase{true, {IDOK, IDCANCEL}, 2, 0},
                                           ChangeColourCase{true, {IDOK, IDOK}, 2, 1}),
                         PrintedCaseName());

// The armed flag is cleared by presses, not by this menu command, so the press after the fill
// still replaces.
TEST_F(EditingTest, FillZoomedAreaDoesNotDisarmTheColourReplacement) {
    Step([&] {
        ChooseBlock(100, 50);
        PickColour(19);
        host.boxAnswers = {IDOK, IDOK};
        Command(IDM_CHANGECOLOUR);
        Command(IDM_FILLZOOM);
        EXPECT_EQ(editor.changeColourArmed, 1);
    });
    Step([&] {
        // Every texel of the block has the colour now, so only a replacement
        // redraws the whole client area on this press; painting would redraw nothing.
        PressTexel(100, 65);
        EXPECT_EQ(Pending(), WholeClient());
        EXPECT_EQ(editor.changeColourArmed, 0);
    });
    EXPECT_EQ(Run(PrepareTexture()), kScriptRanOut);
}

// --- Undo and the document ------------------------------------------------------------

TEST_F(EditingTest, UndoAfterSaveMarksTheTextureChanged) {
    // The path is kept because the step reads the saved file back from it, and Run() has to open
    // that same file.
    std::string path = PrepareTexture();
    Step([&] {
        ChooseBlock(100, 50);
        PickColour(19);
        PressTexel(101, 51);
        Command(IDM_SAVE);
        ASSERT_EQ(editor.modified, 0);
        // The file holds the texels from its first byte on, in the order of TextureBits, so (101,
        // 51) lies at offset 51 * 256 + 101 = 13157.
        ASSERT_EQ(ReadBytes(path)[51 * 256 + 101], 19);
        // Saving doesn't end the Undo state: the block saved by the press can still be restored.
        Command(IDM_UNDO);
        EXPECT_EQ(TexelAt(101, 51), TestTexel(101, 51));
        // The texture no longer matches its file.
        EXPECT_EQ(editor.modified, 1);
    });
    EXPECT_EQ(Run(path), kScriptRanOut);
}

// The saved block belongs to the old texture. If it outlived the load, Undo would write 256 texels
// of the first file into the second.
TEST_F(EditingTest, LoadingATextureEndsTheUndoState) {
    std::string first = PrepareTexture("first.R8");
    std::string second = PrepareTexture("second.R8");
    Step([&] {
        ChooseBlock(100, 50);
        PickColour(19);
        PressTexel(101, 51);
        ASSERT_FALSE(MenuItemGrayed(IDM_UNDO));
        // The press left unsaved changes, so the drop asks about them first. The answer must be
        // queued before it.
        host.boxAnswers = {IDNO};  // do not save the change
        PlatformDropFiles(editor.hwndMain, {second}, POINT{10, 10});
    });
    Step([&] {
        // If the second texture didn't load, the checks below would look at the first one, so the
        // step ends here.
        ASSERT_STREQ(editor.textureFileName, second.c_str());
        EXPECT_TRUE(MenuItemGrayed(IDM_UNDO));
        EXPECT_EQ(editor.undoSaved, 0);
        // The zoom block and the colour stay.
        EXPECT_EQ(editor.zoomOriginX, 100);
        EXPECT_EQ(editor.zoomOriginY, 50);
        EXPECT_EQ(editor.currentColour, 19);
        // The next press saves a block of the new texture.
        PressTexel(102, 51);
        // Entry 1 * 16 + 1 is texel (101, 51), which was painted 19 in the first texture. Finding
        // the test pattern there shows that the block was read from the new texture. The press
        // itself paints (102, 51), so it doesn't disturb this entry.
        EXPECT_EQ(editor.undoBlock[1 * 16 + 1], TestTexel(101, 51));
        EXPECT_FALSE(MenuItemGrayed(IDM_UNDO));
    });
    EXPECT_EQ(Run(first), kScriptRanOut);
}

}  // namespace
