/// Window classes and windows: creation, destruction, showing, titles, rectangles, metrics and system colours.
#include <algorithm>
#include <cstring>
#include <memory>
#include <strings.h>
#include <unordered_set>

#include "user.h"

namespace {

// MetricEdges and GetSystemMetrics both read these three values, so sizes a program computes from
// the metrics agree with the edges a new window starts with.
constexpr int kCaptionHeight = 20;
constexpr int kMenuHeight = 18;
constexpr int kFrameWidth = 4;

// Each class is a separate heap object, so the cls pointers held by windows stay valid when the
// vector grows.
std::vector<std::unique_ptr<WindowClass>> classes;
std::vector<std::unique_ptr<PlatformWindow>> windows;  // every window made, until the core stops
// The subset of windows that has not been destroyed. DestroyWindow must keep it in step with each
// window's alive flag.
std::unordered_set<PlatformWindow*> liveWindows;

// Case is ignored, so "Editor" and "EDITOR" are one class. A number passed through MAKEINTRESOURCE
// matches nothing and never reaches strcasecmp as a pointer.
WindowClass* FindClass(LPCSTR name) {
    if (!name || IS_INTRESOURCE(name)) return nullptr;
    for (auto& cls : classes)
        if (strcasecmp(cls->name.c_str(), name) == 0) return cls.get();
    return nullptr;
}

int Width(const RECT& r) { return r.right - r.left; }
int Height(const RECT& r) { return r.bottom - r.top; }

// Where the system puts a window that asked for CW_USEDEFAULT: centred, inside the screen.
int DefaultPlace(int size, int screenSize) { return std::max(0, (screenSize - size) / 2); }

WindowKind KindOf(const PlatformWindow* window) {
    return window->dialogProc ? WindowKind::Dialog : WindowKind::Frame;
}

// A window's frame shows the change: a window or dialog moved by the program.
void TellHost(PlatformWindow* window) {
    // Sends the rectangles already stored in the window, so a caller must update them first.
    if (Host* host = CurrentHost()) host->PlaceWindow(window, KindOf(window), window->outer, window->client);
}

}  // namespace

// The handle is the object's own address. It is only looked up here, never dereferenced, so a
// stale value is harmless; destroyed objects stay allocated until ResetWindows, so a later window
// cannot take over an old handle's address.
PlatformWindow* LiveWindow(HWND hwnd) { return liveWindows.count(hwnd) ? hwnd : nullptr; }

const std::vector<std::unique_ptr<PlatformWindow>>& AllWindows() { return windows; }

// The window counts as live at once, while its fields still hold their defaults; the caller fills
// them in. The vector keeps ownership of the returned object.
PlatformWindow* NewWindow() {
    windows.push_back(std::make_unique<PlatformWindow>());
    liveWindows.insert(windows.back().get());
    return windows.back().get();
}

RECT MetricEdges(bool hasMenu) {
    // With a menu the edges are {4, 42, 4, 4}, the top being 4 + 20 + 18; without one the top is
    // 24.
    return {kFrameWidth, kFrameWidth + kCaptionHeight + (hasMenu ? kMenuHeight : 0), kFrameWidth,
            kFrameWidth};
}

RECT ClientFromOuter(const RECT& outer, const RECT& edges) {
    RECT client = {outer.left + edges.left, outer.top + edges.top, outer.right - edges.right,
                   outer.bottom - edges.bottom};
    // An outer rectangle smaller than its edges gives an empty client area, not an inverted one.
    // With side edges of 4, an outer 0 to 6 gives a left of 4 and a right of 2, which is raised to
    // 4.
    client.right = std::max(client.left, client.right);
    client.bottom = std::max(client.top, client.bottom);
    return client;
}

// Undoes ClientFromOuter except where that had to clamp: the outer 0 to 6 above comes back as 0 to
// 8.
RECT OuterFromClient(const RECT& client, const RECT& edges) {
    return {client.left - edges.left, client.top - edges.top, client.right + edges.right,
            client.bottom + edges.bottom};
}

RECT ClientArea(const PlatformWindow* window) {
    return {0, 0, Width(window->client), Height(window->client)};
}

