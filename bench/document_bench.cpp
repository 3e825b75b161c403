/// Benchmarks of the document's files: a texture loaded with its palette, and a texture saved.
#include <cstdio>
#include <string>

#include "bench_support.h"
#include "document.h"
#include "editing_bench.h"
#include "editor_state.h"

namespace {

// The texture and palette files, in the settings folder.
std::string TexturePath() { return std::string(getenv("XDG_CONFIG_HOME")) + "/BENCH.R8"; }
std::string PalettePath() { return std::string(getenv("XDG_CONFIG_HOME")) + "/BENCH.PAL"; }

// File > Open's load once the file is chosen: the palette named in the
// settings, the texture, the title, the logical palette, the whole window
// invalidated and the texture remembered in the settings.
void TextureLoad(benchmark::State& state) {
    const std::string texture = TexturePath();
    for (auto _ : state) {
        if (!LoadTexture(texture.c_str())) {
            state.SkipWithError("the texture did not load");
            break;
        }
    }
    ValidateRect(editor.hwndMain, NULL);
}

// File > Save's write of the texture.
void TextureSave(benchmark::State& state) {
    const std::string texture = TexturePath();
    for (auto _ : state) {
        if (!WriteTexture(texture.c_str())) {
            state.SkipWithError("the texture was not written");
            break;
        }
    }
}

// Writes the files the load reads and names the palette in the settings.
bool WriteDocumentFiles() {
    FILE* palette = fopen(PalettePath().c_str(), "wb");
    if (palette == NULL) return false;
    fwrite(editor.PaletteRGB, 1, sizeof editor.PaletteRGB, palette);
    fclose(palette);
    return WriteTexture(TexturePath().c_str()) && WriteSetting(paletteNameKey, PalettePath().c_str());
}

}  // namespace

void AddDocumentBenchmarks() {
    if (!WriteDocumentFiles()) {
        fprintf(stderr, "cannot write the document's files in %s\n", getenv("XDG_CONFIG_HOME"));
        return;
    }
    Measured(benchmark::RegisterBenchmark("TextureLoad", TextureLoad));
    Measured(benchmark::RegisterBenchmark("TextureSave", TextureSave));
}
