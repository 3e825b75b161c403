/// veltrik-convert's command line: its options, the kinds of output, and the routines of each of its files.
///
/// The converting itself is convert_core's (convert.h), which other front ends link too; these
/// files only read the command line, plan and run a batch, and say what happened.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "convert.h"

enum class Kind { R8, Png, Bmp, Pal, Gpl, Jasc, Act };

struct Options {
    std::vector<std::string> inputs;
    std::string output;
    std::string outputDir;
    std::string paletteFile;
    bool hasKind = false;
    Kind kind = Kind::R8;
    bool force = false;
    int jobs = 0;  // files converted at once; 0: one per processor
    PngCompression pngCompression = PngCompression::Deflate;
    MappingOptions mapping;
};

// --- main.cpp: the arguments, the usage and the thumbnailer's entry ----------------------------
// Prints "veltrik-convert: MESSAGE" and the hint to --help; the usage error's exit status, 2.
int UsageError(const std::string& message);

// --- dispatch.cpp: one input to the bytes of its output ----------------------------------------
bool KindOfName(const std::string& name, Kind* kind);
// ".R8", ".png" ... : the extension a batch gives an output of `kind`.
const char* ExtensionOfKind(Kind kind);
// The kind of output for `input`: --to, else the output's extension, else (in a batch) the usual one.
bool OutputKindFor(const Options& options, const std::string& input, const std::string& output, Kind* kind,
                   std::string* error);

// Converts files one at a time, keeping the palette and its search, and its buffers, from one to the next.
class Converter {
public:
    explicit Converter(const Options& options) : options_(options) {}
    // Converts one file into the bytes of its output; false with the message in *error.
    // Reads files but writes none, so that converters can run side by side.
    bool Convert(const std::string& input, Kind kind, Bytes* output, std::string* error);

private:
    bool TexturePalette(std::string* error);
    bool TextureToPicture(const std::string& input, Kind kind, Bytes* output, std::string* error);
    bool PictureToTextureFile(const std::string& input, Bytes* output, std::string* error);
    bool GridToPalette(const std::string& input, Kind kind, Bytes* output, std::string* error);
    bool PaletteToPalette(const std::string& input, Kind kind, Bytes* output, std::string* error);

    const Options& options_;
    Palette palette_{};
    bool paletteRead_ = false;
    std::optional<NearestColour> nearest_;  // the search of palette_, shared by every picture
    // Kept from one picture to the next, so a batch allocates (and the kernel maps) them once.
    std::string pictureFile_;
    Picture picture_;
};

// --- batch.cpp: every input of a call, planned, converted on a pool of threads and written --------
// Plans every output before any work, converts, writes and reports; the exit status.
int RunConversions(const Options& options);
