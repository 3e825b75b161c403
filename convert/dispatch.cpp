/// veltrik-convert's dispatch: what each kind of input becomes, and the converting of one file.

#include <strings.h>

#include "command_line.h"

namespace {

// Settles what an input becomes and turns one file into the bytes of its output, in memory.
// OutputKindFor picks the kind from the options and names; Convert then chooses a route by the
// input's extension, and each route refuses the kinds it cannot make. The two texture routes share
// palette_ and nearest_, which TexturePalette must have filled before they are used; the two
// palette routes work on a local Palette and leave those alone.
struct KindName {
    const char* name;
    const char* extension;
    Kind kind;
};
// The extension column is used both to recognise an output name and to name a batch's outputs. The
// pal and jasc rows differ there only in case, so a case-blind match cannot tell them apart.
constexpr KindName kKinds[] = {
    {"r8", ".R8", Kind::R8},    {"png", ".png", Kind::Png}, {"bmp", ".bmp", Kind::Bmp},
    {"pal", ".PAL", Kind::Pal}, {"gpl", ".gpl", Kind::Gpl}, {"jasc", ".pal", Kind::Jasc},
    {"act", ".act", Kind::Act},
};

// Far beyond any 256 x 256 picture; a larger file is refused before it is read.
constexpr size_t kMaxPictureBytes = 64u << 20;

// False for R8 and Bmp, with *paletteKind left unset, so the result must be tested before the kind
// is used.
bool PaletteOutput(Kind kind, PaletteKind* paletteKind) {
    switch (kind) {
    case Kind::Pal: *paletteKind = PaletteKind::Raw; return true;
    case Kind::Gpl: *paletteKind = PaletteKind::Gimp; return true;
    case Kind::Jasc: *paletteKind = PaletteKind::Jasc; return true;
    case Kind::Act: *paletteKind = PaletteKind::Act; return true;
    case Kind::Png: *paletteKind = PaletteKind::Grid; return true;
    default: return false;
    }
}

enum class InputKind { Texture, Picture, Palette, Unknown };

// Goes by the name alone: a PNG palette grid counts as a Picture here, and the kind asked for
// decides later how it is read.
InputKind InputKindOf(const std::string& path) {
    std::string extension = ExtensionOf(path);
    if (extension == ".r8") return InputKind::Texture;
    if (extension == ".png" || extension == ".bmp") return InputKind::Picture;
    if (extension == ".pal" || extension == ".gpl" || extension == ".act") return InputKind::Palette;
    return InputKind::Unknown;
}

}  // namespace

bool KindOfName(const std::string& name, Kind* kind) {
    for (const KindName& entry : kKinds) {
        // The match is exact, so "png" is found and "PNG" is not.
        if (name == entry.name) {
            *kind = entry.kind;
            return true;
        }
    }
    return false;
}

const char* ExtensionOfKind(Kind kind) {
    for (const KindName& entry : kKinds) {
        if (entry.kind == kind) return entry.extension;
    }
    return "";
}

bool OutputKindFor(const Options& options, const std::string& input, const std::string& output, Kind* kind,
                   std::string* error) {
    // hasKind is needed because kind starts as R8, which would look the same as R8 asked for.
    if (options.hasKind) {
        *kind = options.kind;
        return true;
    }
    if (!output.empty()) {
        std::string extension = ExtensionOf(output);
        for (const KindName& entry : kKinds) {
            // ExtensionOf gives lower case while the table holds ".R8" and ".PAL", hence the
            // case-blind compare. With Jasc skipped, "out.pal" means Kind::Pal whatever the order
            // of the rows; JASC-PAL is reached only through --to.
            if (entry.kind != Kind::Jasc && strcasecmp(extension.c_str(), entry.extension) == 0) {
                *kind = entry.kind;
                return true;
            }
        }
        *error =
            "cannot tell the kind of output from its name (.R8, .png, .bmp, .PAL, .gpl, .act; or --to KIND)";
        return false;
    }
    switch (InputKindOf(input)) {
    case InputKind::Texture: *kind = Kind::Png; return true;
    case InputKind::Picture: *kind = Kind::R8; return true;
    default: *error = "a palette needs --to KIND to say what it becomes"; return false;
    }
}

