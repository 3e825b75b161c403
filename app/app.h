/// The application shell: start-up, the main window, command dispatch, help mode, the About box.
#pragma once

#include "win16.h"

// Functions in app/winmain.cpp
int RegisterMainClass();    // 0, or -1 when RegisterClass failed
void UnregisterMainClass();
void SelectLayout();        // the large or small layout from the screen width

// Functions in app/mainwindow.cpp
LRESULT DoCreate(HWND hwnd);           // 0, or -1 when the texture memory is missing
LRESULT DoClose(HWND hwnd);
LRESULT DoQueryEndSession(HWND hwnd);  // QuerySaveChanges' answer
LRESULT DoEndSession(HWND hwnd, WPARAM ending);

// Functions in app/wndproc.cpp
LRESULT CALLBACK WNDPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// Functions in app/commands.cpp
LRESULT DoCommand(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT DoKeyDown(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT DoSetCursor(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
void ShowHelpError();       // "Error invoking HELP"

// Functions in app/about.cpp
void ShowAboutBox(HWND hwnd);
BOOL CALLBACK DLGABOUTMSGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
void CentreDialog(HWND dialog, int yOffset);
