/// Logical palettes: CreatePalette, DeleteObject, SelectPalette, RealizePalette and GetSystemPaletteEntries.
#include <unordered_map>

#include "gdi.h"

namespace {

// Handles are numbers that are never used twice, so a deleted palette's handle
// can never name a later one. They start well above the small numbers that
// stand for system colours where a brush is expected.
constexpr uintptr_t kFirstHandle = 0x10000;
uintptr_t nextHandle = kFirstHandle;

// The palettes the program may name. A deleted palette leaves this table at
// once, but lives on while a device context still has it selected.
std::unordered_map<uintptr_t, std::shared_ptr<Palette>> livePalettes;
std::shared_ptr<Palette> defaultPalette;

std::shared_ptr<Palette> NewPalette(const PALETTEENTRY* entries, size_t count) {
    auto palette = std::make_shared<Palette>();
    palette->id = nextHandle++;
    palette->entries.assign(entries, entries + count);
    return palette;
}

std::shared_ptr<Palette> FindPalette(HGDIOBJ object) {
    auto found = livePalettes.find(reinterpret_cast<uintptr_t>(object));
    return found == livePalettes.end() ? nullptr : found->second;
}

}  // namespace

const std::shared_ptr<Palette>& DefaultPalette() {
    if (!defaultPalette) {
        PALETTEENTRY entries[20];
        for (int i = 0; i < 20; i++) {
            uint32_t rgb = StaticColour(i);
            entries[i] = {BYTE(rgb >> 16), BYTE(rgb >> 8), BYTE(rgb), 0};
        }
        defaultPalette = NewPalette(entries, 20);
        livePalettes[defaultPalette->id] = defaultPalette;
    }
    return defaultPalette;
}

HPALETTE PaletteHandle(const Palette& palette) { return reinterpret_cast<HPALETTE>(palette.id); }

void ResetPalettes() {
    livePalettes.clear();
    defaultPalette.reset();
    ResetSystemColours();
}

HPALETTE CreatePalette(const LOGPALETTE* logPalette) {
    if (!logPalette || logPalette->palNumEntries == 0) return NULL;
    if (FaultInjected(PlatformCall::CreatePalette)) return NULL;
    std::shared_ptr<Palette> palette = NewPalette(logPalette->palPalEntry, logPalette->palNumEntries);
    livePalettes[palette->id] = palette;
    return PaletteHandle(*palette);
}

BOOL DeleteObject(HGDIOBJ object) {
    std::shared_ptr<Palette> palette = FindPalette(object);
    if (!palette) return FALSE;
    if (palette == DefaultPalette()) return TRUE;  // a stock object is never deleted
    livePalettes.erase(palette->id);
    return TRUE;
}

HPALETTE SelectPalette(HDC hdc, HPALETTE hpal, BOOL forceBackground) {
    PlatformDC* dc = LiveDC(hdc);
    std::shared_ptr<Palette> palette = FindPalette(hpal);
    if (!dc || !palette) return NULL;
    HPALETTE previous = PaletteHandle(*dc->palette);
    dc->palette = palette;
    dc->backgroundPalette = forceBackground != FALSE;
    return previous;
}

// The number of system palette entries whose colour changed.
UINT RealizePalette(HDC hdc) {
    PlatformDC* dc = LiveDC(hdc);
    if (!dc) return 0;
    if (DCDepth(dc) != 8 || dc->backgroundPalette || dc->palette == DefaultPalette()) {
        MapPalette(dc->palette.get());
        return 0;
    }
    return RealizeForeground(dc->palette.get());
}

UINT GetSystemPaletteEntries(HDC hdc, UINT start, UINT count, PALETTEENTRY* entries) {
    if (!LiveDC(hdc) && hdc) return 0;
    const SystemPalette& system = CurrentSystemPalette();
    UINT size = UINT(system.size);
    if (!entries) return size;
    UINT copied = 0;
    for (UINT i = start; i < size && copied < count; i++, copied++) {
        uint32_t rgb = system.rgb[i];
        entries[copied] = {BYTE(rgb >> 16), BYTE(rgb >> 8), BYTE(rgb), 0};
    }
    if (FaultInjected(PlatformCall::GetSystemPaletteEntries))
        return UINT(InjectedCount(PlatformCall::GetSystemPaletteEntries));
    return copied;
}
