/// Tests of the command dispatch, help mode, F1 and Esc, the cursor, the About box and ReportError.
#include <algorithm>
#include <filesystem>
#include <numeric>

#include "app.h"
#include "harness.h"
#include "report.h"
#include "resource_ids.h"

namespace {

class CommandTest : public EditorTest {
protected:
    // A loaded texture with a colour and a zoom block chosen, so that every
    // command that runs leaves a trace.
    std::string LoadedTexture() {
        UsePalette([](int i) { return (uint32_t)(i * 0x010203); });
        std::string texture = Path("t.r8");
        WriteBytes(texture, MakeTexture([](int k) { return (uint8_t)(k % 251); }));
        return texture;
    }
    void ChooseColourAndBlock() {
        editor.currentColour = 9;
        editor.zoomOriginX = editor.undoOriginX = 16;
        editor.zoomOriginY = editor.undoOriginY = 32;
        editor.undoSaved = 1;  // an undo block that differs from the texture
        std::fill(editor.undoBlock, editor.undoBlock + 256, 250);
    }

    bool HelpCursorShown() const {
        return host.cursorShape != nullptr && std::string(host.cursorShape->name) == "VeltrikHelpCursor";
    }
    bool ArrowShown() const { return host.cursorShape == nullptr && host.cursorPredefined == 32512; }

