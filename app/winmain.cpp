/// The program's entry point: the window class, the screen layout, the main window and the message loop with its keys.
#include <cstring>
#include <string>

#include "app.h"
#include "document.h"
#include "editor_state.h"
#include "resource_ids.h"

// ---------------------------------------------------------------------------
// The window class
// ---------------------------------------------------------------------------

int RegisterMainClass() {
    WNDCLASS wc;
    memset(&wc, 0, sizeof wc);
    wc.style = CS_BYTEALIGNWINDOW | CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = WNDPROC;
    wc.cbClsExtra = 0;
    wc.cbWndExtra = 0;
    wc.hInstance = editor.hInstance;
    wc.hIcon = LoadIcon(editor.hInstance, "VeltrikIcon");
    wc.hCursor = LoadCursor(NULL, IDC_ARROW);
    wc.hbrBackground = (HBRUSH)(UINT_PTR)(COLOR_GRAYTEXT + 1);  // erased in the grey-text colour
    wc.lpszMenuName = editor.appName;
    wc.lpszClassName = editor.appName;
    return RegisterClass(&wc) == 0 ? -1 : 0;
}

void UnregisterMainClass() { UnregisterClass(editor.appName, editor.hInstance); }

// ---------------------------------------------------------------------------
// The screen layout: large from 800 pixels of screen width, small below
// ---------------------------------------------------------------------------

void SelectLayout() {
    if (GetSystemMetrics(SM_CXSCREEN) >= 800) {
        layout.overviewX = 0;
        layout.overviewY = 0;
        layout.overviewSize = overviewSquareSide;
        layout.overviewScale = 2;
        layout.paletteX = 520;
        layout.paletteCell = 14;
        layout.zoomX = 520;
        layout.zoomY = 288;
        layout.zoomCell = 14;
        layout.swatchX = 620;
        layout.swatchY = 240;
        layout.swatchSize = 32;
        layout.hoverTextX = 680;
        layout.hoverTextY = 270;
    } else {
        layout.overviewX = 0;
        layout.overviewY = 0;
        layout.overviewSize = textureSide;
        layout.overviewScale = 1;
        layout.paletteX = 260;
        layout.paletteCell = 12;
        layout.zoomX = 260;
        layout.zoomY = 252;
        layout.zoomCell = 12;
        layout.swatchX = (short)(layout.overviewSize + 94);
        layout.swatchY = 210;
        layout.swatchSize = 28;
        layout.hoverTextX = (short)(layout.overviewSize + 147);
        layout.hoverTextY = 236;
    }
    layout.zoomSize = (short)(blockSide * layout.zoomCell);
    layout.paletteSize = (short)(paletteGridSide * layout.paletteCell);
    layout.paletteBottom = layout.paletteSize;
}

// The main window's outer size; no frame width is added to the width.
static int MainWindowWidth() { return layout.paletteX + layout.paletteSize + 40; }

static int MainWindowHeight() {
    return layout.zoomY + layout.zoomSize + 20 + GetSystemMetrics(SM_CYCAPTION) +
           GetSystemMetrics(SM_CYMENU) + 2 * GetSystemMetrics(SM_CYFRAME);
}

// A start-up failure, shown before any window exists.
static void ShowStartupMessage(UINT stringId) {
    char message[128] = "";  // stays empty for an unknown string
    LoadString(editor.hInstance, stringId, message, sizeof message);
    MessageBox(NULL, message, NULL, MB_OK | MB_ICONEXCLAMATION);
}

// ---------------------------------------------------------------------------
// WinMain
// ---------------------------------------------------------------------------

int PASCAL WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nCmdShow) {
    strcpy(editor.appName, "VELTRIK");
    editor.hInstance = hInstance;

    // A copy started after another one uses the class that one registered.
    if (hPrevInstance == 0 && RegisterMainClass() == -1) {
        ShowStartupMessage(IDS_REGISTERCLASS);
        return -1;
    }

    SelectLayout();
    editor.hwndMain =
        CreateWindow(editor.appName, "Veltrik", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, CW_USEDEFAULT, 0,
                     MainWindowWidth(), MainWindowHeight(), NULL, NULL, editor.hInstance, NULL);
    if (editor.hwndMain == 0) {
        ShowStartupMessage(IDS_CREATEWINDOW);
        return 2;
    }

    ShowWindow(editor.hwndMain, nCmdShow);
    editor.helpCursor = LoadCursor(editor.hInstance, "VeltrikHelpCursor");
    AnnounceInterruptedSaves(editor.hwndMain);
    AnnounceRecoveryCopies(editor.hwndMain);

    // The whole command line is one texture path. It is copied whole, never cut
    // to the size of a path buffer (a cut path could name another file), and
    // LoadTexture refuses a path too long for its buffers. A failed load has
    // reported itself; the program then runs with no document.
    std::string commandLinePath = lpCmdLine;
    if (!commandLinePath.empty()) LoadTexture(commandLinePath.c_str());

    // Ctrl+O, Ctrl+S, Ctrl+Shift+S, Ctrl+Q and Ctrl+Z become the commands of
    // their menu items, which the menu shows beside them.
    HACCEL accelerators = LoadAccelerators(editor.hInstance, editor.appName);
    MSG msg;
    while (GetMessage(&msg, NULL, 0, 0)) {
        if (TranslateAccelerator(editor.hwndMain, accelerators, &msg)) continue;
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }

    UnregisterMainClass();
    return (int)msg.wParam;
}
