/// Robustness of Save: another program's change is asked about, read-only and hidden user files are left alone, and a failing flush or close keeps the old file.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>

#include "document_fixture.h"
#include "editor_state.h"
#include "host.h"

using namespace document_test;

namespace {

uint8_t Theirs(int k) { return (uint8_t)(255 - k % 251); }

// A change of the editor's texture, to be saved.
void Paint() {
    editor.TextureBits[100] ^= 0x55;
    editor.modified = 1;
}

class ChangedOnDiskTest : public DocumentTest {
protected:
    std::string Question(const std::string& path) const {
        return path + " has been changed by another program since it was opened.\n\nSave over it?";
    }
    // Another program writes the file as most do: a new file renamed over it.
    void ReplaceBehindTheEditor(const std::string& path) {
        WriteBytes(path + ".new", MakeTexture(Theirs));
        ASSERT_EQ(rename((path + ".new").c_str(), path.c_str()), 0);
    }
    // Or it writes the same file in place, as long as it was, a moment later.
    void OverwriteBehindTheEditor(const std::string& path) {
        std::vector<uint8_t> bytes = MakeTexture(Theirs);
        FILE* file = fopen(path.c_str(), "r+b");
        ASSERT_NE(file, nullptr);
        ASSERT_EQ(fwrite(bytes.data(), 1, bytes.size(), file), bytes.size());
        ASSERT_EQ(fclose(file), 0);
        struct timespec later[2] = {{0, UTIME_OMIT}, {time(nullptr) + 5, 0}};
        ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), later, 0), 0);
    }
};

TEST_F(ChangedOnDiskTest, SaveAsksAndNoKeepsTheOtherProgramsFileAndTheChanges) {
    UsePalette(GreyColour);
    std::string path = WriteTexture("texture.R8");
    for (bool inPlace : {false, true}) {
        SCOPED_TRACE(inPlace ? "written in place" : "replaced by rename");
        host.boxAnswers = {IDNO};
        Step([&, inPlace] {
            host.boxes.clear();
            Paint();
            if (inPlace) OverwriteBehindTheEditor(path);
            else ReplaceBehindTheEditor(path);
            Command(IDM_SAVE);
            ASSERT_EQ(host.boxes.size(), 1u);
            EXPECT_EQ(host.boxes[0].caption, "R8 File Write");
            EXPECT_EQ(host.boxes[0].text, Question(path));
            EXPECT_EQ(host.boxes[0].type, (UINT)(MB_YESNO | MB_ICONQUESTION));
            EXPECT_EQ(host.boxes[0].owner, editor.hwndMain);
            EXPECT_EQ(ReadBytes(path), MakeTexture(Theirs));
            EXPECT_EQ(editor.modified, 1);

            // Asked again at the next save, and Yes writes over it.
            host.boxAnswers = {IDYES};
            Command(IDM_SAVE);
            EXPECT_EQ(host.boxes.size(), 2u);
            EXPECT_EQ(ReadBytes(path), Texels());
            EXPECT_EQ(editor.modified, 0);

            // Our own save is no change of another program's.
            Paint();
            Command(IDM_SAVE);
            EXPECT_EQ(host.boxes.size(), 2u);
            EXPECT_EQ(ReadBytes(path), Texels());
        });
    }
    EXPECT_EQ(Run(path), kScriptRanOut);
}

// Other programs' rewrites in place that put the modification time back, or
// that come within the same second: the change time still tells.
TEST_F(ChangedOnDiskTest, ARewriteThatPutsTheTimeBackIsAChangeToo) {
    UsePalette(GreyColour);
    std::string path = WriteTexture("texture.R8");
    std::string theirs = WriteTexture("theirs.R8", Theirs);
    auto shell = [](const std::string& command) { ASSERT_EQ(system(command.c_str()), 0) << command; };
    auto dd = "dd if='" + theirs + "' of='" + path + "' conv=notrunc status=none";
    struct Rewrite {
        const char* name;
        std::function<void(const struct stat& before)> rewrite;
    } rewrites[] = {
        {"cp --preserve=timestamps",
         [&](const struct stat&) { shell("cp --preserve=timestamps '" + theirs + "' '" + path + "'"); }},
        {"dd conv=notrunc, then touch -r",
         [&](const struct stat&) {
             shell("touch -r '" + path + "' '" + Path("reference") + "'");
             shell(dd + " && touch -r '" + Path("reference") + "' '" + path + "'");
         }},
        {"within the same second, a nanosecond on",
         [&](const struct stat& before) {
             shell(dd);
             struct timespec times[2] = {before.st_atim, before.st_mtim};
             times[1].tv_nsec = (times[1].tv_nsec + 1) % 1000000000;
             ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
         }},
    };
    WriteBytes(Path("reference"), {});
    for (const Rewrite& rewrite : rewrites) {
        SCOPED_TRACE(rewrite.name);
        host.boxAnswers = {IDNO};
        Step([&] {
            host.boxes.clear();
            struct stat before;
            ASSERT_EQ(stat(path.c_str(), &before), 0);
            Paint();
            rewrite.rewrite(before);
            Command(IDM_SAVE);
            ASSERT_EQ(host.boxes.size(), 1u) << "no changed-on-disk question";
            EXPECT_EQ(host.boxes[0].text, Question(path));
            EXPECT_EQ(ReadBytes(path), MakeTexture(Theirs));
            // Yes: the editor's texture again, and what it now knows of the file.
            host.boxAnswers = {IDYES};
            Command(IDM_SAVE);
            EXPECT_EQ(ReadBytes(path), Texels());
        });
    }
    StepClose();
    EXPECT_EQ(Run(path), 0);
}

