// Tests of the keys in the Qt menu bar: each item's key in the shortcut column, and a key press that runs its command once.
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

#include "frame_window.h"
#include "qt_fixture.h"
#include "qt_host.h"
#include "test_program.h"

namespace {

struct Command {
    WPARAM id;
    bool fromAccelerator;  // HIWORD(lParam) 1: TranslateAccelerator sent it, not the menu
};

// The fixture's window, with the test program's accelerator table.
class QtMenuKeysTest : public QtHostTest {
protected:
    void SetUp() override {
        QtHostTest::SetUp();
        table = LoadAccelerators(instance, "MainMenu");
        ASSERT_TRUE(table);
        frame_ = Frame();
        ASSERT_TRUE(frame_);
        Loop();
    }

    // The commands the window got since the last look.
    std::vector<Command> Commands() {
        std::vector<Command> commands;
        for (const Seen& record : Input())
            if (record.message == WM_COMMAND) commands.push_back({record.wParam, HIWORD(record.lParam) == 1});
        seen.clear();
        return commands;
    }

    // The program's loop: accelerators first. The number of keys they took.
    int Loop() {
        int translated = 0;
        MSG msg;
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE) && msg.message != WM_QUIT) {
            if (TranslateAccelerator(hwnd, table, &msg)) {
                ++translated;
                continue;
            }
            DispatchMessage(&msg);
        }
        return translated;
    }

    QMenu* Popup(int position) const { return frame_->findChild<QMenuBar*>()->actions()[position]->menu(); }

    HACCEL table = nullptr;
    FrameWindow* frame_ = nullptr;
};

// The key follows a tab, which QMenu draws in its column of shortcuts, and is no shortcut of Qt's.
TEST_F(QtMenuKeysTest, ItemsShowTheirKeysInTheShortcutColumn) {
    QMenu* file = Popup(0);
    QMenu* edit = Popup(1);
    ASSERT_TRUE(file && edit);
    EXPECT_EQ(file->actions()[0]->text(), "&Open...");
    EXPECT_EQ(file->actions()[1]->text(), "&Save\tCtrl+S");
    EXPECT_EQ(file->actions()[2]->text(), "Save &As...\tCtrl+Shift+S");
    EXPECT_EQ(file->actions()[6]->text(), "E&xit\tAlt+X");
    EXPECT_EQ(edit->actions()[1]->text(), "&Fill\tDel");
    for (QMenu* menu : {file, edit})
        for (QAction* action : menu->actions())
            EXPECT_TRUE(action->shortcut().isEmpty()) << action->text().toStdString();

    // Greying keeps the key beside the item.
    EnableMenuItem(GetMenu(hwnd), kCommandUndo, MF_BYCOMMAND | MF_GRAYED);
    EXPECT_EQ(edit->actions()[0]->text(), "&Undo\tCtrl+U");
    EXPECT_FALSE(edit->actions()[0]->isEnabled());
}

// Qt takes no key of the menu for itself: the press reaches the core, whose
// table turns it into the command, once.
TEST_F(QtMenuKeysTest, AKeyRunsItsCommandOnce) {
    frame_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame_));
    QWidget* client = frame_->Client();
    struct Case {
        const char* name;
        int key;
        Qt::KeyboardModifiers modifiers;
        WPARAM command;
    } cases[] = {
        {"Ctrl+S", Qt::Key_S, Qt::ControlModifier, kCommandSave},
        {"Ctrl+Shift+S", Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier, kCommandSaveAs},
        {"Alt+X", Qt::Key_X, Qt::AltModifier, kCommandExit},
        {"Del", Qt::Key_Delete, Qt::NoModifier, kCommandFill},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        seen.clear();
        QTest::keyClick(client, Qt::Key(c.key), c.modifiers);
        EXPECT_EQ(Loop(), 1);
        std::vector<Command> commands = Commands();
        ASSERT_EQ(commands.size(), 1u);
        EXPECT_EQ(commands[0].id, c.command);
        EXPECT_TRUE(commands[0].fromAccelerator);
    }
}

}  // namespace
