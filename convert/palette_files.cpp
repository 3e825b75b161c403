/// Palettes in the formats of other tools: raw .PAL, GIMP .gpl, JASC-PAL, Adobe .act and a PNG of the grid.

#include <cstdio>
#include <cstring>
#include <sstream>

#include "convert.h"

namespace {

// Far beyond any palette; a larger file is refused before it is read.
constexpr size_t kMaxPaletteFileBytes = 16u << 20;
// Used both to check a grid that is read and to cut the rows of one that is written. Its square
// must equal kPaletteColours, or the grid would not hold one cell for each index.
constexpr int kGridSide = paletteGridSide;

// Ends lines at "\n" or "\r\n"; a "\r" elsewhere stays in the text. Empty lines are kept, so an
// element's position plus 1 is its line number in the file, which ParseColourLines reports.
std::vector<std::string> TextLines(const Bytes& bytes) {
    std::vector<std::string> lines;
    std::string line;
    for (uint8_t byte : bytes) {
        if (byte == '\n') {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            lines.push_back(line);
            line.clear();
        } else {
            line += (char)byte;
        }
    }
    // A last line without a line end still counts, and a final "\n" adds no empty line: "a\nb" and
    // "a\nb\n" both give two lines.
    if (!line.empty()) lines.push_back(line);
    return lines;
}

// The length is tested first, so memcmp stays inside a file shorter than the text.
bool StartsWith(const Bytes& bytes, const char* text) {
    size_t length = strlen(text);
    return bytes.size() >= length && memcmp(bytes.data(), text, length) == 0;
}

// "R G B" with three numbers from 0 to 255 and anything after them (GIMP's colour names).
bool ParseColour(const std::string& line, Rgb* colour) {
    int red, green, blue, used = 0;
    // sscanf does not count %n in its result, so 3 means that all numbers were read, and used is
    // then the offset behind the third.
    if (sscanf(line.c_str(), " %d %d %d%n", &red, &green, &blue, &used) != 3) return false;
    // Refuses a third number with something stuck to it: "1 2 3.5" stops at offset 5, on the dot,
    // while "1 2 3 Red" stops on a space and passes.
    if (used < (int)line.size() && !isspace((unsigned char)line[used])) return false;
    // The range is tested on the ints, before the cast to a byte would turn 256 into 0.
    for (int value : {red, green, blue}) {
        if (value < 0 || value > 255) return false;
    }
    *colour = {(uint8_t)red, (uint8_t)green, (uint8_t)blue};
    return true;
}

// Colour lines from `first` on; `skip` says which other lines to pass over.
template <typename Skip>
bool ParseColourLines(const std::vector<std::string>& lines, size_t first, Skip skip, Palette* palette,
                      std::string* error) {
    int count = 0;
    // Stops at the 256th colour, which keeps count inside the palette; lines after it are not
    // looked at.
    for (size_t i = first; i < lines.size() && count < kPaletteColours; ++i) {
        if (skip(lines[i])) continue;
        // count and not i picks the entry, so skipped lines use up no index. Colours go straight
        // into *palette: when the eleventh is bad, the first ten are already overwritten, so the
        // palette is usable only on true.
        if (!ParseColour(lines[i], &(*palette)[count])) {
            *error = "line " + std::to_string(i + 1) + " is no colour (three numbers from 0 to 255)";
            return false;
        }
        ++count;
    }
    if (count < kPaletteColours) {
        *error = "has " + std::to_string(count) + " colours, a palette needs 256";
        return false;
    }
    return true;
}

bool DecodeGimp(const Bytes& bytes, Palette* palette, std::string* error) {
    std::vector<std::string> lines = TextLines(bytes);
    if (lines.empty() || lines[0] != "GIMP Palette") {
        *error = "not a GIMP palette (no \"GIMP Palette\" line at the top)";
        return false;
    }
    // A blank line must be ruled out first, since line[first] needs a real position. "#" may be
    // indented, but "Name:" and "Columns:" are recognised only at the start of the line.
    auto skip = [](const std::string& line) {
        size_t first = line.find_first_not_of(" \t");
        return first == std::string::npos || line[first] == '#' || line.rfind("Name:", 0) == 0 ||
               line.rfind("Columns:", 0) == 0;
    };
    return ParseColourLines(lines, 1, skip, palette, error);
}

bool DecodeJasc(const Bytes& bytes, Palette* palette, std::string* error) {
    std::vector<std::string> lines = TextLines(bytes);
    if (lines.size() < 3 || lines[0] != "JASC-PAL" || lines[1] != "0100") {
        *error = "not a JASC-PAL palette (no \"JASC-PAL\" and \"0100\" lines at the top)";
        return false;
    }
    // atoi gives 0 for a line without a number, which is then refused as 0 colours. A count above
    // 256 passes, and the first 256 colours are taken.
    int count = atoi(lines[2].c_str());
    if (count < kPaletteColours) {
        *error = "has " + std::to_string(count) + " colours, a palette needs 256";
        return false;
    }
    // Colours start on the fourth line and nothing is skipped, so a blank line among them is an
    // error.
    return ParseColourLines(
        lines, 3, [](const std::string&) { return false; }, palette, error);
}

bool DecodeAct(const Bytes& bytes, Palette* palette, std::string* error) {
    // 768 bytes of colours, optionally followed by a big-endian count and transparent index.
    if (bytes.size() != kPaletteFileBytes && bytes.size() != kPaletteFileBytes + 4) {
        *error =
            "wrong length for a colour table (" + std::to_string(bytes.size()) + " bytes, not 768 or 772)";
        return false;
    }
    if (bytes.size() == kPaletteFileBytes + 4) {
        // High byte first: 1 and 0 give 1 << 8 | 0 = 256, which passes, while 0 and 16 give 16 and
        // are refused. The 768-byte form has no count and is taken as full.
        int count = bytes[768] << 8 | bytes[769];
        if (count < kPaletteColours) {
            *error = "holds " + std::to_string(count) + " colours, a palette needs 256";
            return false;
        }
    }
    // Relies on Palette being 256 packed entries of red, green and blue, the order of the file.
    // The transparent index behind the count is not used.
    memcpy(palette->data(), bytes.data(), kPaletteFileBytes);
    return true;
}

bool DecodeGrid(const Bytes& bytes, Palette* palette, std::string* error) {
    Picture grid;
    // The false turns off the 256 x 256 check meant for textures; the grid's own size is tested
    // below.
    if (!DecodePng(bytes, false, &grid, error)) return false;
    if (grid.width != kGridSide || grid.height != kGridSide) {
        *error = "palette grid is " + std::to_string(grid.width) + " x " + std::to_string(grid.height) +
                 ", not 16 x 16";
        return false;
    }
    // Index k is the cell in column k mod 16 of row k div 16, row 0 at the top, as the editor shows it.
    for (int k = 0; k < kPaletteColours; ++k) (*palette)[k] = grid.At((size_t)k).Colour();
    return true;
}

// Each format gets four values: red, green, blue and the index. The JASC one names only three, and
// snprintf ignores the one left over. The longest line, "255 255 255", a tab and "Index 255", has
// 21 characters and fits the buffer.
std::string ColourLines(const Palette& palette, const char* format, const char* ending) {
    std::string text;
    char line[64];
    for (int k = 0; k < kPaletteColours; ++k) {
        snprintf(line, sizeof line, format, palette[k].red, palette[k].green, palette[k].blue, k);
        text += line;
        text += ending;
    }
    return text;
}

}  // namespace

