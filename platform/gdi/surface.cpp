/// Window surfaces: a client area's pixels at the screen's depth, and the 0x00RRGGBB image the host is shown.
#include <algorithm>
#include <cstring>

#include "gdi.h"

namespace {

// Copies what fits of the old pixels into the resized buffer; the rest is 0 (black).
template <typename Pixel>
void ResizePixels(std::vector<Pixel>* pixels, int oldWidth, int oldHeight, int width, int height) {
    std::vector<Pixel> resized(size_t(width) * height, 0);
    int keepWidth = std::min(oldWidth, width);
    int keepHeight = std::min(oldHeight, height);
    for (int y = 0; y < keepHeight; y++)
        std::memcpy(&resized[size_t(y) * width], &(*pixels)[size_t(y) * oldWidth], keepWidth * sizeof(Pixel));
    pixels->swap(resized);
}

}  // namespace

Surface* SurfaceCreate(int width, int height) {
    Surface* surface = new Surface;
    surface->depth = ScreenDepth();
    SurfaceResize(surface, width, height);
    return surface;
}

void SurfaceDestroy(Surface* surface) {
    DCForgetSurface(surface);
    delete surface;
}

void SurfaceResize(Surface* surface, int width, int height) {
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (Indexed(surface)) {
        ResizePixels(&surface->indices, surface->width, surface->height, width, height);
        surface->presented.assign(size_t(width) * height, 0);
        surface->presentedGeneration = ~0u;  // convert everything at the next SurfaceImage
    } else {
        ResizePixels(&surface->rgb, surface->width, surface->height, width, height);
    }
    surface->width = width;
    surface->height = height;
}

void SurfaceFillRect(Surface* surface, const RECT& rect, SurfacePixel pixel) {
    int width = rect.right - rect.left;
    for (int y = rect.top; y < rect.bottom; y++) {
        size_t start = size_t(y) * surface->width + rect.left;
        if (Indexed(surface)) std::memset(&surface->indices[start], int(pixel), width);
        else std::fill_n(&surface->rgb[start], width, pixel);
    }
}

void SurfaceFill(Surface* surface, const Region& region, COLORREF colour) {
    RECT bounds = {0, 0, surface->width, surface->height};
    SurfacePixel pixel = SolidPixel(surface->depth, colour);
    for (const RECT& rect : region.rects) {
        RECT inside = RectIntersect(rect, bounds);
        if (!RectEmpty(inside)) SurfaceFillRect(surface, inside, pixel);
    }
}

PresentedImage SurfaceImage(Surface* surface, RECT area) {
    int width = surface->width;
    if (!Indexed(surface)) return {surface->rgb.data(), width, surface->height, width};

    // A change of the system palette changes the colour of every pixel already
    // on the screen, as on the hardware: the whole image is converted then,
    // though the host is told only about `area`.
    const SystemPalette& system = CurrentSystemPalette();
    RECT bounds = {0, 0, width, surface->height};
    if (surface->presentedGeneration != system.generation) {
        area = bounds;
        surface->presentedGeneration = system.generation;
    } else {
        area = RectIntersect(area, bounds);
    }
    for (int y = area.top; y < area.bottom; y++) {
        const uint8_t* from = &surface->indices[size_t(y) * width];
        uint32_t* to = &surface->presented[size_t(y) * width];
        for (int x = area.left; x < area.right; x++) to[x] = system.rgb[from[x]];
    }
    return {surface->presented.data(), width, surface->height, width};
}
