/// The screen's size and depth, and its system palette: the sixteen standard colours, or 256 entries with twenty static ones.
#include "gdi.h"

namespace {

int screenWidth = 640;
int screenHeight = 480;
int screenDepth = 24;
SystemPalette systemPalette;

// The twenty static colours in the order of the 256-colour screen's entries
// 0..9 and 246..255. The sixteen-colour screen holds the standard sixteen
// among them: entries 0..7 and 12..19 here.
constexpr uint32_t kStaticColours[20] = {
    0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0, 0xC0DCC0, 0xA6CAF0,
    0xFFFBF0, 0xA0A0A4, 0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF,
};

int DistanceSquared(uint32_t a, uint32_t b) {
    int dr = int(a >> 16 & 0xFF) - int(b >> 16 & 0xFF);
    int dg = int(a >> 8 & 0xFF) - int(b >> 8 & 0xFF);
    int db = int(a & 0xFF) - int(b & 0xFF);
    return dr * dr + dg * dg + db * db;
}

// The nearest entry to 0x00RRGGBB among those `candidates` marks.
int NearestEntry(uint32_t rgb, const bool* candidates) {
    int best = 0;
    int bestDistance = 1 << 30;
    for (int i = 0; i < systemPalette.size; i++) {
        if (!candidates[i]) continue;
        int distance = DistanceSquared(rgb, systemPalette.rgb[i]);
        if (distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

// Sets the system palette to the static colours of `depth`.
void ResetSystemPalette(int depth) {
    unsigned generation = systemPalette.generation + 1;
    systemPalette = SystemPalette();
    systemPalette.generation = generation;
    if (depth == 4) {
        systemPalette.size = 16;
        for (int i = 0; i < 16; i++) {
            systemPalette.rgb[i] = kStaticColours[i < 8 ? i : i + 4];
            systemPalette.isStatic[i] = true;
        }
    } else if (depth == 8) {
        systemPalette.size = 256;
        for (int i = 0; i < 10; i++) {
            systemPalette.rgb[i] = kStaticColours[i];
            systemPalette.rgb[246 + i] = kStaticColours[10 + i];
            systemPalette.isStatic[i] = systemPalette.isStatic[246 + i] = true;
        }
    }
    systemPalette.used = systemPalette.isStatic;
}

}  // namespace

void ScreenConfigure(int width, int height, int depth) {
    screenWidth = width > 0 ? width : 640;
    screenHeight = height > 0 ? height : 480;
    screenDepth = (depth == 4 || depth == 8) ? depth : 24;
    ResetSystemPalette(screenDepth);
}

int ScreenDepth() { return screenDepth; }
int ScreenWidth() { return screenWidth; }
int ScreenHeight() { return screenHeight; }

const SystemPalette& CurrentSystemPalette() { return systemPalette; }

uint32_t StaticColour(int n) { return kStaticColours[n]; }

int NearestSystemEntry(uint32_t rgb) { return NearestEntry(rgb, systemPalette.used.data()); }

int NearestStaticEntry(uint32_t rgb) { return NearestEntry(rgb, systemPalette.isStatic.data()); }

SurfacePixel SystemEntryPixel(int depth, int index) {
    return depth == 8 ? SurfacePixel(index) : systemPalette.rgb[index];
}

SurfacePixel SolidPixel(int depth, COLORREF colour) {
    uint32_t rgb = PackColourRef(colour);
    return depth == 24 ? rgb : SystemEntryPixel(depth, NearestStaticEntry(rgb));
}

UINT RealizeForeground(Palette* palette) {
    if (systemPalette.size != 256) return 0;
    if (systemPalette.realizedPalette == palette->id && palette->mappedGeneration == systemPalette.generation)
        return 0;  // realized already and nothing changed since

    std::array<uint32_t, 256> oldColours = systemPalette.rgb;
    std::array<bool, 256> oldUsed = systemPalette.used;
    for (int i = 10; i < 246; i++) {
        systemPalette.used[i] = false;
        systemPalette.rgb[i] = 0;
    }
    // Each entry takes an equal colour already in the system palette (static or
    // taken by an earlier entry), else the next free entry, else the nearest.
    int nextFree = 10;
    palette->systemIndex.assign(palette->entries.size(), 0);
    for (size_t k = 0; k < palette->entries.size(); k++) {
        const PALETTEENTRY& e = palette->entries[k];
        uint32_t rgb = PackRGB(e.peRed, e.peGreen, e.peBlue);
        int index = NearestSystemEntry(rgb);
        if (systemPalette.rgb[index] != rgb && nextFree < 246) {
            index = nextFree++;
            systemPalette.rgb[index] = rgb;
            systemPalette.used[index] = true;
        }
        palette->systemIndex[k] = uint8_t(index);
    }

    UINT changed = 0;
    for (int i = 10; i < 246; i++)
        if (systemPalette.used[i] != oldUsed[i] || systemPalette.rgb[i] != oldColours[i]) changed++;
    if (changed) systemPalette.generation++;
    systemPalette.realizedPalette = palette->id;
    palette->mappedGeneration = systemPalette.generation;
    return changed;
}

void MapPalette(Palette* palette) {
    if (palette->mappedGeneration == systemPalette.generation) return;
    palette->systemIndex.resize(palette->entries.size());
    for (size_t k = 0; k < palette->entries.size(); k++) {
        const PALETTEENTRY& e = palette->entries[k];
        palette->systemIndex[k] = uint8_t(NearestSystemEntry(PackRGB(e.peRed, e.peGreen, e.peBlue)));
    }
    palette->mappedGeneration = systemPalette.generation;
}

void ResetSystemColours() { ResetSystemPalette(screenDepth); }