TEST_F(ChangedOnDiskTest, NoAtTheSaveQuestionKeepsTheWindowOpen) {
    UsePalette(GreyColour);
    std::string path = WriteTexture("texture.R8");
    Step([&] {
        Paint();
        ReplaceBehindTheEditor(path);
        host.boxAnswers = {IDYES, IDNO};  // save changes first: Yes; save over the change: No
        SendMessage(editor.hwndMain, WM_CLOSE, 0, 0);
        EXPECT_TRUE(IsWindow(editor.hwndMain));
        EXPECT_EQ(editor.modified, 1);
        EXPECT_EQ(ReadBytes(path), MakeTexture(Theirs));
    });
    host.boxAnswers = {};
    Step([&] {
        host.boxAnswers = {IDNO};  // do not save at all
        SendMessage(editor.hwndMain, WM_CLOSE, 0, 0);
    });
    EXPECT_EQ(Run(path), 0);
    EXPECT_EQ(host.boxes.size(), 3u);
}

TEST_F(ChangedOnDiskTest, NoQuestionForAnUnchangedAGoneOrAnotherFile) {
    UsePalette(GreyColour);
    std::string path = WriteTexture("texture.R8");
    std::string other = WriteTexture("other.R8", Theirs);
    host.fileAnswers = {other};
    Step([&] {
        // Read again by another program, or touched with the same time: no change.
        EXPECT_EQ(ReadBytes(path), MakeTexture(Grey));
        Paint();
        Command(IDM_SAVE);
        EXPECT_EQ(ReadBytes(path), Texels());

        // Deleted since: written anew.
        ASSERT_EQ(unlink(path.c_str()), 0);
        Paint();
        Command(IDM_SAVE);
        EXPECT_EQ(ReadBytes(path), Texels());

        // Save As onto another file writes over it as the dialog agreed.
        Paint();
        Command(IDM_SAVEAS);
        EXPECT_EQ(ReadBytes(other), Texels());
        EXPECT_TRUE(Boxes().empty());
    });
    EXPECT_EQ(Run(path), kScriptRanOut);
}

// --- Files that are not the editor's to change -----------------------------------

class UsersFilesTest : public DocumentTest {};

// A texture whose mode has no write bit is read-only, to root as well: the
// save is refused with the access-denied code and the changes stay.
TEST_F(UsersFilesTest, AReadOnlyTextureIsRefusedAlsoForRoot) {
    UsePalette(GreyColour);
    std::string path = WriteTexture("texture.R8");
    ASSERT_EQ(chmod(path.c_str(), 0444), 0);
    Step([&] {
        Paint();
        Command(IDM_SAVE);
        EXPECT_EQ(Boxes(), (std::vector<Box>{{"R8 File Write", OpenError(5)}}));
        EXPECT_EQ(ReadBytes(path), MakeTexture(Grey));
        EXPECT_EQ(editor.modified, 1);
    });
    EXPECT_EQ(Run(path), kScriptRanOut);
}

// Hidden files of the user's beside the texture are never taken for leftovers of a save.
TEST_F(UsersFilesTest, HiddenFilesBesideTheTextureStay) {
    UsePalette(GreyColour);
    std::string path = WriteTexture("T.R8");
    const char* const names[] = {".T.R8.backup", ".T.R8.notes1", ".T.R8.Ab3xZ9"};
    for (const char* name : names) {
        WriteBytes(Path(name), {1, 2, 3});
        struct timespec longAgo[2] = {{time(nullptr) - 3600, 0}, {time(nullptr) - 3600, 0}};
        ASSERT_EQ(utimensat(AT_FDCWD, Path(name).c_str(), longAgo, 0), 0);
    }
    Step([&] {
        Paint();
        Command(IDM_SAVE);
        EXPECT_EQ(ReadBytes(path), Texels());
        for (const char* name : names)
            EXPECT_EQ(ReadBytes(Path(name)), (std::vector<uint8_t>{1, 2, 3})) << name;
    });
    EXPECT_EQ(Run(path), kScriptRanOut);
}