// Expects the dot and lower case, as ExtensionOf returns them. *kind is left alone for other
// extensions, which ReadPalette relies on; JASC-PAL has no extension here because it shares .pal.
bool PaletteKindOfExtension(const std::string& extension, PaletteKind* kind) {
    if (extension == ".pal") *kind = PaletteKind::Raw;
    else if (extension == ".gpl") *kind = PaletteKind::Gimp;
    else if (extension == ".act") *kind = PaletteKind::Act;
    else if (extension == ".png") *kind = PaletteKind::Grid;
    else return false;
    return true;
}

bool DecodePalette(PaletteKind kind, const Bytes& bytes, Palette* palette, std::string* error) {
    switch (kind) {
    case PaletteKind::Raw:
        if (bytes.size() < kPaletteFileBytes) {
            *error = "palette file too short (" + std::to_string(bytes.size()) + " bytes, needs " +
                     std::to_string(kPaletteFileBytes) + ")";
            return false;
        }
        memcpy(palette->data(), bytes.data(), kPaletteFileBytes);  // the rest is ignored, as the editor does
        return true;
    case PaletteKind::Gimp: return DecodeGimp(bytes, palette, error);
    case PaletteKind::Jasc: return DecodeJasc(bytes, palette, error);
    case PaletteKind::Act: return DecodeAct(bytes, palette, error);
    case PaletteKind::Grid: return DecodeGrid(bytes, palette, error);
    }
    return false;
}

