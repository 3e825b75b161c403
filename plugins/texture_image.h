/// What the GIMP plug-in, the GTK image loader and the Qt image plugin share: a texture shown in the
/// editor's palette, and a picture exported as a texture.
///
/// Routines return true on success; on failure they return false with a
/// one-line message in *error, as the converter's do.
#pragma once

#include <string>

#include "convert.h"

// Where a plug-in finds the installed sample palette: `dataFromPlugin` is the data folder's path
// relative to the folder of the plug-in's own file, the running program (ProgramSampleFolders)
// or the loaded module that holds `address` (ModuleSampleFolders).
std::vector<std::string> ProgramSampleFolders(const char* dataFromPlugin);
std::vector<std::string> ModuleSampleFolders(const void* address, const char* dataFromPlugin);

// A texture read for showing, with the palette the editor would show it in.
struct ShownTexture {
    Texture texture;
    Palette palette;
    // The texel of picture row `row` (0 at the top, as image programs count) and column `x`:
    // the overview shows texture row 0 at the bottom.
    uint8_t At(int x, int row) const { return texture[(size_t)(kTextureSide - 1 - row) * kTextureSide + x]; }
    // Every texel in that order: row 0 at the top.
    Bytes PictureIndices() const;
};
bool ShowTexture(ByteView bytes, const std::vector<std::string>& sampleFolders, ShownTexture* shown,
                 std::string* error);

// The picture of an indexed image: `colourMap` holds `colours` RGB triplets, `pixels` one index a
// pixel, followed by its alpha when `alpha`. With a pixel that is not opaque it is a truecolour
// picture with alpha, whose transparent pixels the mapping refuses: a texture has none.
Picture IndexedPicture(int width, int height, const uint8_t* colourMap, int colours, const uint8_t* pixels,
                       bool alpha);

// Writes `picture` (256 x 256, rows top-down) to `path` as a texture, through the converter's safe
// replacement, in the editor's palette: an indexed picture whose colour table is that palette
// keeps its indices; any other colour takes the nearest palette colour, palette colours their
// own index. With `paletteBeside` an indexed picture keeps its indices whatever its table, and
// the table becomes the texture's palette: a .PAL of the texture's name beside it.
bool ExportTexture(const Picture& picture, const std::vector<std::string>& sampleFolders,
                   const std::string& path, bool paletteBeside, std::string* error);