// Save As onto the palette file in use, by its own name, another name of it
// (a hard link, a symbolic link) or the Save question's dialog, is refused
// with a box that names it: the palette keeps its colours, the document its
// name and its changes. Another file of the same bytes is no palette.
TEST_F(UsersFilesTest, SaveAsOntoThePaletteInUseIsRefused) {
    std::string palette = UsePalette(GreyColour);
    std::string path = WriteTexture("texture.R8");
    std::vector<uint8_t> colours = ReadBytes(palette);
    ASSERT_EQ(link(palette.c_str(), Path("linked.pal").c_str()), 0);
    ASSERT_EQ(symlink(palette.c_str(), Path("symbolic.pal").c_str()), 0);
    WriteBytes(Path("copy.pal"), colours);
    for (const std::string& name : {palette, Path("linked.pal"), Path("symbolic.pal")}) {
        SCOPED_TRACE(name);
        Step([&, name] {
            host.boxes.clear();
            host.fileAnswers = {name};
            Paint();
            Command(IDM_SAVEAS);
            ASSERT_EQ(host.boxes.size(), 1u);
            EXPECT_EQ(host.boxes[0].caption, "R8 File Write");
            EXPECT_EQ(host.boxes[0].text,
                      name + " is the palette file in use.\n\nSave the texture under another name.");
            EXPECT_EQ(host.boxes[0].type, (UINT)(MB_OK | MB_ICONEXCLAMATION));
            EXPECT_EQ(ReadBytes(palette), colours);
            EXPECT_STREQ(editor.textureFileName, path.c_str());
            EXPECT_EQ(editor.modified, 1);
        });
    }
    // The Save question of an untitled texture: Yes, the palette chosen, refused: the window stays.
    Step([&] {
        host.boxes.clear();
        host.fileAnswers = {palette};
        editor.textureFileName[0] = '\0';
        host.boxAnswers = {IDYES, IDOK};
        SendMessage(editor.hwndMain, WM_CLOSE, 0, 0);
        EXPECT_TRUE(IsWindow(editor.hwndMain));
        EXPECT_EQ(host.boxes.size(), 2u);
        EXPECT_EQ(ReadBytes(palette), colours);
        EXPECT_STREQ(editor.textureFileName, "");
    });
    Step([&] {
        host.boxes.clear();
        host.fileAnswers = {Path("copy.pal")};
        strcpy(editor.textureFileName, path.c_str());
        Command(IDM_SAVEAS);
        EXPECT_TRUE(host.boxes.empty());
        EXPECT_EQ(ReadBytes(Path("copy.pal")), Texels());
        EXPECT_EQ(ReadBytes(palette), colours);
    });
    host.boxAnswers = {};
    StepClose();
    EXPECT_EQ(Run(path), 0);
}

// --- A flush or a close that fails ---------------------------------------------

enum class Way { Rename, CopyBack };

struct FaultCase {
    const char* name;
    PlatformCall call;
    Way way;
};
void PrintTo(const FaultCase& c, std::ostream* out) { *out << c.name; }

class FailingReplaceTest : public DocumentTest, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(FailingReplaceTest, IsReportedAndLeavesTheOldFileWhole) {
    UsePalette(GreyColour);
    std::string path = WriteTexture("texture.R8");
    // A second name makes the save copy back.
    if (GetParam().way == Way::CopyBack) {
        ASSERT_EQ(link(path.c_str(), Path("link.R8").c_str()), 0);
    }
    struct stat old;
    ASSERT_EQ(stat(path.c_str(), &old), 0);

    Step([&] {
        // Listed once the editor runs, which may have made its own folders by then.
        std::vector<std::string> before;
        for (const auto& entry : std::filesystem::directory_iterator(Path("")))
            before.push_back(entry.path().filename());
        Paint();
        host.FailNext(GetParam().call);
        Command(IDM_SAVE);
        EXPECT_EQ(Boxes(), (std::vector<Box>{{"R8 File Write", kWriteError}}));
        EXPECT_EQ(editor.modified, 1);
        EXPECT_EQ(ReadBytes(path), MakeTexture(Grey));
        struct stat now;
        ASSERT_EQ(stat(path.c_str(), &now), 0);
        EXPECT_EQ(now.st_ino, old.st_ino);
        std::vector<std::string> after;
        for (const auto& entry : std::filesystem::directory_iterator(Path("")))
            after.push_back(entry.path().filename());
        std::sort(before.begin(), before.end());
        std::sort(after.begin(), after.end());
        EXPECT_EQ(after, before) << "a temporary was left";

        // The next save, with nothing failing, goes through.
        Command(IDM_SAVE);
        EXPECT_EQ(ReadBytes(path), Texels());
        EXPECT_EQ(editor.modified, 0);
    });
    EXPECT_EQ(Run(path), kScriptRanOut);
}

const FaultCase faultCases[] = {
    {"RenameFlush", PlatformCall::FlushFile, Way::Rename},
    {"RenameClose", PlatformCall::CloseFile, Way::Rename},
    {"RenameWrite", PlatformCall::WriteFile, Way::Rename},
    {"CopyBackFlush", PlatformCall::FlushFile, Way::CopyBack},
    {"CopyBackClose", PlatformCall::CloseFile, Way::CopyBack},
    {"CopyBackWrite", PlatformCall::WriteFile, Way::CopyBack},
};

INSTANTIATE_TEST_SUITE_P(Faults, FailingReplaceTest, ::testing::ValuesIn(faultCases),
                         [](const ::testing::TestParamInfo<FaultCase>& info) { return info.param.name; });

}  // namespace
