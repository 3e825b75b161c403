/// The host interface: what the backend-neutral core asks of the thing that shows it.
///
/// Two hosts implement it: the Qt host (a real window) and the scripted host
/// (tests: no window, modal boxes answered from a script). The core calls the
/// host; the host reaches the core only through what this file declares: the
/// Platform* calls at its end, which put messages in the core's queue or
/// answer a modal request, and the help file, dialog units and icon pixels.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "win16.h"

struct DialogResource;
struct CursorResource;
struct IconResource;
struct ResourceDirectory;

// The part of a window's client area that the host shows: 0x00RRGGBB pixels,
// rows from the top. The core keeps it up to date for every screen depth.
struct PresentedImage {
    const uint32_t* pixels;
    int width;
    int height;
    int stride;  // in pixels
};

// One item of a menu as the host shows it (a snapshot; rebuilt on MenuChanged).
struct HostMenuItem {
    std::string text;  // with '&' before the mnemonic; empty for a separator
    // The command's key, shown beside the text ("Ctrl+S"); empty for none. Only
    // shown: the core's TranslateAccelerator runs it, so the host must not.
    std::string shortcut;
    UINT id;  // command id; 0 for a pop-up or separator
    bool separator;
    bool grayed;
    std::vector<HostMenuItem> popup;  // non-empty for a pop-up
};

struct FileDialogRequest {
    bool save;                                                 // GetSaveFileName
    std::string title;                                         // lpstrTitle
    std::string initialDir;                                    // may be empty
    std::string initialFile;                                   // lpstrFile on entry
    std::vector<std::pair<std::string, std::string>> filters;  // (description, pattern)
    int filterIndex;                                           // 1-based
    // Without the dot; may be empty. Added to a name chosen without an
    // extension: a host adds it before its overwrite question; the core adds
    // it (and asks about an existing file itself) when the host did not.
    std::string defaultExt;
    bool overwritePrompt;  // ask before returning an existing file
    // The longest path that fits, in bytes. The host should not return a
    // longer one; the core refuses it like a Cancel, as it never cuts a path.
    size_t maxPath;
};

// --- What hosts take from the core --------------------------------------------------
// A help file as WinHelp read it, for the host's viewer.
struct HelpTopic {
    int context;  // context number; 0 for none
    std::string title;
    std::vector<std::string> keywords;
    std::string body;  // plain text, paragraphs separated by blank lines
};
struct HelpFile {
    std::string title;
    std::vector<HelpTopic> topics;  // topics[0] is the contents
};
// The topic with this context number; NULL when there is none (and for 0).
const HelpTopic* HelpTopicByContext(const HelpFile& file, int context);

// Dialog units, for a host that lays out a dialog's controls: pixels per 4
// horizontal and per 8 vertical dialog units for a template's font: (6, 13)
// for an 8-point font, scaled with the point size.
POINT DialogBaseUnits(const DialogResource& tmpl);
// A rectangle in dialog units (x, y, cx, cy) in pixels, relative to the
// dialog's client area.
RECT DialogUnitsToPixels(const DialogResource& tmpl, int x, int y, int cx, int cy);

// For the hosts and the installed icon files: an icon resource as width ×
// height pixels 0xAARRGGBB, rows from the top; transparent pixels are 0.
std::vector<uint32_t> IconPixels(const IconResource& icon);

// --- What the core hands a host ----------------------------------------------------
enum class WindowKind { Frame, Dialog };

// A top-level window as the core opens it (Host::OpenWindow).
struct HostWindow {
    WindowKind kind;
    const char* title;             // the caption
    DWORD style;                   // a frame's WS_* style
    HWND owner;                    // a dialog's owner
    const DialogResource* dialog;  // a dialog's template; NULL for a frame
    RECT outer;
    RECT client;
};

// Calls the core may fail on purpose (a test host's fault injection, below).
enum class PlatformCall {
    RegisterClass,
    CreateWindow,
    GlobalAlloc,
    LocalAlloc,
    WinHelp,
    CreatePalette,
    GetSystemPaletteEntries,  // FailCount says how many entries it returns instead
    OpenFile,
    ReadFile,
    WriteFile,
    FlushFile,  // the flush of a file written with OF_CREATE, at _lclose
    CloseFile,  // the close of such a file, after its flush
    WriteProfile,
};

class Host {
public:
    virtual ~Host() = default;

