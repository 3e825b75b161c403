/// veltrik-convert: the shared types and every routine, listed by the file that holds it.
///
/// Routines return true on success; on failure they return false with a
/// one-line message in *error that says what is wrong, and the caller adds
/// the file's name.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "formats.h"

// The facts the converter shares with the editor (formats.h), by the converter's names.
constexpr int kTextureSide = textureSide;
constexpr size_t kTextureBytes = textureBytes;
constexpr int kPaletteColours = paletteColours;
constexpr size_t kPaletteFileBytes = paletteFileBytes;

struct Rgb {
    uint8_t red = 0, green = 0, blue = 0;
    bool operator==(const Rgb&) const = default;
};
struct Rgba {
    uint8_t red = 0, green = 0, blue = 0, alpha = 255;
    Rgb Colour() const { return {red, green, blue}; }
};

using Palette = std::array<Rgb, kPaletteColours>;
// kTextureBytes palette indices; texel (x, y) at TexelOffset(x, y), row 0 the bottom row of the picture.
using Texture = std::vector<uint8_t>;
using Bytes = std::vector<uint8_t>;
// The bytes of a file as read, wherever they are kept.
using ByteView = std::span<const uint8_t>;

// A picture as read from a file, rows top-down.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<Rgba> table;       // the colour table of an indexed picture; empty for truecolour
    std::vector<uint8_t> indices;  // indexed: one index into `table` a pixel
    std::vector<Rgba> pixels;      // truecolour: one colour a pixel
    bool Indexed() const { return !table.empty(); }
    Rgba At(size_t pixel) const { return Indexed() ? table[indices[pixel]] : pixels[pixel]; }
};

// --- files.cpp: reading inputs, writing outputs -------------------------------------------
// Reads a whole regular file of at most `limit` bytes; FIFOs, devices and folders are refused
// without waiting on them.
bool ReadInputFile(const std::string& path, size_t limit, Bytes* bytes, std::string* error);
// The same into a buffer whose room is kept from one file to the next.
bool ReadInputFile(const std::string& path, size_t limit, std::string* bytes, std::string* error);
// A texture file: exactly kTextureBytes long.
bool ReadTextureFile(const std::string& path, Texture* texture, std::string* error);
// A texture already read, as ReadTextureFile takes it: `bytes` must be 65536 long.
bool DecodeTexture(ByteView bytes, Texture* texture, std::string* error);
// Writes `bytes` to `path` through a temporary in the same folder that is flushed and renamed
// over it, as the editor saves; nothing is left behind on failure. An existing `path` is
// refused unless `replace`.
bool WriteOutputFile(const std::string& path, const Bytes& bytes, bool replace, std::string* error);
// A preview, which the file manager reads at once and copies into its cache: whatever has its
// name (file managers make the output before they call) goes, and it is written as a new output
// is, unflushed: a preview lost to a crash is made again.
bool WritePreviewFile(const std::string& path, const Bytes& bytes, std::string* error);
// "GRASS" for "textures/GRASS.R8"; the extension in lower case (".r8"), or "".
std::string StemOf(const std::string& path);
std::string ExtensionOf(const std::string& path);

// --- palette_files.cpp: .PAL, GIMP, JASC-PAL, Adobe colour tables, the 16 x 16 grid ----------
enum class PaletteKind { Raw, Gimp, Jasc, Act, Grid };
// The kind for an extension (".pal", ".gpl", ".act", ".png"); false for any other.
bool PaletteKindOfExtension(const std::string& extension, PaletteKind* kind);
bool DecodePalette(PaletteKind kind, const Bytes& bytes, Palette* palette, std::string* error);
bool EncodePalette(PaletteKind kind, const Palette& palette, Bytes* bytes, std::string* error);
// Reads a palette of the kind its extension says (.pal holding a JASC-PAL text is read as one).
bool ReadPalette(const std::string& path, Palette* palette, std::string* error);

