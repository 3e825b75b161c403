/// Tests of the keyboard shortcuts: each key does what its menu item does, in help mode, while greyed and under a box; the menu and the help show it.
#include <algorithm>
#include <filesystem>

#include "harness.h"
#include "internal.h"
#include "resource_ids.h"

namespace {

const char kSaveQuestion[] = "Bitmap has changed.\n\n Save changes first?";

enum class Shortcut { Open, Save, SaveAs, Undo, Exit };

struct ShortcutCase {
    const char* name;
    Shortcut shortcut;
    int key;
    bool shift;  // with Ctrl always
    UINT id;
    UINT topic;
    const char* shown;  // beside the item in the menu
};

const ShortcutCase kShortcuts[] = {
    {"CtrlO", Shortcut::Open, 'O', false, IDM_OPEN, HELPID_OPEN, "Ctrl+O"},
    {"CtrlS", Shortcut::Save, 'S', false, IDM_SAVE, HELPID_SAVE, "Ctrl+S"},
    {"CtrlShiftS", Shortcut::SaveAs, 'S', true, IDM_SAVEAS, HELPID_SAVEAS, "Ctrl+Shift+S"},
    {"CtrlZ", Shortcut::Undo, 'Z', false, IDM_UNDO, HELPID_UNDO, "Ctrl+Z"},
    {"CtrlQ", Shortcut::Exit, 'Q', false, IDM_EXIT, HELPID_EXIT, "Ctrl+Q"},
};

void PrintTo(const ShortcutCase& c, std::ostream* out) { *out << c.name; }

// What is going on when the key is pressed.
enum class State { Normal, HelpMode, BoxUp };
const char* const kStateNames[] = {"Normal", "HelpMode", "BoxUp"};
void PrintTo(State state, std::ostream* out) { *out << kStateNames[int(state)]; }

class ShortcutTest : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        CopyHelpFile();
        UsePalette([](int i) { return (uint32_t)(i * 0x010203); });
        texture = Path("t.r8");
        other = Path("other.r8");
        copy = Path("copy.r8");
        original = MakeTexture([](int k) { return (uint8_t)(k % 251); });
        WriteBytes(texture, original);
        WriteBytes(other, MakeTexture([](int k) { return (uint8_t)(k % 7); }));
    }

    // The key as the host passes it in, Ctrl (and Shift) around it; the
    // program's own loop reads it once the step is over.
    static void PressCtrl(int key, bool shift) {
        HWND hwnd = editor.hwndMain;
        PlatformKey(hwnd, VK_CONTROL, true, false);
        if (shift) PlatformKey(hwnd, VK_SHIFT, true, false);
        PlatformKey(hwnd, key, true, false);
        PlatformKey(hwnd, key, false, false);
        if (shift) PlatformKey(hwnd, VK_SHIFT, false, false);
        PlatformKey(hwnd, VK_CONTROL, false, false);
    }

    // Fill Zoomed Area on a block of the overview: the document is changed
    // and Undo can be chosen.
    void FillABlock() {
        unfilled = Texels();
        Press(100, 100);             // the zoom block
        Press(520 + 9 * 14 + 7, 7);  // colour 9 in the palette grid
        Command(IDM_FILLZOOM);
        ASSERT_EQ(editor.modified, 1);
        ASSERT_FALSE(MenuItemGrayed(IDM_UNDO));
        filled.assign(editor.TextureBits, editor.TextureBits + 65536);
        ASSERT_NE(filled, unfilled);
    }

    std::vector<uint8_t> Texels() const { return {editor.TextureBits, editor.TextureBits + 65536}; }

    // Nothing of the command happened: no box or dialog, no file written, the
    // document as it was, the program still running.
    void ExpectNothingRan(size_t boxesBefore) {
        EXPECT_TRUE(IsWindow(editor.hwndMain));
        EXPECT_EQ(host.boxes.size(), boxesBefore);
        EXPECT_TRUE(host.fileDialogs.empty());
        EXPECT_EQ(ReadBytes(texture), original);
        EXPECT_FALSE(Exists(copy));
        EXPECT_EQ(Texels(), filled);
        EXPECT_EQ(editor.modified, 1);
        EXPECT_STREQ(editor.textureFileName, texture.c_str());
    }

    std::string texture, other, copy;
    std::vector<uint8_t> original;
    std::vector<uint8_t> unfilled, filled;  // the texture before and after FillABlock
};

class ShortcutStateTest : public ShortcutTest,
                          public ::testing::WithParamInterface<std::tuple<ShortcutCase, State>> {};

