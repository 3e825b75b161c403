/// Picture to texture: the palette's own colours keep their indices, other colours go to the nearest one.
///
/// Distance is the squared difference of red, green and blue added up: a
/// texture palette holds ramps of RGB values, and the plain RGB distance is the
/// one a user can check by hand and that gives the same answer on every machine;
/// on a tie the lowest index wins, so a colour found twice in the palette maps
/// to its first index.

#include <algorithm>
#include <array>
#include <cstdio>

#include "convert.h"

namespace {

// The RGB cube is searched in cells of 8 x 8 x 8 levels.
constexpr int kCellShift = 3;
constexpr int kCellsPerSide = 256 >> kCellShift;

int Distance(Rgb a, Rgb b) {
    int red = a.red - b.red, green = a.green - b.green, blue = a.blue - b.blue;
    return red * red + green * green + blue * blue;
}

// Nearest and farthest squared distance from `value` to the levels [low, high].
int NearSquare(int value, int low, int high) {
    int d = value < low ? low - value : value > high ? value - high : 0;
    return d * d;
}
int FarSquare(int value, int low, int high) {
    int d = std::max(value - low, high - value);
    return d * d;
}

int CellOf(Rgb colour) {
    return ((colour.red >> kCellShift) * kCellsPerSide + (colour.green >> kCellShift)) * kCellsPerSide +
           (colour.blue >> kCellShift);
}

uint8_t Clamp(int value) { return (uint8_t)std::clamp(value, 0, 255); }

std::string HexColour(Rgb colour) {
    char text[8];
    snprintf(text, sizeof text, "#%02X%02X%02X", colour.red, colour.green, colour.blue);
    return text;
}

// The 4 x 4 Bayer matrix; the offset 2 M - 15 spreads each channel over -15 to +15.
constexpr int kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

// Picture row y is texture row 255 - y.
uint8_t* TextureRow(Texture* texture, int y) {
    return &(*texture)[(size_t)(kTextureSide - 1 - y) * kTextureSide];
}

// A pixel the exact mapping gave a palette colour other than its own: the one kind of pixel a
// dither changes. Pixels of the palette's colours keep the index the mapping gave them
// (the same-index rule included), and transparent ones theirs.
bool OffPalette(Rgba colour, uint8_t index, const Palette& palette) {
    return colour.alpha == 255 && !(palette[index] == colour.Colour());
}

void OrderedDither(const Picture& picture, NearestColour* nearest, Texture* texture) {
    const Palette& palette = nearest->Colours();
    for (int y = 0; y < kTextureSide; ++y) {
        uint8_t* row = TextureRow(texture, y);
        for (int x = 0; x < kTextureSide; ++x) {
            Rgba colour = picture.At((size_t)y * kTextureSide + x);
            if (!OffPalette(colour, row[x], palette)) continue;
            int offset = 2 * kBayer[y % 4][x % 4] - 15;
            row[x] = nearest->Find(
                {Clamp(colour.red + offset), Clamp(colour.green + offset), Clamp(colour.blue + offset)});
        }
    }
}

// Floyd and Steinberg's error diffusion, left to right on every row from the top: 7/16 of a
// pixel's error to the right, 3/16, 5/16 and 1/16 to the pixels below left, below and below
// right. Only pixels off the palette take error and pass theirs on: a pixel of the palette's
// own colours has none, and what reaches it goes no further.
void FloydSteinbergDither(const Picture& picture, NearestColour* nearest, Texture* texture) {
    const Palette& palette = nearest->Colours();
    // Sixteenths of error for each channel, one pixel of margin either side.
    std::vector<int> current(3 * (kTextureSide + 2), 0), next(3 * (kTextureSide + 2), 0);
    for (int y = 0; y < kTextureSide; ++y) {
        uint8_t* row = TextureRow(texture, y);
        std::fill(next.begin(), next.end(), 0);
        for (int x = 0; x < kTextureSide; ++x) {
            Rgba colour = picture.At((size_t)y * kTextureSide + x);
            if (!OffPalette(colour, row[x], palette)) continue;
            int* error = &current[3 * (x + 1)];
            int wanted[3] = {Clamp(colour.red + error[0] / 16), Clamp(colour.green + error[1] / 16),
                             Clamp(colour.blue + error[2] / 16)};
            uint8_t index = nearest->Find({(uint8_t)wanted[0], (uint8_t)wanted[1], (uint8_t)wanted[2]});
            row[x] = index;
            const Rgb& got = palette[index];
            int left[3] = {wanted[0] - got.red, wanted[1] - got.green, wanted[2] - got.blue};
            for (int c = 0; c < 3; ++c) {
                current[3 * (x + 2) + c] += 7 * left[c];
                next[3 * x + c] += 3 * left[c];
                next[3 * (x + 1) + c] += 5 * left[c];
                next[3 * (x + 2) + c] += left[c];
            }
        }
        std::swap(current, next);
    }
}

// What the exact mapping found beside the indices: pixels without an index of their own, and
// the first opaque one whose colour the palette lacks.
struct MappingCount {
    size_t transparent = 0;
    long firstMissing = -1;
};

// An indexed picture: each table entry in use is looked at once. An entry that is the palette's
// colour at the same index keeps that index; another colour of the palette takes its first index.
void MapIndexed(const Picture& picture, NearestColour* nearest, const MappingOptions& options,
                Texture* texture, MappingCount* count) {
    const Palette& palette = nearest->Colours();
    std::array<size_t, kPaletteColours> uses{};
    for (uint8_t index : picture.indices) ++uses[index];
    std::vector<uint8_t> entryIndex(picture.table.size());
    std::vector<bool> entryMissing(picture.table.size(), false);
    bool anyMissing = false;
    for (size_t i = 0; i < picture.table.size(); ++i) {
        if (uses[i] == 0) continue;
        Rgb colour = picture.table[i].Colour();
        if (picture.table[i].alpha != 255) {
            count->transparent += uses[i];
            entryIndex[i] = (uint8_t)options.transparentIndex;
        } else if (i < kPaletteColours && palette[i] == colour) {
            entryIndex[i] = (uint8_t)i;
        } else {
            entryIndex[i] = nearest->Find(colour);
            entryMissing[i] = !(palette[entryIndex[i]] == colour);
            anyMissing = anyMissing || entryMissing[i];
        }
    }
    for (int y = 0; y < kTextureSide; ++y) {
        const uint8_t* indices = &picture.indices[(size_t)y * kTextureSide];
        uint8_t* row = TextureRow(texture, y);
        for (int x = 0; x < kTextureSide; ++x) row[x] = entryIndex[indices[x]];
    }
    for (size_t pixel = 0; anyMissing && count->firstMissing < 0; ++pixel) {
        if (entryMissing[picture.indices[pixel]]) count->firstMissing = (long)pixel;
    }
}

// A truecolour picture: each colour to the palette index of the same colour (the first of
// several), or the nearest.
void MapTruecolour(const Picture& picture, NearestColour* nearest, const MappingOptions& options,
                   Texture* texture, MappingCount* count) {
    const Palette& palette = nearest->Colours();
    for (int y = 0; y < kTextureSide; ++y) {
        const Rgba* colours = &picture.pixels[(size_t)y * kTextureSide];
        uint8_t* row = TextureRow(texture, y);
        for (int x = 0; x < kTextureSide; ++x) {
            const Rgba& colour = colours[x];
            if (colour.alpha != 255) {
                ++count->transparent;
                row[x] = (uint8_t)options.transparentIndex;
                continue;
            }
            row[x] = nearest->FindCached(colour.Colour());
            if (count->firstMissing < 0 && !(palette[row[x]] == colour.Colour()))
                count->firstMissing = (long)y * kTextureSide + x;
        }
    }
}

}  // namespace

