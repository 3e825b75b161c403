/// The application shell: start-up, the main window, command dispatch, help mode, the About box.
#pragma once

#include "win16.h"

// Functions in app/winmain.cpp
int RegisterMainClass();  // 0, or -1 when RegisterClass failed
void UnregisterMainClass();
void SelectLayout();  // the large or small layout from the screen width

// Functions in app/mainwindow.cpp
LRESULT OnCreate(HWND hwnd);  // 0, or -1 when the texture memory is missing
void OnClose(HWND hwnd);
LRESULT OnQueryEndSession(HWND hwnd);  // QuerySaveChanges' answer
void OnEndSession(HWND hwnd, BOOL ending);

// Functions in app/wndproc.cpp
LRESULT CALLBACK WNDPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// Functions in app/commands.cpp
// These three return TRUE when they handled the message and FALSE when it goes
// on to DefWindowProc.
BOOL OnCommand(HWND hwnd, UINT id);   // FALSE for ids outside the command table
BOOL OnKeyDown(HWND hwnd, UINT key);  // FALSE when Shift+F1 enters help mode
BOOL OnSetCursor(HWND hwnd);          // FALSE outside help mode
void ShowHelpError();                 // "Error invoking HELP"

// Functions in app/about.cpp
void ShowAboutBox(HWND hwnd);
BOOL CALLBACK DLGABOUTMSGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
void CentreDialog(HWND dialog, int yOffset);
