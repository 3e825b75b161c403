/// The program the platform's own tests run: a small resource table of their own, a name and a desktop id.
#include "test_program.h"

namespace {

// The resources are laid out by hand, as a resource file is.
// clang-format off
const IconResource kTestIcon = {
    "TestIcon", 16, 16,
    {
        "................",
        ".00000000000000.",
        ".09999990aaaaa0.",
        ".09999990aaaaa0.",
        ".09999990aaaaa0.",
        ".09999990aaaaa0.",
        ".09999990aaaaa0.",
        ".00000000000000.",
        ".0cccccc0444440.",
        ".0cccccc0444440.",
        ".0cccccc0444440.",
        ".0cccccc0444440.",
        ".0cccccc0444440.",
        ".0cccccc0444440.",
        ".00000000000000.",
        "................",
    },
};

// The sixteen rows of sixteen characters match the 16, 16 given with the name, so a change of size
// has to change both. This picture uses only '#', 'o' and '.', not the digits and letters of the
// icon above.
const CursorResource kTestCursor = {
    "TestCursor", 16, 16, 1, 1,
    {
        "##..............",
        "#o#.............",
        "#oo#............",
        "#ooo#...........",
        "#oooo#..........",
        "#ooooo#.........",
        "#oooooo#........",
        "#ooooooo#.......",
        "#oooo#####......",
        "#oo#oo#.........",
        "#o#.#oo#........",
        "##..#oo#........",
        ".....#oo#.......",
        ".....#oo#.......",
        "......##........",
        "................",
    },
};

// The lists are told apart only by their place, so their order must stay that of the members of
// ResourceDirectory. Tests count positions here: File has seven entries with its first separator
// at position 3, and Undo is entry 0 of Edit. A pop-up has id 0 and a list of its own; a separator
// has no text. An accelerator is tied to a menu item only by command id, which is how "&Save"
// comes to show Ctrl+S while "&Open...", with no row, shows nothing. The two 'S' rows differ in
// FSHIFT alone.
const ResourceDirectory kTestResources = {
    // Menus
    {
        {"MainMenu",
         {
             {"&File", 0, MF_POPUP,
              {
                  {"&Open...", kCommandOpen, MF_STRING, {}},
                  {"&Save", kCommandSave, MF_STRING, {}},
                  {"Save &As...", kCommandSaveAs, MF_STRING, {}},
                  {nullptr, 0, MF_SEPARATOR, {}},
                  {"Open &Palette...", kCommandOpenPalette, MF_STRING, {}},
                  {nullptr, 0, MF_SEPARATOR, {}},
                  {"E&xit", kCommandExit, MF_STRING, {}},
              }},
             {"&Edit", 0, MF_POPUP,
              {
                  {"&Undo", kCommandUndo, MF_STRING, {}},
                  {"&Fill", kCommandFill, MF_STRING, {}},
              }},
             {"&Help", 0, MF_POPUP,
              {
                  {"&Contents", kCommandContents, MF_STRING, {}},
                  {"&About...", kCommandAbout, MF_STRING, {}},
              }},
         }},
    },
    // Dialogs
    {
        {"TestDialog", WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
         "About the Test", "Helv", 8, 6, 18, 150, 83,
         {
             {IDOK, "BUTTON", "OK", 55, 65, 40, 14, WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON | WS_TABSTOP},
             {201, "STATIC", "A program for the platform's tests", 29, 15, 135, 8,
              WS_CHILD | WS_VISIBLE | SS_LEFT | WS_GROUP},
             {202, "STATIC", "TestIcon", 6, 11, 16, 16, WS_CHILD | WS_VISIBLE | SS_ICON},
         }},
    },
    // Strings
    {
        {kTestString, "Error registering window class"},
    },
    // Icons and cursors
    {kTestIcon},
    {kTestCursor},
    // Accelerators
    {
        {"MainMenu",
         {
             {'S', FVIRTKEY | FCONTROL, kCommandSave},
             {'S', FVIRTKEY | FCONTROL | FSHIFT, kCommandSaveAs},
             {'X', FVIRTKEY | FALT, kCommandExit},
             {'U', FVIRTKEY | FCONTROL, kCommandUndo},
             {VK_DELETE, FVIRTKEY, kCommandFill},
             {VK_F1, FVIRTKEY, kCommandContents},
         }},
    },
};

// clang-format on

}  // namespace

// The table is passed by address, which stays valid because kTestResources lives as long as the
// program does. A const object at namespace scope is private to its source file unless declared
// extern before, so the header's declaration is what lets the other tests link to this one.
const PlatformProgram TestProgram = {&kTestResources, "win16-test", "org.example.Win16Test", "TEST HELP 1"};