TEST_P(ShortcutStateTest, DoesWhatItsMenuItemDoes) {
    const ShortcutCase& c = std::get<0>(GetParam());
    State state = std::get<1>(GetParam());

    Step([&] { FillABlock(); });
    if (state == State::BoxUp) {
        // Fill Entire File's question stays open over the window while the key is pressed.
        host.boxAnswers = {ScriptedHost::kLeaveOpen};
        Step([&] { Command(IDM_FILLALL); });
        Step([&] {
            ASSERT_EQ(host.boxes.size(), 1u);
            PressCtrl(c.key, c.shift);
        });
        Step([&] { host.AnswerOpenBox(IDCANCEL); });
    } else {
        Step([&] {
            if (state == State::HelpMode) {
                Key(VK_F1, true);
                ASSERT_EQ(editor.helpMode, 1);
            }
            if (c.shortcut == Shortcut::Open || c.shortcut == Shortcut::Exit) host.boxAnswers = {IDNO};
            if (c.shortcut == Shortcut::Open) host.fileAnswers = {other};
            if (c.shortcut == Shortcut::SaveAs) host.fileAnswers = {copy};
            PressCtrl(c.key, c.shift);
        });
    }
    Step([&] {
        if (state == State::HelpMode) {
            // The topic instead of the command, and help mode is over.
            ASSERT_EQ(host.helpCalls.size(), 1u);
            EXPECT_EQ(host.helpCalls[0].command, (UINT)HELP_CONTEXT);
            EXPECT_EQ(host.helpCalls[0].data, c.topic);
            EXPECT_TRUE(host.helpCalls[0].shown);
            EXPECT_EQ(editor.helpMode, 0);
            ExpectNothingRan(0);
        } else if (state == State::BoxUp) {
            ExpectNothingRan(1);  // the fill's own question only
            EXPECT_TRUE(host.helpCalls.empty());
        } else {
            EXPECT_TRUE(host.helpCalls.empty());
            switch (c.shortcut) {
            case Shortcut::Open:
                ASSERT_EQ(host.boxes.size(), 1u);
                EXPECT_EQ(host.boxes[0].text, kSaveQuestion);
                ASSERT_EQ(host.fileDialogs.size(), 1u);
                EXPECT_EQ(host.fileDialogs[0].title, "R8 File Open");
                EXPECT_STREQ(editor.textureFileName, other.c_str());
                EXPECT_EQ(Texels(), ReadBytes(other));
                break;
            case Shortcut::Save:
                EXPECT_EQ(ReadBytes(texture), filled);
                EXPECT_EQ(editor.modified, 0);
                EXPECT_TRUE(host.fileDialogs.empty());
                break;
            case Shortcut::SaveAs:
                ASSERT_EQ(host.fileDialogs.size(), 1u);
                EXPECT_TRUE(host.fileDialogs[0].save);
                EXPECT_EQ(ReadBytes(copy), filled);
                EXPECT_EQ(ReadBytes(texture), original);
                EXPECT_STREQ(editor.textureFileName, copy.c_str());
                break;
            case Shortcut::Undo:
                EXPECT_EQ(Texels(), original);
                EXPECT_TRUE(MenuItemGrayed(IDM_UNDO));
                break;
            case Shortcut::Exit: ADD_FAILURE() << "the program should have ended"; break;
            }
        }
        editor.modified = 0;  // no question at the close
    });
    StepClose();
    EXPECT_EQ(Run(texture), 0);
    if (c.shortcut == Shortcut::Exit && state == State::Normal) {
        // Ended by the key, after the save question, before the checking step.
        ASSERT_EQ(host.boxes.size(), 1u);
        EXPECT_EQ(host.boxes[0].text, kSaveQuestion);
        EXPECT_EQ(ReadBytes(texture), original);  // answered No
        ExpectStepsLeftUnrun(2);
    }
}

std::string ShortcutStateName(const ::testing::TestParamInfo<std::tuple<ShortcutCase, State>>& info) {
    return std::string(std::get<0>(info.param).name) + kStateNames[int(std::get<1>(info.param))];
}

INSTANTIATE_TEST_SUITE_P(KeysAndStates, ShortcutStateTest,
                         ::testing::Combine(::testing::ValuesIn(kShortcuts),
                                            ::testing::Values(State::Normal, State::HelpMode, State::BoxUp)),
                         ShortcutStateName);

