/// StretchDIBits: 8-bit bottom-up images stretched nearest-neighbour onto a surface, through a palette or an RGB colour table.
///
/// The stretching rule. For destination column dx (0 at the left of the
/// destination) the source column is xSrc + dx * srcWidth / |destWidth|, and
/// for destination row dy, counted from the BOTTOM of the destination, the
/// source row is ySrc + dy * srcHeight / |destHeight| (integer division; image
/// rows count from the bottom too). So the bottom destination row shows source
/// row ySrc, and where the destination is not a whole multiple of the source,
/// the source rows (and columns) that get one destination row fewer lie at the
/// top (and right) end. With a destination one row short:
///   256 rows into 511: source row 255 (the top one) gets one screen row, every
///   other row two;
///   256 rows into 255: source row 255 (the top one) is not shown at all.
///
/// A negative destination height mirrors vertically: the destination spans y
/// from yDest + destHeight to yDest - 1 and source row ySrc is at its top. A
/// negative width likewise spans x from xDest + destWidth to xDest - 1, with
/// source column xSrc at its right.
#include <cstring>

#include "gdi.h"

namespace {

constexpr int kMaxColours = 256;

// The surface pixel of each of the 256 image values, for one colour table.
// Painting draws many small images with the same table in a row (the tiles of
// the dithered views), so the last lookup is kept and reused while its inputs
// are the same.
struct ColourLookup {
    UINT usage = ~0u;
    int depth = 0;
    uintptr_t paletteId = 0;
    unsigned generation = 0;
    int colours = -1;
    uint8_t table[kMaxColours * sizeof(RGBQUAD)];
    SurfacePixel pixel[kMaxColours];
};
ColourLookup lookup;

// Source column of each destination column that can be seen, reused between calls.
std::vector<int> sourceColumns;

const ColourLookup& LookupFor(const PlatformDC* dc, const BITMAPINFO* info, UINT usage, int colours) {
    int depth = dc->surface->depth;
    const uint8_t* table = reinterpret_cast<const uint8_t*>(info) + info->bmiHeader.biSize;
    size_t tableBytes = colours * (usage == DIB_PAL_COLORS ? sizeof(WORD) : sizeof(RGBQUAD));
    Palette* palette = dc->palette.get();
    uintptr_t paletteId = 0;
    unsigned generation = 0;
    if (usage == DIB_PAL_COLORS) {
        paletteId = palette->id;
        if (depth != 24) {
            MapPalette(palette);
            generation = palette->mappedGeneration;
        }
    } else if (depth != 24) {
        generation = CurrentSystemPalette().generation;
    }
    if (lookup.usage == usage && lookup.depth == depth && lookup.paletteId == paletteId &&
        lookup.generation == generation && lookup.colours == colours &&
        std::memcmp(lookup.table, table, tableBytes) == 0)
        return lookup;

    lookup.usage = usage;
    lookup.depth = depth;
    lookup.paletteId = paletteId;
    lookup.generation = generation;
    lookup.colours = colours;
    std::memcpy(lookup.table, table, tableBytes);
    for (int i = 0; i < kMaxColours; i++) {
        SurfacePixel pixel = 0;  // black, for values beyond the colour table, at every depth
        if (i < colours && usage == DIB_PAL_COLORS) {
            WORD entry;
            std::memcpy(&entry, table + i * sizeof(WORD), sizeof(WORD));
            if (entry >= palette->entries.size()) entry = 0;
            const PALETTEENTRY& e = palette->entries[entry];
            pixel = depth == 24 ? PackRGB(e.peRed, e.peGreen, e.peBlue) : palette->systemIndex[entry];
        } else if (i < colours) {
            RGBQUAD quad;
            std::memcpy(&quad, table + i * sizeof(RGBQUAD), sizeof(RGBQUAD));
            uint32_t rgb = PackRGB(quad.rgbRed, quad.rgbGreen, quad.rgbBlue);
            pixel = depth == 24 ? rgb : SurfacePixel(NearestSystemEntry(rgb));
        }
        lookup.pixel[i] = pixel;
    }
    return lookup;
}

// Where the image goes on the surface and which source pixel each destination pixel shows.
struct Placement {
    RECT dest;         // the whole destination rectangle
    bool mirrorX;      // source column xSrc at the right
    bool mirrorY;      // source row ySrc at the top
    int srcY, srcHeight;
    const uint8_t* bits;
    size_t stride;
    int columnsLeft;   // destination x of sourceColumns[0]
};

int SourceRow(const Placement& p, int y) {
    int height = p.dest.bottom - p.dest.top;
    int fromTop = y - p.dest.top;
    int dy = p.mirrorY ? fromTop : height - 1 - fromTop;
    return p.srcY + int(int64_t(dy) * p.srcHeight / height);
}

template <typename Pixel>
void CopyRect(Surface* surface, Pixel* pixels, const Placement& p, const RECT& visible,
              const SurfacePixel* colour) {
    int width = visible.right - visible.left;
    const int* columns = &sourceColumns[visible.left - p.columnsLeft];
    int lastRow = -1;
    for (int y = visible.top; y < visible.bottom; y++) {
        Pixel* to = pixels + size_t(y) * surface->width + visible.left;
        int row = SourceRow(p, y);
        if (row == lastRow) {  // the same source row again: copy the row above
            std::memcpy(to, to - surface->width, width * sizeof(Pixel));
            continue;
        }
        const uint8_t* from = p.bits + row * p.stride;
        for (int i = 0; i < width; i++) to[i] = Pixel(colour[from[columns[i]]]);
        lastRow = row;
    }
}

}  // namespace

