/// The program the platform's own tests run: a small resource table of their own, a name and a desktop id.
#pragma once

#include "host.h"
#include "resource.h"

// Command ids of the test menu.
enum TestCommand : UINT {
    kCommandOpen = 101,
    kCommandSave,
    kCommandSaveAs,
    kCommandOpenPalette,
    kCommandExit,
    kCommandUndo,
    kCommandFill,
    kCommandContents,
    kCommandAbout,
    kCommandRecent = 1300,  // appended by a test, not in the table
};

// The one string of the test string table.
constexpr UINT kTestString = 1;

// Menu "MainMenu" (File, Edit, Help) with the accelerator table of the same
// name (Ctrl+S Save, Ctrl+Shift+S Save As, Alt+X Exit, Ctrl+U Undo, Del Fill,
// F1 Contents), dialog "TestDialog", icon "TestIcon", cursor "TestCursor"
// (16 × 16), and the string kTestString; help files begin "TEST HELP 1".
extern const PlatformProgram TestProgram;
