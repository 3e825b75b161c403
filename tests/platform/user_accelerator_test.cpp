/// Tests of accelerators: the keys a table turns into commands, greyed items, modal boxes, and the keys a menu shows.
#include <cstring>

#include "test_program.h"
#include "user_fixture.h"

namespace {

class AcceleratorTest : public UserTest {
protected:
    // A key as the host passes it in, with the modifiers around it, read by a
    // program's loop that translates its accelerators first.
    void Chord(HWND hwnd, HACCEL table, int vk, bool ctrl, bool shift, bool alt = false) {
        if (ctrl) PlatformKey(hwnd, VK_CONTROL, true, false);
        if (shift) PlatformKey(hwnd, VK_SHIFT, true, false);
        PlatformKey(hwnd, vk, true, alt);
        PlatformKey(hwnd, vk, false, alt);
        if (shift) PlatformKey(hwnd, VK_SHIFT, false, false);
        if (ctrl) PlatformKey(hwnd, VK_CONTROL, false, false);
        MSG msg;
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (TranslateAccelerator(hwnd, table, &msg)) continue;
            DispatchMessage(&msg);
        }
    }
    // The WM_COMMANDs the window got, and whether the key's own press reached it.
    std::vector<WPARAM> Commands() const {
        std::vector<WPARAM> ids;
        for (const Received& r : received) {
            if (r.message != WM_COMMAND) continue;
            EXPECT_EQ(HIWORD(r.lParam), 1) << "an accelerator's command says so in lParam";
            ids.push_back(r.wParam);
        }
        return ids;
    }
    bool PressReached(int vk) const {
        for (const Received& r : received)
            if ((r.message == WM_KEYDOWN || r.message == WM_SYSKEYDOWN) && r.wParam == WPARAM(vk))
                return true;
        return false;
    }
};

TEST_F(AcceleratorTest, TablesAreFoundByName) {
    HACCEL table = LoadAccelerators(instance, "MainMenu");
    EXPECT_NE(table, nullptr);
    EXPECT_EQ(LoadAccelerators(instance, "mainmenu"), table);  // names match without case, one handle
    EXPECT_EQ(LoadAccelerators(instance, "NoSuchTable"), nullptr);
    EXPECT_EQ(LoadAccelerators(instance, MAKEINTRESOURCE(1)), nullptr);
}

TEST_F(AcceleratorTest, KeysOfTheTableSendTheirCommandsOnce) {
    HWND hwnd = Shown("MainMenu");
    HACCEL table = LoadAccelerators(instance, "MainMenu");
    EnableMenuItem(GetMenu(hwnd), kCommandUndo, MF_BYCOMMAND | MF_GRAYED);
    struct Case {
        const char* name;
        int vk;
        bool ctrl, shift, alt;
        WPARAM command;      // 0: none
        bool tableTakesKey;  // its press never reaches the window
    };
    const Case cases[] = {
        {"Ctrl+S", 'S', true, false, false, kCommandSave, true},
        {"Ctrl+Shift+S", 'S', true, true, false, kCommandSaveAs, true},
        {"S", 'S', false, false, false, 0, false},
        {"Shift+S", 'S', false, true, false, 0, false},
        {"Ctrl+Alt+S", 'S', true, false, true, 0, false},
        {"Alt+X", 'X', false, false, true, kCommandExit, true},
        {"X", 'X', false, false, false, 0, false},
        {"Del", VK_DELETE, false, false, false, kCommandFill, true},
        {"Ctrl+Del", VK_DELETE, true, false, false, 0, false},
        {"Ctrl+U, Undo greyed", 'U', true, false, false, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        received.clear();
        Chord(hwnd, table, c.vk, c.ctrl, c.shift, c.alt);
        EXPECT_EQ(Commands(), c.command ? std::vector<WPARAM>{c.command} : std::vector<WPARAM>{});
        EXPECT_EQ(PressReached(c.vk), !c.tableTakesKey);
    }

    EnableMenuItem(GetMenu(hwnd), kCommandUndo, MF_BYCOMMAND | MF_ENABLED);
    received.clear();
    Chord(hwnd, table, 'U', true, false);
    EXPECT_EQ(Commands(), std::vector<WPARAM>{kCommandUndo});

    // Without a table, or for a message that is no key press, nothing is translated.
    MSG press = {hwnd, WM_KEYDOWN, 'S', 1, 0, {0, 0}};
    PlatformKey(hwnd, VK_CONTROL, true, false);
    Drain();
    EXPECT_FALSE(TranslateAccelerator(hwnd, nullptr, &press));
    MSG release = {hwnd, WM_KEYUP, 'S', LPARAM(0xC0000001u), 0, {0, 0}};
    EXPECT_FALSE(TranslateAccelerator(hwnd, table, &release));
    EXPECT_TRUE(TranslateAccelerator(hwnd, table, &press));
}

// A command that is on no menu is sent all the same.
TEST_F(AcceleratorTest, KeysNeedNoMenuItem) {
    HWND hwnd = Shown();
    Chord(hwnd, LoadAccelerators(instance, "MainMenu"), VK_F1, false, false);
    EXPECT_EQ(Commands(), std::vector<WPARAM>{kCommandContents});
}

// A key read while a box is up over the window (typed just before it opened)
// belongs to the table but sends nothing: the window takes no input.
TEST_F(AcceleratorTest, NoCommandWhileABoxIsUp) {
    HWND hwnd = Shown("MainMenu");
    HACCEL table = LoadAccelerators(instance, "MainMenu");
    host.boxAnswers = {ScriptedHost::kLeaveOpen};
    int translated = -1;
    host.steps.push_back([&] {
        PlatformKey(hwnd, VK_CONTROL, true, false);  // the key state follows at once
        MSG press = {hwnd, WM_KEYDOWN, 'S', 1, 0, {0, 0}};
        translated = TranslateAccelerator(hwnd, table, &press);
        host.AnswerOpenBox(IDOK);
    });
    MessageBox(hwnd, "Up", "Box", MB_OK);
    EXPECT_EQ(translated, TRUE);
    EXPECT_TRUE(Commands().empty());
}

TEST_F(AcceleratorTest, MenuShowsEachCommandsKeyBesideItsText) {
    HWND hwnd = Shown("MainMenu");
    struct Case {
        UINT id;
        const char* text;
        const char* shortcut;
    };
    const Case cases[] = {
        {kCommandOpen, "&Open...", ""},
        {kCommandSave, "&Save", "Ctrl+S"},
        {kCommandSaveAs, "Save &As...", "Ctrl+Shift+S"},
        {kCommandExit, "E&xit", "Alt+X"},
        {kCommandUndo, "&Undo", "Ctrl+U"},
        {kCommandFill, "&Fill", "Del"},
        {kCommandContents, "&Contents", "F1"},
        {kCommandAbout, "&About...", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const HostMenuItem* shown = ShownItem(host.menuBar, c.id);
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->text, c.text);
        EXPECT_EQ(shown->shortcut, c.shortcut);
        char text[32];
        GetMenuString(GetMenu(hwnd), c.id, text, sizeof text, MF_BYCOMMAND);
        EXPECT_STREQ(text, c.text);  // the program's own text, without the key
    }
    EXPECT_EQ(host.menuBar[0].shortcut, "");  // a pop-up has no key
}

}  // namespace