bool EncodePalette(PaletteKind kind, const Palette& palette, Bytes* bytes, std::string* error) {
    std::string text;
    // The binary kinds fill *bytes and return from their case; the two text kinds build text and
    // break to the shared copy at the end.
    switch (kind) {
    case PaletteKind::Raw:
    case PaletteKind::Act:  // the plain 768-byte form, which every reader takes
        bytes->assign((const uint8_t*)palette.data(), (const uint8_t*)palette.data() + kPaletteFileBytes);
        return true;
    case PaletteKind::Gimp:
        // DecodeGimp skips the three lines after the first, so this output reads back with the
        // same 256 colours.
        text = "GIMP Palette\nName: Veltrik palette\nColumns: 16\n#\n" +
               ColourLines(palette, "%3d %3d %3d\tIndex %d", "\n");
        break;
    case PaletteKind::Jasc:
        text = "JASC-PAL\r\n0100\r\n256\r\n" + ColourLines(palette, "%d %d %d", "\r\n");
        break;
    case PaletteKind::Grid: {
        uint8_t cells[kPaletteColours];
        std::vector<const uint8_t*> rows;
        // Each cell holds its own index, so row 1 starts with index 16 and DecodeGrid finds colour
        // k at pixel k. The row pointers lead into cells, which outlives the call that uses them.
        for (int k = 0; k < kPaletteColours; ++k) cells[k] = (uint8_t)k;
        for (int row = 0; row < kGridSide; ++row) rows.push_back(cells + row * kGridSide);
        return EncodeIndexedPng(kGridSide, rows, palette, PngCompression::Deflate, bytes, error);
    }
    }
    bytes->assign(text.begin(), text.end());
    return true;
}

bool ReadPalette(const std::string& path, Palette* palette, std::string* error) {
    Bytes bytes;
    if (!ReadInputFile(path, kMaxPaletteFileBytes, &bytes, error)) return false;
    PaletteKind kind = PaletteKind::Raw;
    // The names .gpl, .act and .png settle the kind without a look at the content. For the rest
    // the first bytes decide, so a JASC-PAL text named colours.txt is read as one.
    if (!PaletteKindOfExtension(ExtensionOf(path), &kind) || kind == PaletteKind::Raw) {
        // A .pal may hold a JASC-PAL text; any other name is read as the editor reads it.
        kind = StartsWith(bytes, "JASC-PAL")       ? PaletteKind::Jasc
               : StartsWith(bytes, "GIMP Palette") ? PaletteKind::Gimp
                                                   : PaletteKind::Raw;
    }
    return DecodePalette(kind, bytes, palette, error);
}
