/// Tests of recovery copies: what the end of a session without a question keeps, where, and the next start's box.
#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include "document_fixture.h"
#include "editor_state.h"
#include "host.h"

using namespace document_test;
namespace fs = std::filesystem;

namespace {

constexpr int kPaintedTexel = 40 * 256 + 200;
constexpr BYTE kPaintedColour = 77;
const char kStderrPrefix[] = "Veltrik: ";

class RecoveryTest : public DocumentTest {
protected:
    std::string Folder() const { return tempDir + "/state/veltrik"; }
    // The spare places as the harness sets them: the home and temporary folders are tempDir.
    std::string HomePlace() const { return tempDir + "/.veltrik-recovery"; }
    std::string TempPlace() const { return tempDir + "/.veltrik-recovery-" + std::to_string(geteuid()); }
    static std::string Copy(const std::string& folder, int number) {
        return folder + "/RECOVER" + std::to_string(number) + ".R8";
    }
    static std::string Note(const std::string& folder, int number) {
        return folder + "/RECOVER" + std::to_string(number) + ".INI";
    }
    std::string Copy(int number) const { return Copy(Folder(), number); }
    std::string Note(int number) const { return Note(Folder(), number); }

    std::string ReadText(const std::string& path) const { return ReadFileText(path); }
    static bool Holds(const std::string& text, const std::string& line) {
        return ("\n" + text).find("\n" + line + "\n") != std::string::npos;
    }

    // The names in a folder, sorted.
    static std::vector<std::string> Names(const std::string& folder) {
        std::vector<std::string> names;
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(folder, error))
            names.push_back(entry.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }
    static unsigned Mode(const std::string& path) {
        struct stat info;
        return stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
    }

    // A texture in its own folder, so that the place beside it is not the home place.
    std::string WriteTextureIn(const std::string& folder, const std::string& name) {
        UsePalette(GreyColour);
        fs::create_directories(Path(folder));
        return WriteTexture(folder + "/" + name);
    }

    // The texture as painting one texel of `original` leaves it.
    std::vector<uint8_t> Painted(const std::vector<uint8_t>& original) const {
        std::vector<uint8_t> painted = original;
        painted[kPaintedTexel] = kPaintedColour;
        return painted;
    }

    // Inside a step: the texel painted, as the pointer handlers leave it.
    static void PaintOneTexel() {
        editor.TextureBits[kPaintedTexel] = kPaintedColour;
        editor.modified = 1;
    }

    // Runs the editor on `commandLine` until it paints and then `end` ends the
    // session; true when the program ended then, before any later step.
    bool RunUntilSessionEnd(const std::string& commandLine, const std::function<void()>& end) {
        bool laterStepRan = false;
        Step([&] {
            PaintOneTexel();
            end();
        });
        Step([&] { laterStepRan = true; });
        StepClose();
        EXPECT_EQ(Run(commandLine), 0);
        ExpectStepsLeftUnrun(2);
        return !laterStepRan;
    }

    // As RunUntilSessionEnd by SIGTERM; what the editor said on stderr.
    std::string EndBySignal(const std::string& commandLine) {
        ::testing::internal::CaptureStderr();
        EXPECT_TRUE(RunUntilSessionEnd(commandLine, [] { raise(SIGTERM); }));
        return ::testing::internal::GetCapturedStderr();
    }

    // The next start, with a fresh host; the boxes it showed.
    std::vector<ScriptedHost::ShownBox> NextStart(std::deque<int> answers = {}) {
        host = ScriptedHost();
        host.boxAnswers = std::move(answers);
        StepClose();
        EXPECT_EQ(Run(), 0);
        return host.boxes;
    }

    // The start box's text for copies named as (copy name, original's name) in folders, in order.
    struct Group {
        std::string folder;
        std::vector<std::pair<std::string, std::string>> copies;
    };
    static std::string BoxText(const std::vector<Group>& groups, const std::string& more = "") {
        std::string text = "Unsaved changes were kept when Veltrik last ended.\n";
        for (const Group& group : groups) {
            text += "\nIn " + group.folder + ":";
            for (const auto& [copy, original] : group.copies) text += "\n  " + copy + ": " + original;
        }
        if (!more.empty()) text += "\n\n" + more;
        return text;
    }

