/// The program's resources: the menu and its keys, the About box, the string table, the icon and the help cursor.
#include "resource.h"
#include "program.h"
#include "resource_ids.h"

// The resources are laid out by hand, as a resource file is.
// clang-format off
// The program's icon, also shown in the About box: a tiled texture with a paintbrush across it.
static const IconResource VeltrikIcon = {
    "VeltrikIcon", 32, 32,
    {
        "................................",
        ".00000000000000000000000000000..",
        ".09999990aaaaaa0bbbbbb0111110880",
        ".09999990aaaaaa0bbbbbb011110880.",
        ".09999990aaaaaa0bbbbbb01110880..",
        ".09999990aaaaaa0bbbbbb01108800..",
        ".09999990aaaaaa0bbbbbb01088010..",
        ".09999990aaaaaa0bbbbbb00880110..",
        ".00000000000000000000008800000..",
        ".0cccccc04444440eeeee088022220..",
        ".0cccccc04444440eeee0880222220..",
        ".0cccccc04444440eee08802222220..",
        ".0cccccc04444440ee088002222220..",
        ".0cccccc04444440e0880e02222220..",
        ".0cccccc044444400880ee02222220..",
        ".00000000000000088000000000000..",
        ".06666660ddddd07f033330aaaaaa0..",
        ".06666660dddd07f0333330aaaaaa0..",
        ".06666660ddd07f03333330aaaaaa0..",
        ".06666660dd0ff003333330aaaaaa0..",
        ".06666660d0ff0d03333330aaaaaa0..",
        ".066666600ff0dd03333330aaaaaa0..",
        ".00000000ff0000000000000000000..",
        ".0555550ff0eeee09999990cccccc0..",
        ".055550ff0eeeee09999990cccccc0..",
        ".055550f0eeeeee09999990cccccc0..",
        ".05555000eeeeee09999990cccccc0..",
        ".05555550eeeeee09999990cccccc0..",
        ".05555550eeeeee09999990cccccc0..",
        ".00000000000000000000000000000..",
        "................................",
        "................................",
    },
};

// The help-mode cursor: an arrow with a question mark, pointing with its tip at (0, 0).
static const CursorResource VeltrikHelpCursor = {
    "VeltrikHelpCursor", 32, 32, 0, 0,
    {
        "#...............................",
        "##..............................",
        "#o#.............................",
        "#oo#............................",
        "#ooo#........########...........",
        "#oooo#......#oooooooo#..........",
        "#ooooo#.....#ooo##ooo#..........",
        "#oooooo#....#oo#..#oo#..........",
        "#ooooooo#....##...#oo#..........",
        "#oooooooo#.......#ooo#..........",
        "#ooooo#####.....#ooo#...........",
        "#oo#oo#........#ooo#............",
        "#o#.#oo#.......#oo#.............",
        "##..#oo#.......#oo#.............",
        "#....#oo#.......##..............",
        ".....#oo#......####.............",
        "......##.......#oo#.............",
        "...............#oo#.............",
        "................##..............",
        "................................",
        "................................",
        "................................",
        "................................",
        "................................",
        "................................",
        "................................",
        "................................",
        "................................",
        "................................",
        "................................",
        "................................",
        "................................",
    },
};