    static long TextureSum() { return std::accumulate(editor.TextureBits, editor.TextureBits + 65536, 0L); }
};

// ---------------------------------------------------------------------------
// Help mode: Shift+F1 on, Esc off
// ---------------------------------------------------------------------------

TEST_F(CommandTest, ShiftF1EntersHelpModeAndEscLeavesIt) {
    Step([&] {
        Key(VK_ESCAPE);  // outside help mode: nothing
        EXPECT_EQ(editor.helpMode, 0);
        EXPECT_FALSE(HelpCursorShown());

        Key(VK_F1, true);
        EXPECT_EQ(editor.helpMode, 1);
        EXPECT_TRUE(HelpCursorShown());
        Key(VK_F1, true);  // again: no change
        EXPECT_EQ(editor.helpMode, 1);

        Key('A');  // other keys change nothing
        EXPECT_EQ(editor.helpMode, 1);

        Key(VK_ESCAPE);
        EXPECT_EQ(editor.helpMode, 0);
        EXPECT_TRUE(ArrowShown());  // the class cursor at once
        EXPECT_TRUE(host.helpCalls.empty());
    });
    StepClose();
    ASSERT_EQ(Run(), 0);
    EXPECT_TRUE(host.boxes.empty());
}

// F1 without Shift shows the contents, in help mode or not, and leaves help mode as it was.
TEST_F(CommandTest, F1ShowsTheContents) {
    CopyHelpFile();
    for (short mode : {0, 1}) {
        Step([&, mode] {
            editor.helpMode = mode;
            size_t before = host.helpCalls.size();
            Key(VK_F1);
            ASSERT_EQ(host.helpCalls.size(), before + 1);
            EXPECT_EQ(host.helpCalls.back().command, (UINT)HELP_INDEX);
            EXPECT_TRUE(host.helpCalls.back().shown);
            EXPECT_EQ(editor.helpMode, mode);
        });
    }
    StepClose();
    ASSERT_EQ(Run(), 0);
    EXPECT_TRUE(host.boxes.empty());
}

// WM_SETCURSOR in help mode shows the help cursor wherever the pointer is; outside it the arrow.
TEST_F(CommandTest, HelpCursorOverEveryPartOfTheWindow) {
    Step([&] {
        for (int hitTest : {HTCLIENT, HTMENU, HTCAPTION}) {
            SCOPED_TRACE(hitTest);
            editor.helpMode = 1;
            SetCursor(LoadCursor(NULL, IDC_ARROW));
            EXPECT_EQ(SendMessage(editor.hwndMain, WM_SETCURSOR, (WPARAM)editor.hwndMain,
                                  MAKELPARAM(hitTest, WM_MOUSEMOVE)),
                      0);
            EXPECT_TRUE(HelpCursorShown());
        }
        SetCursor(LoadCursor(NULL, IDC_ARROW));
        PlatformPointerOverFrame(editor.hwndMain, HTMENU);  // as the host reports it
        EXPECT_TRUE(HelpCursorShown());

        editor.helpMode = 0;
        PlatformPointer(editor.hwndMain, WM_MOUSEMOVE, 600, 600, 0);
        EXPECT_TRUE(ArrowShown());
    });
    StepClose();
    ASSERT_EQ(Run(), 0);
}

// ---------------------------------------------------------------------------
// The nine commands with a help topic: in help mode they show it instead of running.
// ---------------------------------------------------------------------------

struct TopicCase {
    UINT id;
    UINT topic;
};
void PrintTo(const TopicCase& c, std::ostream* out) { *out << "command " << c.id << ", topic " << c.topic; }

class HelpTopicTest : public CommandTest, public ::testing::WithParamInterface<TopicCase> {};

TEST_P(HelpTopicTest, ShowsTheTopicAndEndsHelpMode) {
    CopyHelpFile();
    std::string texture = LoadedTexture();
    std::vector<uint8_t> original = ReadBytes(texture);
    Step([&] {
        ChooseColourAndBlock();
        editor.TextureBits[0] ^= 0xFF;  // unsaved, so that a Save would show in the file
        long sum = TextureSum();
        Key(VK_F1, true);
        host.helpCalls.clear();
        host.boxes.clear();

        Command(GetParam().id);

        ASSERT_EQ(host.helpCalls.size(), 1u);
        EXPECT_EQ(host.helpCalls[0].command, (UINT)HELP_CONTEXT);
        EXPECT_EQ(host.helpCalls[0].data, GetParam().topic);
        EXPECT_EQ(editor.helpMode, 0);
        // The command itself did not run.
        EXPECT_TRUE(IsWindow(editor.hwndMain));
        EXPECT_TRUE(host.fileDialogs.empty());
        EXPECT_TRUE(host.boxes.empty());
        EXPECT_EQ(TextureSum(), sum);
        EXPECT_EQ(ReadBytes(texture), original);
        EXPECT_EQ(editor.modified, 0);
        EXPECT_EQ(editor.changeColourArmed, 0);
        EXPECT_EQ(editor.undoSaved, 1);
        // The cursor is not changed at once; the next pointer movement brings the arrow.
        EXPECT_TRUE(HelpCursorShown());
        PlatformPointer(editor.hwndMain, WM_MOUSEMOVE, 600, 600, 0);
        EXPECT_TRUE(ArrowShown());
    });
    StepClose();
    ASSERT_EQ(Run(texture), 0);
}

INSTANTIATE_TEST_SUITE_P(Commands, HelpTopicTest,
                         ::testing::Values(TopicCase{IDM_OPEN, 50}, TopicCase{IDM_SAVE, 60},
                                           TopicCase{IDM_SAVEAS, 70}, TopicCase{IDM_OPENPALETTE, 220},
                                           TopicCase{IDM_EXIT, 80}, TopicCase{IDM_UNDO, 230},
                                           TopicCase{IDM_FILLZOOM, 140}, TopicCase{IDM_FILLALL, 180},
                                           TopicCase{IDM_CHANGECOLOUR, 200}),
                         [](const ::testing::TestParamInfo<TopicCase>& info) {
                             return "Command" + std::to_string(info.param.id) + "Topic" +
                                    std::to_string(info.param.topic);
                         });

// ---------------------------------------------------------------------------
// The five others run the same way in help mode or not, and leave help mode as it was.
// ---------------------------------------------------------------------------

struct PlainCommandCase {
    const char* name;
    UINT id;
    std::function<void(const ScriptedHost& host, const std::string& texture)> check;
};
void PrintTo(const PlainCommandCase& c, std::ostream* out) { *out << c.name; }

class PlainCommandTest : public CommandTest,
                         public ::testing::WithParamInterface<std::tuple<PlainCommandCase, short>> {};

TEST_P(PlainCommandTest, RunsAsUsual) {
    const PlainCommandCase& c = std::get<0>(GetParam());
    short mode = std::get<1>(GetParam());
    CopyHelpFile();
    std::string texture = LoadedTexture();
    WriteSettings(ReadSettings() + "Last R8 File=" + texture + "\n");
    Step([&] {
        editor.helpMode = mode;
        host.helpCalls.clear();
        Command(c.id);
        c.check(host, texture);
        EXPECT_EQ(editor.helpMode, mode);
    });
    StepClose();
    ASSERT_EQ(Run(), 0);
    EXPECT_TRUE(host.boxes.empty());
}

const PlainCommandCase plainCommands[] = {
    {"Recent", IDM_RECENT,
     [](const ScriptedHost& host, const std::string& texture) {
         EXPECT_STREQ(editor.textureFileName, texture.c_str());
         EXPECT_TRUE(host.helpCalls.empty());
     }},
    {"Contents", IDM_HELPCONTENTS,
     [](const ScriptedHost& host, const std::string&) {
         ASSERT_EQ(host.helpCalls.size(), 1u);
         EXPECT_EQ(host.helpCalls[0].command, (UINT)HELP_INDEX);
         EXPECT_EQ(host.helpCalls[0].data, 0u);
     }},
    {"Search", IDM_HELPSEARCH,
     [](const ScriptedHost& host, const std::string&) {
         ASSERT_EQ(host.helpCalls.size(), 1u);
         EXPECT_EQ(host.helpCalls[0].command, (UINT)HELP_PARTIALKEY);
         EXPECT_EQ(host.helpCalls[0].key, "");
     }},
    {"About", IDM_ABOUT,
     [](const ScriptedHost& host, const std::string&) {
         ASSERT_EQ(host.dialogs.size(), 1u);
         EXPECT_EQ(host.dialogs[0].templateName, "IDDlgAbout");
         EXPECT_EQ(host.dialogs[0].owner, editor.hwndMain);
         EXPECT_TRUE(host.dialogs[0].closed);
     }},
    {"MouseHelp", IDM_MOUSEHELP,
     [](const ScriptedHost& host, const std::string&) {
         ASSERT_EQ(host.helpCalls.size(), 1u);
         EXPECT_EQ(host.helpCalls[0].command, (UINT)HELP_CONTEXT);
         EXPECT_EQ(host.helpCalls[0].data, 90u);
     }},
};

INSTANTIATE_TEST_SUITE_P(Commands, PlainCommandTest,
                         ::testing::Combine(::testing::ValuesIn(plainCommands),
                                            ::testing::Values<short>(0, 1)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) ? "InHelpMode" : "");
                         });

