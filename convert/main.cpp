/// veltrik-convert: textures and palettes to and from the files of other tools, and texture previews.

#include <algorithm>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <strings.h>
#include <system_error>
#include <thread>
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
    "  -j, --jobs N           convert N files at once (default: one per processor);\n"
    "                         the outputs are written in the order of the inputs\n"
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
    int jobs = 0;  // files converted at once; 0: one per processor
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
        } else if (argument == "--jobs" || argument == "-j") {
            if (!value(&text) || !ParseNumber(text, 1, 256, &options->jobs)) {
                return UsageError(argument + " needs a number of files from 1 to 256");
            }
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

    // Converts one file into the bytes of its output; false with the message in *error.
    // Reads files but writes none, so that converters can run side by side.
    bool Convert(const std::string& input, Kind kind, Bytes* output, std::string* error) {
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

    bool TextureToPicture(const std::string& input, Kind kind, Bytes* output, std::string* error) {
        if (kind != Kind::Png && kind != Kind::Bmp) {
            *error = "a texture becomes a .png or .bmp picture";
            return false;
        }
        Texture texture;
        if (!ReadTextureFile(input, &texture, error) || !TexturePalette(error)) return false;
        if (kind == Kind::Bmp) *output = EncodeTextureBmp(texture, palette_);
        else if (!EncodeTexturePng(texture, palette_, output, error)) return false;
        return true;
    }

    bool PictureToTextureFile(const std::string& input, Bytes* output, std::string* error) {
        if (!ReadInputFile(input, kMaxPictureBytes, &pictureFile_, error)) return false;
        ByteView bytes{(const uint8_t*)pictureFile_.data(), pictureFile_.size()};
        bool decoded = ExtensionOf(input) == ".bmp" ? DecodeBmp(bytes, true, &picture_, error)
                                                    : DecodePng(bytes, true, &picture_, error);
        if (!decoded || !TexturePalette(error) ||
            !PictureToTexture(picture_, &*nearest_, options_.mapping, output, error)) {
            return false;
        }
        return true;
    }

    bool GridToPalette(const std::string& input, Kind kind, Bytes* output, std::string* error) {
        PaletteKind paletteKind;
        Palette palette;
        if (ExtensionOf(input) != ".png" || !PaletteOutput(kind, &paletteKind) || kind == Kind::Png) {
            *error = "a picture becomes a texture (.R8), or a PNG palette grid a palette";
            return false;
        }
        return ReadPalette(input, &palette, error) && EncodePalette(paletteKind, palette, output, error);
    }

    bool PaletteToPalette(const std::string& input, Kind kind, Bytes* output, std::string* error) {
        PaletteKind paletteKind;
        Palette palette;
        if (!PaletteOutput(kind, &paletteKind)) {
            *error = "a palette becomes a .PAL, .gpl, .act, JASC-PAL or a PNG of its grid";
            return false;
        }
        return ReadPalette(input, &palette, error) && EncodePalette(paletteKind, palette, output, error);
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
};

// One input of a call: where it goes, and what converting it gave.
struct Job {
    std::string input;
    std::string output;
    Kind kind = Kind::R8;
    bool kindKnown = false;  // else `error` says why the output's kind is not known
    bool converted = false;
    Bytes bytes;  // the output's content, until it is written
    std::string error;
};

// Converts the jobs on up to `workers` threads, each with a converter of its own (one
// worker is this thread alone), and hands each job to `done` on this thread, in order, once it and those before it are
// converted. Only this thread writes files, so outputs appear in the order of the inputs,
// as one by one. Workers stay at most a few jobs ahead, so a long batch holds few outputs.
void ConvertAll(const Options& options, std::vector<Job>* jobs, unsigned workers,
                const std::function<void(Job&)>& done) {
    std::mutex mutex;
    std::condition_variable jobReady;   // waited for by this thread alone
    std::condition_variable slotFreed;  // waited for by the workers
    size_t next = 0, handled = 0;
    std::vector<bool> ready(jobs->size(), false);
    const size_t ahead = 4 * (size_t)workers;
    auto convert = [](Converter* converter, Job* job) {
        if (job->kindKnown)
            job->converted = converter->Convert(job->input, job->kind, &job->bytes, &job->error);
    };
    auto work = [&] {
        Converter converter(options);
        std::unique_lock<std::mutex> lock(mutex);
        for (;;) {
            slotFreed.wait(lock, [&] { return next >= jobs->size() || next < handled + ahead; });
            if (next >= jobs->size()) return;
            size_t taken = next++;
            lock.unlock();
            convert(&converter, &(*jobs)[taken]);
            lock.lock();
            ready[taken] = true;
            if (taken == handled) jobReady.notify_one();
        }
    };
    std::vector<std::thread> threads;
    try {
        while (workers > 1 && threads.size() < workers) threads.emplace_back(work);
    } catch (const std::system_error&) {
        // No more threads to be had: those that started do the work, or this one alone.
    }
    std::optional<Converter> alone;
    if (threads.empty()) alone.emplace(options);
    for (size_t i = 0; i < jobs->size(); ++i) {
        if (alone) {
            convert(&*alone, &(*jobs)[i]);
        } else {
            std::unique_lock<std::mutex> lock(mutex);
            jobReady.wait(lock, [&] { return ready[i]; });
        }
        done((*jobs)[i]);
        std::lock_guard<std::mutex> lock(mutex);
        handled = i + 1;
        slotFreed.notify_one();
    }
    slotFreed.notify_all();  // every job is taken: the workers still waiting end
    for (std::thread& thread : threads) thread.join();
}

int Run(const Options& options) {
    const bool batch = !options.outputDir.empty();
    std::vector<Job> jobs(options.inputs.size());
    for (size_t i = 0; i < jobs.size(); ++i) {
        Job& job = jobs[i];
        job.input = options.inputs[i];
        job.output = options.output;
        job.kindKnown = OutputKindFor(options, job.input, job.output, &job.kind, &job.error);
        if (job.kindKnown && batch)
            job.output = options.outputDir + "/" + StemOf(job.input) + ExtensionOfKind(job.kind);
    }
    unsigned workers =
        options.jobs > 0 ? (unsigned)options.jobs : std::max(1u, std::thread::hardware_concurrency());
    workers = (unsigned)std::min<size_t>(workers, jobs.size());
    std::vector<std::string> failed;
    ConvertAll(options, &jobs, workers, [&](Job& job) {
        bool written = job.converted && WriteOutputFile(job.output, job.bytes, options.force, &job.error);
        if (job.converted && !written) job.error = job.output + ": " + job.error;
        job.bytes = Bytes();
        if (written) {
            if (batch) printf("%s -> %s\n", job.input.c_str(), job.output.c_str());
        } else {
            fprintf(stderr, "veltrik-convert: %s: %s\n", job.input.c_str(), job.error.c_str());
            failed.push_back(job.input);
        }
    });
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