void SetWindowRects(PlatformWindow* window, const RECT& outer, const RECT& client) {
    // Both comparisons need the old client rectangle, so they come before the new one is stored. A
    // move is judged by the client corner: an outer change that leaves it in place sends no
    // WM_MOVE.
    bool moved = client.left != window->client.left || client.top != window->client.top;
    int oldWidth = Width(window->client), oldHeight = Height(window->client);
    int width = Width(client), height = Height(client);
    bool sized = width != oldWidth || height != oldHeight;
    window->outer = outer;
    window->client = client;
    if (sized && window->surface) {
        // The surface takes its new size before WM_SIZE goes out, so a handler that draws at once
        // already has the full area.
        SurfaceResize(window->surface, width, height);
        RECT area = ClientArea(window);
        // After a shrink, parts waiting for a repaint may lie outside the new client area; they
        // are dropped here.
        window->update.Clip(area);
        // A class that redraws on this change of size gets it all again; others only the new strips.
        UINT style = window->cls ? window->cls->wc.style : 0;
        bool redrawAll =
            (width != oldWidth && (style & CS_HREDRAW)) || (height != oldHeight && (style & CS_VREDRAW));
        if (redrawAll) {
            InvalidateRect(window, nullptr, TRUE);
        } else {
            // Growing from 300x200 to 400x250 invalidates {300, 0, 400, 250} and {0, 200, 400,
            // 250}; the old picture between them is kept.
            RECT right = {oldWidth, 0, width, height}, below = {0, oldHeight, width, height};
            InvalidateRect(window, &right, TRUE);
            InvalidateRect(window, &below, TRUE);
        }
    }
    if (moved) SendMessage(window, WM_MOVE, 0, MAKELPARAM(client.left, client.top));
    // The WM_MOVE handler may have destroyed the window. Reading alive is still valid then,
    // because the object outlives its destruction.
    if (sized && window->alive) SendMessage(window, WM_SIZE, 0, MAKELPARAM(width, height));
}

// No WM_DESTROY is sent here. The host must still be installed for the open windows to be closed
// on its side, so PlatformStop calls this before it clears the host.
void ResetWindows() {
    Host* host = CurrentHost();
    for (auto& window : windows) {
        if (window->alive && host) host->CloseWindow(window.get(), KindOf(window.get()));
        if (window->surface) SurfaceDestroy(window->surface);
    }
    windows.clear();
    liveWindows.clear();
    classes.clear();
}

// ---------------------------------------------------------------------------
// Classes
// ---------------------------------------------------------------------------

ATOM RegisterClass(const WNDCLASS* wc) {
    if (!wc || !wc->lpfnWndProc || !wc->lpszClassName || IS_INTRESOURCE(wc->lpszClassName)) return 0;
    // A name can be registered once; a second try fails and leaves the first class unchanged.
    if (FindClass(wc->lpszClassName)) return 0;
    if (FaultInjected(PlatformCall::RegisterClass)) return 0;
    auto cls = std::make_unique<WindowClass>();
    cls->wc = *wc;
    cls->name = wc->lpszClassName;
    // The program's texts may not outlive the call.
    cls->wc.lpszClassName = nullptr;
    cls->wc.lpszMenuName = nullptr;
    // A menu given by number leaves menuName empty, and CreateWindow then loads no class menu.
    if (wc->lpszMenuName && !IS_INTRESOURCE(wc->lpszMenuName)) cls->menuName = wc->lpszMenuName;
    classes.push_back(std::move(cls));
    // Taken after the class is added, so the first one registered gets 0xC001.
    return ATOM(classes.size() + 0xC000);
}

BOOL UnregisterClass(LPCSTR className, HINSTANCE hInstance) {
    WindowClass* cls = FindClass(className);
    if (!cls) return FALSE;
    for (const auto& window : windows)
        if (window->alive && window->cls == cls) return FALSE;  // still in use
    // Only live windows block removal. A destroyed window may keep a pointer to the erased class,
    // so cls should be followed only for live windows.
    std::erase_if(classes, [&](const auto& c) { return c.get() == cls; });
    return TRUE;
}

UINT_PTR GetClassWord(HWND hwnd, int index) {
    PlatformWindow* window = LiveWindow(hwnd);
    // A dialog box has no class, so every index gives 0 for it.
    if (!window || !window->cls) return 0;
    switch (index) {
    case GCW_HCURSOR: return (UINT_PTR)window->cls->wc.hCursor;
    case GCW_HICON: return (UINT_PTR)window->cls->wc.hIcon;
    case GCW_HBRBACKGROUND: return (UINT_PTR)window->cls->wc.hbrBackground;
    default: return 0;
    }
}

// ---------------------------------------------------------------------------
// Windows
// ---------------------------------------------------------------------------

