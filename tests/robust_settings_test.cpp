/// Robustness: VELTRIK.INI and Vltrk01.hlp as outside input: garbage, huge, binary, odd lines; settings another program holds.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "document_fixture.h"
#include "editor_state.h"
#include "host.h"

using namespace document_test;

namespace {

using namespace std::string_literals;

// {P} stands for the palette's path, {T} for the texture's.
std::string Fill(std::string text, const std::string& palette, const std::string& texture) {
    for (size_t at; (at = text.find("{P}")) != std::string::npos;) text.replace(at, 3, palette);
    for (size_t at; (at = text.find("{T}")) != std::string::npos;) text.replace(at, 3, texture);
    return text;
}

// One settings file before and after a run. Both texts are templates that go through Fill, since
// the temporary paths are known only once the test runs.
struct SettingsCase {
    const char* name;
    std::string before;        // the settings file when the editor starts
    bool asksForPalette;       // the palette named is not found: the dialog is answered {P}
    std::vector<Box> reports;  // besides the palette dialog
    std::string after;         // the settings file once the texture has loaded
};

void PrintTo(const SettingsCase& c, std::ostream* out) { *out << c.name; }

// This and the next string must stay above settingsCases: objects in one source file are
// initialised in order of definition, and the table copies their contents while it is built.
const std::string tenMegabytes = std::string(10 << 20, 'x');
const std::string seventeenMegabytes = std::string(17 << 20, ';');

const SettingsCase settingsCases[] = {
    {"CrLfEndings",
     "[Veltrik]\r\nPalette Name={P}\r\n",
     false,
     {},
     "[Veltrik]\r\nPalette Name={P}\r\nLast R8 File={T}\r\n"},
    {"LinesWithoutEqualsAndRepeatedSections",
     "junk line\n[Veltrik]\nno equals here\nPalette Name={P}\n[Other]\nA=1\n[VELTRIK]\nPalette "
     "Name=/nowhere.pal\n",
     false,
     {},
     "junk line\n[Veltrik]\nno equals here\nPalette Name={P}\nLast R8 "
     "File={T}\n[Other]\nA=1\n[VELTRIK]\nPalette Name=/nowhere.pal\n"},
    {"RepeatedKeys",
     "[Veltrik]\nPalette Name={P}\nPalette Name=/nowhere.pal\nLast R8 File=a\nLast R8 File=b\n",
     false,
     {},
     "[Veltrik]\nPalette Name={P}\nPalette Name=/nowhere.pal\nLast R8 File={T}\nLast R8 File=b\n"},
    {"BinaryAroundTheSection",
     "\0\xff\x01junk\n[Veltrik]\nPalette Name={P}\n\x02\xfe\0\n\x7f"s,
     false,
     {},
     "\0\xff\x01junk\n[Veltrik]\nPalette Name={P}\n\x02\xfe\0\n\x7f\nLast R8 File={T}\n"s},
    {"BinaryOnly",
     "\0\x01\x02\xff\xfe garbage\n\x03"s,
     true,
     {},
     "\0\x01\x02\xff\xfe garbage\n\x03\n\n[Veltrik]\nPalette Name={P}\nLast R8 File={T}\n"s},
    {"TenMegabytesWithAHugeLine",
     "[Veltrik]\nPalette Name={P}\n[Other]\nA=" + tenMegabytes + "\n",
     false,
     {},
     "[Veltrik]\nPalette Name={P}\nLast R8 File={T}\n[Other]\nA=" + tenMegabytes + "\n"},
    // Too large to be settings: neither read nor rewritten, and the failed
    // writes of the chosen palette and of the texture's name are reported.
    {"SeventeenMegabytes",
     "[Veltrik]\nPalette Name={P}\n" + seventeenMegabytes,
     true,
     {{"INI File Write", kWriteError}, {"INI File Write", kWriteError}},
     "[Veltrik]\nPalette Name={P}\n" + seventeenMegabytes},
};

class SettingsInputTest : public DocumentTest, public ::testing::WithParamInterface<SettingsCase> {};

TEST_P(SettingsInputTest, IsReadAsFarAsItGoesAndKeptOnEveryWrite) {
    const SettingsCase& c = GetParam();
    alarm(60);  // a reader that loops ends the test instead of hanging it
    std::string palette = Path("grey.pal");
    WriteBytes(palette, MakePalette(GreyColour));
    std::string texture = WriteTexture("texture.R8");
    WriteSettings(Fill(c.before, palette, texture));
    if (c.asksForPalette) host.fileAnswers = {palette};
    Step([&] {
        EXPECT_EQ(host.fileDialogs.size(), c.asksForPalette ? 1u : 0u);
        EXPECT_EQ(Boxes(), c.reports);
        EXPECT_STREQ(editor.textureFileName, texture.c_str());
        EXPECT_STREQ(editor.paletteFileName, palette.c_str());
    });
    StepClose();
    EXPECT_EQ(Run(texture), 0);
    alarm(0);
    std::string after = ReadSettings();
    std::string expected = Fill(c.after, palette, texture);
    EXPECT_EQ(after.size(), expected.size());
    EXPECT_TRUE(after == expected) << "the settings file lost or changed what it held";
}

// GoogleTest builds the test names from these, so each must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Files, SettingsInputTest, ::testing::ValuesIn(settingsCases),
                         [](const ::testing::TestParamInfo<SettingsCase>& info) { return info.param.name; });

