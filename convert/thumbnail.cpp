/// The file manager's previews: a texture as a PNG in the user's palette, scaled by a whole factor.

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "convert.h"

namespace {

// The largest preview made, whatever size is asked: four times the texture.
constexpr int kLargestFactor = 4;
// The file manager reads the preview and keeps its own copy in its cache: the preview is made
// to be read once, fast (bench/README.md).
constexpr PngCompression kThumbnailCompression = PngCompression::Stored;

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

bool PathFromLocation(const std::string& location, std::string* path) {
    const std::string scheme = "file://";
    if (location.compare(0, scheme.size(), scheme) != 0) {
        if (location.empty() || location.find("://") != std::string::npos) return false;
        *path = location;
        return true;
    }
    std::string rest = location.substr(scheme.size());
    if (rest.compare(0, 10, "localhost/") == 0) rest = rest.substr(9);
    if (rest.empty() || rest[0] != '/') return false;  // a file on another host
    std::string decoded;
    for (size_t i = 0; i < rest.size(); ++i) {
        if (rest[i] != '%') {
            decoded += rest[i];
            continue;
        }
        int high = i + 2 < rest.size() ? HexDigit(rest[i + 1]) : -1;
        int low = high >= 0 ? HexDigit(rest[i + 2]) : -1;
        if (low < 0 || (high == 0 && low == 0)) return false;
        decoded += (char)(high * 16 + low);
        i += 2;
    }
    *path = decoded;
    return true;
}

bool EncodeThumbnail(const Texture& texture, const Palette& palette, int size, Bytes* bytes,
                     std::string* error) {
    // Square texels: each texel becomes `factor` x `factor` pixels, or, below 256, every
    // `step`-th texel of every `step`-th row is kept (the top-left one of each block).
    int factor = std::min(size / kTextureSide, kLargestFactor);
    if (factor == 1)
        return EncodeTexturePng(texture, palette, kThumbnailCompression, bytes,
                                error);  // the texture as it is
    int step = 1;
    while (factor == 0 && kTextureSide / step > size) step *= 2;
    int side = factor > 0 ? kTextureSide * factor : kTextureSide / step;
    int texelsAcross =
        factor > 0 ? kTextureSide : side;  // also the rows made: each is repeated `factor` times
    std::vector<uint8_t> pixels((size_t)side * texelsAcross);
    std::vector<const uint8_t*> rows;
    for (int y = 0; y < texelsAcross; ++y) {
        uint8_t* row = &pixels[(size_t)y * side];
        int textureRow = kTextureSide - 1 - y * step;  // the picture's top row is texture row 255
        const uint8_t* texels = &texture[(size_t)textureRow * kTextureSide];
        if (factor > 0) {
            for (int x = 0; x < kTextureSide; ++x) memset(row + x * factor, texels[x], (size_t)factor);
        } else {
            for (int x = 0; x < side; ++x) row[x] = texels[x * step];
        }
        for (int repeat = 0; repeat < std::max(factor, 1); ++repeat) rows.push_back(row);
    }
    return EncodeIndexedPng(side, rows, palette, kThumbnailCompression, bytes, error);
}
