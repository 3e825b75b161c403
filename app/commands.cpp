/// Menu command dispatch, mouse-driven help mode, the F1 and Esc keys and the help cursor.
#include "app.h"
#include "document.h"
#include "edit.h"
#include "editor_state.h"
#include "resource_ids.h"

// ---------------------------------------------------------------------------
// The commands that live here
// ---------------------------------------------------------------------------

static void ExitCommand(HWND hwnd) { SendMessage(hwnd, WM_CLOSE, 0, 0); }

static void HelpContentsCommand(HWND hwnd) {
    if (!WinHelp(hwnd, HELP_FILE, HELP_INDEX, 0)) ShowHelpError();
}

// Opens the help viewer's search with nothing filled in.
static void HelpSearchCommand(HWND hwnd) {
    static const char emptyKey[] = "";
    if (!WinHelp(hwnd, HELP_FILE, HELP_PARTIALKEY, (UINT_PTR)emptyKey)) ShowHelpError();
}

// Shows how help mode works; only Shift+F1 switches it on.
static void MouseHelpCommand(HWND hwnd) { WinHelp(hwnd, HELP_FILE, HELP_CONTEXT, HELPID_MOUSEHELP); }

// ---------------------------------------------------------------------------
// The command table. A command with a help context shows that topic instead
// of running while help mode is on, and ends help mode; the others run as
// usual and leave help mode on.
// ---------------------------------------------------------------------------

struct MenuCommand {
    UINT id;
    UINT helpContext;  // 0: none
    void (*run)(HWND hwnd);
};

static const MenuCommand commandTable[] = {
    {IDM_OPEN, HELPID_OPEN, OpenCommand},
    {IDM_SAVE, HELPID_SAVE, SaveCommand},
    {IDM_SAVEAS, HELPID_SAVEAS, SaveAsCommand},
    {IDM_OPENPALETTE, HELPID_OPENPALETTE, OpenPaletteCommand},
    {IDM_EXIT, HELPID_EXIT, ExitCommand},
    {IDM_RECENT, 0, RecentFileCommand},
    {IDM_UNDO, HELPID_UNDO, UndoCommand},
    {IDM_FILLZOOM, HELPID_FILLZOOM, FillZoomCommand},
    {IDM_FILLALL, HELPID_FILLALL, FillAllCommand},
    {IDM_CHANGECOLOUR, HELPID_CHANGECOLOUR, ChangeColourCommand},
    {IDM_HELPCONTENTS, 0, HelpContentsCommand},
    {IDM_HELPSEARCH, 0, HelpSearchCommand},
    {IDM_ABOUT, 0, ShowAboutBox},
    {IDM_MOUSEHELP, 0, MouseHelpCommand},
};

BOOL OnCommand(HWND hwnd, UINT id) {
    for (const MenuCommand& command : commandTable) {
        if (command.id != id) continue;
        if (command.helpContext != 0 && editor.helpMode) {
            // The command does not run, so a topic that cannot be shown must say so.
            if (!WinHelp(hwnd, HELP_FILE, HELP_CONTEXT, command.helpContext)) ShowHelpError();
            editor.helpMode = 0;  // the arrow comes back with the next WM_SETCURSOR
            return TRUE;
        }
        command.run(hwnd);
        return TRUE;
    }
    return FALSE;
}

// ---------------------------------------------------------------------------
// Keys: Shift+F1 enters help mode, F1 shows the contents, Esc leaves help mode.
// ---------------------------------------------------------------------------

BOOL OnKeyDown(HWND hwnd, UINT key) {
    bool shiftDown = (GetKeyState(VK_SHIFT) & 0x8000) != 0;

    if (key == VK_F1 && shiftDown) {
        editor.helpMode = 1;
        SetCursor(editor.helpCursor);
        return FALSE;
    }
    if (key == VK_F1) {
        HelpContentsCommand(hwnd);  // help mode stays as it is
        return TRUE;
    }
    if (key == VK_ESCAPE && editor.helpMode) {
        editor.helpMode = 0;
        SetCursor((HCURSOR)GetClassWord(hwnd, GCW_HCURSOR));
    }
    return TRUE;
}

// In help mode the help cursor shows over the whole window, menu bar and frame included.
BOOL OnSetCursor(HWND hwnd) {
    if (!editor.helpMode) return FALSE;
    SetCursor(editor.helpCursor);
    return TRUE;
}

// Owned by the main window, which it disables while it is up: a second F1
// then cannot stack a second box on the first.
void ShowHelpError() {
    char text[80] = "";
    LoadString(editor.hInstance, IDS_HELPERROR, text, sizeof text);
    MessageBox(editor.hwndMain, text, NULL, MB_OK | MB_ICONEXCLAMATION);
}
