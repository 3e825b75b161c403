/// Makes the sample texture SAMPLE.R8 (a meadow with a track, a pond and flowers) and its palette SAMPLE.PAL.
///
/// Everything is computed from fixed seeds, so every build makes the same two
/// files. The texture tiles: every feature repeats with a period of 256 texels.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "formats.h"

namespace {

const double pi = 3.14159265358979323846;

struct Colour {
    double red, green, blue;
};

// ---------------------------------------------------------------------------
// The palette: ramps of the colours of a landscape, each from dark to light.
// ---------------------------------------------------------------------------
struct Ramp {
    int first;  // palette index of the darkest entry
    int count;
    Colour dark, light;
};

const Ramp greys = {0, 16, {0, 0, 0}, {255, 255, 255}};
const Ramp grass = {16, 32, {14, 42, 10}, {176, 214, 92}};
const Ramp forest = {48, 16, {8, 30, 18}, {84, 140, 96}};
const Ramp earth = {64, 32, {44, 28, 14}, {206, 168, 116}};
const Ramp sand = {96, 16, {150, 128, 72}, {246, 232, 176}};
const Ramp water = {112, 32, {8, 22, 64}, {110, 190, 220}};
const Ramp sky = {144, 16, {70, 120, 200}, {210, 232, 255}};
const Ramp reds = {160, 16, {70, 6, 10}, {255, 120, 120}};
const Ramp oranges = {176, 16, {110, 46, 4}, {255, 196, 110}};
const Ramp yellows = {192, 16, {120, 100, 4}, {255, 250, 150}};
const Ramp violets = {208, 16, {50, 16, 80}, {214, 170, 255}};
const Ramp stone = {224, 16, {48, 42, 36}, {214, 204, 190}};
const Ramp slate = {240, 16, {30, 36, 44}, {186, 198, 212}};
const Ramp ramps[] = {greys, grass,   forest,  earth,   sand,  water, sky,
                      reds,  oranges, yellows, violets, stone, slate};

std::vector<uint8_t> MakePalette() {
    std::vector<uint8_t> palette(paletteFileBytes);
    for (const Ramp& ramp : ramps) {
        for (int step = 0; step < ramp.count; step++) {
            double t = (double)step / (ramp.count - 1);
            int index = ramp.first + step;
            palette[3 * index] = (uint8_t)std::lround(ramp.dark.red + t * (ramp.light.red - ramp.dark.red));
            palette[3 * index + 1] =
                (uint8_t)std::lround(ramp.dark.green + t * (ramp.light.green - ramp.dark.green));
            palette[3 * index + 2] =
                (uint8_t)std::lround(ramp.dark.blue + t * (ramp.light.blue - ramp.dark.blue));
        }
    }
    return palette;
}

// The entry of `ramp` for a shade from 0 (darkest) to 1 (lightest).
uint8_t Shade(const Ramp& ramp, double shade) {
    int step = (int)std::lround(std::clamp(shade, 0.0, 1.0) * (ramp.count - 1));
    return (uint8_t)(ramp.first + step);
}

// ---------------------------------------------------------------------------
// Noise that tiles: smooth value noise on lattices whose cells divide 256.
// ---------------------------------------------------------------------------
uint32_t Hash(uint32_t x, uint32_t y, uint32_t seed) {
    uint32_t h = x * 0x8da6b343u ^ y * 0xd8163841u ^ seed * 0xcb1ab31fu;
    h ^= h >> 15;
    h *= 0x2c1b3c6du;
    h ^= h >> 12;
    h *= 0x297a2d39u;
    h ^= h >> 15;
    return h;
}

double Random(int x, int y, uint32_t seed)  // 0..1
{
    return Hash((uint32_t)x, (uint32_t)y, seed) / 4294967295.0;
}

double ValueNoise(double x, double y, int cell, uint32_t seed) {
    int period = textureSide / cell;
    double u = x / cell, v = y / cell;
    int i = (int)std::floor(u), j = (int)std::floor(v);
    double fu = u - i, fv = v - j;
    auto corner = [&](int di, int dj) {
        return Random(((i + di) % period + period) % period, ((j + dj) % period + period) % period, seed);
    };
    double su = fu * fu * (3 - 2 * fu), sv = fv * fv * (3 - 2 * fv);
    double bottom = corner(0, 0) + su * (corner(1, 0) - corner(0, 0));
    double top = corner(0, 1) + su * (corner(1, 1) - corner(0, 1));
    return bottom + sv * (top - bottom);
}

// Octaves from `largestCell` down to cells of 2 texels, each half as strong; 0..1.
double Fractal(double x, double y, int largestCell, uint32_t seed) {
    double sum = 0, weight = 1, total = 0;
    for (int cell = largestCell; cell >= 2; cell /= 2) {
        sum += weight * ValueNoise(x, y, cell, seed + (uint32_t)cell);
        total += weight;
        weight *= 0.55;
    }
    return sum / total;
}

// ---------------------------------------------------------------------------
// The texture: texel (x, y) at y * 256 + x, row 0 at the bottom.
// ---------------------------------------------------------------------------

// How far (x, y) lies from the middle of the track that winds across the
// meadow, in texels; the track's course repeats every 256 columns.
double TrackDistance(int x, int y) {
    double middle =
        150 + 34 * std::sin(2 * pi * x / textureSide) + 12 * std::sin(4 * pi * x / textureSide + 1.3);
    double dy = std::fabs(y - middle);
    return std::min(dy, textureSide - dy);
}

// Depth of the pond at (x, y): above 0 inside it, the more the further from its shore.
double PondDepth(int x, int y) {
    double dx = std::min(std::abs(x - 70), textureSide - std::abs(x - 70));
    double dy = std::min(std::abs(y - 56), textureSide - std::abs(y - 56));
    double radius = std::sqrt(dx * dx / 1.6 + dy * dy);
    double wobble = 14 * (ValueNoise(x, y, 32, 701) - 0.5);
    return 30 + wobble - radius;
}

uint8_t Texel(int x, int y) {
    double ground = Fractal(x, y, 64, 11);
    double detail = Random(x, y, 23);
    double depth = PondDepth(x, y);
    double track = TrackDistance(x, y) - 5 * ValueNoise(x, y, 16, 307);

    if (depth > 2) return Shade(water, 0.85 - depth / 40 + 0.12 * (detail - 0.5));
    if (depth > -2) return Shade(sand, 0.45 + 0.5 * detail);
    if (track < 2.5) return Shade(earth, 0.25 + 0.5 * ground + 0.25 * (detail - 0.5));
    if (track < 4) return Shade(sand, 0.2 + 0.5 * detail);
    if (track < 5 && detail > 0.8) return Shade(stone, detail);

    // Flowers are sparse specks in the open grass, in clusters.
    double meadow = Fractal(x, y, 32, 41);
    double flowers = Random(x, y, 59);
    if (flowers > 0.985 && meadow > 0.5) {
        uint32_t kind = Hash((uint32_t)x, (uint32_t)y, 61) % 4;
        const Ramp* petals[] = {&reds, &yellows, &violets, &greys};
        return Shade(*petals[kind], 0.7 + 0.3 * detail);
    }

    // Thicker, darker growth where the large-scale noise is low.
    double thicket = Fractal(x, y, 64, 83);
    if (thicket < 0.36) return Shade(forest, 0.15 + 1.2 * ground + 0.2 * (detail - 0.5));
    return Shade(grass, 0.15 + 0.9 * ground + 0.3 * (detail - 0.5));
}

bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write((const char*)bytes.data(), (std::streamsize)bytes.size());
    file.close();
    if (!file) {
        std::fprintf(stderr, "make_sample: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_sample OUTPUT-FOLDER\n");
        return 2;
    }
    std::string folder = argv[1];

    std::vector<uint8_t> texture(textureBytes);
    for (int y = 0; y < textureSide; y++)
        for (int x = 0; x < textureSide; x++) texture[TexelOffset(x, y)] = Texel(x, y);

    bool written =
        WriteFile(folder + "/SAMPLE.R8", texture) && WriteFile(folder + "/SAMPLE.PAL", MakePalette());
    return written ? 0 : 1;
}
