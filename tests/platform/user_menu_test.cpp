/// Tests of menus from a menu resource: reading them, greying, appending, the host's menu bar and commands.
#include <cstring>

#include "test_program.h"
#include "user_fixture.h"

namespace {

// Opens a window whose class names the test program's menu, then reads and changes that menu
// through its handles. Items are found by position within one menu, or by command id, which also
// searches the pop-ups below it. Changes made through a handle are checked on the host's copy of
// the menu bar too, where they appear without a further call. Commands chosen on the host's side
// are queued and reach the window only when the queue is drained.
TEST_F(UserTest, ClassMenuIsBuiltFromTheResource) {
    HWND hwnd = Shown("MainMenu");
    HMENU bar = GetMenu(hwnd);
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(GetMenuItemCount(bar), 3);
    char text[32];
    EXPECT_EQ(GetMenuString(bar, 2, text, sizeof text, MF_BYPOSITION), 5);
    EXPECT_STREQ(text, "&Help");
    EXPECT_EQ(GetMenuItemID(bar, 0), (UINT)-1);  // a pop-up

    HMENU file = GetSubMenu(bar, 0);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(GetMenuItemCount(file), 7);
    EXPECT_EQ(GetMenuItemID(file, 0), (UINT)kCommandOpen);
    EXPECT_EQ(GetMenuItemID(file, 3), 0u);  // a separator
    EXPECT_EQ(GetMenuState(file, 3, MF_BYPOSITION) & MF_SEPARATOR, (UINT)MF_SEPARATOR);
    // The size of 5 includes the closing null, so "Save &As..." is cut to four characters, and the
    // return value counts those four.
    EXPECT_EQ(GetMenuString(bar, kCommandSaveAs, text, 5, MF_BYCOMMAND), 4);  // cut to fit
    EXPECT_STREQ(text, "Save");
    EXPECT_EQ(GetMenuState(bar, 0, MF_BYPOSITION) & MF_POPUP, (UINT)MF_POPUP);
    EXPECT_EQ(GetMenuState(bar, 9999, MF_BYCOMMAND), (UINT)-1);
    EXPECT_EQ(GetSubMenu(bar, 3), nullptr);

    ASSERT_EQ(host.menuBar.size(), 3u);
    EXPECT_EQ(host.menuBar[0].text, "&File");
    EXPECT_TRUE(host.menuBar[0].popup[3].separator);
    EXPECT_EQ(LoadMenu(instance, "NoSuchMenu"), nullptr);
}

TEST_F(UserTest, GreyingByCommandFindsItemsInPopupsAndReportsTheOldState) {
    HWND hwnd = Shown("MainMenu");
    HMENU bar = GetMenu(hwnd);
    // The return value is the state before the call. MF_ENABLED is 0, so an unknown id needs the
    // separate answer -1.
    EXPECT_EQ(EnableMenuItem(bar, kCommandUndo, MF_BYCOMMAND | MF_GRAYED), MF_ENABLED);
    EXPECT_TRUE(ShownItem(host.menuBar, kCommandUndo)->grayed);
    EXPECT_EQ(GetMenuState(bar, kCommandUndo, MF_BYCOMMAND) & MF_GRAYED, (UINT)MF_GRAYED);
    EXPECT_EQ(EnableMenuItem(bar, kCommandUndo, MF_BYCOMMAND | MF_ENABLED), MF_GRAYED);
    EXPECT_FALSE(ShownItem(host.menuBar, kCommandUndo)->grayed);
    EXPECT_EQ(EnableMenuItem(bar, 9999, MF_BYCOMMAND | MF_GRAYED), -1);
    // Position 0 is counted within the Edit pop-up, not the bar, so this greys Undo again by
    // another route.
    EXPECT_EQ(EnableMenuItem(GetSubMenu(bar, 1), 0, MF_BYPOSITION | MF_GRAYED), MF_ENABLED);
    EXPECT_TRUE(ShownItem(host.menuBar, kCommandUndo)->grayed);
}

// File starts with seven entries, so the new ones land at positions 7, 8 and 9. The string item
// without text is refused and adds nothing, which leaves ten.
TEST_F(UserTest, AppendedItemsShowOnTheMenuBar) {
    HWND hwnd = Shown("MainMenu");
    HMENU file = GetSubMenu(GetMenu(hwnd), 0);
    EXPECT_TRUE(AppendMenu(file, MF_SEPARATOR, 0, nullptr));
    EXPECT_TRUE(AppendMenu(file, MF_STRING, kCommandRecent, "&1 /tmp/a.R8"));
    EXPECT_TRUE(AppendMenu(file, MF_STRING | MF_GRAYED, 77, "Greyed"));
    EXPECT_FALSE(AppendMenu(file, MF_STRING, 78, nullptr));
    EXPECT_EQ(GetMenuItemCount(file), 10);

    const std::vector<HostMenuItem>& shownFile = host.menuBar[0].popup;
    ASSERT_EQ(shownFile.size(), 10u);
    EXPECT_TRUE(shownFile[7].separator);
    EXPECT_EQ(shownFile[8].text, "&1 /tmp/a.R8");
    EXPECT_EQ(shownFile[8].id, (UINT)kCommandRecent);
    EXPECT_TRUE(shownFile[9].grayed);
}

// The greyed Undo and the unknown id are dropped before they reach the queue. About is sent last,
// so its lone WM_COMMAND shows that the two before it left nothing behind.
TEST_F(UserTest, MenuCommandsArePostedUnlessGreyed) {
    HWND hwnd = Shown("MainMenu");
    EnableMenuItem(GetMenu(hwnd), kCommandUndo, MF_BYCOMMAND | MF_GRAYED);
    PlatformMenuCommand(hwnd, kCommandUndo);
    PlatformMenuCommand(hwnd, 9999);  // no such item
    PlatformMenuCommand(hwnd, kCommandAbout);
    EXPECT_TRUE(received.empty());  // posted, not sent
    Drain();
    ASSERT_EQ(Messages(), (std::vector<UINT>{WM_COMMAND}));
    EXPECT_EQ(received[0].wParam, (WPARAM)kCommandAbout);
}

}  // namespace
