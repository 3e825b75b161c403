/// Tests of the document's life: loading, the save question, Save and Save As, the title, the recent file, drops.
#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "document_fixture.h"
#include "editor_state.h"
#include "host.h"

using namespace document_test;

namespace {

// Bands 16 texels wide across each row of 256: texels 0 to 15 hold 0, texel 16 holds 1, texel 255
// holds 15, and texel 256 starts again at 0. It differs from Grey, where texel 1 is 7, so
// comparing the texels tells which of two files is loaded.
uint8_t Stripes(int k) { return (uint8_t)(k % 256 / 16); }

// A path of exactly `length` characters in the test's folder.
std::string PathOfLength(const std::string& folder, size_t length, const std::string& ending) {
    // The n's fill what the folder, the slash and the ending leave over. With a folder of 20
    // characters, length 99 and ".R8", that is 99 - 20 - 1 - 3 = 75. The sum is unsigned, so
    // `length` must be at least folder + 1 + ending, or the count wraps to a huge number.
    return folder + "/" + std::string(length - folder.size() - 1 - ending.size(), 'n') + ending;
}

// --- Loading -------------------------------------------------------------------------

TEST_F(DocumentTest, LoadNamesTheDocumentAndEndsTheUndoState) {
    UsePalette(GreyColour);
    std::string first = WriteTexture("first.R8");
    std::string second = WriteTexture("second.R8", Stripes);
    // Steps are only queued here and run inside Run below, after the command line's texture has
    // loaded. That is why the first checks already expect its title, and why capturing locals by
    // reference works.
    Step([&] {
        EXPECT_EQ(Title(), "VELTRIK - " + first);
        EXPECT_TRUE(SettingsHold("Last R8 File=" + first));
        editor.currentColour = 12;
        // The view and the undo block are put at the same non-zero place, so a load that reset the
        // view to 0 would fail the checks at the end of the step.
        editor.zoomOriginX = editor.undoOriginX = 32;
        editor.zoomOriginY = editor.undoOriginY = 48;
        editor.undoSaved = 1;
        EnableMenuItem(GetMenu(editor.hwndMain), IDM_UNDO, MF_BYCOMMAND | MF_ENABLED);
        // Set by hand so that the 0 expected after the load proves that LoadTexture clears the
        // flag.
        editor.modified = 1;

        EXPECT_EQ(LoadTexture(second.c_str()), 1);
        EXPECT_EQ(Texels(), MakeTexture(Stripes));
        EXPECT_EQ(Title(), "VELTRIK - " + second);
        EXPECT_STREQ(editor.textureFileName, second.c_str());
        EXPECT_EQ(editor.modified, 0);
        EXPECT_TRUE(SettingsHold("Last R8 File=" + second));
        // The undo block belonged to the other texture; the view stays where it was.
        EXPECT_EQ(editor.undoSaved, 0);
        EXPECT_TRUE(MenuItemGrayed(IDM_UNDO));
        EXPECT_EQ(editor.currentColour, 12);
        EXPECT_EQ(editor.zoomOriginX, 32);
        EXPECT_EQ(editor.zoomOriginY, 48);
    });
    // No step closes the window, so the run ends because the script has no steps left, and the
    // result is kScriptRanOut rather than the 0 of a normal quit.
    EXPECT_EQ(Run(first), kScriptRanOut);
}

TEST_F(DocumentTest, FailedLoadLeavesTheDocumentAsItWas) {
    UsePalette(GreyColour);
    std::string first = WriteTexture("first.R8");
    Step([&] {
        // Both flags are set to 1 first because a successful load clears them. Finding them still
        // 1 shows that the failed load stopped before touching the document's state.
        editor.modified = 1;
        editor.undoSaved = 1;
        EXPECT_EQ(LoadTexture(Path("absent.R8").c_str()), 0);
        EXPECT_EQ(Title(), "VELTRIK - " + first);
        EXPECT_STREQ(editor.textureFileName, first.c_str());
        EXPECT_EQ(editor.modified, 1);
        EXPECT_EQ(editor.undoSaved, 1);
        EXPECT_TRUE(SettingsHold("Last R8 File=" + first));
    });
    EXPECT_EQ(Run(first), kScriptRanOut);
}

// --- The command line ------------------------------------------------------------------

TEST_F(DocumentTest, RelativeCommandLinePathIsStoredAsGiven) {
    UsePalette(GreyColour);
    // The file is written into the test's folder but passed to Run by its bare name, so it loads
    // only while that folder is the working directory. The title, the stored name and the settings
    // line must all keep the bare name, not an absolute path.
    WriteTexture("relative.R8");
    Step([&] {
        EXPECT_STREQ(editor.textureFileName, "relative.R8");
        EXPECT_EQ(Title(), "VELTRIK - relative.R8");
        EXPECT_TRUE(SettingsHold("Last R8 File=relative.R8"));
    });
    EXPECT_EQ(Run("relative.R8"), kScriptRanOut);
}

// One command-line path length and whether a path that long is expected to load.
struct PathLength {
    size_t length;
    bool loads;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// PathLength. Failure messages then show "100 characters" instead of the raw bytes of the struct.
void PrintTo(const PathLength& c, std::ostream* out) { *out << c.length << " characters"; }

class CommandLineLengthTest : public DocumentTest, public ::testing::WithParamInterface<PathLength> {};

// A path that does not fit the path buffers is refused, never cut short.
TEST_P(CommandLineLengthTest, LongestPathThatFitsLoads) {
    UsePalette(GreyColour);
    std::string path = PathOfLength(tempDir, GetParam().length, ".R8");
    // A valid texture is written at every length, so the refusal in the longer cases can come only
    // from the length of the path and not from a missing or bad file.
    WriteBytes(path, MakeTexture(Grey));
    Step([&] {
        if (GetParam().loads) {
            EXPECT_TRUE(Boxes().empty());
            EXPECT_STREQ(editor.textureFileName, path.c_str());
            EXPECT_EQ(Title(), "VELTRIK - " + path);
        } else {
            // A refused path leaves the program as if it had been started without a file: no name,
            // the plain title and no last-file line in the settings.
            EXPECT_EQ(Boxes(), (std::vector<Box>{{"R8 File Read", kPathTooLong}}));
            ExpectWarningBoxes();
            EXPECT_STREQ(editor.textureFileName, "");
            EXPECT_EQ(Title(), "Veltrik");
            EXPECT_EQ(ReadSettings().find("Last R8 File"), std::string::npos);
        }
    });
    EXPECT_EQ(Run(path), kScriptRanOut);
}

// 99 and 100 sit on either side of the limit: 99 characters and the terminating zero just fill a
// buffer of 100 bytes. 180 is well past it, where a path cut short would also lose its ending.
INSTANTIATE_TEST_SUITE_P(Lengths, CommandLineLengthTest,
                         ::testing::Values(PathLength{99, true}, PathLength{100, false},
                                           PathLength{180, false}),
                         [](const ::testing::TestParamInfo<PathLength>& info) {
                             // GoogleTest allows only letters, digits and underscores in these
                             // names, hence "Length99" without a space.
                             return "Length" + std::to_string(info.param.length);
                         });

// --- The save question -------------------------------------------------------------------

struct SaveQuestion {
    const char* name;
    bool modified;
    bool named;       // the document has a file of its own
    int answer;       // to the question; 0 when none is expected
    bool saveChosen;  // untitled: the Save dialog is answered (else cancelled)
    // The platform's next WriteFile call is made to fail, so the save that follows a Yes reports
    // an error.
    bool writeFails;
    bool goesOn;  // the Open dialog follows
    // Whether the document's file must hold the changed texel afterwards.
    bool written;
};
void PrintTo(const SaveQuestion& c, std::ostream* out) { *out << c.name; }

class SaveQuestionTest : public DocumentTest, public ::testing::WithParamInterface<SaveQuestion> {};

TEST_P(SaveQuestionTest, DecidesWhetherTheOpenGoesOn) {
    const SaveQuestion& q = GetParam();
    UsePalette(GreyColour);
    std::string named = WriteTexture("named.R8");
    std::string saveAs = Path("saved.R8");
    if (q.answer != 0) host.boxAnswers.push_back(q.answer);
    // File answers are used in order, so the Save dialog's answer must be queued before the Open
    // dialog's. When that Save dialog is cancelled the Open dialog does not come, and the last
    // answer stays unused.
    if (!q.named) host.fileAnswers.push_back(q.saveChosen ? saveAs : "");
    host.fileAnswers.push_back("");  // the Open dialog, when it comes, is cancelled
    Step([&] {
        // Grey(0) is 0, so a file that starts with 77 can only have been written by the save under
        // test.
        editor.TextureBits[0] = 77;
        editor.modified = q.modified;
        // Armed inside the step, just before the command, so the failure hits the save and not a
        // write made while the program starts.
        if (q.writeFails) host.FailNext(PlatformCall::WriteFile);
        Command(IDM_OPEN);

        // The order matters as well: the question comes first, and a write error can follow only
        // after a Yes.
        std::vector<Box> expected;
        if (q.answer != 0) expected.push_back({"Open Confirmation", kSaveQuestion});
        if (q.writeFails) expected.push_back({"R8 File Write", kWriteError});
        EXPECT_EQ(Boxes(), expected);
        if (q.answer != 0) {
            EXPECT_EQ(host.boxes[0].type, (UINT)(MB_YESNOCANCEL | MB_ICONEXCLAMATION));
        }

        // The title has to be compared, because an untitled texture brings up the Save dialog
        // first. In YesUntitledCancelled that is the only dialog, so a list that is not empty does
        // not prove that Open was reached.
        bool openShown = !host.fileDialogs.empty() && host.fileDialogs.back().title == "R8 File Open";
        EXPECT_EQ(openShown, q.goesOn);
        std::string file = q.named ? named : saveAs;
        // Exists is tested first because in the untitled cases saved.R8 is there only if the save
        // made it. The file named.R8 is there from the start, so for it only the 77 tells a save
        // from no save.
        EXPECT_EQ(Exists(file) && ReadBytes(file)[0] == 77, q.written);
        // The question never changes the flag, also when the texture was written.
        EXPECT_EQ(editor.modified, q.modified);
    });
    if (q.named) {
        EXPECT_EQ(Run(named), kScriptRanOut);
    } else {
        EXPECT_EQ(Run(), kScriptRanOut);
    }
}

// The Open dialog follows unless the question is cancelled, the write fails, or the Save dialog
// for an untitled texture is cancelled. In each of those cases a Yes that saved nothing must not
// let the changes be lost.
INSTANTIATE_TEST_SUITE_P(
    Answers, SaveQuestionTest,
    ::testing::Values(SaveQuestion{"Unchanged", false, true, 0, false, false, true, false},
                      SaveQuestion{"Cancel", true, true, IDCANCEL, false, false, false, false},
                      SaveQuestion{"No", true, true, IDNO, false, false, true, false},
                      SaveQuestion{"YesWrites", true, true, IDYES, false, false, true, true},
                      SaveQuestion{"YesWriteFails", true, true, IDYES, false, true, false, false},
                      SaveQuestion{"YesUntitledNamed", true, false, IDYES, true, false, true, true},
                      SaveQuestion{"YesUntitledCancelled", true, false, IDYES, false, false, false, false}),
    [](const ::testing::TestParamInfo<SaveQuestion>& info) { return info.param.name; });

TEST_F(DocumentTest, NoThenCancelledOpenAsksAgainNextTime) {
    UsePalette(GreyColour);
    // Two box answers but one file answer: the first Open gets No and then a cancelled dialog, the
    // second gets Cancel at the question. A No does not clear the flag, or the second question
    // would be missing.
    host.boxAnswers = {IDNO, IDCANCEL};
    host.fileAnswers = {""};
    Step([&] {
        editor.modified = 1;
        Command(IDM_OPEN);
        EXPECT_EQ(editor.modified, 1);
        Command(IDM_OPEN);
        EXPECT_EQ(Boxes().size(), 2u);
        EXPECT_EQ(host.fileDialogs.size(), 1u);  // the second question was cancelled
    });
    EXPECT_EQ(Run(WriteTexture("texture.R8")), kScriptRanOut);
}

// --- Save and Save As ------------------------------------------------------------------------

TEST_F(DocumentTest, SaveNamesAnUntitledTextureButLeavesTheTitle) {
    UsePalette(GreyColour);
    std::string path = Path("new.R8");
    // A single answer is enough, since the second Save must write to the name that the first one
    // stored.
    host.fileAnswers = {path};
    Step([&] {
        std::fill(editor.TextureBits, editor.TextureBits + 65536, 3);
        editor.modified = 1;
        Command(IDM_SAVE);
        EXPECT_EQ(ReadBytes(path), std::vector<uint8_t>(65536, 3));
        EXPECT_STREQ(editor.textureFileName, path.c_str());
        // Save stores the chosen name but does not renew the title, unlike Save As, which sets
        // both.
        EXPECT_EQ(Title(), "Veltrik");
        EXPECT_EQ(editor.modified, 0);

        // Texel 9 goes from 3 to 4, so the file shows whether the second Save really wrote again.
        editor.TextureBits[9] = 4;
        editor.modified = 1;
        Command(IDM_SAVE);  // no dialog this time
        EXPECT_EQ(host.fileDialogs.size(), 1u);
        EXPECT_EQ(ReadBytes(path)[9], 4);
        EXPECT_EQ(editor.modified, 0);
        EXPECT_TRUE(Boxes().empty());
    });
    EXPECT_EQ(Run(), kScriptRanOut);
}

TEST_F(DocumentTest, CancelledSaveDialogWritesNothing) {
    host.fileAnswers = {""};
    Step([&] {
        editor.modified = 1;
        Command(IDM_SAVE);
        EXPECT_STREQ(editor.textureFileName, "");
        // The flag stays set because nothing reached a file, so the next Open still asks.
        EXPECT_EQ(editor.modified, 1);
        EXPECT_TRUE(Boxes().empty());
    });
    EXPECT_EQ(Run(), kScriptRanOut);
}

TEST_F(DocumentTest, SaveAsRenamesTheDocumentButNotTheLastFile) {
    UsePalette(GreyColour);
    std::string loaded = WriteTexture("loaded.R8");
    std::string copy = Path("copy.R8");
    host.fileAnswers = {copy};
    Step([&] {
        editor.modified = 1;
        Command(IDM_SAVEAS);
        EXPECT_EQ(ReadBytes(copy), MakeTexture(Grey));
        EXPECT_EQ(Title(), "VELTRIK - " + copy);
        EXPECT_STREQ(editor.textureFileName, copy.c_str());
        EXPECT_EQ(editor.modified, 0);
        // Only loading updates the remembered file. After Save As the document is called copy.R8,
        // while the settings go on naming loaded.R8.
        EXPECT_TRUE(SettingsHold("Last R8 File=" + loaded));
    });
    EXPECT_EQ(Run(loaded), kScriptRanOut);
}

TEST_F(DocumentTest, FailedSaveAsStillRenamesTheDocument) {
    UsePalette(GreyColour);
    // The missing folder gives error 3, path not found, where a missing file in an existing folder
    // gives 2.
    std::string target = Path("no-such-folder/copy.R8");
    host.fileAnswers = {target};
    Step([&] {
        editor.modified = 1;
        Command(IDM_SAVEAS);
        EXPECT_EQ(Boxes(), (std::vector<Box>{{"R8 File Write", OpenError(3)}}));
        EXPECT_EQ(Title(), "VELTRIK - " + target);
        EXPECT_STREQ(editor.textureFileName, target.c_str());
        // The new name is kept although nothing was written, but the flag stays set, so the
        // texture still counts as unsaved.
        EXPECT_EQ(editor.modified, 1);
    });
    EXPECT_EQ(Run(WriteTexture("loaded.R8")), kScriptRanOut);
}

// --- The recent-file item ------------------------------------------------------------------

TEST(RecentFileText, ShortensLongPathsAroundTheirEnds) {
    struct Case {
        const char* path;
        const char* text;
    };
    // Paths of up to 30 characters stay whole. Longer ones keep a prefix of at most five
    // characters, ending after a slash if there is one ("D:/FL" gives "D:/"), then "..." and the
    // longest tail of at most 24 characters that begins at a slash. In the 31-character row
    // "/fs5/tex/GRASS00001.R8" is 22 long and fits, while adding "/ann" would make 26.
    const Case cases[] = {
        {"/fs5/texture/GRASS.R8", "/fs5/texture/GRASS.R8"},
        {"/home/ann/fs5/tex/GRASS0001.R8", "/home/ann/fs5/tex/GRASS0001.R8"},  // 30: whole
        {"/home/ann/fs5/tex/GRASS00001.R8", "/.../fs5/tex/GRASS00001.R8"},     // 31
        {"/home/ann/fs5/textures/europe/GRASS01.R8", "/.../europe/GRASS01.R8"},
        {"D:/FLIGHT/SCENERY/TEXTURES/EUROPE/GRASS01.R8", "D:/.../EUROPE/GRASS01.R8"},
        {"textures/scenery/europe/region/GRASS.R8", "textu.../europe/region/GRASS.R8"},
        {"/flight/textures/ABCDEFGHIJKLMNOPQRSTUVW.R8", "/..."},  // no tail short enough
    };
    for (const Case& c : cases) {
        // 33 bytes hold the longest text and its terminator: 5 + 3 + 24 + 1.
        char text[33];
        RecentFileText(c.path, text);
        EXPECT_STREQ(text, c.text) << c.path;
    }
    // The longest text: a prefix of five, "..." and a tail of 24.
    char text[33];
    RecentFileText("abcdefghijklmnopqrstuvwxyz/abcdefghijklmnopqrstuvw", text);
    EXPECT_STREQ(text, "abcde.../abcdefghijklmnopqrstuvw");
    EXPECT_EQ(strlen(text), 32u);
}

// The prefix of five bytes never ends inside a character of two, three or
// four bytes: the character goes whole, and one that ends at the cut stays.
TEST(RecentFileText, NeverSplitsAUtf8Character) {
    const std::string tail = "/textures/europe/GRASS.R8";  // 25: the tail is "/europe/GRASS.R8"
    struct Case {
        const char* name;
        std::string prefix;  // the path's first folder
        std::string kept;
    };
    // Bytes are counted, not characters. In the first row the two-byte character takes bytes 5 and
    // 6, so a cut after byte 5 would split it and "abcd" remains. In the second it takes bytes 4
    // and 5, ends exactly at the cut and is kept.
    const Case cases[] = {
        {"2 bytes across the cut", "abcd\xC3\xA9", "abcd"},
        {"2 bytes ending at the cut", "abc\xC3\xA9x", "abc\xC3\xA9"},
        {"3 bytes across the cut", "abc\xE2\x82\xAC", "abc"},
        {"3 bytes, one in", "abcd\xE2\x82\xAC", "abcd"},
        {"4 bytes across the cut", "ab\xF0\x9D\x84\x9E", "ab"},
        {"4 bytes ending at the cut", "a\xF0\x9D\x84\x9E", "a\xF0\x9D\x84\x9E"},
        {"4 bytes, one in", "abcd\xF0\x9D\x84\x9E", "abcd"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The extra "xyz" pushes every path over the limit of 30. The shortest prefix has 5 bytes,
        // and with the 25 of the tail it would make exactly 30 and be shown whole; now it makes
        // 33.
        std::string path = c.prefix + "xyz" + tail;
        ASSERT_GT(path.size(), 30u);
        char text[33];
        RecentFileText(path.c_str(), text);
        EXPECT_EQ(std::string(text), c.kept + ".../europe/GRASS.R8");
    }
}

class RecentItemTest : public DocumentTest, public ::testing::WithParamInterface<size_t> {};

TEST_P(RecentItemTest, ShowsPathsOfThirtyWholeAndLongerOnesShortened) {
    std::string remembered =
        GetParam() == 30 ? "/home/ann/fs5/tex/GRASS0001.R8" : "/home/ann/fs5/tex/GRASS00001.R8";
    // Guards the two literals: the test says something about the limit only if they are really 30
    // and 31 characters long.
    ASSERT_EQ(remembered.size(), GetParam());
    // Written before Run, because the item is made from the settings when the program starts.
    WriteSettings("[Veltrik]\nLast R8 File=" + remembered + "\n");
    Step([&] {
        EXPECT_EQ(MenuItemText(IDM_RECENT), GetParam() == 30 ? remembered : "/.../fs5/tex/GRASS00001.R8");
        // At the end of the File menu, after a separator.
        const std::vector<HostMenuItem>& file = host.menuBar.at(0).popup;
        // Must stop the step here if it fails, since with fewer than two items `file.size() - 2`
        // would wrap around.
        ASSERT_GE(file.size(), 2u);
        EXPECT_TRUE(file[file.size() - 2].separator);
        EXPECT_EQ(file.back().id, (UINT)IDM_RECENT);
    });
    EXPECT_EQ(Run(), kScriptRanOut);
}

INSTANTIATE_TEST_SUITE_P(Lengths, RecentItemTest, ::testing::Values(30, 31), NumberCaseName("Length"));

TEST_F(DocumentTest, NoRememberedFileNoRecentItem) {
    // A key that is present but has no value counts as no remembered file.
    WriteSettings("[Veltrik]\nLast R8 File=\n");
    Step([&] { EXPECT_FALSE(MenuHasItem(IDM_RECENT)); });
    EXPECT_EQ(Run(), kScriptRanOut);
}

TEST_F(DocumentTest, RecentItemOpensTheFileRememberedAtStart) {
    UsePalette(GreyColour);
    std::string remembered = WriteTexture("remembered.R8", Stripes);
    std::string other = WriteTexture("other.R8");
    // Added to the existing settings so that they are kept. The line brings no section header of
    // its own, so it belongs to the last section already in the file.
    WriteSettings(ReadSettings() + "Last R8 File=" + remembered + "\n");
    Step([&] {
        // The command line's texture loaded after the item was made.
        EXPECT_STREQ(editor.textureFileName, other.c_str());
        EXPECT_TRUE(SettingsHold("Last R8 File=" + other));
        // Loading once more changes the remembered file in the settings, yet the menu item must
        // keep the text and the target it got at start.
        EXPECT_EQ(LoadTexture(other.c_str()), 1);
        char remembersText[33];
        // The expected text is computed because the length of the temporary folder's path, and so
        // whether it is shortened, is not fixed.
        RecentFileText(remembered.c_str(), remembersText);
        EXPECT_EQ(MenuItemText(IDM_RECENT), remembersText);
        Command(IDM_RECENT);
        EXPECT_STREQ(editor.textureFileName, remembered.c_str());
        EXPECT_STREQ(editor.openFileName, remembered.c_str());
        EXPECT_EQ(Texels(), MakeTexture(Stripes));
    });
    EXPECT_EQ(Run(other), kScriptRanOut);
}

TEST_F(DocumentTest, RecentItemWhoseFileIsGoneIsReportedAndStays) {
    UsePalette(GreyColour);
    // The file is named in the settings but never created, so the command fails with error 2.
    WriteSettings(ReadSettings() + "Last R8 File=" + Path("gone.R8") + "\n");
    Step([&] {
        Command(IDM_RECENT);
        EXPECT_EQ(Boxes(), (std::vector<Box>{{"R8 File Read", OpenError(2)}}));
        EXPECT_TRUE(MenuHasItem(IDM_RECENT));
    });
    EXPECT_EQ(Run(), kScriptRanOut);
}

// --- Help mode -------------------------------------------------------------------------

TEST_F(DocumentTest, HelpModeShowsTopicsForTheFileCommandsButOpensTheRecentFile) {
    CopyHelpFile();
    UsePalette(GreyColour);
    std::string recent = WriteTexture("recent.R8", Stripes);
    std::string loaded = WriteTexture("loaded.R8");
    WriteSettings(ReadSettings() + "Last R8 File=" + recent + "\n");
    Step([&] {
        // Makes memory differ from the file, whose first texel is Grey(0) = 0. Had Save written in
        // help mode, the later comparison of loaded.R8 would fail.
        editor.TextureBits[0] = 1;
        editor.modified = 1;
        const struct {
            UINT id;
            UINT topic;
        } topics[] = {{IDM_OPEN, 50}, {IDM_SAVE, 60}, {IDM_SAVEAS, 70}};
        for (const auto& command : topics) {
            // Set again in each round, because each of these commands uses up the help mode.
            editor.helpMode = 1;
            Command(command.id);
            EXPECT_EQ(editor.helpMode, 0);
            ASSERT_FALSE(host.helpCalls.empty());
            // The list of calls is not cleared between rounds, but the topics differ, so a command
            // that made no call would leave the previous topic here and fail.
            EXPECT_EQ(host.helpCalls.back().data, command.topic);
        }
        EXPECT_TRUE(host.fileDialogs.empty());
        EXPECT_EQ(ReadBytes(loaded), MakeTexture(Grey));

        editor.helpMode = 1;
        // The texture is still marked as changed, so the recent file brings the save question, and
        // No lets the load go on. Help mode takes no part in this and is still on afterwards.
        host.boxAnswers = {IDNO};
        Command(IDM_RECENT);
        EXPECT_EQ(Boxes(), (std::vector<Box>{{"Open Confirmation", kSaveQuestion}}));
        EXPECT_STREQ(editor.textureFileName, recent.c_str());
        EXPECT_EQ(editor.helpMode, 1);
    });
    EXPECT_EQ(Run(loaded), kScriptRanOut);
}

// --- Dropped files ------------------------------------------------------------------------

TEST_F(DocumentTest, DropOpensOnlyItsFirstFile) {
    UsePalette(GreyColour);
    std::string first = WriteTexture("first.R8", Stripes);
    std::string second = WriteTexture("second.R8");
    std::string third = WriteTexture("third.R8");
    // The drop is made in one step and checked in the next, which gives the program the chance to
    // handle it in between.
    Step([&] { PlatformDropFiles(editor.hwndMain, {first, second, third}, {0, 0}); });
    Step([&] {
        EXPECT_STREQ(editor.textureFileName, first.c_str());
        EXPECT_EQ(Title(), "VELTRIK - " + first);
        EXPECT_EQ(Texels(), MakeTexture(Stripes));
        EXPECT_TRUE(Boxes().empty());
    });
    EXPECT_EQ(Run(), kScriptRanOut);
}

TEST_F(DocumentTest, DropOnAChangedTextureAsksFirst) {
    UsePalette(GreyColour);
    std::string loaded = WriteTexture("loaded.R8");
    std::string dropped = WriteTexture("dropped.R8", Stripes);
    // Cancel must keep the loaded texture, its name and its changed flag, just as it does for the
    // Open command.
    host.boxAnswers = {IDCANCEL};
    Step([&] {
        editor.modified = 1;
        PlatformDropFiles(editor.hwndMain, {dropped}, {0, 0});
    });
    Step([&] {
        EXPECT_EQ(Boxes(), (std::vector<Box>{{"Open Confirmation", kSaveQuestion}}));
        EXPECT_STREQ(editor.textureFileName, loaded.c_str());
        EXPECT_EQ(editor.modified, 1);
    });
    EXPECT_EQ(Run(loaded), kScriptRanOut);
}

TEST_F(DocumentTest, DroppedPathTooLongIsRefused) {
    UsePalette(GreyColour);
    // One character over the limit of 99. The file exists and is valid, so only its length can
    // cause the refusal.
    std::string tooLong = PathOfLength(tempDir, 100, ".R8");
    WriteBytes(tooLong, MakeTexture(Grey));
    Step([&] { PlatformDropFiles(editor.hwndMain, {tooLong}, {0, 0}); });
    Step([&] {
        EXPECT_EQ(Boxes(), (std::vector<Box>{{"R8 File Read", kPathTooLong}}));
        EXPECT_STREQ(editor.textureFileName, "");
        // The refused path must not reach this buffer either, not even cut short.
        EXPECT_STREQ(editor.openFileName, "");
    });
    EXPECT_EQ(Run(), kScriptRanOut);
}

}  // namespace
