/// TextOut in the system font: black text, on a white box (opaque) or on what is there (transparent).
#include "gdi.h"

namespace {

// The default text and background colours of every device context.
constexpr COLORREF kTextColour = RGB(0, 0, 0);
constexpr COLORREF kBackgroundColour = RGB(255, 255, 255);

template <typename Pixel>
void DrawGlyphs(Surface* surface, Pixel* pixels, const RECT& box, const RECT& visible, LPCSTR text,
                SurfacePixel ink) {
    int firstOffset = visible.left - box.left;
    for (int y = visible.top; y < visible.bottom; y++) {
        Pixel* row = pixels + size_t(y) * surface->width;
        int glyphRow = y - box.top;
        int glyph = firstOffset / kGlyphWidth;
        int column = firstOffset % kGlyphWidth;
        uint8_t bits = GlyphRow(static_cast<unsigned char>(text[glyph]), glyphRow);
        for (int x = visible.left; x < visible.right; x++) {
            if (bits & (0x80 >> column)) row[x] = Pixel(ink);
            if (++column == kGlyphWidth && x + 1 < visible.right) {
                column = 0;
                bits = GlyphRow(static_cast<unsigned char>(text[++glyph]), glyphRow);
            }
        }
    }
}

}  // namespace

// The text's box is length glyphs wide and one glyph high; its top-left
// corner is at (x, y), or its top-right corner with TA_RIGHT, or the middle
// of its top edge with TA_CENTER.
BOOL TextOut(HDC hdc, int x, int y, LPCSTR text, int length) {
    PlatformDC* dc = LiveDC(hdc);
    if (!dc || length < 0 || (!text && length > 0)) return FALSE;
    Surface* surface = dc->surface;
    if (!surface || length == 0) return TRUE;

    int width = length * kGlyphWidth;
    int left = x;
    if ((dc->textAlign & TA_CENTER) == TA_CENTER) left = x - width / 2;
    else if (dc->textAlign & TA_RIGHT) left = x - width;
    RECT box = {left, y, left + width, y + kGlyphHeight};

    SurfacePixel ink = SolidPixel(surface->depth, kTextColour);
    SurfacePixel paper = SolidPixel(surface->depth, kBackgroundColour);
    // The surface may have shrunk since the context was made.
    RECT onSurface = RectIntersect(box, {0, 0, surface->width, surface->height});
    for (const RECT& clip : dc->clip) {
        RECT visible = RectIntersect(onSurface, clip);
        if (RectEmpty(visible)) continue;
        if (dc->bkMode == OPAQUE) SurfaceFillRect(surface, visible, paper);
        if (Indexed(surface)) DrawGlyphs(surface, surface->indices.data(), box, visible, text, ink);
        else DrawGlyphs(surface, surface->rgb.data(), box, visible, text, ink);
        DCRecordDrawn(dc, visible);
    }
    return TRUE;
}