// With nothing to undo the Undo item is greyed, and Ctrl+Z does nothing, in
// help mode too (a greyed item shows no topic either).
TEST_F(ShortcutTest, CtrlZDoesNothingWhileUndoIsGreyed) {
    for (short helpMode : {0, 1}) {
        Step([&] {
            FillABlock();
            PressCtrl('Z', false);  // undone, and Undo greyed again
        });
        Step([&, helpMode] {
            ASSERT_TRUE(MenuItemGrayed(IDM_UNDO));
            ASSERT_EQ(Texels(), unfilled);
            // A texel of the block an Undo would write back.
            editor.TextureBits[editor.undoOriginY * 256 + editor.undoOriginX] ^= 0xFF;
            filled = Texels();
            editor.helpMode = helpMode;
            PressCtrl('Z', false);
        });
        Step([&, helpMode] {
            EXPECT_EQ(Texels(), filled);
            EXPECT_TRUE(host.helpCalls.empty());
            EXPECT_EQ(editor.helpMode, helpMode);
            editor.helpMode = 0;
        });
    }
    Step([] { editor.modified = 0; });
    StepClose();
    EXPECT_EQ(Run(texture), 0);
}

// Only the exact chord is the shortcut: Ctrl+Shift+S is Save As and no Save,
// S, Shift+S and Ctrl+Alt+S are none.
TEST_F(ShortcutTest, OnlyTheExactChordCounts) {
    host.fileAnswers = {""};  // Save As cancelled
    Step([&] {
        FillABlock();
        PressCtrl('S', true);
    });
    Step([&] {
        ASSERT_EQ(host.fileDialogs.size(), 1u);
        EXPECT_TRUE(host.fileDialogs[0].save);
        EXPECT_EQ(ReadBytes(texture), original) << "Ctrl+Shift+S also saved";
        HWND hwnd = editor.hwndMain;
        PlatformKey(hwnd, 'S', true, false);
        PlatformKey(hwnd, 'S', false, false);
        PlatformKey(hwnd, VK_SHIFT, true, false);
        PlatformKey(hwnd, 'S', true, false);
        PlatformKey(hwnd, 'S', false, false);
        PlatformKey(hwnd, VK_SHIFT, false, false);
        PlatformKey(hwnd, VK_CONTROL, true, false);
        PlatformKey(hwnd, 'S', true, true);
        PlatformKey(hwnd, 'S', false, true);
        PlatformKey(hwnd, VK_CONTROL, false, false);
    });
    Step([&] {
        EXPECT_EQ(host.fileDialogs.size(), 1u);
        EXPECT_EQ(ReadBytes(texture), original);
        EXPECT_EQ(editor.modified, 1);
        editor.modified = 0;
    });
    StepClose();
    EXPECT_EQ(Run(texture), 0);
}

// The menu shows each key beside its item, and no other; the item's own text stays as it is.
TEST_F(ShortcutTest, TheMenuShowsTheKeys) {
    Step([&] {
        for (const ShortcutCase& c : kShortcuts) EXPECT_EQ(MenuItemShortcut(c.id), c.shown) << c.name;
        for (UINT id : {IDM_OPENPALETTE, IDM_FILLZOOM, IDM_FILLALL, IDM_CHANGECOLOUR, IDM_HELPCONTENTS,
                        IDM_HELPSEARCH, IDM_ABOUT, IDM_MOUSEHELP}) {
            ASSERT_TRUE(MenuHasItem(id));
            EXPECT_EQ(MenuItemShortcut(id), "") << id;
        }
        char text[32];
        GetMenuString(GetMenu(editor.hwndMain), IDM_SAVEAS, text, sizeof text, MF_BYCOMMAND);
        EXPECT_STREQ(text, "Save &As...");
        EXPECT_EQ(MenuItemText(IDM_SAVE), "&Save");
    });
    StepClose();
    EXPECT_EQ(Run(), 0);
}

// The help topic of each command names its key, and the search finds it by the key.
TEST_F(ShortcutTest, TheHelpTopicOfEachCommandNamesItsKey) {
    HelpFile file;
    std::string error;
    ASSERT_TRUE(ReadHelpFile(Path("Vltrk01.hlp"), TheProgram.helpFileHeader, &file, &error)) << error;
    for (const ShortcutCase& c : kShortcuts) {
        SCOPED_TRACE(c.name);
        const HelpTopic* topic = HelpTopicByContext(file, c.topic);
        ASSERT_NE(topic, nullptr);
        EXPECT_NE(topic->body.find(std::string("shortcut key is ") + c.shown), std::string::npos)
            << topic->body;
        EXPECT_NE(std::find(topic->keywords.begin(), topic->keywords.end(), c.shown), topic->keywords.end());
        EXPECT_NE(file.topics[0].body.find(std::string(c.shown) + ": "), std::string::npos)
            << "not in the contents";
    }
}

}  // namespace
