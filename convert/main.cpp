/// veltrik-convert: textures and palettes to and from the files of other tools, and texture previews.
///
/// This file reads the command line; dispatch.cpp converts one file, batch.cpp runs them all.

#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "command_line.h"

namespace {

// Turns the command line into one of three outcomes: a single thumbnail, the help text, or a
// filled Options that goes to RunConversions. main tests for --thumbnail in first place before
// anything else, so that call bypasses the option parser. ParseArguments walks the words with one
// index, which ParseValueOption and TakeValue move past the values they take. Usage errors print
// through UsageError and exit with 2, while a preview that cannot be made exits with 1.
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
    "  --uncompressed         write PNGs with their image data stored, not compressed:\n"
    "                         faster, and about 66 KB a texture\n"
    "  --force                replace existing outputs\n"
    "  -j, --jobs N           convert N files at once (default: one per processor);\n"
    "                         the outputs are written in the order of the inputs\n"
    "  --thumbnail SIZE INPUT OUTPUT\n"
    "                         a PNG preview of a texture (path or file:// URI) of at most\n"
    "                         SIZE pixels, in the editor's palette where it can be read\n"
    "  -h, --help             show this help\n"
    "\n"
    "A picture whose colours are all the palette's keeps their indices; other colours\n"
    "take the nearest palette colour by squared RGB distance (the lowest index on a tie).\n";

// The limit of five digits comes before std::stoi, so the largest number is 99999 and the
// conversion can neither overflow nor throw. "00256" gives 256; "-5" fails the digit test and "0"
// the last one. *size may be written although the result is false.
bool ParseThumbnailSize(const std::string& text, int* size) {
    if (text.empty() || text.size() > 5 || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    *size = std::stoi(text);
    return *size > 0;
}

// At most three digits reach std::stoi, so a sign, a space or "1000" is refused unconverted, while
// "007" passes as 7. The range is tested after the store: "300" for 0 to 255 returns false but
// leaves 300 in *value, so callers must stop on false.
bool ParseNumber(const std::string& text, int low, int high, int* value) {
    if (text.empty() || text.size() > 3 || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    *value = std::stoi(text);
    return *value >= low && *value <= high;
}

// An option's word after it into *target; false when it is the last argument.
bool TakeValue(const std::vector<std::string>& arguments, size_t* i, std::string* target) {
    // The index moves only when a word follows and ends on that word, so the ++i of the loop in
    // ParseArguments goes on behind it. The word is not judged here: after -o, even "--force" is
    // taken as the file name.
    if (*i + 1 >= arguments.size()) return false;
    *target = arguments[++*i];
    return true;
}

// The options that are a word alone; false for any other.
bool ParseFlag(const std::string& argument, Options* options) {
    if (argument == "--exact") options->mapping.exact = true;
    else if (argument == "--force") options->force = true;
    else if (argument == "--uncompressed") options->pngCompression = PngCompression::Stored;
    else return false;
    // False leaves the options untouched, which lets ParseArguments offer the same word to
    // ParseValueOption next.
    return true;
}

// The names must match exactly, in lower case; for any other text *dither keeps its value.
bool ParseDither(const std::string& text, Dither* dither) {
    if (text == "none") *dither = Dither::None;
    else if (text == "ordered") *dither = Dither::Ordered;
    else if (text == "floyd-steinberg") *dither = Dither::FloydSteinberg;
    else return false;
    return true;
}

// The options with a value, from arguments[*i] on; 0 when it was one and made sense, -1 when
// arguments[*i] is no such option, else the usage error's exit status.
int ParseValueOption(const std::vector<std::string>& arguments, size_t* i, Options* options) {
    // Bound before TakeValue moves *i, so the messages below still name the option and not its
    // value.
    const std::string& argument = arguments[*i];
    std::string text;
    if (argument == "-o" || argument == "--output") {
        if (!TakeValue(arguments, i, &options->output)) return UsageError(argument + " needs a file name");
    } else if (argument == "--output-dir") {
        if (!TakeValue(arguments, i, &options->outputDir)) return UsageError("--output-dir needs a folder");
    } else if (argument == "--palette") {
        if (!TakeValue(arguments, i, &options->paletteFile)) return UsageError("--palette needs a file name");
    } else if (argument == "--to") {
        if (!TakeValue(arguments, i, &text) || !KindOfName(text, &options->kind))
            return UsageError("--to needs one of r8, png, bmp, pal, gpl, jasc, act");
        // Reached only after KindOfName accepted the name; it marks the kind as chosen by --to.
        options->hasKind = true;
    } else if (argument == "--dither") {
        // A missing value and an unknown mode are tested apart, because only the second message
        // has a text to quote.
        if (!TakeValue(arguments, i, &text))
            return UsageError("--dither needs none, ordered or floyd-steinberg");
        if (!ParseDither(text, &options->mapping.dither))
            return UsageError("--dither needs none, ordered or floyd-steinberg, not \"" + text + "\"");
    } else if (argument == "--transparent") {
        if (!TakeValue(arguments, i, &text) || !ParseNumber(text, 0, 255, &options->mapping.transparentIndex))
            return UsageError("--transparent needs a palette index from 0 to 255");
    } else if (argument == "--jobs" || argument == "-j") {
        if (!TakeValue(arguments, i, &text) || !ParseNumber(text, 1, 256, &options->jobs))
            return UsageError(argument + " needs a number of files from 1 to 256");
    } else {
        // Nothing was taken here, so *i still stands on this word and ParseArguments can go on to
        // judge it.
        return -1;
    }
    return 0;
}

// Reads the arguments into *options; 0 when they make sense, else the usage error's exit status.
int ParseArguments(const std::vector<std::string>& arguments, Options* options) {
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--") {
            // The + 1 leaves out the "--" itself; the words behind it become inputs even with a
            // leading dash. A "--" straight after an option such as -o does not get here, since it
            // was taken as that option's value.
            options->inputs.insert(options->inputs.end(), arguments.begin() + (long)i + 1, arguments.end());
            break;
        }
        if (ParseFlag(argument, options)) continue;
        int status = ParseValueOption(arguments, &i, options);
        // UsageError returns 2, so a positive status is an error already printed. 0 means the
        // option and its value are done, and -1 falls through to the tests below.
        if (status > 0) return status;
        if (status == 0) continue;
        // A lone "-" is only one character long and so counts as an input. This test must follow
        // both option parsers, or it would refuse the options they know.
        if (argument.size() > 1 && argument[0] == '-') return UsageError("unknown option " + argument);
        options->inputs.push_back(argument);
    }
    if (options->inputs.empty()) return UsageError("no input file");
    // Both sides are equal when both outputs are given or neither is, so one test refuses both
    // cases. An empty value, as in --output-dir "", counts as not given.
    if (options->output.empty() == options->outputDir.empty())
        return UsageError("give either -o OUTPUT or --output-dir DIR");
    if (!options->output.empty() && options->inputs.size() > 1)
        return UsageError("several inputs need --output-dir DIR, not -o");
    return 0;
}

// The file manager's call: one preview, and a line on stderr when none can be made.
int RunThumbnailer(const std::string& sizeText, const std::string& input, const std::string& output) {
    // Prints the line and yields the exit status together, so that each step below can stop with a
    // single return.
    auto fail = [](const std::string& what, const std::string& message) {
        fprintf(stderr, "veltrik-convert: %s: %s\n", what.c_str(), message.c_str());
        return 1;
    };
    int size = 0;
    if (!ParseThumbnailSize(sizeText, &size))
        return fail(sizeText, "not a thumbnail size (a number of pixels)");
    std::string path;
    if (!PathFromLocation(input, &path)) return fail(input, "not a local file");
    Texture texture;
    std::string error;
    if (!ReadTextureFile(path, &texture, &error)) return fail(path, error);
    Palette palette;
    // Tries the palette named in the editor's settings, then SAMPLE.PAL in the program data folder
    // and in the program folder. A failure is reported under the texture's path, as no single
    // palette file is to blame.
    if (!EditorPalette(ConverterSampleFolders(), &palette, &error)) return fail(path, error);
    Bytes png;
    if (!EncodeThumbnail(texture, palette, size, &png, &error)) return fail(path, error);
    // The output comes last because WritePreviewFile removes an older preview before it writes: a
    // bad size, texture or palette then leaves that preview in place.
    if (!WritePreviewFile(output, png, &error)) return fail(output, error);
    return 0;
}

}  // namespace