    // A note as the editor writes it, for copy `number` in the recovery folder.
    void WriteKeptCopy(int number, const std::string& time, const std::string& announced = "0") {
        fs::create_directories(Folder());
        WriteBytes(Copy(number), std::vector<uint8_t>(65536, (uint8_t)number));
        std::ofstream(Note(number)) << "[Recovered]\nOriginal=" << Path("T" + std::to_string(number) + ".R8")
                                    << "\nCopy=" << Copy(number) << "\nTime=" << time
                                    << "\nAnnounced=" << announced << "\n";
    }
};

// --- What the end of a session keeps -------------------------------------------------

struct SessionEnd {
    const char* name;
    int signalNumber;  // 0: the host ends the session (no questions allowed, or a lost display)
};
void PrintTo(const SessionEnd& c, std::ostream* out) { *out << c.name; }

class SessionEndTest : public RecoveryTest, public ::testing::WithParamInterface<SessionEnd> {
protected:
    void End() const {
        if (GetParam().signalNumber) raise(GetParam().signalNumber);
        else PlatformEndSession();
    }
};

TEST_P(SessionEndTest, ModifiedTextureIsKeptWithItsNoteAndTheProgramEnds) {
    UsePalette(GreyColour);
    std::string texture = WriteTexture("GRASS.R8");
    std::vector<uint8_t> original = ReadBytes(texture);

    EXPECT_TRUE(RunUntilSessionEnd(texture, [&] { End(); }));

    EXPECT_TRUE(host.boxes.empty()) << "no question and no box at the end of the session";
    EXPECT_EQ(ReadBytes(Copy(1)), Painted(original));
    EXPECT_EQ(ReadBytes(texture), original) << "the texture file itself is left alone";
    std::string note = ReadText(Note(1));
    EXPECT_EQ(note.rfind("[Recovered]\n", 0), 0u) << note;
    EXPECT_TRUE(Holds(note, "Original=" + texture)) << note;
    EXPECT_TRUE(Holds(note, "Copy=" + Copy(1))) << note;
    EXPECT_TRUE(Holds(note, "Announced=0")) << note;
    EXPECT_NE(note.find("\nTime=20"), std::string::npos) << note;
    // The two files and nothing else (no lock file), both the user's alone.
    EXPECT_EQ(Names(Folder()), (std::vector<std::string>{"RECOVER1.INI", "RECOVER1.R8"}));
    EXPECT_EQ(Mode(Copy(1)), 0600u);
    EXPECT_EQ(Mode(Note(1)), 0600u);
    EXPECT_EQ(Mode(Folder()), 0700u);
    // The spare places are made only when the recovery folder fails.
    EXPECT_FALSE(Exists(HomePlace())) << "beside the texture and in the home folder";
    EXPECT_FALSE(Exists(TempPlace()));
}

TEST_P(SessionEndTest, UnmodifiedTextureLeavesNothing) {
    UsePalette(GreyColour);
    std::string texture = WriteTexture("GRASS.R8");
    bool laterStepRan = false;
    Step([&] { End(); });
    Step([&] { laterStepRan = true; });
    StepClose();
    EXPECT_EQ(Run(texture), 0);
    ExpectStepsLeftUnrun(2);

    EXPECT_FALSE(laterStepRan);
    EXPECT_TRUE(fs::is_empty(Folder()));
    EXPECT_TRUE(host.boxes.empty());
}

INSTANTIATE_TEST_SUITE_P(Ways, SessionEndTest,
                         ::testing::Values(SessionEnd{"SIGTERM", SIGTERM}, SessionEnd{"SIGHUP", SIGHUP},
                                           SessionEnd{"SIGINT", SIGINT}, SessionEnd{"Host", 0}),
                         [](const ::testing::TestParamInfo<SessionEnd>& info) { return info.param.name; });

// A session's end sends a second ending signal at once: sent together with
// the first, or arriving while the note or the copy is being written. The
// ending goes on, and both are written whole.
struct SecondSignal {
    std::string name;
    int first;
    int second;
    int beforeWrite;  // 0: with the first; 1: before the note is written; 2: before the copy is
};
void PrintTo(const SecondSignal& c, std::ostream* out) { *out << c.name; }

class SecondSignalTest : public RecoveryTest, public ::testing::WithParamInterface<SecondSignal> {};

TEST_P(SecondSignalTest, TheEndingGoesOnAndKeepsCopyAndNote) {
    SecondSignal c = GetParam();
    UsePalette(GreyColour);
    std::string texture = WriteTexture("GRASS.R8");
    std::vector<uint8_t> original = ReadBytes(texture);
    if (c.beforeWrite) host.BeforeCall(PlatformCall::WriteFile, c.beforeWrite, [&] { raise(c.second); });

    EXPECT_TRUE(RunUntilSessionEnd(texture, [&] {
        raise(c.first);
        if (!c.beforeWrite) raise(c.second);
    }));

    EXPECT_EQ(ReadBytes(Copy(1)), Painted(original));
    std::string note = ReadText(Note(1));
    EXPECT_TRUE(Holds(note, "Original=" + texture) && Holds(note, "Announced=0")) << note;
    std::vector<ScriptedHost::ShownBox> next = NextStart();
    ASSERT_EQ(next.size(), 1u);
    EXPECT_EQ(next[0].text, BoxText({{Folder(), {{"RECOVER1.R8", "GRASS.R8"}}}}));
}

std::vector<SecondSignal> SecondSignals() {
    const std::pair<const char*, int> kinds[] = {{"TERM", SIGTERM}, {"HUP", SIGHUP}, {"INT", SIGINT}};
    const char* const when[] = {"Together", "BeforeTheNote", "BeforeTheCopy"};
    std::vector<SecondSignal> cases;
    for (int beforeWrite = 0; beforeWrite < 3; beforeWrite++)
        for (const auto& first : kinds)
            for (const auto& second : kinds)
                if (first.second != second.second)
                    cases.push_back({std::string(first.first) + "Then" + second.first + when[beforeWrite],
                                     first.second, second.second, beforeWrite});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Pairs, SecondSignalTest, ::testing::ValuesIn(SecondSignals()),
                         [](const ::testing::TestParamInfo<SecondSignal>& info) { return info.param.name; });

// The note is on the disk, whole, before the copy is made: a copy is never
// without its note, even when the end is cut short between the two. Looked
// at as the note's bytes are written, and as the copy's are.
TEST_F(RecoveryTest, TheNoteIsWholeBeforeTheCopyIsMade) {
    UsePalette(GreyColour);
    std::string texture = WriteTexture("GRASS.R8");
    for (int write : {1, 2}) {
        SCOPED_TRACE(write == 1 ? "the note's write" : "the copy's write");
        fs::remove_all(Folder());
        host = ScriptedHost();
        std::string noteThen;
        bool copyThen = false;
        uintmax_t copyBytesThen = 0;
        host.BeforeCall(PlatformCall::WriteFile, write, [&] {
            noteThen = ReadText(Note(1));
            copyThen = Exists(Copy(1));
            if (copyThen) copyBytesThen = fs::file_size(Copy(1));
        });
        EXPECT_TRUE(RunUntilSessionEnd(texture, [] { raise(SIGTERM); }));

        if (write == 1) {
            EXPECT_FALSE(copyThen) << "the copy was made before its note";
        } else {
            EXPECT_EQ(noteThen, ReadText(Note(1))) << "the note was not whole";
            EXPECT_TRUE(Holds(noteThen, "Announced=0")) << noteThen;
            EXPECT_EQ(copyBytesThen, 0u);
        }
    }
}

// A session ended while a box waits for an answer: the copy is kept, and the
// box's command is abandoned (the Exit question's 0 is no Yes: nothing is saved).
TEST_F(RecoveryTest, SessionEndDuringTheSaveQuestionKeepsTheCopyAndSavesNothing) {
    UsePalette(GreyColour);
    std::string texture = WriteTexture("GRASS.R8");
    std::vector<uint8_t> original = ReadBytes(texture);
    host.boxAnswers = {ScriptedHost::kLeaveOpen};
    Step([&] {
        PaintOneTexel();
        SendMessage(editor.hwndMain, WM_CLOSE, 0, 0);  // returns once the session has ended
    });
    Step([] { raise(SIGTERM); });  // while the question is open
    EXPECT_EQ(Run(texture), 0);

    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0].text, kSaveQuestion);
    EXPECT_EQ(ReadBytes(Copy(1)), Painted(original));
    EXPECT_EQ(ReadBytes(texture), original);
    EXPECT_FALSE(host.scriptExhausted);
}

