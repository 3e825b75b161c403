/// What the USER files of the core share: windows, classes, menus and the queue's helpers.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "internal.h"

struct WindowClass {
    WNDCLASS wc;
    std::string name;
    std::string menuName;  // the class menu's resource name; empty for none
};

struct PlatformWindow {
    bool alive = true;
    bool destroying = false;
    WindowClass* cls = nullptr;  // NULL for a dialog box
    WINDOWPROC proc = nullptr;
    DLGPROC dialogProc = nullptr;  // a dialog box's procedure
    int dialogToken = 0;           // the modal token that EndDialog answers
    std::string title;
    RECT outer = {0, 0, 0, 0};   // screen coordinates
    RECT client = {0, 0, 0, 0};  // screen coordinates
    // How far the client area lies inside the outer rectangle on each side:
    // frame, caption and menu bar. Windows 3.x's metrics until the host
    // reports the real frame.
    RECT edges = {0, 0, 0, 0};
    bool visible = false;
    int disabled = 0;  // modal boxes and dialogs open over this window
    HMENU menu = nullptr;
    Surface* surface = nullptr;  // NULL for a dialog box: the host draws its controls
    Region update;               // what WM_PAINT must redraw (client coordinates)
    bool erasePending = false;
    Region painting;             // the region of the BeginPaint in progress
    RECT erased = {0, 0, 0, 0};  // what its erase filled, presented at EndPaint
};

// --- Windows (window.cpp) -------------------------------------------------------
// The live window behind `hwnd`, or NULL for a stale or foreign handle.
PlatformWindow* LiveWindow(HWND hwnd);
// Every window made so far (dead ones included), for the queue's paint search.
const std::vector<std::unique_ptr<PlatformWindow>>& AllWindows();
// A new window object, kept until the core stops so that stale handles stay safe.
PlatformWindow* NewWindow();
// The edges of a window by Windows 3.x's metrics (SM_CXFRAME, SM_CYCAPTION, SM_CYMENU).
RECT MetricEdges(bool hasMenu);
// The client rectangle that goes with an outer one, and back.
RECT ClientFromOuter(const RECT& outer, const RECT& edges);
RECT OuterFromClient(const RECT& client, const RECT& edges);
// Takes new rectangles: WM_MOVE and WM_SIZE, the surface resized, new parts invalidated.
void SetWindowRects(PlatformWindow* window, const RECT& outer, const RECT& client);
RECT ClientArea(const PlatformWindow* window);  // (0, 0, width, height)
void ResetWindows();

// --- Painting (paint.cpp) -----------------------------------------------------------
// Fills the region being painted (or the whole client) with the class brush; false without one.
bool EraseWithClassBrush(PlatformWindow* window);

// --- Messages (message.cpp) ----------------------------------------------------------
void RemoveMessagesFor(HWND hwnd);
void ResetMessages();

// --- Menus (menu.cpp) ----------------------------------------------------------------
// The host's picture of a window's menu bar, sent after every change.
void MenuNotify(HMENU menu);
// True when the menu (pop-ups included) holds a command `id` that is not greyed.
bool MenuCommandEnabled(HMENU menu, UINT id);
// True when it holds a command `id` that is greyed (false for none at all).
bool MenuCommandGrayed(HMENU menu, UINT id);
void AttachMenu(HMENU menu, HWND hwnd);
void ResetMenus();

// --- Accelerators (accelerators.cpp) ----------------------------------------------
// The program's accelerator table of this name; NULL for none.
const AcceleratorTableResource* AcceleratorTableNamed(const char* name);
// How a menu shows the table's key for command `id` ("Ctrl+Shift+S"); empty
// when the table (which may be NULL) has none.
std::string AcceleratorKeyText(const AcceleratorTableResource* table, UINT id);
void ResetAccelerators();

// --- Resources (resources.cpp) -----------------------------------------------------
void ResetCursors();
// Copies what fits of `text` (at most size - 1 characters and the zero) into
// `buffer`; returns the characters copied.
int CopyText(const std::string& text, LPSTR buffer, int size);
// A resource name as the program passes it: a text, or a number through MAKEINTRESOURCE.
bool ResourceNameIs(LPCSTR name, const char* resourceName);