// Returns the status instead of exiting, so callers can print and pass it up in one return. It
// must stay above 0, which is how ParseArguments tells an error from ParseValueOption's 0 and -1.
int UsageError(const std::string& message) {
    fprintf(stderr, "veltrik-convert: %s\nTry 'veltrik-convert --help'.\n", message.c_str());
    return 2;
}

int main(int argc, char** argv) {
    // Past a file size limit a write then fails (and the temporary goes) instead of ending the process.
    signal(SIGXFSZ, SIG_IGN);
    std::vector<std::string> arguments(argv + 1, argv + argc);
    // Only the first word counts: behind another option, --thumbnail reaches ParseArguments and is
    // refused as unknown. The four words tested next include --thumbnail itself.
    if (!arguments.empty() && arguments[0] == "--thumbnail") {
        if (arguments.size() != 4) return UsageError("--thumbnail needs SIZE INPUT OUTPUT");
        return RunThumbnailer(arguments[1], arguments[2], arguments[3]);
    }
    // Searched before any parsing, so help is shown even when the rest of the command line is
    // incomplete.
    for (const std::string& argument : arguments) {
        if (argument == "-h" || argument == "--help") {
            fputs(kUsage, stdout);
            return 0;
        }
    }
    Options options;
    int usage = ParseArguments(arguments, &options);
    return usage != 0 ? usage : RunConversions(options);
}