// Returns the number of source scan lines taken (also when clipping leaves
// nothing to see), 0 when the call is refused.
int StretchDIBits(HDC hdc, int xDest, int yDest, int destWidth, int destHeight, int xSrc,
                  int ySrc, int srcWidth, int srcHeight, const void* bits,
                  const BITMAPINFO* info, UINT usage, DWORD rop) {
    PlatformDC* dc = LiveDC(hdc);
    if (!dc || !bits || !info || rop != SRCCOPY) return 0;
    if (usage != DIB_PAL_COLORS && usage != DIB_RGB_COLORS) return 0;
    const BITMAPINFOHEADER& header = info->bmiHeader;
    if (header.biSize < sizeof(BITMAPINFOHEADER) || header.biBitCount != 8 ||
        header.biCompression != BI_RGB || header.biWidth <= 0 || header.biHeight <= 0 ||
        header.biClrUsed > kMaxColours)
        return 0;
    // The source rectangle must lie inside the image.
    if (srcWidth <= 0 || srcHeight <= 0 || xSrc < 0 || ySrc < 0 ||
        int64_t(xSrc) + srcWidth > header.biWidth || int64_t(ySrc) + srcHeight > header.biHeight)
        return 0;
    if (destWidth == 0 || destHeight == 0) return 0;
    if (!dc->surface) return srcHeight;

    Placement p;
    int width = destWidth < 0 ? -destWidth : destWidth;
    int height = destHeight < 0 ? -destHeight : destHeight;
    p.mirrorX = destWidth < 0;
    p.mirrorY = destHeight < 0;
    p.dest.left = p.mirrorX ? xDest - width : xDest;
    p.dest.top = p.mirrorY ? yDest - height : yDest;
    p.dest.right = p.dest.left + width;
    p.dest.bottom = p.dest.top + height;
    p.srcY = ySrc;
    p.srcHeight = srcHeight;
    p.bits = static_cast<const uint8_t*>(bits);
    p.stride = (size_t(header.biWidth) + 3) & ~size_t(3);

    Surface* surface = dc->surface;
    RECT seen = RectIntersect(p.dest, {0, 0, surface->width, surface->height});
    if (RectEmpty(seen)) return srcHeight;

    int colours = header.biClrUsed ? int(header.biClrUsed) : kMaxColours;
    const SurfacePixel* colour = LookupFor(dc, info, usage, colours).pixel;

    p.columnsLeft = seen.left;
    sourceColumns.resize(seen.right - seen.left);
    for (int x = seen.left; x < seen.right; x++) {
        int dx = p.mirrorX ? p.dest.right - 1 - x : x - p.dest.left;
        sourceColumns[x - seen.left] = xSrc + int(int64_t(dx) * srcWidth / width);
    }

    for (const RECT& clip : dc->clip) {
        RECT visible = RectIntersect(seen, clip);
        if (RectEmpty(visible)) continue;
        if (surface->depth == 24)
            CopyRect(surface, surface->rgb.data(), p, visible, colour);
        else
            CopyRect(surface, surface->indices.data(), p, visible, colour);
        DCRecordDrawn(dc, visible);
    }
    return srcHeight;
}