NearestColour::NearestColour(const Palette& palette)
    : palette_(palette),
      candidates_(kCellsPerSide * kCellsPerSide * kCellsPerSide),
      built_(candidates_.size(), false),
      found_(kFoundSlots) {}

// The entries that can be nearest to some colour of the cell: those no farther at their
// nearest than the best entry is at its farthest, the nearest to the cell first.
const std::vector<NearestColour::Candidate>& NearestColour::Candidates(int cell) {
    if (built_[cell]) return candidates_[cell];
    int low[3] = {(cell / (kCellsPerSide * kCellsPerSide)) << kCellShift,
                  (cell / kCellsPerSide % kCellsPerSide) << kCellShift, (cell % kCellsPerSide) << kCellShift};
    Candidate all[kPaletteColours];
    int bestFar = 1 << 30;
    for (int k = 0; k < kPaletteColours; ++k) {
        const uint8_t levels[3] = {palette_[k].red, palette_[k].green, palette_[k].blue};
        int nearSquare = 0, farSquare = 0;
        for (int c = 0; c < 3; ++c) {
            int high = low[c] + (1 << kCellShift) - 1;
            nearSquare += NearSquare(levels[c], low[c], high);
            farSquare += FarSquare(levels[c], low[c], high);
        }
        all[k] = {nearSquare, (uint8_t)k};
        bestFar = std::min(bestFar, farSquare);
    }
    std::vector<Candidate>& candidates = candidates_[cell];
    for (const Candidate& candidate : all) {
        if (candidate.nearSquare <= bestFar) candidates.push_back(candidate);
    }
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate& a, const Candidate& b) { return a.nearSquare < b.nearSquare; });
    built_[cell] = true;
    return candidates;
}