// Help mode leaves the views alone: a press in the zoom view still paints.
TEST_F(CommandTest, HelpModeStillPaints) {
    std::string texture = LoadedTexture();
    Step([&] {
        Key(VK_F1, true);
        Press(100, 100);  // the overview: the zoom block
        Release(100, 100);
        Press(layout.paletteX + 1, 1);  // the palette grid: colour 0
        Release(layout.paletteX + 1, 1);
        Press(layout.zoomX + 1, layout.zoomY + 1);
        Release(layout.zoomX + 1, layout.zoomY + 1);
        EXPECT_EQ(editor.modified, 1);
        EXPECT_EQ(editor.TextureBits[(editor.zoomOriginY + 15) * 256 + editor.zoomOriginX], 0);
        EXPECT_EQ(editor.helpMode, 1);
        editor.modified = 0;
    });
    StepClose();
    ASSERT_EQ(Run(texture), 0);
}

// An id outside the command table goes to DefWindowProc and changes nothing.
TEST_F(CommandTest, UnknownCommandIsIgnored) {
    Step([&] {
        editor.helpMode = 1;
        Command(4242);
        EXPECT_EQ(editor.helpMode, 1);
        EXPECT_TRUE(host.helpCalls.empty());
    });
    StepClose();
    ASSERT_EQ(Run(), 0);
    EXPECT_TRUE(host.boxes.empty());
}

// ---------------------------------------------------------------------------
// Help failures: without the help file, Contents, Search, F1 and a topic in
// help mode say so, in a box owned by the main window (which it disables, so
// a second F1 cannot stack a second box); Mouse-Driven Help stays silent.
// ---------------------------------------------------------------------------

TEST_F(CommandTest, HelpFailureBoxForContentsSearchF1AndHelpModeTopics) {
    const std::vector<std::pair<const char*, std::function<void()>>> reported = {
        {"Contents", [&] { Command(IDM_HELPCONTENTS); }},
        {"Search", [&] { Command(IDM_HELPSEARCH); }},
        {"F1", [&] { Key(VK_F1); }},
        {"Topic in help mode",
         [&] {
             Key(VK_F1, true);
             Command(IDM_SAVE);
         }},
    };
    Step([&] {
        for (const auto& [name, action] : reported) {
            SCOPED_TRACE(name);
            host.boxes.clear();
            action();
            ASSERT_EQ(host.boxes.size(), 1u);
            EXPECT_EQ(host.boxes[0].text, "Error invoking HELP");
            EXPECT_EQ(host.boxes[0].owner, editor.hwndMain);
            EXPECT_TRUE(host.boxes[0].nullCaption);
            EXPECT_EQ(host.boxes[0].type, (UINT)(MB_OK | MB_ICONEXCLAMATION));
            EXPECT_EQ(editor.helpMode, 0);
        }
        host.boxes.clear();
        Command(IDM_MOUSEHELP);
        EXPECT_TRUE(host.boxes.empty());
        EXPECT_TRUE(host.fileDialogs.empty()) << "a topic in help mode does not run its command";
    });
    StepClose();  // its HELP_QUIT fails silently too
    ASSERT_EQ(Run(), 0);
    EXPECT_TRUE(host.boxes.empty());
}