// A settings file that is a FIFO or a folder is neither read nor replaced.
TEST_F(DocumentTest, SettingsFileThatIsNoFileIsLeftAlone) {
    for (bool fifo : {true, false}) {
        SCOPED_TRACE(fifo ? "FIFO" : "folder");
        alarm(30);
        std::filesystem::create_directories(tempDir + "/veltrik");
        std::filesystem::remove_all(SettingsPath());
        ASSERT_EQ(fifo ? mkfifo(SettingsPath().c_str(), 0644) : mkdir(SettingsPath().c_str(), 0755), 0);
        std::string palette = Path("grey.pal");
        WriteBytes(palette, MakePalette(GreyColour));
        std::string texture = WriteTexture("texture.R8");
        host = ScriptedHost();
        host.fileAnswers = {palette};
        Step([&] {
            EXPECT_EQ(host.fileDialogs.size(), 1u);
            // The palette's name, then the texture's: neither is kept.
            EXPECT_EQ(Boxes(),
                      (std::vector<Box>{{"INI File Write", kWriteError}, {"INI File Write", kWriteError}}));
            EXPECT_STREQ(editor.textureFileName, texture.c_str());
        });
        StepClose();
        EXPECT_EQ(Run(texture), 0);
        alarm(0);
        struct stat info;
        ASSERT_EQ(lstat(SettingsPath().c_str(), &info), 0);
        EXPECT_TRUE(fifo ? S_ISFIFO(info.st_mode) : S_ISDIR(info.st_mode));
    }
}

// Another program holds the settings for good: the texture's name, and the
// folder the Open dialog found it in, are not kept, and each loss is said in
// the box of a failed settings write; the texture loads all the same.
TEST_F(DocumentTest, SettingsHeldByAnotherProgramAreAFailedWriteThatIsSaid) {
    UsePalette(GreyColour);
    std::string texture = WriteTexture("texture.R8");
    std::string before = ReadSettings();
    int holder = open(std::filesystem::path(SettingsPath()).parent_path().c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(flock(holder, LOCK_EX | LOCK_NB), 0);
    host.fileAnswers = {texture};
    Step([&] {
        EXPECT_EQ(LoadTexture(texture.c_str()), 1);
        EXPECT_EQ(Boxes(), (std::vector<Box>{{"INI File Write", kWriteError}}));
        host.boxes.clear();
        Command(IDM_OPEN);
        EXPECT_EQ(Boxes(),
                  (std::vector<Box>{{"INI File Write", kWriteError}, {"INI File Write", kWriteError}}))
            << "the texture's name and then its folder";
        EXPECT_STREQ(editor.textureFileName, texture.c_str());
        EXPECT_EQ(ReadSettings(), before);
    });
    StepClose();
    EXPECT_EQ(Run(), 0);
    close(holder);
}

// --- The help file --------------------------------------------------------------

struct HelpCase {
    const char* name;
    std::string text;  // Vltrk01.hlp in the current folder, where WinHelp looks first
    bool shown;        // false: "Error invoking HELP"
};

void PrintTo(const HelpCase& c, std::ostream* out) { *out << c.name; }

// A small well-formed start, so that cases built on it differ only in what follows. Like the large
// strings above, it must be defined before the table that uses it.
const std::string helpHead = "VELTRIK HELP 1\n@title T\n@topic 0 Contents\n";

std::string ManyTopics() {
    std::string text = helpHead;
    for (int i = 1; i <= 20000; i++)
        text += "@topic " + std::to_string(i) + " T\n" + std::string(100, 'w') + "\n";
    return text;
}

const HelpCase helpCases[] = {
    {"Binary",
     "\x7f"
     "ELF\x02\x01\x01\0\0\0"s +
         std::string(100000, '\0'),
     false},
    {"Garbage", "VELTRIK HELP 1\n" + std::string(100000, '@'), false},
    {"MoreThanFourMegabytes", helpHead + std::string(5 << 20, 'w') + "\n", false},
    {"CrLfAndLongLines",
     "VELTRIK HELP 1\r\n@title T\r\n@topic 0 Contents\r\n" + std::string(1 << 20, 'w') + "\r\n", true},
    {"ManyTopics", ManyTopics(), true},
};

class HelpInputTest : public DocumentTest, public ::testing::WithParamInterface<HelpCase> {};

TEST_P(HelpInputTest, IsShownOrReportedWithoutHarm) {
    const HelpCase& c = GetParam();
    alarm(60);
    WriteBytes(Path("Vltrk01.hlp"), std::vector<uint8_t>(c.text.begin(), c.text.end()));
    Step([&] {
        Key(VK_F1);
        if (c.shown) {
            EXPECT_TRUE(host.boxes.empty());
            ASSERT_FALSE(host.helpCalls.empty());
            EXPECT_TRUE(host.helpCalls.back().shown);
            EXPECT_EQ(host.helpCalls.back().command, (UINT)HELP_INDEX);
        } else {
            ASSERT_EQ(host.boxes.size(), 1u);
            EXPECT_EQ(host.boxes[0].text, "Error invoking HELP");
            EXPECT_TRUE(host.boxes[0].nullCaption);
            EXPECT_EQ(host.boxes[0].owner, editor.hwndMain);
        }
    });
    StepClose();
    EXPECT_EQ(Run(), 0);
    alarm(0);
}

INSTANTIATE_TEST_SUITE_P(Files, HelpInputTest, ::testing::ValuesIn(helpCases),
                         [](const ::testing::TestParamInfo<HelpCase>& info) { return info.param.name; });

// A help file that is a FIFO is no help file: WinHelp never waits on it.
TEST_F(DocumentTest, HelpFileThatIsAFifoIsReported) {
    alarm(30);
    ASSERT_EQ(mkfifo(Path("Vltrk01.hlp").c_str(), 0644), 0);
    Step([&] {
        Key(VK_F1);
        ASSERT_EQ(host.boxes.size(), 1u);
        EXPECT_EQ(host.boxes[0].text, "Error invoking HELP");
    });
    StepClose();
    EXPECT_EQ(Run(), 0);
    alarm(0);
}

}  // namespace