// --- png_files.cpp, bmp_files.cpp: PNG and BMP ---------------------------------------------------
// Any PNG libpng reads; the size is checked against 256 x 256 before the pixels are read
// when `onlyTextureSize`, and image data beyond what a picture of that size, colour type and
// depth can need is refused before any of it is inflated. A PNG is decoded into *picture's
// own buffers, so a picture used for many files is allocated once; after a failure it holds
// nothing of use.
bool DecodePng(ByteView bytes, bool onlyTextureSize, Picture* picture, std::string* error);
// BMPs of 1, 4, 8, 16, 24 and 32 bits, plain, with bit fields, RLE4 or RLE8, with Windows or
// OS/2 headers; a file far longer than its header describes is refused before its pixels are read.
bool DecodeBmp(ByteView bytes, bool onlyTextureSize, Picture* picture, std::string* error);
// How a PNG's image data is kept: deflated (small, as every other tool writes it), or stored
// (about as big as the texture, and written several times faster).
enum class PngCompression { Deflate, Stored };
// A colour type 3, bit depth 8 PNG with all 256 palette colours as its PLTE; rows[r] is the
// picture's row r from the top, `width` indices long.
bool EncodeIndexedPng(int width, const std::vector<const uint8_t*>& rows, const Palette& palette,
                      PngCompression compression, Bytes* bytes, std::string* error);
// The texture as the editor's overview shows it: texture row 0 at the bottom.
bool EncodeTexturePng(const Texture& texture, const Palette& palette, PngCompression compression,
                      Bytes* bytes, std::string* error);
Bytes EncodeTextureBmp(const Texture& texture, const Palette& palette);

// --- colour_mapping.cpp: picture to texture ------------------------------------------------------
enum class Dither { None, Ordered, FloydSteinberg };
struct MappingOptions {
    Dither dither = Dither::None;
    bool exact = false;         // refuse any colour that is not in the palette
    int transparentIndex = -1;  // the index transparent pixels take, or -1 to refuse them
};
// The palette index nearest to a colour by squared RGB distance, the lowest index on a tie.
class NearestColour {
public:
    explicit NearestColour(const Palette& palette);
    uint8_t Find(Rgb colour);
    // Find through a small table of the colours met so far: a picture holds far fewer colours
    // than pixels, and the pictures of one palette share many. Inline, as it runs once a pixel.
    uint8_t FindCached(Rgb colour) {
        uint32_t key = (uint32_t)colour.red << 16 | colour.green << 8 | colour.blue;
        Found& slot = found_[(key * 2654435761u) >> (32 - kFoundBits)];
        if (slot.key != key) slot = {key, Find(colour)};
        return slot.index;
    }
    const Palette& Colours() const { return palette_; }
    struct Candidate {
        int nearSquare;  // the least squared distance from the entry to any colour of the cell
        uint8_t index;
    };

private:
    const std::vector<Candidate>& Candidates(int cell);
    Palette palette_;
    std::vector<std::vector<Candidate>> candidates_;  // per cell of the RGB cube; built when first asked
    std::vector<bool> built_;
    static constexpr int kFoundBits = 14;
    static constexpr size_t kFoundSlots = size_t{1} << kFoundBits;
    struct Found {
        uint32_t key = UINT32_MAX;  // red, green, blue in the low 24 bits; none yet
        uint8_t index = 0;
    };
    std::vector<Found> found_;  // one slot a hash of the colour, the latest colour wins
};
// With one NearestColour for many pictures of one palette, each part of the search is built once.
// On failure *texture holds nothing of use.
bool PictureToTexture(const Picture& picture, NearestColour* nearest, const MappingOptions& options,
                      Texture* texture, std::string* error);
bool PictureToTexture(const Picture& picture, const Palette& palette, const MappingOptions& options,
                      Texture* texture, std::string* error);

// --- editor_palette.cpp: the palette of textures shown outside the editor -----------------------
// The palette the editor's settings name, when it can be read, else SAMPLE.PAL in the first of
// `sampleFolders` that holds one.
bool EditorPalette(const std::vector<std::string>& sampleFolders, Palette* palette, std::string* error);
// Where veltrik-convert finds the sample palette: the installed data folder beside its bin/, and
// its own folder (the build tree).
std::vector<std::string> ConverterSampleFolders();

// --- thumbnail.cpp: the file manager's previews -----------------------------------------------
// "file:///a%20b/GRASS.R8" and "/a b/GRASS.R8" both give "/a b/GRASS.R8"; false for other URIs.
bool PathFromLocation(const std::string& location, std::string* path);
// The texture enlarged (or reduced) by a whole factor to the largest square of at most `size`.
bool EncodeThumbnail(const Texture& texture, const Palette& palette, int size, Bytes* bytes,
                     std::string* error);