// ---------------------------------------------------------------------------
// The About box
// ---------------------------------------------------------------------------

// Centred over the main window's client area, wherever that lies, even partly off the screen.
TEST_F(CommandTest, AboutBoxOpensCentredOverTheClientArea) {
    const POINT windowPlaces[] = {{40, 30}, {-500, -350}, {900, 700}};
    Step([&] {
        for (POINT place : windowPlaces) {
            SCOPED_TRACE(place.x);
            RECT outer;
            GetWindowRect(editor.hwndMain, &outer);
            MoveWindow(editor.hwndMain, place.x, place.y, outer.right - outer.left, outer.bottom - outer.top,
                       TRUE);
            RECT client;
            GetClientRect(editor.hwndMain, &client);
            POINT centre = {client.right / 2, client.bottom / 2};
            ClientToScreen(editor.hwndMain, &centre);

            host.dialogs.clear();
            Command(IDM_ABOUT);

            ASSERT_EQ(host.dialogs.size(), 1u);
            const RECT& opened = host.dialogs[0].outer;
            const RECT& moved = host.dialogs[0].movedTo;
            int w = opened.right - opened.left;
            int h = opened.bottom - opened.top;
            EXPECT_EQ(moved.left, centre.x - w / 2);
            EXPECT_EQ(moved.top, centre.y - h / 2);
            EXPECT_EQ(moved.right - moved.left, w);
            EXPECT_EQ(moved.bottom - moved.top, h);
        }
    });
    StepClose();
    ASSERT_EQ(Run(), 0);
}

// The button (or Enter) ends the box with 1; Esc and the close box with 0; other commands do nothing.
TEST_F(CommandTest, AboutBoxEndsThreeWays) {
    const struct {
        const char* way;
        std::vector<std::pair<UINT, WPARAM>> posted;
        int result;
    } ways[] = {
        {"Button", {{WM_COMMAND, IDOK}}, 1},
        {"Esc", {{WM_COMMAND, IDCANCEL}}, 0},
        {"CloseBox", {{WM_CLOSE, 0}}, 0},
        {"OtherCommandFirst", {{WM_COMMAND, IDC_ABOUTNOTICE}, {WM_COMMAND, IDOK}}, 1},
    };
    Step([&] {
        for (const auto& way : ways) {
            SCOPED_TRACE(way.way);
            host.dialogActions.push_back([&](HWND dialog) {
                for (auto [message, wParam] : way.posted) PostMessage(dialog, message, wParam, 0);
            });
            FARPROC thunk = MakeProcInstance((FARPROC)DLGABOUTMSGPROC, editor.hInstance);
            EXPECT_EQ(DialogBox(editor.hInstance, "IDDlgAbout", editor.hwndMain, thunk), way.result);
            FreeProcInstance(thunk);
        }
    });
    StepClose();
    ASSERT_EQ(Run(), 0);
    EXPECT_EQ(host.unansweredDialogs, 0);
}

// ---------------------------------------------------------------------------
// ReportError: a string-table text with one detail, in at most 79 characters
// ---------------------------------------------------------------------------

TEST_F(CommandTest, ReportErrorFormatsTheText) {
    const std::string longDetail(200, '7');
    const std::string openPrefix = "Error opening file - DOS error code ";
    const struct {
        UINT id;
        const char* detail;
        std::string text;
    } reports[] = {
        {IDS_OPENERROR, "2", openPrefix + "2"},
        {IDS_READERROR, nullptr, "Error reading file"},
        {IDS_WRONGLENGTH, nullptr, "Texture file is wrong length.\nIt may need to be decompressed"},
        {IDS_OPENERROR, longDetail.c_str(), openPrefix + longDetail.substr(0, 79 - openPrefix.size())},
    };
    Step([&] {
        for (const auto& report : reports) {
            host.boxes.clear();
            ReportError("R8 File Read", report.id, report.detail);
            ASSERT_EQ(host.boxes.size(), 1u);
            ExpectBox(host.boxes[0], "R8 File Read", report.text, MB_OK | MB_ICONEXCLAMATION,
                      editor.hwndMain);
        }
        host.boxes.clear();
    });
    StepClose();
    ASSERT_EQ(Run(), 0);
}

}  // namespace
