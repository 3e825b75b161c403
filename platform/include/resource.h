/// Resources as the program supplies them: menus, accelerator tables, dialog templates, strings, icons, cursors.
///
/// The program hands its resource file, in readable source, to PlatformStart;
/// the core's LoadMenu, LoadAccelerators, LoadString, DialogBox, LoadIcon and
/// LoadCursor find their resources there by name or number.
#pragma once

#include <vector>

#include "win16.h"

struct MenuItemResource {
    const char* text;                     // with '&' before the mnemonic; NULL for a separator
    UINT id;                              // the command id; 0 for a pop-up or a separator
    UINT flags;                           // MF_POPUP, MF_SEPARATOR, MF_GRAYED ...
    std::vector<MenuItemResource> popup;  // the pop-up's items, when MF_POPUP
};

struct MenuResource {
    const char* name;
    std::vector<MenuItemResource> items;  // the menu bar: pop-ups in order
};

// One key of an accelerator table: the virtual key, FVIRTKEY with the
// FSHIFT, FCONTROL and FALT it needs, and the command it sends.
struct AcceleratorResource {
    UINT key;
    UINT flags;
    UINT id;
};

// A menu shows the keys of the table named as it is (win16.h).
struct AcceleratorTableResource {
    const char* name;
    std::vector<AcceleratorResource> keys;
};

struct DialogControlResource {
    int id;
    const char* className;  // "BUTTON", "STATIC"
    const char* text;       // for SS_ICON the icon's resource name
    int x, y, cx, cy;       // dialog units
    DWORD style;
};

struct DialogResource {
    const char* name;
    DWORD style;
    const char* caption;
    const char* fontName;
    int pointSize;
    int x, y, cx, cy;  // dialog units
    std::vector<DialogControlResource> controls;
};

struct StringResource {
    UINT id;
    const char* text;
};

// 16 colours: each row is a text of `width` characters, '0'..'9' and 'a'..'f'
// naming the standard sixteen colours (0 black ... 7 light grey, 8 dark grey ...
// 15 white), '.' transparent. Rows run from the top.
struct IconResource {
    const char* name;
    int width, height;
    std::vector<const char*> rows;
};

// Two colours: '#' black, 'o' white, '.' transparent, '~' inverts the screen.
struct CursorResource {
    const char* name;
    int width, height;
    int hotX, hotY;
    std::vector<const char*> rows;
};

struct ResourceDirectory {
    std::vector<MenuResource> menus;
    std::vector<DialogResource> dialogs;
    std::vector<StringResource> strings;
    std::vector<IconResource> icons;
    std::vector<CursorResource> cursors;
    std::vector<AcceleratorTableResource> accelerators;
};
