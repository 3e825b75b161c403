/// Fuzzing the texture and palette readers: any file content as a texture and as a palette.
#include <cstring>
#include <string>

#include "document.h"
#include "editor_state.h"
#include "fuzz_files.h"
#include "scripted_host.h"

// The program's texture block and a host that answers every report box.
static ScriptedHost host;

static void StartProgram() {
    static BYTE texture[textureBytes];
    static bool started = false;
    if (started) return;
    started = true;
    setenv("XDG_CONFIG_HOME", FuzzScratchFolder().c_str(), 1);
    editor.hInstance = PlatformStart(&host, TheProgram);
    editor.TextureBits = texture;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    StartProgram();
    host.boxes.clear();
    static const std::string texturePath = FuzzScratchFile("FUZZ.R8");
    static const std::string palettePath = FuzzScratchFile("FUZZ.PAL");
    WriteScratchFile(texturePath, data, size);
    WriteScratchFile(palettePath, data, size);
    WriteSetting(paletteNameKey, palettePath.c_str());

    BYTE before[textureBytes];
    memcpy(before, editor.TextureBits, sizeof before);
    int read = ReadTexture(texturePath.c_str());
    // A texture is taken whole or not at all.
    if (read && size != textureBytes) __builtin_trap();
    if (read && memcmp(editor.TextureBits, data, textureBytes) != 0) __builtin_trap();
    if (!read && memcmp(editor.TextureBits, before, sizeof before) != 0) __builtin_trap();
    if (ReadPaletteFile(palettePath.c_str()) && size < paletteFileBytes) __builtin_trap();
    return 0;
}
