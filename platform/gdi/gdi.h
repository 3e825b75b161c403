/// What the GDI files share: the screen and its system palette, surfaces, palette objects and device contexts.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "internal.h"

// --- The screen and its system palette (screen.cpp) ---------------------------
// A surface pixel: a system palette index on the 8-bit screen, 0x00RRGGBB on
// the others (on the 4-bit screen always one of the sixteen colours).
typedef uint32_t SurfacePixel;

inline uint32_t PackRGB(BYTE red, BYTE green, BYTE blue) {
    return (uint32_t(red) << 16) | (uint32_t(green) << 8) | blue;
}
inline uint32_t PackColourRef(COLORREF colour) {
    return PackRGB(BYTE(colour), BYTE(colour >> 8), BYTE(colour >> 16));
}

struct SystemPalette {
    int size = 0;                      // 16 on the 4-bit screen, 256 on the 8-bit one, else 0
    std::array<uint32_t, 256> rgb{};   // 0x00RRGGBB of each entry
    std::array<bool, 256> isStatic{};  // one of the static colours
    std::array<bool, 256> used{};      // static, or taken by a realized palette
    unsigned generation = 0;           // changes whenever an entry's colour changes
    uintptr_t realizedPalette = 0;     // the foreground palette now realized (8-bit)
};
const SystemPalette& CurrentSystemPalette();
// Static colour n (0..19) as 0x00RRGGBB, in the order of the 8-bit system palette.
uint32_t StaticColour(int n);
// The nearest used system entry to 0x00RRGGBB (Euclidean RGB, the lowest index on ties).
int NearestSystemEntry(uint32_t rgb);
// The nearest of the static colours only: the erase and the text colours, which
// go through the default palette and so never depend on what was realized.
int NearestStaticEntry(uint32_t rgb);
// Back to the static colours alone (the realized ones go with their palettes).
void ResetSystemColours();
// What system entry `index` is as a surface pixel at `depth` (4 or 8).
SurfacePixel SystemEntryPixel(int depth, int index);
// What a COLORREF becomes on a surface of `depth`.
SurfacePixel SolidPixel(int depth, COLORREF colour);

// --- Surfaces (surface.cpp) ------------------------------------------------------
// The sixteen-colour screen's system palette never changes, so there a pixel
// holds its system colour itself, as on the true-colour screen, and the host
// is shown the pixels with no conversion. Only the 8-bit screen keeps indices,
// whose colours follow the system palette.
struct Surface {
    int width = 0;
    int height = 0;
    int depth = 24;                      // the screen's depth when the surface was made
    std::vector<uint32_t> rgb;           // 24- and 4-bit: the pixels, and what the host is shown
    std::vector<uint8_t> indices;        // 8-bit: system palette indices
    std::vector<uint32_t> presented;     // 8-bit: indices turned into 0x00RRGGBB
    unsigned presentedGeneration = ~0u;  // system palette the presented image was made with
};
inline bool Indexed(const Surface* surface) { return surface->depth == 8; }
// Fills `rect` (already inside the surface) with one surface pixel value.
void SurfaceFillRect(Surface* surface, const RECT& rect, SurfacePixel pixel);

// --- Palette objects (palette.cpp) --------------------------------------------------
struct Palette {
    uintptr_t id = 0;
    std::vector<PALETTEENTRY> entries;
    // The system index of each entry (4- and 8-bit screens) and the system
    // palette it was worked out for.
    std::vector<uint8_t> systemIndex;
    unsigned mappedGeneration = ~0u;
};
// Windows 3.x's default palette: the twenty static colours.
const std::shared_ptr<Palette>& DefaultPalette();
HPALETTE PaletteHandle(const Palette& palette);
// Brings palette->systemIndex up to date with the system palette (nearest match).
void MapPalette(Palette* palette);
// Realizes `palette` as the foreground palette into the free system entries
// (8-bit screen); returns the number of system entries whose colour changed.
UINT RealizeForeground(Palette* palette);
// Forgets every palette object and the realized colours.
void ResetPalettes();

// --- Device contexts (dc.cpp) ---------------------------------------------------------
struct PlatformDC {
    Surface* surface = nullptr;  // NULL: a context that draws nothing
    std::vector<RECT> clip;      // disjoint rectangles inside the surface
    RECT drawn = {0, 0, 0, 0};   // bounds of everything drawn so far
    int bkMode = OPAQUE;
    UINT textAlign = TA_LEFT | TA_TOP;
    std::shared_ptr<Palette> palette;  // never NULL: the default palette at first
    bool backgroundPalette = false;
};
// The live context behind `hdc`, or NULL for a handle GDI did not make or has destroyed.
PlatformDC* LiveDC(HDC hdc);
// The depth the context draws at: its surface's, or the screen's.
int DCDepth(const PlatformDC* dc);
// Contexts still drawing on a surface being destroyed draw nothing from now on.
void DCForgetSurface(Surface* surface);
// Adds `rect` to what the context has drawn.
void DCRecordDrawn(PlatformDC* dc, const RECT& rect);

// --- The system font (font.cpp) ---------------------------------------------------------
constexpr int kGlyphWidth = 8;
constexpr int kGlyphHeight = 14;  // the readouts stand 20 pixels apart, 14 above the zoom view
// Row `row` (0 at the top) of the glyph for `c`, bit 7 the leftmost pixel.
// Characters outside 32..126 show as a hollow box.
uint8_t GlyphRow(unsigned char c, int row);
