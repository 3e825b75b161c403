/// Regions and rectangles: the update regions of USER and the clipping of GDI.
#include <algorithm>

#include "internal.h"

// Keeps an area as a list of half-open rectangles: the left and top edges belong to it, the right
// and bottom ones do not. Add, Clip and Subtract store no empty rectangle, so Empty need only look
// at the list. Rectangles that partly overlap stay separate, so adding up their sizes can count a
// pixel twice.
bool RectEmpty(const RECT& rect) { return rect.right <= rect.left || rect.bottom <= rect.top; }

RECT RectIntersect(const RECT& a, const RECT& b) {
    RECT r = {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
              std::min(a.bottom, b.bottom)};
    // Rectangles that lie apart give crossed edges, which become all zeros here.
    return RectEmpty(r) ? RECT{0, 0, 0, 0} : r;
}

bool Region::Empty() const { return rects.empty(); }

RECT Region::Bounds() const {
    // front() on an empty vector is undefined, so this case leaves first.
    if (rects.empty()) return {0, 0, 0, 0};
    RECT bounds = rects.front();
    for (const RECT& r : rects) {
        bounds.left = std::min(bounds.left, r.left);
        bounds.top = std::min(bounds.top, r.top);
        bounds.right = std::max(bounds.right, r.right);
        bounds.bottom = std::max(bounds.bottom, r.bottom);
    }
    return bounds;
}

void Region::Add(const RECT& rect) {
    if (RectEmpty(rect)) return;
    // A rectangle already covered adds nothing; one that covers others replaces them.
    for (const RECT& r : rects)
        if (r.left <= rect.left && r.top <= rect.top && rect.right <= r.right && rect.bottom <= r.bottom)
            return;
    std::erase_if(rects, [&](const RECT& r) {
        return rect.left <= r.left && rect.top <= r.top && r.right <= rect.right && r.bottom <= rect.bottom;
    });
    rects.push_back(rect);
}

void Region::Clip(const RECT& bounds) {
    std::vector<RECT> kept;
    for (const RECT& r : rects) {
        RECT inside = RectIntersect(r, bounds);
        if (!RectEmpty(inside)) kept.push_back(inside);
    }
    rects.swap(kept);
}

void Region::Subtract(const RECT& cut) {
    std::vector<RECT> pieces;
    for (const RECT& r : rects) {
        RECT overlap = RectIntersect(r, cut);
        if (RectEmpty(overlap)) {
            pieces.push_back(r);
            continue;
        }
        // Up to four pieces surround the overlap: full-width strips above and below, then left and
        // right pieces only as tall as the overlap, so no two share a pixel. Cutting {3,4,6,8}
        // from {0,0,10,10} leaves {0,0,10,4}, {0,8,10,10}, {0,4,3,8} and {6,4,10,8}.
        if (r.top < overlap.top) pieces.push_back({r.left, r.top, r.right, overlap.top});
        if (overlap.bottom < r.bottom) pieces.push_back({r.left, overlap.bottom, r.right, r.bottom});
        if (r.left < overlap.left) pieces.push_back({r.left, overlap.top, overlap.left, overlap.bottom});
        if (overlap.right < r.right) pieces.push_back({overlap.right, overlap.top, r.right, overlap.bottom});
    }
    rects.swap(pieces);
}

bool Region::Contains(int x, int y) const {
    for (const RECT& r : rects)
        if (r.left <= x && x < r.right && r.top <= y && y < r.bottom) return true;
    return false;
}