// Any earlier file of a name is never written over, however many there are:
// the new copy takes the number after the highest, past 99 too.
TEST_F(RecoveryTest, EarlierCopiesAreKeptAndNumbersNeverRunOut) {
    fs::create_directories(Folder());
    WriteBytes(Copy(1), {1, 2, 3});
    WriteBytes(Copy(3), {4, 5, 6});
    for (int number = 4; number <= 120; number++) WriteKeptCopy(number, "2026-01-01 10:00:00 UTC", "1");
    WriteBytes(Note(121), {7});  // a note without its copy still holds its number
    std::vector<uint8_t> blank(65536, 0);

    EXPECT_EQ(EndBySignal(""), "");

    EXPECT_EQ(ReadBytes(Copy(1)), (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_EQ(ReadBytes(Copy(3)), (std::vector<uint8_t>{4, 5, 6}));
    EXPECT_EQ(ReadBytes(Note(121)), (std::vector<uint8_t>{7}));
    EXPECT_EQ(ReadBytes(Copy(122)), Painted(blank)) << "the untitled texture is kept too";
    EXPECT_TRUE(Holds(ReadText(Note(122)), "Original=")) << ReadText(Note(122));
}

// --- Names that notes must hold --------------------------------------------------------

struct OddName {
    const char* name;
    std::string folder;  // under tempDir
    std::string file;
    std::string encodedFolder;  // as the note writes them
    std::string encodedFile;
    std::string shownFolder;  // as the box shows them
    std::string shownFile;
};

// Every byte of the path reads back: the copy beside such a texture, found
// again only through its note, is announced by the next start.
TEST_F(RecoveryTest, OddNamesAreKeptByteForByteAndShownReadably) {
    const OddName names[] = {
        {"newline", "new\nline", "GR\nASS.R8", "new%0Aline", "GR%0AASS.R8", "new?line", "GR?ASS.R8"},
        {"carriage return", "cr\r", "GRASS\r.R8", "cr%0D", "GRASS%0D.R8", "cr?", "GRASS?.R8"},
        {"equals sign", "a=b", "x=1.R8", "a%3Db", "x%3D1.R8", "a=b", "x=1.R8"},
        {"brackets", "[Recovered]", "[1].R8", "%5BRecovered%5D", "%5B1%5D.R8", "[Recovered]", "[1].R8"},
        {"not UTF-8", "l\xE9gende", "\xFF\xFE.R8", "l%E9gende", "%FF%FE.R8", "l?gende", "??.R8"},
        {"UTF-8, percent and a blank at the end", "caf\xC3\xA9 100%", "Gras.R8 ", "caf\xC3\xA9 100%25",
         "Gras.R8%20", "caf\xC3\xA9 100%", "Gras.R8 "},
    };
    for (const OddName& odd : names) {
        SCOPED_TRACE(odd.name);
        fs::remove_all(tempDir + "/state");
        fs::remove_all(HomePlace());
        std::ofstream(tempDir + "/state") << "a file where the state folder should be";
        std::string texture = WriteTextureIn(odd.folder, odd.file);
        std::string besideTexture = Path(odd.folder) + "/.veltrik-recovery";
        host = ScriptedHost();
        std::string said = EndBySignal(texture);

        EXPECT_EQ(said, kStderrPrefix + std::string("Unsaved changes were kept in ") +
                            Copy(besideTexture, 1) + ", as the recovery folder could not take them\n");
        EXPECT_EQ(ReadBytes(Copy(besideTexture, 1)), Painted(ReadBytes(texture)));
        std::string note = ReadText(Note(HomePlace(), 1));
        EXPECT_TRUE(Holds(note, "Original=" + tempDir + "/" + odd.encodedFolder + "/" + odd.encodedFile))
            << note;
        EXPECT_TRUE(
            Holds(note, "Copy=" + tempDir + "/" + odd.encodedFolder + "/.veltrik-recovery/RECOVER1.R8"))
            << note;

        fs::remove(tempDir + "/state");
        std::vector<ScriptedHost::ShownBox> next = NextStart();
        ASSERT_EQ(next.size(), 1u);
        std::string shownFolder = tempDir + "/" + odd.shownFolder;
        EXPECT_EQ(next[0].text,
                  BoxText({{shownFolder + "/.veltrik-recovery", {{"RECOVER1.R8", odd.shownFile}}}}));
        EXPECT_TRUE(Holds(ReadText(Note(HomePlace(), 1)), "Announced=1"));
        fs::remove_all(Path(odd.folder));
    }
}

// --- Second places ---------------------------------------------------------------------

// A tmpfs of `kilobytes` mounted at `folder` for the life of this object (as
// root only); `readOnly` for one that takes nothing.
class ScopedTmpfs {
public:
    ScopedTmpfs(const std::string& folder, int kilobytes, bool readOnly) : folder_(folder) {
        fs::create_directories(folder);
        std::string options = "size=" + std::to_string(kilobytes) + "k,mode=0700";
        mounted_ = mount("tmpfs", folder.c_str(), "tmpfs", readOnly ? MS_RDONLY : 0, options.c_str()) == 0;
    }
    ~ScopedTmpfs() {
        if (mounted_) umount2(folder_.c_str(), MNT_DETACH);
    }
    bool Mounted() const { return mounted_; }

private:
    std::string folder_;
    bool mounted_ = false;
};

struct SecondPlace {
    const char* name;
    bool untitled;
    // Makes the recovery folder unable to take the copy; false when this run cannot.
    bool (*arrange)(const std::string& dir, std::unique_ptr<ScopedTmpfs>*, ScriptedHost&);
    const char* copyPlace;  // "beside", "home" or "temp"
    const char* notePlace;
};
void PrintTo(const SecondPlace& c, std::ostream* out) { *out << c.name; }

class SecondPlaceTest : public RecoveryTest, public ::testing::WithParamInterface<SecondPlace> {
protected:
    std::string Place(const std::string& which, const std::string& textureFolder) const {
        if (which == "beside") return textureFolder + "/.veltrik-recovery";
        if (which == "home") return HomePlace();
        if (which == "temp") return TempPlace();
        return Folder();
    }
};

TEST_P(SecondPlaceTest, TheCopyGoesToTheNextPlaceAndTheNextStartNamesIt) {
    const SecondPlace& c = GetParam();
    std::string texture = c.untitled ? "" : WriteTextureIn("textures", "GRASS.R8");
    std::vector<uint8_t> painted = Painted(c.untitled ? std::vector<uint8_t>(65536, 0) : ReadBytes(texture));
    std::unique_ptr<ScopedTmpfs> mounted;
    if (!c.arrange(tempDir, &mounted, host))
        GTEST_SKIP() << "this run cannot make the recovery folder fail so";

    std::string said = EndBySignal(texture);

    std::string copyFolder = Place(c.copyPlace, Path("textures"));
    std::string noteFolder = Place(c.notePlace, Path("textures"));
    EXPECT_EQ(said, kStderrPrefix + std::string("Unsaved changes were kept in ") + Copy(copyFolder, 1) +
                        ", as the recovery folder could not take them\n");
    EXPECT_EQ(ReadBytes(Copy(copyFolder, 1)), painted);
    EXPECT_EQ(Mode(Copy(copyFolder, 1)), 0600u);
    EXPECT_EQ(Mode(Note(noteFolder, 1)), 0600u);
    EXPECT_EQ(Mode(copyFolder), 0700u);
    EXPECT_TRUE(Holds(ReadText(Note(noteFolder, 1)), "Copy=" + Copy(copyFolder, 1)));
    // Nothing of ours left in the recovery folder, but a note that went there.
    std::vector<std::string> left = Names(Folder());
    EXPECT_EQ(left,
              noteFolder == Folder() ? std::vector<std::string>{"RECOVER1.INI"} : std::vector<std::string>{});

    mounted.reset();
    std::vector<ScriptedHost::ShownBox> next = NextStart();
    ASSERT_EQ(next.size(), 1u);
    EXPECT_EQ(next[0].text, BoxText({{copyFolder, {{"RECOVER1.R8", c.untitled ? "Untitled" : "GRASS.R8"}}}}));
    EXPECT_TRUE(NextStart().empty()) << "announced once";
}

// The recovery folder on a tmpfs that is full, or read-only (root passes
// every permission check, so a mode alone would not stop it).
bool RecoveryFolderOnTmpfs(const std::string& dir, std::unique_ptr<ScopedTmpfs>* mounted, bool full) {
    *mounted = std::make_unique<ScopedTmpfs>(dir + "/state/veltrik", 64, !full);
    if (!(*mounted)->Mounted()) return false;
    if (full) {
        std::ofstream filler(dir + "/state/veltrik/filler");
        std::string block(4096, 'x');
        while (filler << block && filler.flush()) {}
    }
    return true;
}

bool StateHomeIsAFile(const std::string& dir, std::unique_ptr<ScopedTmpfs>*, ScriptedHost&) {
    std::ofstream(dir + "/state") << "x";
    return true;
}

// A read-only tmpfs as root; for a user, a folder without write permission.
bool ReadOnlyRecoveryFolder(const std::string& dir, std::unique_ptr<ScopedTmpfs>* mounted, ScriptedHost&) {
    if (geteuid() != 0) {
        fs::create_directories(dir + "/state/veltrik");
        return chmod((dir + "/state/veltrik").c_str(), 0500) == 0;
    }
    return RecoveryFolderOnTmpfs(dir, mounted, false);
}

// The note's write and flush pass, the copy's fail.
bool CopysWriteFails(const std::string&, std::unique_ptr<ScopedTmpfs>*, ScriptedHost& failing) {
    failing.FailNext(PlatformCall::WriteFile, 1, 0, 1);
    return true;
}

bool CopysFlushFails(const std::string&, std::unique_ptr<ScopedTmpfs>*, ScriptedHost& failing) {
    failing.FailNext(PlatformCall::FlushFile, 1, 0, 1);
    return true;
}

// Files where the folders beside the texture and then in the home folder would be.
bool BesideTheTextureFailsToo(const std::string& dir, std::unique_ptr<ScopedTmpfs>* mounted,
                              ScriptedHost& h) {
    std::ofstream(dir + "/textures/.veltrik-recovery") << "x";
    return StateHomeIsAFile(dir, mounted, h);
}

bool OnlyTheTemporaryFolder(const std::string& dir, std::unique_ptr<ScopedTmpfs>* mounted, ScriptedHost& h) {
    std::ofstream(dir + "/.veltrik-recovery") << "x";
    return BesideTheTextureFailsToo(dir, mounted, h);
}

INSTANTIATE_TEST_SUITE_P(
    Places, SecondPlaceTest,
    ::testing::Values(SecondPlace{"StateHomeIsAFile", false, StateHomeIsAFile, "beside", "home"},
                      SecondPlace{"StateHomeIsAFileUntitled", true, StateHomeIsAFile, "home", "home"},
                      SecondPlace{"ReadOnlyFolder", false, ReadOnlyRecoveryFolder, "beside", "home"},
                      SecondPlace{"TheCopysWriteFails", false, CopysWriteFails, "beside", "recovery"},
                      SecondPlace{"TheCopysFlushFails", false, CopysFlushFails, "beside", "recovery"},
                      SecondPlace{"BesideTheTextureFailsToo", false, BesideTheTextureFailsToo, "home",
                                  "home"},
                      SecondPlace{"OnlyTheTemporaryFolder", false, OnlyTheTemporaryFolder, "temp", "temp"}),
    [](const ::testing::TestParamInfo<SecondPlace>& info) { return info.param.name; });

// A full recovery folder takes no note either: the note goes to the home place.
TEST_F(RecoveryTest, FullRecoveryFolderSendsCopyAndNoteElsewhere) {
    std::string texture = WriteTextureIn("textures", "GRASS.R8");
    std::unique_ptr<ScopedTmpfs> mounted;
    if (!RecoveryFolderOnTmpfs(tempDir, &mounted, true)) GTEST_SKIP() << "no tmpfs can be mounted here";

    std::string said = EndBySignal(texture);

    std::string beside = Path("textures/.veltrik-recovery");
    EXPECT_EQ(said, kStderrPrefix + std::string("Unsaved changes were kept in ") + Copy(beside, 1) +
                        ", as the recovery folder could not take them\n");
    EXPECT_EQ(ReadBytes(Copy(beside, 1)), Painted(ReadBytes(texture)));
    EXPECT_EQ(Names(Folder()), std::vector<std::string>{"filler"}) << "nothing of ours is left there";
    EXPECT_TRUE(Holds(ReadText(Note(HomePlace(), 1)), "Copy=" + Copy(beside, 1)));
}

// Only when no place takes the copy is it said to be lost, and nothing of it is left.
TEST_F(RecoveryTest, CopyNoPlaceTakesIsSaidOnStderrAndLeavesNothing) {
    std::string texture = WriteTextureIn("textures", "GRASS.R8");
    host.FailNext(PlatformCall::WriteFile, 100);

    std::string said = EndBySignal(texture);

    std::string beside = Path("textures/.veltrik-recovery");
    EXPECT_EQ(said, kStderrPrefix + std::string("Unsaved changes could not be kept in ") + Folder() + ", " +
                        beside + ", " + HomePlace() + " or " + TempPlace() + "\n");
    EXPECT_TRUE(Names(Folder()).empty());
    for (const std::string& place : {beside, HomePlace(), TempPlace()})
        EXPECT_FALSE(Exists(place)) << "a spare place made for nothing is left: " << place;
    EXPECT_TRUE(NextStart().empty());
}

// --- The next start ------------------------------------------------------------------------

TEST_F(RecoveryTest, NextStartNamesEachCopyOnceInOneBox) {
    UsePalette(GreyColour);
    std::string texture = WriteTexture("GRASS.R8");
    EXPECT_TRUE(RunUntilSessionEnd(texture, [] { raise(SIGTERM); }));

    // The second run sees the box but it is not answered with OK (the
    // session ended under it, say): copy 1 stays unannounced.
    host = ScriptedHost();
    host.boxAnswers = {IDCANCEL};
    EXPECT_TRUE(RunUntilSessionEnd("", [] { raise(SIGHUP); }));
    ASSERT_EQ(host.boxes.size(), 1u);

    std::vector<ScriptedHost::ShownBox> third = NextStart();
    ASSERT_EQ(third.size(), 1u);
    EXPECT_EQ(third[0].caption, "R8 File Recovery");
    EXPECT_EQ(third[0].text,
              BoxText({{Folder(), {{"RECOVER2.R8", "Untitled"}, {"RECOVER1.R8", "GRASS.R8"}}}}));
    EXPECT_EQ(third[0].type, (UINT)(MB_OK | MB_ICONINFORMATION));
    EXPECT_EQ(third[0].owner, editor.hwndMain);
    for (int number : {1, 2}) EXPECT_TRUE(Holds(ReadText(Note(number)), "Announced=1"));
    for (int number : {1, 2}) EXPECT_EQ(Mode(Note(number)), 0600u);

    EXPECT_TRUE(NextStart().empty()) << "each copy is announced once";
    EXPECT_TRUE(Exists(Copy(1)) && Exists(Copy(2))) << "the copies themselves stay for File > Open";
    EXPECT_EQ(Names(Folder()),
              (std::vector<std::string>{"RECOVER1.INI", "RECOVER1.R8", "RECOVER2.INI", "RECOVER2.R8"}));
}

// Many copies: the box names the ten newest, counts the others by folder, and
// OK marks those it named or counted, not a copy kept while it was up.
TEST_F(RecoveryTest, ManyCopiesGiveTheTenNewestAndACount) {
    char time[40];
    for (int number = 1; number <= 120; number++) {
        snprintf(time, sizeof time, "2026-02-%02d 10:00:%02d UTC", 1 + (number - 1) / 60, (number - 1) % 60);
        WriteKeptCopy(number, time);
    }
    WriteKeptCopy(121, "2027-01-01 00:00:00 UTC", "1");  // announced already
    std::ofstream(Note(122)) << "[Recovered]\nOriginal=x\nCopy=" << Copy(122)
                             << "\nTime=2027-01-01 00:00:00 UTC\nAnnounced=0\n";
    WriteBytes(Copy(122), {1, 2, 3});  // not whole: counts for nothing
    // The newest of all, in the temporary place: named, after the recovery folder's group.
    fs::create_directories(TempPlace());
    chmod(TempPlace().c_str(), 0700);
    WriteBytes(Copy(TempPlace(), 1), std::vector<uint8_t>(65536, 9));
    std::ofstream(Note(TempPlace(), 1)) << "[Recovered]\nOriginal=\nCopy=" << Copy(TempPlace(), 1)
                                        << "\nTime=2026-12-01 00:00:00 UTC\nAnnounced=0\n";

    host = ScriptedHost();
    host.boxAnswers = {ScriptedHost::kLeaveOpen};
    Step([&] {
        WriteKeptCopy(123, "2027-06-01 00:00:00 UTC");  // kept by another editor while the box is up
        host.AnswerOpenBox(IDOK);
    });
    StepClose();
    EXPECT_EQ(Run(), 0);

    ASSERT_EQ(host.boxes.size(), 1u);
    std::vector<std::pair<std::string, std::string>> named;
    for (int number = 120; number >= 112; number--)
        named.push_back({"RECOVER" + std::to_string(number) + ".R8", "T" + std::to_string(number) + ".R8"});
    EXPECT_EQ(host.boxes[0].text, BoxText({{TempPlace(), {{"RECOVER1.R8", "Untitled"}}}, {Folder(), named}},
                                          "111 more copies are in " + Folder() + "."));
    for (int number = 1; number <= 120; number++)
        ASSERT_TRUE(Holds(ReadText(Note(number)), "Announced=1")) << number;
    EXPECT_TRUE(Holds(ReadText(Note(TempPlace(), 1)), "Announced=1"));
    EXPECT_TRUE(Holds(ReadText(Note(122)), "Announced=0"));
    EXPECT_TRUE(Holds(ReadText(Note(123)), "Announced=0")) << "not in the box: it stays to be announced";

    std::vector<ScriptedHost::ShownBox> next = NextStart();
    ASSERT_EQ(next.size(), 1u);
    EXPECT_EQ(next[0].text, BoxText({{Folder(), {{"RECOVER123.R8", "T123.R8"}}}}));
}

// The count says "copy" for one, and counts by folder.
TEST_F(RecoveryTest, OneMoreCopyIsCountedAsOne) {
    for (int number = 1; number <= 11; number++)
        WriteKeptCopy(number, "2026-01-01 10:00:" + std::to_string(10 + number) + " UTC");
    std::vector<ScriptedHost::ShownBox> next = NextStart({IDOK});
    ASSERT_EQ(next.size(), 1u);
    EXPECT_NE(next[0].text.find("\n\n1 more copy is in " + Folder() + "."), std::string::npos)
        << next[0].text;
    EXPECT_EQ(next[0].text.find("RECOVER1.R8"), std::string::npos) << "the oldest is only counted";
}

// A note from before notes named their copies: its path as it stands, its copy beside it.
TEST_F(RecoveryTest, EarlierNotesAreStillAnnounced) {
    fs::create_directories(Folder());
    WriteBytes(Copy(4), std::vector<uint8_t>(65536, 4));
    std::ofstream(Note(4)) << "[Recovered]\nOriginal=" << Path("100%.R8")
                           << "\nTime=2026-01-01 10:00:00 UTC\nAnnounced=0\n";
    std::vector<ScriptedHost::ShownBox> next = NextStart();
    ASSERT_EQ(next.size(), 1u);
    EXPECT_EQ(next[0].text, BoxText({{Folder(), {{"RECOVER4.R8", "100%.R8"}}}}));
    EXPECT_TRUE(Holds(ReadText(Note(4)), "Announced=1"));
}

// A note naming a copy in `folder` (beside its texture, say), kept at `time`.
void WriteNoteOfCopyIn(const std::string& noteFolder, int number, const std::string& folder,
                       const std::string& original, const std::string& time) {
    fs::create_directories(folder);
    WriteFileBytes(folder + "/RECOVER1.R8", std::vector<uint8_t>(65536, 4));
    fs::create_directories(noteFolder);
    std::ofstream(noteFolder + "/RECOVER" + std::to_string(number) + ".INI")
        << "[Recovered]\nOriginal=" << original << "\nCopy=" << folder << "/RECOVER1.R8\nTime=" << time
        << "\nAnnounced=0\n";
}

// Names too long for a line are shown with their middle left out, cut between characters.
TEST_F(RecoveryTest, LongNamesAreShownShortened) {
    std::string longFolder = Path(std::string(50, 'c') + "/.veltrik-recovery");
    std::string name = "\xC3\xA9" + std::string(20, 'a') + "\xC3\xA9" + std::string(20, 'b') + ".R8";
    WriteNoteOfCopyIn(Folder(), 1, longFolder, "/textures/" + name, "2026-01-01 10:00:00 UTC");
    std::vector<ScriptedHost::ShownBox> next = NextStart();
    ASSERT_EQ(next.size(), 1u);
    // A folder in 60 characters: the first 19, "...", the last 38; a name in 18: 5, "...", 10.
    std::string shownFolder = longFolder.substr(0, 19) + "..." + longFolder.substr(longFolder.size() - 38);
    EXPECT_EQ(next[0].text, BoxText({{shownFolder,
                                      {{"RECOVER1.R8",
                                        "\xC3\xA9"
                                        "aaaa...bbbbbbb.R8"}}}}));
}

// Copies in many folders: as many named as fit, two folders counted by name, the rest together.
TEST_F(RecoveryTest, CopiesInManyFoldersAreCountedTogether) {
    std::vector<std::string> folders;
    for (int i = 0; i < 14; i++) {
        folders.push_back(Path("t" + std::to_string(i) + "/.veltrik-recovery"));
        WriteNoteOfCopyIn(Folder(), i + 1, folders.back(), "/t/GRASS" + std::to_string(i) + ".R8",
                          "2026-01-01 10:00:" + std::to_string(50 - i) + " UTC");
    }
    std::vector<ScriptedHost::ShownBox> next = NextStart();
    ASSERT_EQ(next.size(), 1u);
    std::vector<Group> named;
    for (int i = 0; i < 4; i++)
        named.push_back({folders[i], {{"RECOVER1.R8", "GRASS" + std::to_string(i) + ".R8"}}});
    EXPECT_EQ(next[0].text, BoxText(named, "1 more copy is in " + folders[4] + ".\n1 more copy is in " +
                                               folders[5] + ".\n8 more copies are in other folders."));
    for (int number = 1; number <= 14; number++) EXPECT_TRUE(Holds(ReadText(Note(number)), "Announced=1"));
}

}  // namespace
