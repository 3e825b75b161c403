/// veltrik-convert: textures and palettes to and from the files of other tools, and texture previews.

#include <csignal>
#include <cstdio>
#include <cstring>
#include <strings.h>
#include <optional>
#include <string>
#include <vector>

#include "convert.h"

namespace {

const char kUsage[] =
    "Usage: veltrik-convert [OPTION]... INPUT -o OUTPUT\n"
    "       veltrik-convert [OPTION]... --output-dir DIR INPUT...\n"
    "       veltrik-convert --thumbnail SIZE INPUT OUTPUT\n"
    "\n"
    "Converts FS5 textures (.R8) to and from PNG and BMP pictures, and palettes (.PAL)\n"
    "to and from GIMP (.gpl), JASC-PAL, Adobe colour tables (.act) and a PNG of the\n"
    "16 x 16 palette grid. The kind of output follows OUTPUT's extension, or --to.\n"
    "\n"
    "  -o, --output FILE      the file to write\n"
    "  --output-dir DIR       write each INPUT into DIR, as its name with the new extension\n"
    "  --to KIND              r8, png, bmp, pal, gpl, jasc or act\n"
    "  --palette FILE         the texture's palette (.PAL, .gpl, .act, JASC-PAL or grid PNG);\n"
    "                         needed for every texture and picture\n"
    "  --exact                refuse a picture with any colour that is not in the palette\n"
    "  --dither MODE          none (the default), ordered or floyd-steinberg, for colours\n"
    "                         that are not in the palette\n"
    "  --transparent INDEX    the palette index that transparent pixels take\n"
    "  --force                replace existing outputs\n"
    "  --thumbnail SIZE INPUT OUTPUT\n"
    "                         a PNG preview of a texture (path or file:// URI) of at most\n"
    "                         SIZE pixels, in the editor's palette\n"
    "  -h, --help             show this help\n"
    "\n"
    "A picture whose colours are all the palette's keeps their indices; other colours\n"
    "take the nearest palette colour by squared RGB distance (the lowest index on a tie).\n";

enum class Kind { R8, Png, Bmp, Pal, Gpl, Jasc, Act };

struct KindName {
    const char* name;
    const char* extension;
    Kind kind;
};
constexpr KindName kKinds[] = {
    {"r8", ".R8", Kind::R8},    {"png", ".png", Kind::Png}, {"bmp", ".bmp", Kind::Bmp},
    {"pal", ".PAL", Kind::Pal}, {"gpl", ".gpl", Kind::Gpl}, {"jasc", ".pal", Kind::Jasc},
    {"act", ".act", Kind::Act},
};

bool KindOfName(const std::string& name, Kind* kind) {
    for (const KindName& entry : kKinds) {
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

struct Options {
    std::vector<std::string> inputs;
    std::string output;
    std::string outputDir;
    std::string paletteFile;
    bool hasKind = false;
    Kind kind = Kind::R8;
    bool force = false;
    MappingOptions mapping;
};

int UsageError(const std::string& message) {
    fprintf(stderr, "veltrik-convert: %s\nTry 'veltrik-convert --help'.\n", message.c_str());
    return 2;
}

bool ParseNumber(const std::string& text, int low, int high, int* value) {
    if (text.empty() || text.size() > 3 || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    *value = std::stoi(text);
    return *value >= low && *value <= high;
}

// Reads the arguments into *options; 0 when they make sense, else the usage error's exit status.
int ParseArguments(const std::vector<std::string>& arguments, Options* options) {
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        auto value = [&](std::string* target) {
            if (i + 1 >= arguments.size()) return false;
            *target = arguments[++i];
            return true;
        };
        std::string text;
        if (argument == "-o" || argument == "--output") {
            if (!value(&options->output)) return UsageError(argument + " needs a file name");
        } else if (argument == "--output-dir") {
            if (!value(&options->outputDir)) return UsageError("--output-dir needs a folder");
        } else if (argument == "--palette") {
            if (!value(&options->paletteFile)) return UsageError("--palette needs a file name");
        } else if (argument == "--to") {
            if (!value(&text) || !KindOfName(text, &options->kind)) {
                return UsageError("--to needs one of r8, png, bmp, pal, gpl, jasc, act");
            }
            options->hasKind = true;
        } else if (argument == "--dither") {
            if (!value(&text)) return UsageError("--dither needs none, ordered or floyd-steinberg");
            if (text == "none") options->mapping.dither = Dither::None;
            else if (text == "ordered") options->mapping.dither = Dither::Ordered;
            else if (text == "floyd-steinberg") options->mapping.dither = Dither::FloydSteinberg;
            else return UsageError("--dither needs none, ordered or floyd-steinberg, not \"" + text + "\"");
        } else if (argument == "--transparent") {
            if (!value(&text) || !ParseNumber(text, 0, 255, &options->mapping.transparentIndex)) {
                return UsageError("--transparent needs a palette index from 0 to 255");
            }
        } else if (argument == "--exact") {
            options->mapping.exact = true;
        } else if (argument == "--force") {
            options->force = true;
        } else if (argument == "--") {
            options->inputs.insert(options->inputs.end(), arguments.begin() + (long)i + 1, arguments.end());
            break;
        } else if (argument.size() > 1 && argument[0] == '-') {
            return UsageError("unknown option " + argument);
        } else {
            options->inputs.push_back(argument);
        }
    }
    if (options->inputs.empty()) return UsageError("no input file");
    if (options->output.empty() == options->outputDir.empty()) {
        return UsageError("give either -o OUTPUT or --output-dir DIR");
    }
    if (!options->output.empty() && options->inputs.size() > 1) {
        return UsageError("several inputs need --output-dir DIR, not -o");
    }
    return 0;
}

enum class InputKind { Texture, Picture, Palette, Unknown };

InputKind InputKindOf(const std::string& path) {
    std::string extension = ExtensionOf(path);
    if (extension == ".r8") return InputKind::Texture;
    if (extension == ".png" || extension == ".bmp") return InputKind::Picture;
    if (extension == ".pal" || extension == ".gpl" || extension == ".act") return InputKind::Palette;
    return InputKind::Unknown;
}

// The kind of output for `input`: --to, else the output's extension, else (in a batch) the usual one.
bool OutputKindFor(const Options& options, const std::string& input, const std::string& output, Kind* kind,
                   std::string* error) {
    if (options.hasKind) {
        *kind = options.kind;
        return true;
    }
    if (!output.empty()) {
        std::string extension = ExtensionOf(output);
        for (const KindName& entry : kKinds) {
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

class Converter {
public:
    explicit Converter(const Options& options) : options_(options) {}

    // Converts one file; false with the message in *error.
    bool Convert(const std::string& input, const std::string& output, Kind kind, std::string* error) {
        switch (InputKindOf(input)) {
        case InputKind::Texture: return TextureToPicture(input, output, kind, error);
        case InputKind::Picture:
            return kind == Kind::R8 ? PictureToTextureFile(input, output, error)
                                    : GridToPalette(input, output, kind, error);
        case InputKind::Palette: return PaletteToPalette(input, output, kind, error);
        case InputKind::Unknown: break;
        }
        *error = "unknown kind of input (.R8, .png, .bmp, .PAL, .gpl or .act)";
        return false;
    }

private:
    // The palette of --palette, read once for all files.
    bool TexturePalette(std::string* error) {
        if (paletteRead_) return true;
        if (options_.paletteFile.empty()) {
            *error = "textures and pictures need --palette FILE";
            return false;
        }
        if (!ReadPalette(options_.paletteFile, &palette_, error)) {
            *error = options_.paletteFile + ": " + *error;
            return false;
        }
        paletteRead_ = true;
        nearest_.emplace(palette_);
        return true;
    }

    bool TextureToPicture(const std::string& input, const std::string& output, Kind kind,
                          std::string* error) {
        if (kind != Kind::Png && kind != Kind::Bmp) {
            *error = "a texture becomes a .png or .bmp picture";
            return false;
        }
        Texture texture;
        if (!ReadTextureFile(input, &texture, error) || !TexturePalette(error)) return false;
        Bytes bytes;
        if (kind == Kind::Bmp) bytes = EncodeTextureBmp(texture, palette_);
        else if (!EncodeTexturePng(texture, palette_, &bytes, error)) return false;
        return Write(output, bytes, error);
    }

    bool PictureToTextureFile(const std::string& input, const std::string& output, std::string* error) {
        if (!ReadInputFile(input, kMaxPictureBytes, &pictureFile_, error)) return false;
        ByteView bytes{(const uint8_t*)pictureFile_.data(), pictureFile_.size()};
        bool decoded = ExtensionOf(input) == ".bmp" ? DecodeBmp(bytes, true, &picture_, error)
                                                    : DecodePng(bytes, true, &picture_, error);
        if (!decoded || !TexturePalette(error) ||
            !PictureToTexture(picture_, &*nearest_, options_.mapping, &texture_, error)) {
            return false;
        }
        return Write(output, texture_, error);
    }

    bool GridToPalette(const std::string& input, const std::string& output, Kind kind, std::string* error) {
        PaletteKind paletteKind;
        Palette palette;
        if (ExtensionOf(input) != ".png" || !PaletteOutput(kind, &paletteKind) || kind == Kind::Png) {
            *error = "a picture becomes a texture (.R8), or a PNG palette grid a palette";
            return false;
        }
        return ReadPalette(input, &palette, error) && WritePalette(output, palette, paletteKind, error);
    }

    bool PaletteToPalette(const std::string& input, const std::string& output, Kind kind,
                          std::string* error) {
        PaletteKind paletteKind;
        Palette palette;
        if (!PaletteOutput(kind, &paletteKind)) {
            *error = "a palette becomes a .PAL, .gpl, .act, JASC-PAL or a PNG of its grid";
            return false;
        }
        return ReadPalette(input, &palette, error) && WritePalette(output, palette, paletteKind, error);
    }

    bool WritePalette(const std::string& output, const Palette& palette, PaletteKind kind,
                      std::string* error) {
        Bytes bytes;
        return EncodePalette(kind, palette, &bytes, error) && Write(output, bytes, error);
    }

    bool Write(const std::string& output, const Bytes& bytes, std::string* error) {
        if (WriteOutputFile(output, bytes, options_.force, error)) return true;
        *error = output + ": " + *error;
        return false;
    }

    // Far beyond any 256 x 256 picture; a larger file is refused before it is read.
    static constexpr size_t kMaxPictureBytes = 64u << 20;
    const Options& options_;
    Palette palette_{};
    bool paletteRead_ = false;
    std::optional<NearestColour> nearest_;  // the search of palette_, shared by every picture
    // Kept from one picture to the next, so a batch allocates (and the kernel maps) them once.
    std::string pictureFile_;
    Picture picture_;
    Texture texture_;
};

int Run(const Options& options) {
    Converter converter(options);
    const bool batch = !options.outputDir.empty();
    std::vector<std::string> failed;
    for (const std::string& input : options.inputs) {
        std::string error;
        Kind kind;
        std::string output = options.output;
        bool done = OutputKindFor(options, input, output, &kind, &error);
        if (done && batch) output = options.outputDir + "/" + StemOf(input) + ExtensionOfKind(kind);
        done = done && converter.Convert(input, output, kind, &error);
        if (done) {
            if (batch) printf("%s -> %s\n", input.c_str(), output.c_str());
        } else {
            fprintf(stderr, "veltrik-convert: %s: %s\n", input.c_str(), error.c_str());
            failed.push_back(input);
        }
    }
    fflush(stdout);
    if (failed.empty()) return 0;
    if (batch) {
        std::string names;
        for (const std::string& name : failed) names += (names.empty() ? "" : ", ") + name;
        fprintf(stderr, "veltrik-convert: %zu of %zu files failed: %s\n", failed.size(),
                options.inputs.size(), names.c_str());
    }
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    // Past a file size limit a write then fails (and the temporary goes) instead of ending the process.
    signal(SIGXFSZ, SIG_IGN);
    std::vector<std::string> arguments(argv + 1, argv + argc);
    if (!arguments.empty() && arguments[0] == "--thumbnail") {
        if (arguments.size() != 4) return UsageError("--thumbnail needs SIZE INPUT OUTPUT");
        return RunThumbnailer(arguments[1], arguments[2], arguments[3]);
    }
    for (const std::string& argument : arguments) {
        if (argument == "-h" || argument == "--help") {
            fputs(kUsage, stdout);
            return 0;
        }
    }
    Options options;
    int usage = ParseArguments(arguments, &options);
    return usage != 0 ? usage : Run(options);
}
