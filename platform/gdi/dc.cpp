/// Device contexts: their making and clipping, their drawing state, and what the device can do.
#include <algorithm>
#include <unordered_set>

#include "gdi.h"

namespace {

// Owns each context from DCCreate until DCDestroy or GdiReset; a handle is valid only while it is
// in this set.
std::unordered_set<PlatformDC*> liveDCs;

// The region inside `bounds` as rectangles that do not overlap, so that no
// drawing call does a pixel twice.
std::vector<RECT> DisjointRects(const Region& region, const RECT& bounds) {
    std::vector<RECT> disjoint;
    for (const RECT& rect : region.rects) {
        Region piece;
        piece.Add(RectIntersect(rect, bounds));
        // With bounds 12 wide, rectangles spanning x 0..10 and 5..15 become 0..10 and 10..12: the
        // second is cut to 5..12, then loses what the first took.
        for (const RECT& taken : disjoint) piece.Subtract(taken);
        disjoint.insert(disjoint.end(), piece.rects.begin(), piece.rects.end());
    }
    return disjoint;
}

}  // namespace

HDC DCCreate(HWND hwnd, Surface* surface, const Region& clip) {
    PlatformDC* dc = new PlatformDC;
    dc->surface = surface;
    if (surface) dc->clip = DisjointRects(clip, {0, 0, surface->width, surface->height});
    dc->palette = DefaultPalette();
    liveDCs.insert(dc);
    return dc;
}

RECT DCDrawn(HDC hdc) {
    PlatformDC* dc = LiveDC(hdc);
    return dc ? dc->drawn : RECT{0, 0, 0, 0};
}

void DCDestroy(HDC hdc) {
    // erase returns 0 for NULL or a handle already destroyed, so no context is deleted twice.
    if (liveDCs.erase(hdc)) delete hdc;
}

void GdiReset() {
    // A context that outlived the reset would keep the old default palette, which RealizePalette
    // would no longer recognise as the default.
    for (PlatformDC* dc : liveDCs) delete dc;
    liveDCs.clear();
    ResetPalettes();
}

void DCForgetSurface(Surface* surface) {
    // The contexts stay live: StretchDIBits still returns its row count, and DCDepth falls back to
    // the screen.
    for (PlatformDC* dc : liveDCs)
        if (dc->surface == surface) dc->surface = nullptr;
}

// Looks up the pointer value without dereferencing it, so a stale handle can be passed in.
PlatformDC* LiveDC(HDC hdc) { return liveDCs.count(hdc) ? hdc : nullptr; }

int DCDepth(const PlatformDC* dc) { return dc && dc->surface ? dc->surface->depth : ScreenDepth(); }

void DCRecordDrawn(PlatformDC* dc, const RECT& rect) {
    if (RectEmpty(rect)) return;
    RECT& drawn = dc->drawn;
    // Merging with the initial {0, 0, 0, 0} would turn a first {100, 50, 120, 60} into {0, 0, 120,
    // 60}.
    if (RectEmpty(drawn)) {
        drawn = rect;
        return;
    }
    drawn.left = std::min(drawn.left, rect.left);
    drawn.top = std::min(drawn.top, rect.top);
    drawn.right = std::max(drawn.right, rect.right);
    drawn.bottom = std::max(drawn.bottom, rect.bottom);
}

// hdc NULL asks about the screen.
int GetDeviceCaps(HDC hdc, int index) {
    if (hdc && !LiveDC(hdc)) return 0;
    int depth = DCDepth(hdc);
    switch (index) {
    case BITSPIXEL: return depth;
    case PLANES: return 1;
    case HORZRES: return ScreenWidth();
    case VERTRES: return ScreenHeight();
    case NUMCOLORS: return depth == 4 ? 16 : depth == 8 ? 20 : -1;  // -1: more than 256
    case SIZEPALETTE: return depth == 8 ? 256 : 0;
    case RASTERCAPS: return depth == 8 ? RC_PALETTE : 0;
    default: return 0;
    }
}

int SetBkMode(HDC hdc, int mode) {
    PlatformDC* dc = LiveDC(hdc);
    // Both modes are nonzero, so 0 can only mean refusal.
    if (!dc || (mode != OPAQUE && mode != TRANSPARENT)) return 0;
    int previous = dc->bkMode;
    dc->bkMode = mode;
    return previous;
}

UINT SetTextAlign(HDC hdc, UINT align) {
    PlatformDC* dc = LiveDC(hdc);
    if (!dc) return 0;
    UINT previous = dc->textAlign;
    dc->textAlign = align;
    return previous;
}