    // --- Screen --------------------------------------------------------------
    // The size of the desktop the host shows on, in logical pixels (the core's
    // screen is this size unless its screen setting says otherwise).
    virtual int DesktopWidth() = 0;
    virtual int DesktopHeight() = 0;

    // --- Top-level windows: the main window (a frame) and dialog boxes -------
    // A top-level window exists, not yet shown (a dialog the host shows
    // itself). `outer` is its outer rectangle in screen coordinates, `client`
    // its client area (same coordinates).
    //
    // A frame has a title and a style: WS_THICKFRAME lets the user resize it
    // (the host reports each new size through PlatformFrameMoved),
    // WS_MAXIMIZEBOX and WS_MINIMIZEBOX give its frame those buttons.
    //
    // A dialog box comes from a template and has an owner. The host shows its
    // controls and passes the user's actions on: a button is
    // PlatformDialogCommand with its id, Enter IDOK (the default button), Esc
    // IDCANCEL, the close box PlatformDialogClose.
    virtual void OpenWindow(HWND hwnd, const HostWindow& window) = 0;
    // The window moved (MoveWindow, or a dialog placed by its procedure).
    virtual void PlaceWindow(HWND hwnd, WindowKind kind, RECT outer, RECT client) = 0;
    // The window is destroyed.
    virtual void CloseWindow(HWND hwnd, WindowKind kind) = 0;
    // How far the frame of a dialog owned by `owner` will reach beyond its
    // client area on each side (left, top with the caption, right, bottom),
    // as the desktop really draws it, so that the core places and centres the
    // dialog by its real outer rectangle. False when the host cannot tell: the
    // core then takes Windows 3.x's metrics.
    virtual bool DialogFrameEdges(HWND owner, RECT* edges) { return false; }

    // --- The main window's frame ------------------------------------------------
    virtual void ShowFrame(HWND hwnd, bool show) = 0;
    virtual void SetFrameTitle(HWND hwnd, const char* title) = 0;
    // The window's menu bar changed (built, item appended, greyed or enabled).
    virtual void MenuChanged(HWND hwnd, const std::vector<HostMenuItem>& menuBar) = 0;
    // Pixels of the client area inside `area` (client coordinates) changed.
    virtual void Present(HWND hwnd, const PresentedImage& image, RECT area) = 0;
    // Files may (or may no longer) be dropped on the window.
    virtual void AcceptDrops(HWND hwnd, bool accept) = 0;

    // --- Modal requests ----------------------------------------------------
    // The host shows the request and later calls PlatformEndModal(token, ...);
    // the core runs its own message loop meanwhile, so WM_PAINT goes on. A host
    // may also answer before it returns.
    // caption NULL: Windows 3.x's default caption "Error". The answer is an ID* value.
    virtual void BeginMessageBox(int token, HWND owner, const char* text, const char* caption, UINT type) = 0;
    // The answer is the chosen path, or an empty text for Cancel.
    virtual void BeginFileDialog(int token, HWND owner, const FileDialogRequest& request) = 0;

    // --- Help ------------------------------------------------------------------
    // Show help from `file`, read from `path`: HELP_CONTEXT topic `data` (the
    // file has it), HELP_INDEX the contents, HELP_PARTIALKEY the search with
    // the key text `data` points to. HELP_QUIT closes the viewer (`file` is
    // then empty). Returns false when the viewer could not show it.
    virtual bool ShowHelp(HWND hwnd, const std::string& path, const HelpFile& file, UINT command,
                          UINT_PTR data) = 0;

    // --- Cursors ---------------------------------------------------------------
    // Show this cursor over every window of the program; NULL hides it. A
    // predefined cursor comes with its IDC_* number in `predefined` and no shape.
    virtual void SetCursorShape(const CursorResource* shape, int predefined) = 0;

    // --- Waiting -----------------------------------------------------------------
    // The queue is empty: block until the user (or the script) does something,
    // which the host passes in through the input calls below. Never polls.
    virtual void WaitForEvents() = 0;
    // Take in whatever input is pending without blocking.
    virtual void ProcessPendingEvents() = 0;
};

// Faults on purpose, for tests: a test host installs one so that chosen calls
// fail; the real host never does, and without one no call fails on purpose.
class FaultInjector {
public:
    virtual ~FaultInjector() = default;
    // True when `call` is to fail this time.
    virtual bool FailCall(PlatformCall call) = 0;
    // For GetSystemPaletteEntries: the count it returns when FailCall said so.
    virtual int FailCount(PlatformCall call) = 0;
};

