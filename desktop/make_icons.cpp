/// Draws the installed application icons from the program's "VeltrikIcon" resource: one PNG a size, enlarged without smoothing.
// Usage: make_icons OUTPUT_DIR NAME SIZE...   writes OUTPUT_DIR/SIZE/NAME.png
#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "internal.h"
#include "png.h"

namespace {

// Null when no name matches, ignoring case. The loop variable is a reference, so the returned
// pointer refers to the entry in ProgramResources itself, not to a copy that dies with the loop.
const IconResource* ProgramIcon() {
    for (const IconResource& icon : ProgramResources.icons)
        if (strcasecmp(icon.name, "VeltrikIcon") == 0) return &icon;
    return nullptr;
}

// Nearest neighbour: each output pixel takes the source pixel its centre falls in.
std::vector<uint32_t> Enlarged(const std::vector<uint32_t>& pixels, int width, int height, int size) {
    std::vector<uint32_t> out(size_t(size) * size);
    for (int y = 0; y < size; ++y) {
        // The centre of row y lies at (y + 1/2) * height / size, doubled here to stay in integers.
        // From 32 rows to 48, y = 1 gives 96 / 96 = 1 and y = 47 gives 3040 / 96 = 31, so the last
        // source row is never passed.
        int sourceY = (2 * y + 1) * height / (2 * size);
        for (int x = 0; x < size; ++x)
            out[size_t(y) * size + x] = pixels[size_t(sourceY) * width + (2 * x + 1) * width / (2 * size)];
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s OUTPUT_DIR NAME SIZE...\n", argv[0]);
        return 2;
    }
    const IconResource* icon = ProgramIcon();
    if (!icon || icon->width <= 0 || icon->height <= 0) {
        std::fprintf(stderr, "make_icons: the program has no VeltrikIcon resource\n");
        return 1;
    }
    std::vector<uint32_t> pixels = IconPixels(*icon);
    // Sizes are handled in order, so a bad one ends the run with the earlier icons already
    // written.
    for (int i = 3; i < argc; ++i) {
        int size = std::atoi(argv[i]);
        if (size <= 0) {
            std::fprintf(stderr, "make_icons: bad size %s\n", argv[i]);
            return 2;
        }
        std::filesystem::path folder = std::filesystem::path(argv[1]) / argv[i];
        std::error_code error;
        // With an error code this call does not throw, and a folder that already exists is no
        // error. The code is not read: a failure shows when the file is written.
        std::filesystem::create_directories(folder, error);
        std::string path = (folder / (std::string(argv[2]) + ".png")).string();
        // The temporary vector from Enlarged lives until the whole condition is evaluated, so its
        // data stays valid throughout the call.
        if (!WritePngFile(path, Enlarged(pixels, icon->width, icon->height, size).data(), size, size, size,
                          true)) {
            std::fprintf(stderr, "make_icons: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
