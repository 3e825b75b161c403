/// Tests of the menu bar (menu_bar.cpp): the Qt menus follow the core's menu, and their commands reach the window procedure.
#include <QMenu>
#include <QMenuBar>

#include <gtest/gtest.h>

#include <vector>

#include "qt_fixture.h"
#include "test_program.h"

namespace {

// Changes the core's menu through the Win16 calls and checks that the Qt menu bar shows the
// result, then triggers a Qt action and looks for its WM_COMMAND in the fixture's record of input.
TEST_F(QtHostTest, MenuBarFollowsTheMenu) {
    QMenuBar* bar = Frame()->findChild<QMenuBar*>();
    ASSERT_TRUE(bar);
    QStringList titles;
    for (QAction* action : bar->actions()) titles << action->text();
    EXPECT_EQ(titles, QStringList({"&File", "&Edit", "&Help"}));

    HMENU menu = GetMenu(hwnd);
    HMENU file = GetSubMenu(menu, 0);
    AppendMenu(file, MF_SEPARATOR, 0, nullptr);
    AppendMenu(file, MF_STRING, 1300, "&1 /tmp/last.R8");
    // The handle is the whole bar's: MF_BYCOMMAND finds the item by its id, in whichever popup
    // holds it.
    EnableMenuItem(menu, kCommandUndo, MF_BYCOMMAND | MF_GRAYED);
    QMenu* fileMenu = bar->actions()[0]->menu();
    QMenu* editMenu = bar->actions()[1]->menu();
    ASSERT_TRUE(fileMenu && editMenu);
    EXPECT_EQ(fileMenu->windowTitle(), "File");
    QAction* last = fileMenu->actions().last();
    EXPECT_EQ(last->text(), "&1 /tmp/last.R8");
    // The separator was appended just before the last item, so it sits at size - 2.
    EXPECT_TRUE(fileMenu->actions()[fileMenu->actions().size() - 2]->isSeparator());
    EXPECT_FALSE(editMenu->actions()[0]->isEnabled());  // Undo, greyed
    EXPECT_TRUE(editMenu->actions()[1]->isEnabled());

    last->trigger();
    Pump();
    std::vector<Seen> input = Input();
    // Stops the test here when nothing arrived, since back() on an empty vector is undefined.
    ASSERT_FALSE(input.empty());
    EXPECT_EQ(input.back().message, (UINT)WM_COMMAND);
    EXPECT_EQ(LOWORD(input.back().wParam), 1300);
}

}  // namespace
