/// Tests of the palette file, the Open Palette command and the settings that name the palette.
#include <filesystem>

#include "document_fixture.h"
#include "editor_state.h"
#include "host.h"

using namespace document_test;

namespace {

// The bytes count down from 255 and start over every 256: byte 0 is 255, byte 1 is 254, byte 255
// is 0 and byte 256 is 255 again. A longer result therefore begins with the same bytes as a
// shorter one, so what was read from a 1024-byte file can be compared with PaletteBytes(768).
std::vector<uint8_t> PaletteBytes(size_t length) {
    std::vector<uint8_t> bytes(length);
    for (size_t k = 0; k < length; k++) bytes[k] = (uint8_t)(255 - k % 256);
    return bytes;
}

// Returns a copy of the 768 bytes, 256 entries of three, so a snapshot taken before a command
// stays as it was when the command changes the editor's palette.
std::vector<BYTE> PaletteNow() { return std::vector<BYTE>(editor.PaletteRGB, editor.PaletteRGB + 768); }

// --- Palette file lengths through Open Palette ------------------------------------

class PaletteLengthTest : public DocumentTest, public ::testing::WithParamInterface<size_t> {};

TEST_P(PaletteLengthTest, FirstBytesCountAndShorterFilesAreRefused) {
    size_t length = GetParam();
    UsePalette(GreyColour);
    std::string texture = WriteTexture("texture.R8");
    std::string chosen = Path("chosen.pal");
    WriteBytes(chosen, PaletteBytes(length));
    host.fileAnswers = {chosen};
    // Steps are only queued here and run inside Run below. Their lambdas capture by reference, so
    // the locals they use must live until Run returns.
    Step([&] {
        // Set beforehand so that the check after the command shows that opening a palette does not
        // clear the mark of unsaved changes.
        editor.modified = 1;
        Command(IDM_OPENPALETTE);
        EXPECT_EQ(host.fileDialogs.back().title, "PAL File Open");
        // The path is named before the file is read, also when it cannot be.
        EXPECT_TRUE(SettingsHold("Palette Name=" + chosen));
        EXPECT_EQ(editor.modified, 1);
        EXPECT_EQ(Title(), "VELTRIK - " + texture);
        if (length < 768) {
            EXPECT_EQ(Boxes(), (std::vector<Box>{{"Palette File Read", kReadError}}));
            // So every later texture read fails at its palette.
            EXPECT_EQ(LoadTexture(texture.c_str()), 0);
            // The boxes add up over the run: one from the command and one from this load.
            EXPECT_EQ(Boxes().size(), 2u);
            EXPECT_EQ(Boxes().back(), (Box{"Palette File Read", kReadError}));
        } else {
            EXPECT_TRUE(Boxes().empty());
            // 768 whatever the file's length: of a 1024-byte file the last 256 bytes must have no
            // effect.
            std::vector<uint8_t> bytes = PaletteBytes(768);
            EXPECT_EQ(PaletteNow(), bytes);
        }
        ExpectWarningBoxes();
    });
    // The pixel is looked at in a step of its own, after the one that gave the command. For the
    // 767-byte file this step checks nothing.
    Step([&] {
        if (length >= 768) {
            // Every view is drawn again in the new colours: texel 0 is index 0.
            EXPECT_EQ(Pixel(0, layout.overviewSize - 2), 0xFFFEFDu);
        }
    });
    // No closing step is queued, so the run ends with the script used up and not with the
    // program's 0.
    EXPECT_EQ(Run(texture), kScriptRanOut);
}

// One byte too few, the exact length, and 256 bytes too many.
INSTANTIATE_TEST_SUITE_P(Lengths, PaletteLengthTest, ::testing::Values(767, 768, 1024),
                         NumberCaseName("Bytes"));

TEST_F(DocumentTest, OpenPaletteIsNoChangeToTheDocument) {
    UsePalette(GreyColour);
    std::string other = Path("other.pal");
    WriteBytes(other, PaletteBytes(768));
    host.fileAnswers = {other};
    Step([&] { Command(IDM_OPENPALETTE); });
    StepClose();
    EXPECT_EQ(Run(WriteTexture("texture.R8")), 0);
    EXPECT_TRUE(Boxes().empty());  // no save question at close
    EXPECT_EQ(editor.modified, 0);
}

TEST_F(DocumentTest, CancelledOpenPaletteChangesNothing) {
    std::string palette = UsePalette(GreyColour);
    // An empty answer stands for a cancelled dialog.
    host.fileAnswers = {""};
    Step([&] {
        std::vector<BYTE> before = PaletteNow();
        Command(IDM_OPENPALETTE);
        EXPECT_EQ(PaletteNow(), before);
        EXPECT_TRUE(SettingsHold("Palette Name=" + palette));
        EXPECT_TRUE(Boxes().empty());
    });
    EXPECT_EQ(Run(WriteTexture("texture.R8")), kScriptRanOut);
}

TEST_F(DocumentTest, FailedSettingsWriteIsReportedAndThePaletteReadAllTheSame) {
    std::string palette = UsePalette(GreyColour);
    std::string other = Path("other.pal");
    WriteBytes(other, PaletteBytes(768));
    host.fileAnswers = {other};
    Step([&] {
        // Armed inside the step, so that no settings write made while the program starts can use
        // up the failure.
        host.FailNext(PlatformCall::WriteProfile);
        Command(IDM_OPENPALETTE);
        EXPECT_EQ(Boxes(), (std::vector<Box>{{"INI File Write", kWriteError}}));
        EXPECT_EQ(PaletteNow(), PaletteBytes(768));
        // The two now differ: the new colours are in use while the settings still name the old
        // palette.
        EXPECT_TRUE(SettingsHold("Palette Name=" + palette));
    });
    EXPECT_EQ(Run(WriteTexture("texture.R8")), kScriptRanOut);
}

// --- The palette named in the settings ----------------------------------------------

TEST_F(DocumentTest, PaletteIsReadAgainForEveryTexture) {
    std::string palette = UsePalette(GreyColour);
    std::string first = WriteTexture("first.R8");
    std::string second = WriteTexture("second.R8");
    Step([&] {
        // The first texture has already been read with the old bytes. Colours kept in memory for
        // an unchanged path would fail the comparison below.
        WriteBytes(palette, PaletteBytes(768));  // the same file, new colours
        EXPECT_EQ(LoadTexture(second.c_str()), 1);
        EXPECT_EQ(PaletteNow(), PaletteBytes(768));
    });
    EXPECT_EQ(Run(first), kScriptRanOut);
}

struct UnnamedPalette {
    const char* name;
    const char* settings;  // nullptr: no settings file
};
// GoogleTest calls this to show the parameter in its messages by name.
void PrintTo(const UnnamedPalette& c, std::ostream* out) { *out << c.name; }

class UnnamedPaletteTest : public DocumentTest, public ::testing::WithParamInterface<UnnamedPalette> {};

TEST_P(UnnamedPaletteTest, FirstReadAsksForThePaletteAndNamesIt) {
    if (GetParam().settings) WriteSettings(GetParam().settings);
    std::string palette = Path("chosen.pal");
    WriteBytes(palette, PaletteBytes(768));
    std::string texture = WriteTexture("texture.R8");
    // Queued before Run, because the texture on the command line is read, and the palette asked
    // for, before the first step.
    host.fileAnswers = {palette};
    Step([&] {
        // An ASSERT, since the next check indexes the first dialog and must not run without one.
        ASSERT_EQ(host.fileDialogs.size(), 1u);
        EXPECT_EQ(host.fileDialogs[0], (FileDialogRequest{.save = false,
                                                          .title = "PAL File Open",
                                                          .initialDir = DataFolder(),
                                                          .initialFile = "",
                                                          .filters = {{"FS5 Palette Files (*.PAL)", "*.PAL"},
                                                                      {"All Files (*.*)", "*.*"}},
                                                          .filterIndex = 1,
                                                          .defaultExt = "PAL",
                                                          .overwritePrompt = false,
                                                          .maxPath = kLongestPath}));
        EXPECT_TRUE(SettingsHold("Palette Name=" + palette));
        EXPECT_STREQ(editor.textureFileName, texture.c_str());
        EXPECT_EQ(PaletteNow(), PaletteBytes(768));
        EXPECT_TRUE(Boxes().empty());
        // Named now: the next texture needs no dialog.
        EXPECT_EQ(LoadTexture(texture.c_str()), 1);
        EXPECT_EQ(host.fileDialogs.size(), 1u);
    });
    EXPECT_EQ(Run(texture), kScriptRanOut);
}

INSTANTIATE_TEST_SUITE_P(Settings, UnnamedPaletteTest,
                         ::testing::Values(UnnamedPalette{"NoSettingsFile", nullptr},
                                           UnnamedPalette{"NoKey", "[Veltrik]\nLast R8 File=/x/y.R8\n"},
                                           UnnamedPalette{"EmptyValue", "[Veltrik]\nPalette Name=\n"}),
                         [](const ::testing::TestParamInfo<UnnamedPalette>& info) {
                             // GoogleTest builds the test's name from this, so each name must be
                             // unique and made of letters and digits.
                             return info.param.name;
                         });

TEST_F(DocumentTest, CancelledPaletteDialogAbortsTheReadQuietly) {
    std::string texture = WriteTexture("texture.R8");
    host.fileAnswers = {""};
    Step([&] {
        EXPECT_EQ(host.fileDialogs.size(), 1u);
        EXPECT_TRUE(Boxes().empty());
        // The read stopped at the palette, so the texture was not taken as the document and
        // neither path reached the settings.
        EXPECT_STREQ(editor.textureFileName, "");
        EXPECT_EQ(Title(), "Veltrik");
        EXPECT_EQ(ReadSettings().find("Palette Name"), std::string::npos);
        EXPECT_EQ(ReadSettings().find("Last R8 File"), std::string::npos);
    });
    EXPECT_EQ(Run(texture), kScriptRanOut);
}

TEST_F(DocumentTest, FailedNamingOfTheChosenPaletteIsReportedAndTheLoadGoesOn) {
    std::string palette = Path("chosen.pal");
    WriteBytes(palette, PaletteBytes(768));
    std::string texture = WriteTexture("texture.R8");
    host.fileAnswers = {palette};
    Step([&] {
        host.FailNext(PlatformCall::WriteProfile);
        EXPECT_EQ(LoadTexture(texture.c_str()), 1);
        EXPECT_EQ(Boxes(), (std::vector<Box>{{"INI File Write", kWriteError}}));
        EXPECT_EQ(PaletteNow(), PaletteBytes(768));
    });
    // The settings hold no palette name, and Run gets no texture, so the dialog first comes up at
    // the step's own load, after the failure is armed.
    WriteSettings("[Veltrik]\n");
    EXPECT_EQ(Run(), kScriptRanOut);
}

TEST_F(DocumentTest, MissingPaletteFailsEveryReadUntilOpenPaletteRecovers) {
    std::string palette = UsePalette(GreyColour);
    // The settings go on naming the removed file, so each read fails until another palette is
    // named.
    std::filesystem::remove(palette);
    std::string texture = WriteTexture("texture.R8");
    std::string good = Path("good.pal");
    WriteBytes(good, PaletteBytes(768));
    host.fileAnswers = {good};
    Step([&] {
        EXPECT_EQ(Boxes(), (std::vector<Box>{{"Palette File Read", OpenError(2)}}));
        EXPECT_EQ(LoadTexture(texture.c_str()), 0);
        EXPECT_EQ(Boxes().size(), 2u);
        Command(IDM_OPENPALETTE);
        // Still the two boxes of the failed reads: the command itself adds none.
        EXPECT_EQ(Boxes().size(), 2u);
        EXPECT_EQ(LoadTexture(texture.c_str()), 1);
        EXPECT_STREQ(editor.textureFileName, texture.c_str());
    });
    EXPECT_EQ(Run(texture), kScriptRanOut);
}

// A value that does not fit a path buffer is never used cut short.
TEST_F(DocumentTest, TooLongPaletteNameIsReportedAndAskedFor) {
    // The name is filled up to 99 characters in all. With a tempDir of 20 characters that takes 74
    // letters: 20 + 1 + 74 + 4 = 99. The tempDir must not be longer than 94, or the unsigned
    // subtraction wraps.
    std::string fits = Path(std::string(99 - tempDir.size() - 1 - 4, 'p') + ".PAL");
    ASSERT_EQ(fits.size(), 99u);
    WriteBytes(fits, PaletteBytes(768));
    std::string tooLong = fits + "X";
    // Both files exist and are whole. The box can then only come from the length, and a name cut
    // to 99 characters would open the other file without any box.
    WriteBytes(tooLong, PaletteBytes(768));
    std::string texture = WriteTexture("texture.R8");
    host.fileAnswers = {fits};
    Step([&] {
        EXPECT_EQ(Boxes(), (std::vector<Box>{{"Palette File Read", kPathTooLong}}));
        EXPECT_EQ(host.fileDialogs.size(), 1u);
        EXPECT_STREQ(editor.paletteFileName, fits.c_str());
        // The 99-character name is used as it stands.
        EXPECT_EQ(LoadTexture(texture.c_str()), 1);
        EXPECT_EQ(host.fileDialogs.size(), 1u);
        EXPECT_EQ(Boxes().size(), 1u);
    });
    // Written before Run, so the 100-character name is what the first read finds.
    WriteSettings("[Veltrik]\nPalette Name=" + tooLong + "\n");
    EXPECT_EQ(Run(texture), kScriptRanOut);
}

}  // namespace