bool Converter::Convert(const std::string& input, Kind kind, Bytes* output, std::string* error) {
    switch (InputKindOf(input)) {
    case InputKind::Texture: return TextureToPicture(input, kind, output, error);
    case InputKind::Picture:
        return kind == Kind::R8 ? PictureToTextureFile(input, output, error)
                                : GridToPalette(input, kind, output, error);
    case InputKind::Palette: return PaletteToPalette(input, kind, output, error);
    case InputKind::Unknown: break;
    }
    *error = "unknown kind of input (.R8, .png, .bmp, .PAL, .gpl or .act)";
    return false;
}

// The palette of --palette, read once for all files.
bool Converter::TexturePalette(std::string* error) {
    if (paletteRead_) return true;
    if (options_.paletteFile.empty()) {
        *error = "textures and pictures need --palette FILE";
        return false;
    }
    if (!ReadPalette(options_.paletteFile, &palette_, error)) {
        *error = options_.paletteFile + ": " + *error;
        return false;
    }
    // Set only after a successful read, so after a failure the next file tries again.
    paletteRead_ = true;
    // NearestColour copies the palette, so it is built once palette_ is filled; its search cells
    // then serve the later pictures too.
    nearest_.emplace(palette_);
    return true;
}

bool Converter::TextureToPicture(const std::string& input, Kind kind, Bytes* output, std::string* error) {
    if (kind != Kind::Png && kind != Kind::Bmp) {
        *error = "a texture becomes a .png or .bmp picture";
        return false;
    }
    Texture texture;
    if (!ReadTextureFile(input, &texture, error) || !TexturePalette(error)) return false;
    if (kind == Kind::Bmp) *output = EncodeTextureBmp(texture, palette_);
    else if (!EncodeTexturePng(texture, palette_, options_.pngCompression, output, error)) return false;
    return true;
}

bool Converter::PictureToTextureFile(const std::string& input, Bytes* output, std::string* error) {
    if (!ReadInputFile(input, kMaxPictureBytes, &pictureFile_, error)) return false;
    // A view into pictureFile_, not a copy: the buffer must stay unchanged until decoding is done.
    ByteView bytes{(const uint8_t*)pictureFile_.data(), pictureFile_.size()};
    bool decoded = ExtensionOf(input) == ".bmp" ? DecodeBmp(bytes, true, &picture_, error)
                                                : DecodePng(bytes, true, &picture_, error);
    // The order matters: TexturePalette gives nearest_ its value, and *nearest_ is valid only
    // after it succeeds. Bytes and Texture are the same vector type, so the texture is written
    // straight into *output.
    return decoded && TexturePalette(error) &&
           PictureToTexture(picture_, &*nearest_, options_.mapping, output, error);
}

bool Converter::GridToPalette(const std::string& input, Kind kind, Bytes* output, std::string* error) {
    PaletteKind paletteKind;
    Palette palette;
    // PaletteOutput accepts Png as a grid, so grid to grid has to be ruled out separately. A .png
    // with Kind::Act passes; a .bmp is refused for every kind.
    if (ExtensionOf(input) != ".png" || !PaletteOutput(kind, &paletteKind) || kind == Kind::Png) {
        *error = "a picture becomes a texture (.R8), or a PNG palette grid a palette";
        return false;
    }
    return ReadPalette(input, &palette, error) && EncodePalette(paletteKind, palette, output, error);
}

bool Converter::PaletteToPalette(const std::string& input, Kind kind, Bytes* output, std::string* error) {
    PaletteKind paletteKind;
    Palette palette;
    if (!PaletteOutput(kind, &paletteKind)) {
        *error = "a palette becomes a .PAL, .gpl, .act, JASC-PAL or a PNG of its grid";
        return false;
    }
    // The input's own form doesn't limit the output: a .pal holding JASC-PAL text, converted to
    // Kind::Pal, comes out raw.
    return ReadPalette(input, &palette, error) && EncodePalette(paletteKind, palette, output, error);
}
