/// Painting: update regions, erasing with the class brush, BeginPaint and EndPaint, and window device contexts.
#include <algorithm>

#include "user.h"

namespace {

RECT Union(const RECT& a, const RECT& b) {
    if (RectEmpty(a)) return b;
    if (RectEmpty(b)) return a;
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
            std::max(a.bottom, b.bottom)};
}

// The window a paint call may work on: a live window with client pixels.
PlatformWindow* PaintableWindow(HWND hwnd) {
    PlatformWindow* window = LiveWindow(hwnd);
    return window && window->surface ? window : nullptr;
}

// Sends WM_ERASEBKGND for the region being painted; true when the window erased it.
bool SendErase(PlatformWindow* window, HDC hdc) {
    window->erasePending = false;
    return SendMessage(window, WM_ERASEBKGND, (WPARAM)hdc, 0) != 0;
}

}  // namespace

bool EraseWithClassBrush(PlatformWindow* window) {
    if (!window->surface || !window->cls) return false;
    // A background given as a system colour index + 1 (COLOR_SCROLLBAR to
    // COLOR_BTNHIGHLIGHT); the core makes no other brushes.
    constexpr UINT_PTR kLastSystemColourBrush = 20 + 1;
    UINT_PTR brush = (UINT_PTR)window->cls->wc.hbrBackground;
    if (brush == 0 || brush > kLastSystemColourBrush) return false;
    bool inPaint = !window->painting.Empty();
    Region region = window->painting;
    if (!inPaint) region.Add(ClientArea(window));
    SurfaceFill(window->surface, region, SystemColour(int(brush) - 1));
    // A paint presents its erase with what it draws; an erase of its own shows at once.
    if (inPaint) window->erased = Union(window->erased, region.Bounds());
    else WindowPresent(window, region.Bounds());
    return true;
}

void InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase) {
    PlatformWindow* window = PaintableWindow(hwnd);
    if (!window) return;
    RECT area = ClientArea(window);
    RECT inside = rect ? RectIntersect(*rect, area) : area;
    if (RectEmpty(inside)) return;
    window->update.Add(inside);
    if (erase) window->erasePending = true;
}

void ValidateRect(HWND hwnd, const RECT* rect) {
    PlatformWindow* window = PaintableWindow(hwnd);
    if (!window) return;
    if (rect) window->update.Subtract(*rect);
    else window->update.rects.clear();
    if (window->update.Empty()) window->erasePending = false;
}

BOOL GetUpdateRect(HWND hwnd, RECT* rect, BOOL erase) {
    PlatformWindow* window = PaintableWindow(hwnd);
    RECT bounds = window ? window->update.Bounds() : RECT{0, 0, 0, 0};
    if (rect) *rect = bounds;
    if (RectEmpty(bounds)) return FALSE;
    if (erase && window->erasePending) {
        window->painting = window->update;
        window->erased = {0, 0, 0, 0};
        HDC hdc = DCCreate(window, window->surface, window->painting);
        SendErase(window, hdc);
        DCDestroy(hdc);
        WindowPresent(window, window->erased);
        window->painting.rects.clear();
    }
    return TRUE;
}

BOOL UpdateWindow(HWND hwnd) {
    PlatformWindow* window = PaintableWindow(hwnd);
    if (!window) return FALSE;
    if (window->visible && !window->update.Empty()) SendMessage(window, WM_PAINT, 0, 0);
    return TRUE;
}

HDC BeginPaint(HWND hwnd, PAINTSTRUCT* paint) {
    PlatformWindow* window = PaintableWindow(hwnd);
    if (!paint) return nullptr;
    *paint = PAINTSTRUCT{};
    if (!window) return nullptr;
    window->painting = window->update;
    window->painting.Clip(ClientArea(window));
    window->erased = {0, 0, 0, 0};
    bool erase = window->erasePending;
    window->update.rects.clear();
    window->erasePending = false;

    paint->hdc = DCCreate(window, window->surface, window->painting);
    paint->rcPaint = window->painting.Bounds();
    // fErase: the window still has to erase, because its WM_ERASEBKGND did not.
    paint->fErase = erase && !window->painting.Empty() && !SendErase(window, paint->hdc);
    return paint->hdc;
}

void EndPaint(HWND hwnd, const PAINTSTRUCT* paint) {
    if (!paint || !paint->hdc) return;
    PlatformWindow* window = PaintableWindow(hwnd);
    if (window) {
        WindowPresent(window, Union(window->erased, DCDrawn(paint->hdc)));
        window->painting.rects.clear();
        window->erased = {0, 0, 0, 0};
    }
    DCDestroy(paint->hdc);
}

HDC GetDC(HWND hwnd) {
    PlatformWindow* window = LiveWindow(hwnd);
    if (hwnd && !window) return nullptr;
    Region clip;
    if (window && window->surface) clip.Add(ClientArea(window));
    return DCCreate(window, window ? window->surface : nullptr, clip);
}

int ReleaseDC(HWND hwnd, HDC hdc) {
    if (!hdc) return 0;
    WindowPresent(hwnd, DCDrawn(hdc));
    DCDestroy(hdc);
    return 1;
}