HWND CreateWindow(LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width, int height,
                  HWND parent, HMENU menu, HINSTANCE hInstance, LPVOID param) {
    Host* host = CurrentHost();
    WindowClass* cls = FindClass(className);
    if (!host || !cls) return nullptr;
    if (FaultInjected(PlatformCall::CreateWindow)) return nullptr;

    // The caller's menu wins over the class menu. It is settled before the edges are computed,
    // since a menu bar makes the top edge taller.
    if (!menu && !cls->menuName.empty()) menu = LoadMenu(hInstance, cls->menuName.c_str());
    // Sizes are resolved before the position, because centring needs them. On a 1024x768 screen
    // the defaults are 768x576, placed at (128, 96).
    if (width == CW_USEDEFAULT) width = ScreenWidth() * 3 / 4;
    if (height == CW_USEDEFAULT) height = ScreenHeight() * 3 / 4;
    if (x == CW_USEDEFAULT) {
        // As in Windows 3.x, y is then ignored too.
        x = DefaultPlace(width, ScreenWidth());
        y = DefaultPlace(height, ScreenHeight());
    }

    PlatformWindow* window = NewWindow();
    window->cls = cls;
    window->proc = cls->wc.lpfnWndProc;
    window->title = windowName ? windowName : "";
    window->outer = {x, y, x + std::max(0, width), y + std::max(0, height)};
    window->edges = MetricEdges(menu != nullptr);
    window->client = ClientFromOuter(window->outer, window->edges);
    window->surface = SurfaceCreate(Width(window->client), Height(window->client));
    host->OpenWindow(window, HostWindow{WindowKind::Frame, window->title.c_str(), style, nullptr, nullptr,
                                        window->outer, window->client});
    if (menu) AttachMenu(menu, window);

    CREATESTRUCT create = {param, hInstance, menu,        parent,     height,   width,
                           y,     x,         LONG(style), windowName, className};
    // WM_CREATE may refuse the window by returning -1; it is then destroyed the ordinary way,
    // WM_DESTROY included.
    if (SendMessage(window, WM_CREATE, 0, (LPARAM)&create) == -1) {
        DestroyWindow(window);
        return nullptr;
    }
    // The handler may also have destroyed the window itself and returned something other than -1.
    if (!window->alive) return nullptr;
    // The rectangles were set directly and not through SetWindowRects, so the first size and
    // position are announced here.
    SendMessage(window, WM_SIZE, 0, MAKELPARAM(Width(window->client), Height(window->client)));
    SendMessage(window, WM_MOVE, 0, MAKELPARAM(window->client.left, window->client.top));
    if (style & WS_VISIBLE) ShowWindow(window, SW_SHOW);
    return window->alive ? window : nullptr;
}

BOOL DestroyWindow(HWND hwnd) {
    PlatformWindow* window = LiveWindow(hwnd);
    // A WM_DESTROY handler that calls DestroyWindow again gets FALSE instead of a second round.
    if (!window || window->destroying) return FALSE;
    window->destroying = true;
    // Sent while the handle is still live, so the handler can still use the window's title,
    // rectangles and surface.
    SendMessage(window, WM_DESTROY, 0, 0);
    window->alive = false;
    liveWindows.erase(window);
    window->visible = false;
    if (Host* host = CurrentHost()) host->CloseWindow(window, KindOf(window));
    if (window->surface) SurfaceDestroy(window->surface);
    // ResetWindows visits dead windows too and destroys any surface it finds; the null keeps it
    // from destroying this one twice.
    window->surface = nullptr;
    window->update.rects.clear();
    RemoveMessagesFor(window);
    return TRUE;
}

BOOL ShowWindow(HWND hwnd, int nCmdShow) {
    PlatformWindow* window = LiveWindow(hwnd);
    if (!window) return FALSE;
    bool wasVisible = window->visible;
    bool show = nCmdShow != SW_HIDE;
    // Returns the earlier visibility, not success. Showing a window that is already visible
    // changes nothing and causes no repaint.
    if (show == wasVisible) return wasVisible;
    window->visible = show;
    if (window->dialogProc) return wasVisible;  // the host shows a dialog with its frame
    if (Host* host = CurrentHost()) host->ShowFrame(window, show);
    if (show) InvalidateRect(window, nullptr, TRUE);
    return wasVisible;
}

BOOL IsWindow(HWND hwnd) { return LiveWindow(hwnd) ? TRUE : FALSE; }

void SetWindowText(HWND hwnd, LPCSTR text) {
    PlatformWindow* window = LiveWindow(hwnd);
    if (!window) return;
    window->title = text ? text : "";
    // A dialog's new title is only stored; the host is not told.
    if (Host* host = CurrentHost(); host && !window->dialogProc)
        host->SetFrameTitle(window, window->title.c_str());
}

