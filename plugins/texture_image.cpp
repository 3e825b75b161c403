/// What the GIMP plug-in, the GTK image loader and the Qt image plugin share.

#include "texture_image.h"

#include <dlfcn.h>

#include "files.h"

// Stands between the image programs' plug-ins and the converter, and holds no state of its own.
// For showing, ShowTexture decodes the bytes and finds the palette, and the result hands out its
// texels top row first. For export, IndexedPicture can build the picture from raw indices, and
// ExportTexture checks its size and writes it either in the editor's palette or with its own
// colour map beside it. The folder functions supply the place to look for the sample palette, or
// an empty list when their own folder cannot be told. Steps are chained so that the first failure
// ends the work and its message reaches the caller.
std::vector<std::string> ProgramSampleFolders(const char* dataFromPlugin) {
    std::string folder = ProgramFolder();
    if (folder.empty()) return {};
    return {folder + "/" + dataFromPlugin};
}

// Asks the dynamic loader which file holds `address`, so the caller must pass something from its
// own module, such as one of its functions. The running program would be the wrong starting point,
// as it is the viewer that loaded the module. A path that is not absolute depends on the current
// folder and yields no folder at all.
std::vector<std::string> ModuleSampleFolders(const void* address, const char* dataFromPlugin) {
    Dl_info info;
    if (!dladdr(address, &info) || !info.dli_fname || info.dli_fname[0] != '/') return {};
    return {FolderOf(info.dli_fname) + "/" + dataFromPlugin};
}

namespace {

// The picture's indices as they stand, and its colour table as the texture's palette beside it.
bool ExportWithOwnPalette(const Picture& picture, const std::string& path, std::string* error) {
    // An indexed image with a pixel that is not opaque is refused here too, since IndexedPicture
    // has turned it into a truecolour picture.
    if (!picture.Indexed()) {
        *error = "only an indexed image has a colour map to write as the texture's palette";
        return false;
    }
    // The shorter of table and palette sets the count: a table of 16 colours fills entries 0 to 15
    // and leaves the rest at their initial value, and a table that is too long is cut off.
    Palette colourMap{};
    for (size_t i = 0; i < picture.table.size() && i < colourMap.size(); ++i)
        colourMap[i] = picture.table[i].Colour();
    Texture texture;
    // The picture is mapped to its own colours, so table and palette agree and the indices stay as
    // they are.
    if (!PictureToTexture(picture, colourMap, MappingOptions{}, &texture, error)) return false;
    Bytes bytes;
    // The palette takes the texture's folder and stem: /maps/WALL.R8 gets /maps/WALL.PAL.
    std::string palettePath = FolderOf(path) + "/" + StemOf(path) + ".PAL";
    // The palette is written first, so if that fails the texture's file has not been touched. Its
    // path goes into the message because callers name only the texture.
    if (!EncodePalette(PaletteKind::Raw, colourMap, &bytes, error) ||
        !WriteOutputFile(palettePath, bytes, true, error)) {
        *error = palettePath + ": " + *error;
        return false;
    }
    return WriteOutputFile(path, texture, true, error);
}

}  // namespace

// Gives one of two kinds of picture: table and indices when all pixels are opaque, else colours
// with alpha and no table. `colourMap` must hold 3 * colours bytes, and `pixels` width * height
// bytes, or twice that with alpha.
Picture IndexedPicture(int width, int height, const uint8_t* colourMap, int colours, const uint8_t* pixels,
                       bool alpha) {
    Picture picture;
    picture.width = width;
    picture.height = height;
    // With alpha the step is 2, so pixel 5 has its index at byte 10 and its alpha at byte 11.
    size_t count = (size_t)width * height, step = alpha ? 2 : 1;
    for (int i = 0; i < colours; ++i)
        picture.table.push_back({colourMap[3 * i], colourMap[3 * i + 1], colourMap[3 * i + 2], 255});
    picture.indices.resize(count);
    bool opaque = true;
    for (size_t i = 0; i < count; ++i) {
        picture.indices[i] = pixels[i * step];
        opaque = opaque && (!alpha || pixels[i * step + 1] == 255);
    }
    // An empty table must also leave here, as the loop below divides by its size.
    if (opaque || picture.table.empty()) return picture;
    picture.pixels.resize(count);
    for (size_t i = 0; i < count; ++i) {
        // The remainder keeps the lookup inside the table: with 16 colours, index 20 reads entry
        // 4.
        picture.pixels[i] = picture.table[picture.indices[i] % picture.table.size()];
        picture.pixels[i].alpha = pixels[i * step + 1];
    }
    // Cleared only after the loop has looked its colours up; from here on the picture counts as
    // truecolour.
    picture.table.clear();
    picture.indices.clear();
    return picture;
}

// At() does the turning over: picture row 0 is read from offset 255 * 256 = 65280, the texture's
// last row, and picture row 255 from offset 0.
Bytes ShownTexture::PictureIndices() const {
    Bytes indices(kTextureBytes);
    for (int row = 0; row < kTextureSide; ++row) {
        for (int x = 0; x < kTextureSide; ++x) indices[(size_t)row * kTextureSide + x] = At(x, row);
    }
    return indices;
}

// The texture is decoded first, so bad bytes are reported before the palette is looked for. After
// a failure *shown may be partly filled and should not be used.
bool ShowTexture(ByteView bytes, const std::vector<std::string>& sampleFolders, ShownTexture* shown,
                 std::string* error) {
    return DecodeTexture(bytes, &shown->texture, error) &&
           EditorPalette(sampleFolders, &shown->palette, error);
}

bool ExportTexture(const Picture& picture, const std::vector<std::string>& sampleFolders,
                   const std::string& path, bool paletteBeside, std::string* error) {
    // The size is checked before either way of writing, so a picture of another size never reaches
    // a file.
    if (picture.width != kTextureSide || picture.height != kTextureSide) {
        *error = "a texture is 256 x 256 pixels, not " + std::to_string(picture.width) + " x " +
                 std::to_string(picture.height);
        return false;
    }
    // This way needs no editor palette, so it works even when none can be found, and
    // `sampleFolders` goes unused.
    if (paletteBeside) return ExportWithOwnPalette(picture, path, error);
    Palette palette;
    Texture texture;
    // The order matters: the file at `path` is written only once the palette is found and the
    // whole picture is mapped, so an earlier failure leaves it as it was.
    return EditorPalette(sampleFolders, &palette, error) &&
           PictureToTexture(picture, palette, MappingOptions{}, &texture, error) &&
           WriteOutputFile(path, texture, true, error);
}
