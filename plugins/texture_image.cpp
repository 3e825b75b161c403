/// What the GIMP plug-in, the GTK image loader and the Qt image plugin share.

#include "texture_image.h"

#include <dlfcn.h>

#include "core/kernel_files.h"

std::vector<std::string> ProgramSampleFolders(const char* dataFromPlugin) {
    std::string folder = ProgramFolder();
    if (folder.empty()) return {};
    return {folder + "/" + dataFromPlugin};
}

std::vector<std::string> ModuleSampleFolders(const void* address, const char* dataFromPlugin) {
    Dl_info info;
    if (!dladdr(address, &info) || !info.dli_fname || info.dli_fname[0] != '/') return {};
    return {FolderOf(info.dli_fname) + "/" + dataFromPlugin};
}

namespace {

// The picture's indices as they stand, and its colour table as the texture's palette beside it.
bool ExportWithOwnPalette(const Picture& picture, const std::string& path, std::string* error) {
    if (!picture.Indexed()) {
        *error = "only an indexed image has a colour map to write as the texture's palette";
        return false;
    }
    Palette colourMap{};
    for (size_t i = 0; i < picture.table.size() && i < colourMap.size(); ++i)
        colourMap[i] = picture.table[i].Colour();
    Texture texture;
    if (!PictureToTexture(picture, colourMap, MappingOptions{}, &texture, error)) return false;
    Bytes bytes;
    std::string palettePath = FolderOf(path) + "/" + StemOf(path) + ".PAL";
    if (!EncodePalette(PaletteKind::Raw, colourMap, &bytes, error) ||
        !WriteOutputFile(palettePath, bytes, true, error)) {
        *error = palettePath + ": " + *error;
        return false;
    }
    return WriteOutputFile(path, texture, true, error);
}

}  // namespace

bool ShowTexture(ByteView bytes, const std::vector<std::string>& sampleFolders, ShownTexture* shown,
                 std::string* error) {
    return DecodeTexture(bytes, &shown->texture, error) &&
           EditorPalette(sampleFolders, &shown->palette, error);
}

bool ExportTexture(const Picture& picture, const std::vector<std::string>& sampleFolders,
                   const std::string& path, bool paletteBeside, std::string* error) {
    if (picture.width != kTextureSide || picture.height != kTextureSide) {
        *error = "a texture is 256 x 256 pixels, not " + std::to_string(picture.width) + " x " +
                 std::to_string(picture.height);
        return false;
    }
    if (paletteBeside) return ExportWithOwnPalette(picture, path, error);
    Palette palette;
    Texture texture;
    return EditorPalette(sampleFolders, &palette, error) &&
           PictureToTexture(picture, palette, MappingOptions{}, &texture, error) &&
           WriteOutputFile(path, texture, true, error);
}