// --- The program the core runs -----------------------------------------------
struct PlatformProgram {
    // Its menus, dialog templates, strings, icons and cursors, which LoadMenu,
    // DialogBox, LoadString, LoadIcon and LoadCursor find by name or number.
    const ResourceDirectory* resources;
    // A short lower-case name: its folders ($XDG_CONFIG_HOME/<name>, the
    // Windows directory; $XDG_STATE_HOME/<name>, the recovery folder;
    // <prefix>/share/<name>, its installed data).
    const char* name;
    // Its desktop entry's name, which is also its X window class and Wayland app id.
    const char* desktopId;
    // The first line of its help files ("NAME HELP 1"), which WinHelp checks.
    const char* helpFileHeader;
};

// Defined by the program, like WinMain: what a host's main runs.
extern const PlatformProgram TheProgram;

// --- Start and end of the core (called by a host's main or a test) --------
// Installs the host and the program and reads the core's screen setting
// WIN16_SCREEN ("WIDTHxHEIGHTxDEPTH", depth 4, 8 or 24; default the host's
// screen size, 24). The program must outlive the run.
HINSTANCE PlatformStart(Host* host, const PlatformProgram& program);
// The program of the run (one without resources and name before the first start).
const PlatformProgram& PlatformCurrentProgram();
// Destroys what is left (windows, classes, objects) so a test can start again.
void PlatformStop();
// Installs the fault injector the core asks while a host is installed (NULL:
// none); returns the one it replaces. It outlives PlatformStop.
FaultInjector* PlatformSetFaultInjector(FaultInjector* injector);

// --- Input from the host to the core ----------------------------------------------
// Pointer over a window's client area (client coordinates). msg is
// WM_MOUSEMOVE, WM_LBUTTONDOWN or WM_LBUTTONUP; keys the MK_* state. The core
// sends WM_SETCURSOR first (HTCLIENT) and merges consecutive moves.
void PlatformPointer(HWND hwnd, UINT msg, int x, int y, UINT keys);
// The pointer entered a non-client part (HTMENU, HTCAPTION): WM_SETCURSOR only.
void PlatformPointerOverFrame(HWND hwnd, int hitTest);
// A key went down or up; vk is the virtual-key code. Keeps GetKeyState up to
// date and posts WM_KEYDOWN / WM_KEYUP (WM_SYSKEYDOWN for F10 and Alt chords).
void PlatformKey(HWND hwnd, int vk, bool down, bool alt);
// A menu command was chosen.
void PlatformMenuCommand(HWND hwnd, UINT id);
// The user asked to close the window (close box, window manager): WM_SYSCOMMAND SC_CLOSE.
void PlatformCloseRequest(HWND hwnd);
// A dialog box's button with this id was pressed: WM_COMMAND id to the dialog.
void PlatformDialogCommand(HWND dialog, int id);
// The dialog box's close box: WM_CLOSE to the dialog (by default WM_COMMAND IDCANCEL).
void PlatformDialogClose(HWND dialog);
// The host ends the run (a scripted run whose script is over): the quit
// message with this exit code is posted.
void PlatformQuit(int exitCode);
// The desktop session is ending: sends WM_QUERYENDSESSION and returns its answer.
bool PlatformQueryEndSession(HWND hwnd);
// The session ends now and no question may be asked (a session manager that
// allows none, a lost display; the core does the same for SIGTERM, SIGHUP and
// SIGINT): every main window gets WM_ENDSESSION with wParam TRUE, then the
// quit message is posted. Once per run of the core. A host may call it
// from an exit hook, as long as it shows nothing more afterwards.
void PlatformEndSession();
// Becomes readable when a signal asks the session to end. A host whose wait
// for input blocks watches it, so that the wait ends and the core can act;
// it may ask before PlatformStart. -1 when no descriptor could be had.
int PlatformEndingSignalDescriptor();
// Files dropped on the window: one WM_DROPFILES for the whole drop.
void PlatformDropFiles(HWND hwnd, const std::vector<std::string>& paths, POINT at);
// The window was moved or resized by the user (screen coordinates); the
// difference between the two is the frame the core assumes from then on.
void PlatformFrameMoved(HWND hwnd, RECT outer, RECT client);
// The answer to BeginMessageBox (an ID* value) or BeginFileDialog (a path, or
// empty for Cancel).
void PlatformEndModal(int token, int result);
void PlatformEndModal(int token, const std::string& path);
// The whole client image, for a host that repaints from scratch.
PresentedImage PlatformClientImage(HWND hwnd);
