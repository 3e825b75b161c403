/// What the core's own parts share behind the API: the installed host,
/// regions, and the window surfaces and device contexts between USER (core/)
/// and GDI (gdi/). Never included by the program.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host.h"
#include "resource.h"
#include "win16.h"

// The host installed by PlatformStart (core/).
Host* CurrentHost();
// The resources of the program PlatformStart was given.
const ResourceDirectory& CurrentResources();
// True when the fault injector asks `call` to fail this time (never without a
// host); InjectedCount is what GetSystemPaletteEntries then returns.
bool FaultInjected(PlatformCall call);
int InjectedCount(PlatformCall call);

// A set of rectangles (client coordinates); they may overlap.
struct Region {
    std::vector<RECT> rects;
    bool Empty() const;
    RECT Bounds() const;             // (0, 0, 0, 0) when empty
    void Add(const RECT& rect);      // ignores empty rectangles
    void Clip(const RECT& bounds);   // keeps only what lies inside bounds
    void Subtract(const RECT& cut);  // takes away what lies inside cut
    bool Contains(int x, int y) const;
};
bool RectEmpty(const RECT& rect);
RECT RectIntersect(const RECT& a, const RECT& b);

// --- Provided by KERNEL (core/) ----------------------------------------------
// Frees every global and local block still allocated, at PlatformStop.
void MemoryReset();

// --- Provided by GDI (gdi/) --------------------------------------------------
// The screen as the core's screen setting describes it.
void ScreenConfigure(int width, int height, int depth);  // depth 4, 8 or 24
int ScreenDepth();
int ScreenWidth();
int ScreenHeight();

// A window's client pixels at the screen's depth.
struct Surface;
Surface* SurfaceCreate(int width, int height);
void SurfaceDestroy(Surface* surface);
void SurfaceResize(Surface* surface, int width, int height);
void SurfaceFill(Surface* surface, const Region& region, COLORREF colour);  // erasing
// The 0x00RRGGBB image of the whole surface, brought up to date inside `area`.
PresentedImage SurfaceImage(Surface* surface, RECT area);

// A device context that draws on `surface`, clipped to `clip`. Whatever it
// draws is collected in DCDrawn, for USER to present at EndPaint or ReleaseDC.
HDC DCCreate(HWND hwnd, Surface* surface, const Region& clip);
RECT DCDrawn(HDC hdc);
void DCDestroy(HDC hdc);
// GDI objects left at PlatformStop.
void GdiReset();
// Standard colour `index` (0 black ... 7 light grey, 8 dark grey ... 15 white)
// as 0x00RRGGBB: the sixteen colours of the sixteen-colour screen and of icons.
uint32_t StandardColour(int index);

// --- Provided by USER (core/) -----------------------------------------------
// The system colour COLOR_* of Windows 3.x's default colour scheme.
COLORREF SystemColour(int index);
// Hand the drawn part of a window's client area to the host.
void WindowPresent(HWND hwnd, RECT area);

// --- The core's folders (core/paths.cpp), beside the public ones of files.h -----
// The core's Windows directory: $XDG_CONFIG_HOME/<program> (made when needed).
std::string WindowsDirectory();
// The folder for copies of unsaved work: $XDG_STATE_HOME/<program> (made when needed).
std::string RecoveryDirectory();

// --- Help files (core/help_file.cpp): finding and reading them for WinHelp
// Reads a help file whose first line is `header`; false (and `error` set)
// when it cannot be read or parsed.
bool ReadHelpFile(const std::string& path, const std::string& header, HelpFile* file, std::string* error);
// Where WinHelp finds `name`: the current directory, the Windows directory,
// the program's folder and its installed data folder. Empty when not found.
std::string FindHelpFile(const std::string& name);

// --- Signals that end the session (core/signals.cpp) ---------------------------
// SIGTERM, SIGHUP and SIGINT, unless they were ignored when the program
// started (nohup, a background job), are noted and turned into the end of the
// session by the message loop. Later ones wait for that ending, for at most
// the deadline (counted from the first): then the first one ends the process.
// The core holds SIGALRM from the first ending signal until the release.
constexpr unsigned kEndingDeadlineSeconds = 10;
void CatchEndingSignals(unsigned endingDeadlineSeconds = kEndingDeadlineSeconds);
void ReleaseEndingSignals();  // the signals as they were before
// True once after a signal was noted: the session is to end now.
bool TakeEndingSignal();

// --- Modal loops (core/), for MessageBox, the file dialogs and DialogBox ------
// A new token for a host request; ModalWait runs the message loop (painting
// goes on) until the host answers with PlatformEndModal(token, ...), then
// returns the number answered and, when `path` is given, the path answered to a
// file dialog. The request is forgotten then, so a long session keeps none.
// A WM_QUIT read meanwhile ends the wait and is posted again.
int ModalBegin();
int ModalWait(int token, std::string* path = nullptr);