uint8_t NearestColour::Find(Rgb colour) {
    int bestDistance = 1 << 30;
    uint8_t best = 0;
    for (const Candidate& candidate : Candidates(CellOf(colour))) {
        // No colour of the cell is nearer to this entry, or to any after it, than nearSquare.
        if (candidate.nearSquare > bestDistance) break;
        int distance = Distance(colour, palette_[candidate.index]);
        if (distance < bestDistance || (distance == bestDistance && candidate.index < best)) {
            best = candidate.index;
            bestDistance = distance;
        }
    }
    return best;
}

bool PictureToTexture(const Picture& picture, const Palette& palette, const MappingOptions& options,
                      Texture* texture, std::string* error) {
    NearestColour nearest(palette);
    return PictureToTexture(picture, &nearest, options, texture, error);
}

bool PictureToTexture(const Picture& picture, NearestColour* nearest, const MappingOptions& options,
                      Texture* texture, std::string* error) {
    if (picture.width != kTextureSide || picture.height != kTextureSide) {
        *error = "picture is " + std::to_string(picture.width) + " x " + std::to_string(picture.height) +
                 ", not 256 x 256";
        return false;
    }
    // The texture is written in place: on failure its content is of no use to anyone.
    texture->resize(kTextureBytes);
    MappingCount count;
    if (picture.Indexed()) MapIndexed(picture, nearest, options, texture, &count);
    else MapTruecolour(picture, nearest, options, texture, &count);
    if (count.transparent > 0 && options.transparentIndex < 0) {
        *error = std::to_string(count.transparent) +
                 " transparent pixels (--transparent INDEX gives them an index)";
        return false;
    }
    if (count.firstMissing >= 0 && options.exact) {
        *error = "colour " + HexColour(picture.At((size_t)count.firstMissing).Colour()) + " of pixel (" +
                 std::to_string(count.firstMissing % kTextureSide) + ", " +
                 std::to_string(count.firstMissing / kTextureSide) + ") is not in the palette";
        return false;
    }
    if (count.firstMissing < 0 || options.dither == Dither::None) return true;
    if (options.dither == Dither::Ordered) OrderedDither(picture, nearest, texture);
    else FloydSteinbergDither(picture, nearest, texture);
    return true;
}
