/// Tests of the file dialogs: what each one is asked to show, the last-file-type entry and the Open dialog's folder.
#include <filesystem>

#include "document_fixture.h"
#include "editor_state.h"

using namespace document_test;

namespace {

using Filters = std::vector<std::pair<std::string, std::string>>;
const Filters kTextureFilters = {{"FS5 Texture Files (*.R8)", "*.R8"}, {"All Files (*.*)", "*.*"}};

// --- The extra entry for the last file's type ----------------------------------------

struct LastFile {
    const char* name;
    const char* description;  // nullptr: no extra entry
    const char* pattern;
};

TEST(LastFileTypeFilter, FollowsTheExtensionAmongTheLastFourCharacters) {
    const LastFile cases[] = {
        {"", nullptr, nullptr},
        {"A.B", nullptr, nullptr},   // three characters or fewer
        {"ABCD", nullptr, nullptr},  // four, without a dot
        {"/art/SKY.BMP", "Last File Type (*.BMP)", "*.BMP"},
        {"/fs5/GRASS.R8", nullptr, nullptr},
        {"/fs5/grass.r8", "Last File Type (*.r8)", "*.r8"},  // case counts
        {"/fs5/grass.R8.r8", "Last File Type (*.r8)", "*.r8"},
        {"/tex/A.TX", "Last File Type (*.TX)", "*.TX"},
        {"/tex/README", nullptr, nullptr},
        {"/tex/PHOTO.JPEG", nullptr, nullptr},  // extension of five characters
        {"/a.b/FILE", nullptr, nullptr},        // the dot is further back
        {"/tex/A.R8X", "Last File Type (*.R8X)", "*.R8X"},
        {".R8X", "Last File Type (*.R8X)", "*.R8X"},
        {"/tex/NAME.", "Last File Type (*.)", "*."},
        {"/tex/a.tar.gz", "Last File Type (*.gz)", "*.gz"},
    };
    for (const LastFile& c : cases) {
        char description[24] = "unchanged";
        char pattern[8] = "same";
        int entry = LastFileTypeFilter(c.name, description, pattern);
        if (c.description == nullptr) {
            EXPECT_EQ(entry, 0) << c.name;
        } else {
            EXPECT_EQ(entry, 1) << c.name;
            EXPECT_STREQ(description, c.description) << c.name;
            EXPECT_STREQ(pattern, c.pattern) << c.name;
        }
    }
}

// --- What the dialogs are asked to show ---------------------------------------------

struct OpenDialogCase {
    const char* name;
    const char* settings;
    Filters filters;
};
void PrintTo(const OpenDialogCase& c, std::ostream* out) { *out << c.name; }

class OpenDialogTest : public DocumentTest, public ::testing::WithParamInterface<OpenDialogCase> {};

TEST_P(OpenDialogTest, OffersTexturesFromTheRememberedFolder) {
    WriteSettings(GetParam().settings);
    host.fileAnswers = {""};
    Step([&] {
        strcpy(editor.openFileName, "/before/OPEN.R8");
        Command(IDM_OPEN);
        ASSERT_EQ(host.fileDialogs.size(), 1u);
        EXPECT_EQ(host.fileDialogs[0], (FileDialogRequest{.save = false,
                                                          .title = "R8 File Open",
                                                          .initialDir = "/some/folder",
                                                          .initialFile = "/before/OPEN.R8",
                                                          .filters = GetParam().filters,
                                                          .filterIndex = 1,
                                                          .defaultExt = "R8",
                                                          .overwritePrompt = false,
                                                          .maxPath = kLongestPath}));
        // Cancelled: both buffers as they were, nothing loaded or reported.
        EXPECT_STREQ(editor.openFileName, "/before/OPEN.R8");
        EXPECT_STREQ(editor.texturePath, "/some/folder");
        EXPECT_TRUE(Boxes().empty());
    });
    EXPECT_EQ(Run(), kScriptRanOut);
}

INSTANTIATE_TEST_SUITE_P(
    LastFile, OpenDialogTest,
    ::testing::Values(
        OpenDialogCase{"NoneRemembered", "[Veltrik]\nTexture Path=/some/folder\n", kTextureFilters},
        OpenDialogCase{"UpperCaseR8", "[Veltrik]\nTexture Path=/some/folder\nLast R8 File=/fs5/GRASS.R8\n",
                       kTextureFilters},
        OpenDialogCase{"OtherType",
                       "[Veltrik]\nTexture Path=/some/folder\nLast R8 File=/art/SKY.BMP\n",
                       {kTextureFilters[0], kTextureFilters[1], {"Last File Type (*.BMP)", "*.BMP"}}}),
    [](const ::testing::TestParamInfo<OpenDialogCase>& info) { return info.param.name; });

TEST_F(DocumentTest, SaveDialogWorksOnTheDocumentsName) {
    UsePalette(GreyColour);
    std::string texture = WriteTexture("texture.R8");
    host.fileAnswers = {""};
    Step([&] {
        Command(IDM_SAVEAS);
        ASSERT_EQ(host.fileDialogs.size(), 1u);
        EXPECT_EQ(host.fileDialogs[0], (FileDialogRequest{.save = true,
                                                          .title = "R8 File Save",
                                                          .initialDir = "",
                                                          .initialFile = texture,
                                                          .filters = kTextureFilters,
                                                          .filterIndex = 1,
                                                          .defaultExt = "R8",
                                                          .overwritePrompt = true,
                                                          .maxPath = kLongestPath}));
        // Cancelled: the document keeps its name and title.
        EXPECT_STREQ(editor.textureFileName, texture.c_str());
        EXPECT_EQ(Title(), "VELTRIK - " + texture);
    });
    EXPECT_EQ(Run(texture), kScriptRanOut);
}

// --- The palette dialog's folder --------------------------------------------------------

// With no palette named yet, the dialog starts where the sample palette was installed; once one
// is named, it opens on that file, in its folder.
TEST_F(DocumentTest, PaletteDialogStartsInTheDataFolderUntilAPaletteIsNamed) {
    std::string dataFolder = DataFolder();
    ASSERT_NE(dataFolder, "");
    std::string named = Path("named.pal");
    host.fileAnswers = {"", ""};
    Step([&] {
        Command(IDM_OPENPALETTE);
        ASSERT_EQ(host.fileDialogs.size(), 1u);
        EXPECT_EQ(host.fileDialogs[0].initialFile, "");
        EXPECT_EQ(host.fileDialogs[0].initialDir, dataFolder);

        strcpy(editor.paletteFileName, named.c_str());
        Command(IDM_OPENPALETTE);
        ASSERT_EQ(host.fileDialogs.size(), 2u);
        EXPECT_EQ(host.fileDialogs[1].initialFile, named);
        EXPECT_EQ(host.fileDialogs[1].initialDir, "");
    });
    EXPECT_EQ(Run(), kScriptRanOut);
}

// A name that the default extension makes longer than a path buffer is
// reported as too long, not taken as a Cancel, and nothing is read or written.
TEST_F(DocumentTest, NameTheExtensionMakesTooLongIsReported) {
    UsePalette(GreyColour);
    std::string texture = WriteTexture("texture.R8");
    const std::string name = "/" + std::string(96, 'a');  // 97 characters, 100 with ".R8"
    struct Case {
        UINT command;
        const char* caption;
    } cases[] = {
        {IDM_OPEN, "R8 File Read"},
        {IDM_SAVEAS, "R8 File Write"},
        {IDM_OPENPALETTE, "Palette File Read"},
    };
    Step([&] {
        std::string palette = editor.paletteFileName;
        for (const Case& c : cases) {
            SCOPED_TRACE(c.caption);
            host.boxes.clear();
            host.fileAnswers = {name};
            Command(c.command);
            EXPECT_EQ(Boxes(), (std::vector<Box>{{c.caption, kPathTooLong}}));
            ExpectWarningBoxes();
            EXPECT_STREQ(editor.textureFileName, texture.c_str());
            EXPECT_EQ(editor.paletteFileName, palette);
            EXPECT_EQ(Title(), "VELTRIK - " + texture);
        }
        host.boxes.clear();
        host.fileAnswers = {""};
        Command(IDM_SAVEAS);
        EXPECT_TRUE(Boxes().empty()) << "a Cancel is no failure";
    });
    EXPECT_EQ(Run(texture), kScriptRanOut);
    EXPECT_FALSE(Exists(name + ".R8"));
    EXPECT_FALSE(Exists(name));
}

// --- The Open dialog's folder -----------------------------------------------------------

TEST_F(DocumentTest, ChosenTexturesFolderIsRememberedOnceItLoads) {
    UsePalette(GreyColour);
    std::filesystem::create_directories(Path("sub"));
    std::string texture = WriteTexture("sub/GRASS.R8");
    host.fileAnswers = {texture};
    Step([&] {
        Command(IDM_OPEN);
        EXPECT_STREQ(editor.texturePath, (tempDir + "/sub").c_str());
        EXPECT_STREQ(editor.textureFileName, texture.c_str());
        EXPECT_TRUE(SettingsHold("Texture Path=" + tempDir + "/sub"));
    });
    EXPECT_EQ(Run(), kScriptRanOut);
}

TEST_F(DocumentTest, TextureInTheRootGivesTheRootAsFolder) {
    UsePalette(GreyColour);
    const std::string absent = "/veltrik-test-absent-texture.R8";
    ASSERT_FALSE(Exists(absent));
    host.fileAnswers = {absent};
    Step([&] {
        Command(IDM_OPEN);
        EXPECT_STREQ(editor.texturePath, "/");
        // The load failed, so the folder is not remembered.
        EXPECT_EQ(Boxes(), (std::vector<Box>{{"R8 File Read", OpenError(2)}}));
        EXPECT_EQ(ReadSettings().find("Texture Path"), std::string::npos);
    });
    EXPECT_EQ(Run(), kScriptRanOut);
}

// Settings values too long for a path buffer count as missing, never cut short.
TEST_F(DocumentTest, TooLongSettingsCountAsMissing) {
    std::string tooLong = "/" + std::string(99, 'd');
    // Cut to 99 characters, this one would end in ".BMP".
    std::string lastFile = "/" + std::string(94, 'd') + ".BMP/A.R8";
    WriteSettings("[Veltrik]\nTexture Path=" + tooLong + "\nLast R8 File=" + lastFile + "\n");
    host.fileAnswers = {""};
    Step([&] {
        EXPECT_FALSE(MenuHasItem(IDM_RECENT));
        EXPECT_STREQ(editor.lastFileName, "");
        Command(IDM_OPEN);
        ASSERT_EQ(host.fileDialogs.size(), 1u);
        EXPECT_EQ(host.fileDialogs[0].initialDir, "");
        // No extra entry from a remembered name that was not taken.
        EXPECT_EQ(host.fileDialogs[0].filters, kTextureFilters);
        EXPECT_TRUE(Boxes().empty());
    });
    EXPECT_EQ(Run(), kScriptRanOut);
}

}  // namespace
