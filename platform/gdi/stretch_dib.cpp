/// StretchDIBits: 8-bit bottom-up images stretched nearest-neighbour onto a surface, through a palette or an RGB colour table.
///
/// The stretching rule. For destination column dx (0 at the left of the
/// destination) the source column is xSrc + dx * srcWidth / |destWidth|, and
/// for destination row dy, counted from the BOTTOM of the destination, the
/// source row is ySrc + dy * srcHeight / |destHeight| (integer division; image
/// rows count from the bottom too). So the bottom destination row shows source
/// row ySrc, and a destination one row short of a whole multiple of the source
/// takes that row from the top source row:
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
// Painting draws many small images with the same tables again and again (the
// tiles of the dithered views, every repaint), so the last lookup of each
// usage is kept and reused while its inputs are the same.
struct ColourLookup {
    UINT usage = ~0u;
    int depth = 0;
    uintptr_t paletteId = 0;
    unsigned generation = 0;
    int colours = -1;  // entries in the table: biClrUsed, 0 meaning 256
    uint8_t table[kMaxColours * sizeof(RGBQUAD)];
    SurfacePixel pixel[kMaxColours];
};
ColourLookup lookups[2];  // by usage: DIB_RGB_COLORS, DIB_PAL_COLORS

// Source column of each destination column that can be seen, reused between calls.
std::vector<int> sourceColumns;

const ColourLookup& LookupFor(const PlatformDC* dc, const BITMAPINFO* info, UINT usage) {
    int depth = dc->surface->depth;
    const uint8_t* table = reinterpret_cast<const uint8_t*>(info) + info->bmiHeader.biSize;
    int colours = info->bmiHeader.biClrUsed ? int(info->bmiHeader.biClrUsed) : kMaxColours;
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
    ColourLookup& lookup = lookups[usage];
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
            pixel = depth == 24 ? PackRGB(e.peRed, e.peGreen, e.peBlue)
                                : SystemEntryPixel(depth, palette->systemIndex[entry]);
        } else if (i < colours) {
            RGBQUAD quad;
            std::memcpy(&quad, table + i * sizeof(RGBQUAD), sizeof(RGBQUAD));
            uint32_t rgb = PackRGB(quad.rgbRed, quad.rgbGreen, quad.rgbBlue);
            pixel = depth == 24 ? rgb : SystemEntryPixel(depth, NearestSystemEntry(rgb));
        }
        lookup.pixel[i] = pixel;
    }
    return lookup;
}

// Where the image goes on the surface and which source pixel each destination pixel shows.
struct Placement {
    RECT dest;     // the whole destination rectangle
    bool mirrorX;  // source column xSrc at the right
    bool mirrorY;  // source row ySrc at the top
    int srcX, srcY, srcHeight;
    const uint8_t* bits;
    size_t stride;
    // 1 or 2 when each source column makes exactly that many destination
    // columns, left to right; 0 otherwise, and sourceColumns says it.
    int scale;
    int columnsLeft;  // destination x of sourceColumns[0]
};

// The source row of each destination row, top to bottom, without a division per row.
class SourceRows {
public:
    SourceRows(const Placement& p, int firstY)
        : step_(p.mirrorY ? 1 : -1),
          height_(p.dest.bottom - p.dest.top),
          srcHeight_(p.srcHeight),
          base_(p.srcY) {
        int fromTop = firstY - p.dest.top;
        int dy = p.mirrorY ? fromTop : height_ - 1 - fromTop;
        int64_t scaled = int64_t(dy) * srcHeight_;
        quotient_ = int(scaled / height_);
        remainder_ = int(scaled % height_);
    }
    int Row() const { return base_ + quotient_; }
    // Moves one destination row down: dy goes one down (or up when mirrored).
    void Next() {
        if (step_ > 0) {
            remainder_ += srcHeight_;
            while (remainder_ >= height_) remainder_ -= height_, quotient_++;
        } else {
            remainder_ -= srcHeight_;
            while (remainder_ < 0) remainder_ += height_, quotient_--;
        }
    }

private:
    int step_, height_, srcHeight_, base_;
    int quotient_, remainder_;
};

