/// The palette a texture is shown in outside the editor: the one the editor's settings name, else the sample.

#include "convert.h"
#include "files.h"
#include "win16.h"

namespace {

bool ReadRawPalette(const std::string& path, Palette* palette, std::string* error) {
    Bytes bytes;
    return ReadInputFile(path, 16u << 20, &bytes, error) &&
           DecodePalette(PaletteKind::Raw, bytes, palette, error);
}

}  // namespace

bool EditorPalette(const std::vector<std::string>& sampleFolders, Palette* palette, std::string* error) {
    // The editor's own palette, read as the editor reads it, when the settings name a readable one.
    char name[pathBufferSize] = "";
    std::string settings = SettingsFolder(programFolderName) + "/" + settingsFileName;
    int length =
        GetPrivateProfileString(settingsSection, paletteNameKey, "", name, sizeof name, settings.c_str());
    if (length > 0 && ReadRawPalette(name, palette, error)) return true;
    for (const std::string& folder : sampleFolders) {
        if (!folder.empty() && ReadRawPalette(folder + "/SAMPLE.PAL", palette, error)) return true;
    }
    *error = "no palette: the settings name none that can be read, and the sample palette is missing";
    return false;
}

std::vector<std::string> ConverterSampleFolders() {
    return {ProgramDataFolder(programFolderName), ProgramFolder()};
}