int GetWindowText(HWND hwnd, LPSTR buffer, int size) {
    PlatformWindow* window = LiveWindow(hwnd);
    // A stale handle reads as an empty title.
    return CopyText(window ? window->title : std::string(), buffer, size);
}

void GetWindowRect(HWND hwnd, RECT* rect) {
    PlatformWindow* window = LiveWindow(hwnd);
    if (rect) *rect = window ? window->outer : RECT{0, 0, 0, 0};
}

void GetClientRect(HWND hwnd, RECT* rect) {
    PlatformWindow* window = LiveWindow(hwnd);
    if (rect) *rect = window ? ClientArea(window) : RECT{0, 0, 0, 0};
}

void ClientToScreen(HWND hwnd, POINT* point) {
    PlatformWindow* window = LiveWindow(hwnd);
    if (!window || !point) return;
    point->x += window->client.left;
    point->y += window->client.top;
}

void MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint) {
    PlatformWindow* window = LiveWindow(hwnd);
    if (!window) return;
    RECT outer = {x, y, x + std::max(0, width), y + std::max(0, height)};
    SetWindowRects(window, outer, ClientFromOuter(outer, window->edges));
    // The WM_MOVE or WM_SIZE handler may have destroyed the window, and the host must not be asked
    // to place it then.
    if (!window->alive) return;
    TellHost(window);
    if (repaint) InvalidateRect(window, nullptr, TRUE);
}

// The opposite direction to MoveWindow: the host reports where the frame is, so it is not told to
// place it again.
void PlatformFrameMoved(HWND hwnd, RECT outer, RECT client) {
    PlatformWindow* window = LiveWindow(hwnd);
    if (!window) return;
    // The frame the desktop really draws: a later MoveWindow keeps the client
    // area where the host will put it.
    window->edges = {std::max(0, client.left - outer.left), std::max(0, client.top - outer.top),
                     std::max(0, outer.right - client.right), std::max(0, outer.bottom - client.bottom)};
    SetWindowRects(window, outer, client);
}

// ---------------------------------------------------------------------------
// Metrics and colours
// ---------------------------------------------------------------------------

int GetSystemMetrics(int index) {
    switch (index) {
    case SM_CXSCREEN: return ScreenWidth();
    case SM_CYSCREEN: return ScreenHeight();
    case SM_CYCAPTION: return kCaptionHeight;
    case SM_CYMENU: return kMenuHeight;
    case SM_CXFRAME:
    case SM_CYFRAME: return kFrameWidth;
    default: return 0;
    }
}

COLORREF SystemColour(int index) {
    // Windows 3.x's default colour scheme, COLOR_SCROLLBAR (0) to COLOR_BTNHIGHLIGHT (20).
    static const COLORREF scheme[] = {
        RGB(192, 192, 192), RGB(192, 192, 192), RGB(0, 0, 128),     RGB(255, 255, 255), RGB(255, 255, 255),
        RGB(255, 255, 255), RGB(0, 0, 0),       RGB(0, 0, 0),       RGB(0, 0, 0),       RGB(255, 255, 255),
        RGB(192, 192, 192), RGB(192, 192, 192), RGB(255, 255, 255), RGB(0, 0, 128),     RGB(255, 255, 255),
        RGB(192, 192, 192), RGB(128, 128, 128), RGB(128, 128, 128), RGB(0, 0, 0),       RGB(0, 0, 0),
        RGB(255, 255, 255),
    };
    // The table has 21 entries; index 2 gives the dark blue RGB(0, 0, 128), while -1 or 21 gives
    // white.
    if (index < 0 || index >= int(std::size(scheme))) return RGB(255, 255, 255);
    return scheme[index];
}

// ---------------------------------------------------------------------------
// Surfaces and presenting
// ---------------------------------------------------------------------------

void WindowPresent(HWND hwnd, RECT area) {
    PlatformWindow* window = LiveWindow(hwnd);
    Host* host = CurrentHost();
    if (!window || !window->surface || !host) return;
    // Cut to the client area, so that no pixels outside the surface are asked for; an area wholly
    // outside presents nothing.
    area = RectIntersect(area, ClientArea(window));
    if (RectEmpty(area)) return;
    host->Present(window, SurfaceImage(window->surface, area), area);
}

PresentedImage PlatformClientImage(HWND hwnd) {
    PlatformWindow* window = LiveWindow(hwnd);
    // A stale handle or a dialog box, which has no surface, gives an image with a null pointer and
    // zero sizes, so callers must check for it.
    if (!window || !window->surface) return {nullptr, 0, 0, 0};
    return SurfaceImage(window->surface, ClientArea(window));
}
