/// Tests of recovery copies: what the end of a session without a question keeps, and the next start's box.
#include <csignal>
#include <filesystem>
#include <fstream>

#include "document_fixture.h"
#include "editor_state.h"
#include "host.h"

using namespace document_test;

namespace {

constexpr int kPaintedTexel = 40 * 256 + 200;
constexpr BYTE kPaintedColour = 77;

class RecoveryTest : public DocumentTest {
protected:
    std::string Folder() const { return tempDir + "/state/veltrik"; }
    std::string Copy(int number) const { return Folder() + "/RECOVER" + std::to_string(number) + ".R8"; }
    std::string Info(int number) const { return Folder() + "/RECOVER" + std::to_string(number) + ".INI"; }

    std::string ReadText(const std::string& path) const { return ReadFileText(path); }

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

    // The next start, with a fresh host; the boxes it showed.
    std::vector<ScriptedHost::ShownBox> NextStart(std::deque<int> answers = {}) {
        host = ScriptedHost();
        host.boxAnswers = std::move(answers);
        StepClose();
        EXPECT_EQ(Run(), 0);
        return host.boxes;
    }

    static std::string RecoveredText(const std::string& original, const std::string& copy) {
        return "Unsaved changes to " + original + " were kept in " + copy + " when Veltrik last ended.";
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

TEST_P(SessionEndTest, ModifiedTextureIsKeptWithItsPathAndTheProgramEnds) {
    UsePalette(GreyColour);
    std::string texture = WriteTexture("GRASS.R8");
    std::vector<uint8_t> original = ReadBytes(texture);

    EXPECT_TRUE(RunUntilSessionEnd(texture, [&] { End(); }));

    EXPECT_TRUE(host.boxes.empty()) << "no question and no box at the end of the session";
    EXPECT_EQ(ReadBytes(Copy(1)), Painted(original));
    EXPECT_EQ(ReadBytes(texture), original) << "the texture file itself is left alone";
    std::string info = ReadText(Info(1));
    EXPECT_NE(info.find("Original=" + texture + "\n"), std::string::npos) << info;
    EXPECT_NE(info.find("Announced=0\n"), std::string::npos) << info;
    EXPECT_NE(info.find("Time=20"), std::string::npos) << info;
    EXPECT_FALSE(Exists(Copy(2)));
    EXPECT_EQ(std::filesystem::status(Folder()).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_all);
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
    EXPECT_TRUE(std::filesystem::is_empty(Folder()));
    EXPECT_TRUE(host.boxes.empty());
}

INSTANTIATE_TEST_SUITE_P(Ways, SessionEndTest,
                         ::testing::Values(SessionEnd{"SIGTERM", SIGTERM}, SessionEnd{"SIGHUP", SIGHUP},
                                           SessionEnd{"SIGINT", SIGINT}, SessionEnd{"Host", 0}),
                         [](const ::testing::TestParamInfo<SessionEnd>& info) { return info.param.name; });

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

// An earlier copy, or any file of that name, is never written over.
TEST_F(RecoveryTest, EarlierCopiesAreKept) {
    std::filesystem::create_directories(Folder());
    WriteBytes(Copy(1), {1, 2, 3});
    WriteBytes(Copy(3), {4, 5, 6});
    std::vector<uint8_t> blank(65536, 0);

    EXPECT_TRUE(RunUntilSessionEnd("", [] { raise(SIGTERM); }));

    EXPECT_EQ(ReadBytes(Copy(1)), (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_EQ(ReadBytes(Copy(2)), Painted(blank)) << "the untitled texture is kept too";
    EXPECT_EQ(ReadBytes(Copy(3)), (std::vector<uint8_t>{4, 5, 6}));
    EXPECT_NE(ReadText(Info(2)).find("Original=\n"), std::string::npos) << ReadText(Info(2));
}

// --- A copy that cannot be kept ----------------------------------------------------------

struct KeepFailure {
    const char* name;
    std::function<void(ScriptedHost&, const std::string& stateHome)> arrange;
    std::string where;  // relative to the recovery folder, or the whole text when it starts with '!'
};

TEST_F(RecoveryTest, FailedCopyIsSaidOnStderrAndAnnouncedNever) {
    const KeepFailure failures[] = {
        {"the write fails",
         [](ScriptedHost& failing, const std::string&) { failing.FailNext(PlatformCall::WriteFile); },
         "/RECOVER1.R8"},
        {"the folder cannot be made",  // a file where the state home should be
         [](ScriptedHost&, const std::string& stateHome) { std::ofstream(stateHome) << "x"; },
         "!the recovery folder"},
    };
    for (const KeepFailure& failure : failures) {
        SCOPED_TRACE(failure.name);
        std::filesystem::remove_all(tempDir + "/state");
        host = ScriptedHost();
        failure.arrange(host, tempDir + "/state");
        ::testing::internal::CaptureStderr();
        EXPECT_TRUE(RunUntilSessionEnd("", [] { raise(SIGTERM); }));
        std::string said = ::testing::internal::GetCapturedStderr();

        std::string where = failure.where[0] == '!' ? failure.where.substr(1) : Folder() + failure.where;
        EXPECT_EQ(said, "Veltrik: Unsaved changes could not be kept in " + where + "\n");
        EXPECT_TRUE(host.boxes.empty());
        EXPECT_FALSE(Exists(Info(1)));
        std::filesystem::remove_all(tempDir + "/state");
        std::filesystem::create_directories(tempDir + "/state");
        EXPECT_TRUE(NextStart().empty()) << "a copy that was not kept is not announced";
    }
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
    EXPECT_EQ(third[0].text, RecoveredText(texture, Copy(1)) + "\n\n" + RecoveredText("Untitled", Copy(2)));
    EXPECT_EQ(third[0].type, (UINT)(MB_OK | MB_ICONINFORMATION));
    EXPECT_EQ(third[0].owner, editor.hwndMain);
    for (int number : {1, 2}) EXPECT_NE(ReadText(Info(number)).find("Announced=1\n"), std::string::npos);

    EXPECT_TRUE(NextStart().empty()) << "each copy is announced once";
    EXPECT_TRUE(Exists(Copy(1)) && Exists(Copy(2))) << "the copies themselves stay for File > Open";
}

}  // namespace
