/// A screen, a surface and a device context for the GDI tests, with pixel read-back; no window needed.
#pragma once

#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "internal.h"
#include "support.h"

class GdiTest : public ::testing::Test {
protected:
    // A width x height surface on a screen of `depth`, and a context that may
    // draw on all of it (or on `clip` alone).
    void MakeScreen(int depth, int width = 64, int height = 64) {
        ScreenConfigure(640, 480, depth);
        surfaceWidth = width;
        surfaceHeight = height;
        surface = SurfaceCreate(width, height);
        Region all;
        all.Add({0, 0, width, height});
        SurfaceFill(surface, all, RGB(255, 255, 255));
        hdc = DCCreate(nullptr, surface, all);
    }
    void ClipTo(const Region& clip) {
        DCDestroy(hdc);
        hdc = DCCreate(nullptr, surface, clip);
    }
    // Back to no surface and no GDI objects, for the next screen of a test.
    void Reset() {
        if (hdc) DCDestroy(hdc);
        if (surface) SurfaceDestroy(surface);
        hdc = nullptr;
        surface = nullptr;
        GdiReset();
    }
    void TearDown() override { Reset(); }

    // The presented colour of pixel (x, y) as 0x00RRGGBB.
    uint32_t Pixel(int x, int y) {
        PresentedImage image = SurfaceImage(surface, {0, 0, x + 1, y + 1});
        return image.pixels[y * image.stride + x];
    }

    // An 8-bit image of width x height whose memory row r (the r-th row from
    // the bottom) holds value(column, r); rows padded to 4 bytes.
    template <typename Value>
    void MakeImage(int width, int height, Value value) {
        info.header = {};
        info.header.biSize = sizeof(BITMAPINFOHEADER);
        info.header.biWidth = width;
        info.header.biHeight = height;
        info.header.biPlanes = 1;
        info.header.biBitCount = 8;
        info.header.biCompression = BI_RGB;
        int stride = (width + 3) & ~3;
        bits.assign(size_t(stride) * height, 0);
        for (int r = 0; r < height; r++)
            for (int c = 0; c < width; c++) bits[r * stride + c] = uint8_t(value(c, r));
    }
    // Colour table entry i: a palette index (DIB_PAL_COLORS) or an RGBQUAD.
    void SetPaletteIndex(int i, WORD index) { info.indices[i] = index; }
    void SetRGB(int i, uint32_t rgb) { info.quads[i] = {BYTE(rgb), BYTE(rgb >> 8), BYTE(rgb >> 16), 0}; }
    const BITMAPINFO* Info() const { return reinterpret_cast<const BITMAPINFO*>(&info); }

    // A palette whose entry i is colours[i] (0x00RRGGBB).
    HPALETTE MakePalette(const std::vector<uint32_t>& colours) {
        std::vector<uint8_t> record(sizeof(LOGPALETTE) + colours.size() * sizeof(PALETTEENTRY));
        LOGPALETTE* log = reinterpret_cast<LOGPALETTE*>(record.data());
        log->palVersion = 0x300;
        log->palNumEntries = WORD(colours.size());
        for (size_t i = 0; i < colours.size(); i++)
            log->palPalEntry[i] = {BYTE(colours[i] >> 16), BYTE(colours[i] >> 8), BYTE(colours[i]), 0};
        return CreatePalette(log);
    }

    Surface* surface = nullptr;
    int surfaceWidth = 0;
    int surfaceHeight = 0;
    HDC hdc = nullptr;
    struct {
        BITMAPINFOHEADER header;
        union {
            RGBQUAD quads[256];
            WORD indices[256];
        };
    } info;
    std::vector<uint8_t> bits;
};