// Destination pixels dx .. dx + width - 1 (dx from the destination's left)
// of one row, from source row `from`.
template <typename Pixel>
void ConvertRow(Pixel* to, const uint8_t* from, int dx, int width, const Placement& p,
                const SurfacePixel* colour) {
    if (p.scale == 1) {
        const uint8_t* source = from + p.srcX + dx;
        int i = 0;
        // Four at a time, all looked up before any is stored: the stores could
        // otherwise alias the lookup table and hold each lookup back.
        for (; i + 4 <= width; i += 4) {
            Pixel a = Pixel(colour[source[i]]), b = Pixel(colour[source[i + 1]]);
            Pixel c = Pixel(colour[source[i + 2]]), d = Pixel(colour[source[i + 3]]);
            to[i] = a, to[i + 1] = b, to[i + 2] = c, to[i + 3] = d;
        }
        for (; i < width; i++) to[i] = Pixel(colour[source[i]]);
    } else if (p.scale == 2) {
        const uint8_t* source = from + p.srcX + dx / 2;
        int i = 0;
        if (dx & 1) to[i++] = Pixel(colour[*source++]);  // the second half of a pair
        for (; i + 4 <= width; i += 4, source += 2) {    // likewise
            Pixel a = Pixel(colour[source[0]]), b = Pixel(colour[source[1]]);
            to[i] = to[i + 1] = a;
            to[i + 2] = to[i + 3] = b;
        }
        for (; i + 1 < width; i += 2) to[i] = to[i + 1] = Pixel(colour[*source++]);
        if (i < width) to[i] = Pixel(colour[*source]);
    } else {
        const int* columns = &sourceColumns[p.dest.left + dx - p.columnsLeft];
        for (int i = 0; i < width; i++) to[i] = Pixel(colour[from[columns[i]]]);
    }
}

template <typename Pixel>
void CopyRect(Surface* surface, Pixel* pixels, const Placement& p, const RECT& visible,
              const SurfacePixel* colour) {
    int width = visible.right - visible.left;
    int lastRow = -1;
    SourceRows rows(p, visible.top);
    for (int y = visible.top; y < visible.bottom; y++, rows.Next()) {
        Pixel* to = pixels + size_t(y) * surface->width + visible.left;
        int row = rows.Row();
        if (row == lastRow) {  // the same source row again: copy the row above
            std::memcpy(to, to - surface->width, width * sizeof(Pixel));
            continue;
        }
        ConvertRow(to, p.bits + row * p.stride, visible.left - p.dest.left, width, p, colour);
        lastRow = row;
    }
}

}  // namespace

// Returns the number of source scan lines taken (also when clipping leaves
// nothing to see), 0 when the call is refused.
int StretchDIBits(HDC hdc, int xDest, int yDest, int destWidth, int destHeight, int xSrc, int ySrc,
                  int srcWidth, int srcHeight, const void* bits, const BITMAPINFO* info, UINT usage,
                  DWORD rop) {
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
    p.srcX = xSrc;
    p.srcY = ySrc;
    p.srcHeight = srcHeight;
    p.bits = static_cast<const uint8_t*>(bits);
    p.stride = (size_t(header.biWidth) + 3) & ~size_t(3);

    Surface* surface = dc->surface;
    // The surface may have shrunk since the context was made.
    RECT seen = RectIntersect(p.dest, {0, 0, surface->width, surface->height});
    if (RectEmpty(seen)) return srcHeight;

    const SurfacePixel* colour = LookupFor(dc, info, usage).pixel;

    p.scale = 0;
    if (!p.mirrorX && (width == srcWidth || width == 2 * srcWidth)) p.scale = width / srcWidth;
    p.columnsLeft = seen.left;
    if (!p.scale) {
        sourceColumns.resize(seen.right - seen.left);
        for (int x = seen.left; x < seen.right; x++) {
            int dx = p.mirrorX ? p.dest.right - 1 - x : x - p.dest.left;
            sourceColumns[x - seen.left] = xSrc + int(int64_t(dx) * srcWidth / width);
        }
    }

    for (const RECT& clip : dc->clip) {
        RECT visible = RectIntersect(seen, clip);
        if (RectEmpty(visible)) continue;
        if (Indexed(surface)) CopyRect(surface, surface->indices.data(), p, visible, colour);
        else CopyRect(surface, surface->rgb.data(), p, visible, colour);
        DCRecordDrawn(dc, visible);
    }
    return srcHeight;
}