// The groups are matched by position, so their order must stay that of ResourceDirectory's
// members. A menu entry is text, command id, flags and children: popups have id 0 and children,
// separators a null text. Menu and accelerator table share the name "VELTRIK", and a key acts as
// its menu item only through the same IDM_ number. S appears twice, told apart by FSHIFT: Ctrl+S
// saves, Ctrl+Shift+S is Save As. The About box finds its icon by the text "VeltrikIcon", which
// must match the icon's name. The %s and %u in a string must fit the arguments its user passes.
const ResourceDirectory ProgramResources = {
    // Menus
    {
        {"VELTRIK",
         {
             {"&File", 0, MF_POPUP,
              {
                  {"&Open...", IDM_OPEN, MF_STRING, {}},
                  {"&Save", IDM_SAVE, MF_STRING, {}},
                  {"Save &As...", IDM_SAVEAS, MF_STRING, {}},
                  {nullptr, 0, MF_SEPARATOR, {}},
                  {"Open &Palette...", IDM_OPENPALETTE, MF_STRING, {}},
                  {nullptr, 0, MF_SEPARATOR, {}},
                  {"E&xit", IDM_EXIT, MF_STRING, {}},
              }},
             {"&Edit", 0, MF_POPUP,
              {
                  {"&Undo", IDM_UNDO, MF_STRING, {}},
                  {"&Fill Zoomed Area", IDM_FILLZOOM, MF_STRING, {}},
                  {"&Fill Entire File...", IDM_FILLALL, MF_STRING, {}},
                  {"&Change One Colour...", IDM_CHANGECOLOUR, MF_STRING, {}},
              }},
             {"&Help", 0, MF_POPUP,
              {
                  {"&Contents", IDM_HELPCONTENTS, MF_STRING, {}},
                  {"&Search for Help on...", IDM_HELPSEARCH, MF_STRING, {}},
                  {"&About...", IDM_ABOUT, MF_STRING, {}},
                  {nullptr, 0, MF_SEPARATOR, {}},
                  {"&Mouse-Driven Help", IDM_MOUSEHELP, MF_STRING, {}},
              }},
         }},
    },
    // Dialogs
    {
        {"IDDlgAbout", WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
         "About Veltrik", "Helv", 8, 6, 18, 150, 83,
         {
             {IDOK, "BUTTON", "Yeah, so?", 55, 65, 40, 14,
              WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON | WS_TABSTOP},
             {IDC_ABOUTTITLE, "STATIC", "FS5 Texture File Paint Program V1.4", 29, 15, 135, 8,
              WS_CHILD | WS_VISIBLE | SS_LEFT | WS_GROUP},
             {IDC_ABOUTNOTICE, "STATIC", "(C) The Veltrik authors", 40, 34, 81, 8,
              WS_CHILD | WS_VISIBLE | SS_LEFT | WS_GROUP},
             {IDC_ABOUTICON, "STATIC", "VeltrikIcon", 6, 11, 16, 16,
              WS_CHILD | WS_VISIBLE | SS_ICON},
         }},
    },
    // Strings
    {
        {IDS_REGISTERCLASS, "Error registering window class"},
        {IDS_CREATEWINDOW, "Window creation failed!"},
        {IDS_HELPERROR, "Error invoking HELP"},
        {IDS_READERROR, "Error reading file"},
        {IDS_WRITEERROR, "Error writing file"},
        {IDS_OPENERROR, "Error opening file - DOS error code %s"},
        {IDS_CREATEPALETTE, "Error creating logical palette"},
        {IDS_WRONGLENGTH, "Texture file is wrong length.\nIt may need to be decompressed"},
        {IDS_SYSTEMPALETTE, "Wrong number of system palette entries (expected 16)"},
        {IDS_ALLOCERROR, "Error trying to allocate memory"},
        {IDS_PATHTOOLONG, "File path is too long (at most 99 characters)"},
        {IDS_CHANGEDONDISK, "%s has been changed by another program since it was opened.\n\nSave over it?"},
        {IDS_SAVEONPALETTE, "%s is the palette file in use.\n\nSave the texture under another name."},
        {IDS_SAVEINTERRUPTED, "A save of %s was cut short when Veltrik last ended.\nThe file as it was before that save is in %s."},
        {IDS_RECOVERED, "Unsaved changes were kept when Veltrik last ended."},
        {IDS_RECOVERYFAILED, "Unsaved changes could not be kept in %s"},
        {IDS_RECOVEREDIN, "In %s:"},
        {IDS_RECOVEREDCOPY, "  %s: %s"},
        {IDS_RECOVEREDMORE, "%u more copies are in %s."},
        {IDS_RECOVEREDONEMORE, "%u more copy is in %s."},
        {IDS_RECOVEREDMOREELSEWHERE, "%u more copies are in other folders."},
        {IDS_RECOVEREDELSEWHERE, "Unsaved changes were kept in %s, as the recovery folder could not take them"},
    },
    // Icons and cursors
    {VeltrikIcon},
    {VeltrikHelpCursor},
    // Accelerators: the keys a desktop user reaches for, shown beside their items in the menu of the
    // same name
    {
        {"VELTRIK",
         {
             {'O', FVIRTKEY | FCONTROL, IDM_OPEN},
             {'S', FVIRTKEY | FCONTROL, IDM_SAVE},
             {'S', FVIRTKEY | FCONTROL | FSHIFT, IDM_SAVEAS},
             {'Q', FVIRTKEY | FCONTROL, IDM_EXIT},
             {'Z', FVIRTKEY | FCONTROL, IDM_UNDO},
         }},
    },
};
// clang-format on
