/// Tests of the private-profile calls on real INI text: lookups, rewrites that keep the rest, odd files.

#include <cstring>
#include <string>

#include <sys/stat.h>

#include "internal.h"
#include "kernel_support.h"
#include "test_program.h"
#include "win16.h"

namespace {

using namespace std::string_literals;

// Writes INI text to a file, calls the profile functions on it and compares the returned value or
// the file's whole text byte by byte. Get and Put work on the path in ini, which a test may point
// elsewhere to try a folder or a missing path. Whole-text comparison matters because a write has
// to keep comments, odd lines, spelling and line ends it was not asked to change. The last test
// gives a bare name instead, which is resolved through the environment.
class KernelProfileTest : public TempFolderTest {
protected:
    void SetUp() override {
        TempFolderTest::SetUp();
        ini = Path("test.ini");
    }
    std::string Get(const char* section, const char* key, const char* fallback = "<default>", int size = 100,
                    int* count = nullptr) {
        char buffer[200];
        // No NUL is left in the buffer, so the length check below depends on the terminator that
        // the call itself writes. The size passed in must not exceed the 200 bytes here.
        memset(buffer, '#', sizeof buffer);
        int copied = GetPrivateProfileString(section, key, fallback, buffer, size, ini.c_str());
        if (count) *count = copied;
        EXPECT_EQ(strlen(buffer), (size_t)copied);
        return buffer;
    }
    BOOL Put(const char* section, const char* key, const char* value) {
        return WritePrivateProfileString(section, key, value, ini.c_str());
    }
    std::string ini;
};

TEST_F(KernelProfileTest, LooksUpKeysAsThePlatformDoes) {
    struct Case {
        const char* name;
        // A std::string rather than a pointer, because some texts hold NUL bytes. Those use the s
        // suffix, as a plain literal would end at the first NUL.
        std::string text;
        const char* section;
        const char* key;
        std::string expected;
    } cases[] = {
        {"exact", "[Veltrik]\nPalette Name=a.pal\n", "Veltrik", "Palette Name", "a.pal"},
        {"section and key without case", "[VELTRIK]\npalette name=a.pal\n", "Veltrik", "Palette NAME",
         "a.pal"},
        {"blanks around names and value", "  [ Veltrik ]  \n  Palette Name \t=  a.pal  \n", "Veltrik",
         "Palette Name", "a.pal"},
        {"CRLF line ends", "[Veltrik]\r\nPalette Name=a.pal\r\nLast R8 File=b.r8\r\n", "Veltrik",
         "Palette Name", "a.pal"},
        {"a key of another section", "[Other]\nPalette Name=x\n[Veltrik]\nKey=y\n", "Veltrik", "Palette Name",
         "<default>"},
        {"a key before any section", "Palette Name=x\n[Veltrik]\n", "Veltrik", "Palette Name", "<default>"},
        {"a commented-out key", "[Veltrik]\n;Palette Name=x\n", "Veltrik", "Palette Name", "<default>"},
        {"first of two keys wins", "[Veltrik]\nKey=first\nKey=second\n", "Veltrik", "Key", "first"},
        {"first of two sections wins", "[Veltrik]\nKey=first\n[veltrik]\nKey=second\n", "Veltrik", "Key",
         "first"},
        {"a key found in a repeated section", "[Veltrik]\nA=1\n[Veltrik]\nKey=later\n", "Veltrik", "Key",
         "later"},
        {"an empty value is no default", "[Veltrik]\nKey=\n", "Veltrik", "Key", ""},
        {"a value with '='", "[Veltrik]\nKey=a=b\n", "Veltrik", "Key", "a=b"},
        {"a quoted value", "[Veltrik]\nKey=\" a.pal \"\n", "Veltrik", "Key", " a.pal "},
        {"a section line without ']'", "[Veltrik\nKey=x\n", "Veltrik", "Key", "<default>"},
        {"lines without '=' and no final line end", "[Veltrik]\njunk line\nKey=x", "Veltrik", "Key", "x"},
        {"binary garbage", "\0\xff[\x01]\n=\n\n[Veltrik]\x00\nKey=\x7f"s, "Veltrik", "Key", "\x7f"},
        {"an empty file", "", "Veltrik", "Key", "<default>"},
        // Given whole it could not be, and cut it would be another value.
        {"a value holding a NUL byte is missing", "[Veltrik]\nKey=ab\0cd\n"s, "Veltrik", "Key", "<default>"},
    };
    for (const Case& c : cases) {
        WriteText(ini, c.text);
        EXPECT_EQ(Get(c.section, c.key), c.expected) << c.name;
    }
}

TEST_F(KernelProfileTest, AMissingFileGivesTheDefault) {
    EXPECT_EQ(Get("Veltrik", "Key", "fallback"), "fallback");
    // A null default counts as an empty string.
    EXPECT_EQ(Get("Veltrik", "Key", nullptr), "");
    mkdir(ini.c_str(), 0755);  // a folder where the file should be
    EXPECT_EQ(Get("Veltrik", "Key", "fallback"), "fallback");
}

// The platform copies at most size - 1 characters; a value that fills the
// buffer may have been cut, which is how a caller tells that it was too long.
TEST_F(KernelProfileTest, ALongValueIsCutToTheBuffer) {
    WriteText(ini, "[Veltrik]\nKey=abcdefghij\n");
    int count = 0;
    // Size 5 leaves room for four characters and the NUL.
    EXPECT_EQ(Get("Veltrik", "Key", "", 5, &count), "abcd");
    EXPECT_EQ(count, 4);
    // Ten characters and the NUL fill the buffer exactly. The count of 10 is size - 1, the same as
    // for a cut value, so a caller cannot tell the two apart.
    EXPECT_EQ(Get("Veltrik", "Key", "", 11, &count), "abcdefghij");
    EXPECT_EQ(count, 10);
    EXPECT_EQ(Get("Veltrik", "Key", "", 1, &count), "");
    EXPECT_EQ(count, 0);
    // The default is cut by the same rule as a value from the file.
    EXPECT_EQ(Get("Veltrik", "Missing", "long default", 5, &count), "long");
}

TEST_F(KernelProfileTest, ChangingAKeyKeepsEverythingElseAsItWas) {
    std::string before =
        "; settings\r\n"
        "[Other]\r\n"
        "Key = other value \r\n"
        "odd line\r\n"
        "\r\n"
        "[veltrik]\r\n"
        "palette name = old.pal\r\n"
        "Palette Name=second.pal\r\n"
        "; trailing comment";
    WriteText(ini, before);
    EXPECT_EQ(Put("Veltrik", "Palette Name", "/home/u/new.pal"), TRUE);
    std::string after = before;
    // The 22 characters are the whole old entry. The key keeps the file's own spelling and loses
    // the blanks around "=". Only the first of the two matching keys changes, and the CRLF ends
    // and the unfinished last line stay as they were.
    after.replace(after.find("palette name = old.pal"), 22, "palette name=/home/u/new.pal");
    EXPECT_EQ(ReadText(ini), after);
    EXPECT_EQ(Get("Veltrik", "Palette Name"), "/home/u/new.pal");
}

TEST_F(KernelProfileTest, ANewKeyGoesAtTheEndOfItsSection) {
    WriteText(ini, "[Veltrik]\nA=1\n; note\n\n[Other]\nB=2\n");
    EXPECT_EQ(Put("VELTRIK", "Texture Path", "/tex"), TRUE);
    // The key goes after the section's last line that is not empty, here a comment, so the empty
    // line still separates the sections. The header keeps its spelling although the call wrote it
    // in capitals.
    EXPECT_EQ(ReadText(ini), "[Veltrik]\nA=1\n; note\nTexture Path=/tex\n\n[Other]\nB=2\n");
}

// A new section is set off by one empty line, except in an empty file. A missing final line end is
// supplied first, and the new lines use CRLF where the file does.
TEST_F(KernelProfileTest, ANewSectionIsAppended) {
    struct Case {
        std::string before;
        std::string after;
    } cases[] = {
        {"", "[Veltrik]\nKey=v\n"},
        {"[Other]\nB=2", "[Other]\nB=2\n\n[Veltrik]\nKey=v\n"},
        {"[Other]\r\nB=2\r\n", "[Other]\r\nB=2\r\n\r\n[Veltrik]\r\nKey=v\r\n"},
    };
    for (const Case& c : cases) {
        WriteText(ini, c.before);
        EXPECT_EQ(Put("Veltrik", "Key", "v"), TRUE);
        EXPECT_EQ(ReadText(ini), c.after) << c.before;
    }
}

TEST_F(KernelProfileTest, ValuesReadBackExactlyAsWritten) {
    // Reading strips outer blanks and one pair of quotes, so values that have them must be stored
    // in a way that survives this. The empty value comes last and leaves the key present for the
    // check below.
    for (const char* value : {"plain", " leading and trailing ", "\"quoted\"", "'single'", "a;b=c", ""}) {
        EXPECT_EQ(Put("Veltrik", "Key", value), TRUE) << value;
        EXPECT_EQ(Get("Veltrik", "Key"), value);
    }
    EXPECT_EQ(Get("Veltrik", "Missing"), "<default>") << "an empty value is no missing key";
}

TEST_F(KernelProfileTest, WritingTheValueTheFileHoldsLeavesTheFileAlone) {
    WriteText(ini, "[Veltrik]\nKey=v\nOther = w\n");
    // A real change puts a new file in place of the old one, so an unchanged inode number shows
    // that nothing was written.
    struct stat before, after;
    ASSERT_EQ(stat(ini.c_str(), &before), 0);
    // Section and key match without case, so this is the entry already stored.
    EXPECT_EQ(Put("veltrik", "KEY", "v"), TRUE);
    ASSERT_EQ(stat(ini.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino) << "the file was replaced";
    // Written as it would be stored, the spaced entry reads differently: that is a change.
    EXPECT_EQ(Put("Veltrik", "Other", "w"), TRUE);
    ASSERT_EQ(stat(ini.c_str(), &after), 0);
    EXPECT_NE(after.st_ino, before.st_ino);
    EXPECT_EQ(ReadText(ini), "[Veltrik]\nKey=v\nOther=w\n");
}

TEST_F(KernelProfileTest, WritesThatCannotBeMadeReturnZeroAndChangeNothing) {
    WriteText(ini, "[Veltrik]\nKey=v\n");
    // These would not read back as given: "=" would end the key early, a line break would start
    // another line, and "]" would end the section name.
    EXPECT_EQ(Put("Veltrik", "Bad=Key", "x"), FALSE);
    EXPECT_EQ(Put("Veltrik", "Key", "two\nlines"), FALSE);
    EXPECT_EQ(Put("Vel]trik", "Key", "x"), FALSE);
    // A null value is refused, and the key stays.
    EXPECT_EQ(Put("Veltrik", "Key", nullptr), FALSE);
    EXPECT_EQ(ReadText(ini), "[Veltrik]\nKey=v\n");

    // The write does not create the missing folders of a given path.
    ini = Path("missing/folder/test.ini");
    EXPECT_EQ(Put("Veltrik", "Key", "v"), FALSE);
    ini = Path("folder.ini");
    mkdir(ini.c_str(), 0755);
    EXPECT_EQ(Put("Veltrik", "Key", "v"), FALSE);
}

TEST_F(KernelProfileTest, AHugeFileIsNeitherReadNorCutDown) {
    // The key stands at the very start, before 17 MiB of comment. Getting the default therefore
    // shows that the file is refused whole, not read up to some limit.
    std::string huge = "[Veltrik]\nKey=v\n" + std::string(17 << 20, ';') + "\n";
    WriteText(ini, huge);
    EXPECT_EQ(Get("Veltrik", "Key"), "<default>");
    // Rewriting from a partly read file would lose the rest, so the write has to fail and the size
    // must stay the same.
    EXPECT_EQ(Put("Veltrik", "Key", "w"), FALSE);
    struct stat info;
    ASSERT_EQ(stat(ini.c_str(), &info), 0);
    EXPECT_EQ((size_t)info.st_size, huge.size());
}

TEST_F(KernelProfileTest, ABareNameLivesInTheWindowsDirectory) {
    ScopedTestPlatform platform;
    const std::string program = TestProgram.name;
    ScopedEnvironment config("XDG_CONFIG_HOME", Path("config"));
    EXPECT_EQ(WindowsDirectory(), Path("config/" + program));
    EXPECT_EQ(WritePrivateProfileString("Veltrik", "Key", "v", "VELTRIK.INI"), TRUE);
    EXPECT_EQ(ReadText(Path("config/" + program + "/VELTRIK.INI")), "[Veltrik]\nKey=v\n");
    char buffer[100];
    // The result is the length of "v", read back through the same bare name.
    EXPECT_EQ(GetPrivateProfileString("Veltrik", "Key", "", buffer, 100, "VELTRIK.INI"), 1);

    // Set on top of the earlier value; the objects are destroyed in reverse order, so the variable
    // is put back step by step. A relative folder is passed over in favour of ".config" under the
    // home folder.
    ScopedEnvironment relative("XDG_CONFIG_HOME", "relative/is/ignored");
    ScopedEnvironment home("HOME", Path("home"));
    EXPECT_EQ(WindowsDirectory(), Path("home/.config/" + program));
}

}  // namespace
