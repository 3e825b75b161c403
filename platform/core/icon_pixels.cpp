/// Icon resources as pixels: each hex digit one of the standard sixteen colours, '.' transparent.
#include <cstring>

#include "internal.h"

namespace {

// The standard colour a row character names; -1 for transparent (or anything else).
int ColourIndex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

}  // namespace

std::vector<uint32_t> IconPixels(const IconResource& icon) {
    std::vector<uint32_t> pixels(size_t(icon.width) * size_t(icon.height), 0);
    for (int y = 0; y < icon.height && y < (int)icon.rows.size(); ++y) {
        const char* row = icon.rows[y];
        int length = (int)std::strlen(row);
        for (int x = 0; x < icon.width && x < length; ++x) {
            int index = ColourIndex(row[x]);
            if (index >= 0) pixels[size_t(y) * icon.width + x] = 0xFF000000u | StandardColour(index);
        }
    }
    return pixels;
}
