/// BMP: our own small reader and writer (the format is simple enough). The reader takes the forms
/// other programs write: 1, 4, 8, 16, 24 and 32 bits, bit fields, RLE4 and RLE8, the OS/2 headers,
/// bottom-up and top-down rows.

#include <algorithm>
#include <cstring>

#include "picture_files.h"

namespace {

constexpr size_t kFileHeaderBytes = 14;
constexpr size_t kCoreHeaderBytes = 12;  // OS/2 1.x: 16-bit sizes, colours of three bytes
constexpr size_t kInfoHeaderBytes = 40;
constexpr uint32_t kRgb = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3, kAlphaBitFields = 6;
// Room past what the header describes before a file is taken to disagree with it: no writer
// pads a bitmap by more.
constexpr size_t kSlackBytes = 4096;

uint32_t Le32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | (uint32_t)p[3] << 24; }
uint16_t Le16(const uint8_t* p) { return (uint16_t)(p[0] | p[1] << 8); }
void Put32(Bytes* bytes, uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) bytes->push_back((uint8_t)(value >> shift));
}
void Put16(Bytes* bytes, uint16_t value) {
    bytes->push_back((uint8_t)value);
    bytes->push_back((uint8_t)(value >> 8));
}

// What the headers say about the pixels.
struct BmpLayout {
    long width = 0, rows = 0;
    bool topDown = false;
    int bitCount = 0;
    uint32_t compression = kRgb;
    size_t headerBytes = 0;
    size_t tableAt = 0, tableEntries = 0, entryBytes = 4;
    uint32_t masks[4] = {0, 0, 0, 0};  // red, green, blue, alpha, for 16 and 32 bits
    bool alphaIfAny = false;           // plain 32 bits: the fourth byte is alpha unless it is 0 everywhere
    size_t bitsOffset = 0;
    size_t describedEnd = 0;  // where the header, the colour table and any colour profile end
};

bool Refuse(std::string* error, const std::string& message) {
    *error = message;
    return false;
}

// The header sizes: 12 (OS/2 1.x), 40 and the later Windows headers that begin with the same
// 40 bytes (52, 56, 108, 124), and OS/2 2.x (64, or cut short to 16 or more, the rest zero).
bool ReadBmpHeader(ByteView bytes, bool onlyTextureSize, BmpLayout* layout, std::string* error) {
    const uint8_t* header = bytes.data() + kFileHeaderBytes;
    size_t headerBytes = Le32(header);
    if (headerBytes < kCoreHeaderBytes || headerBytes > 1024 || kFileHeaderBytes + headerBytes > bytes.size())
        return Refuse(error, "damaged BMP: header of " + std::to_string(headerBytes) + " bytes");
    layout->headerBytes = headerBytes;
    layout->bitsOffset = Le32(bytes.data() + 10);
    layout->tableAt = kFileHeaderBytes + headerBytes;
    int32_t height;
    if (headerBytes == kCoreHeaderBytes) {
        layout->width = Le16(header + 4);
        height = Le16(header + 6);
        layout->bitCount = Le16(header + 10);
        layout->entryBytes = 3;
    } else {
        uint8_t fields[kInfoHeaderBytes] = {0};  // an OS/2 2.x header cut short reads as zeros
        memcpy(fields, header, std::min(headerBytes, kInfoHeaderBytes));
        layout->width = (int32_t)Le32(fields + 4);
        height = (int32_t)Le32(fields + 8);
        layout->bitCount = Le16(fields + 14);
        layout->compression = Le32(fields + 16);
        layout->tableEntries = Le32(fields + 32);
        bool os2 =
            headerBytes != kInfoHeaderBytes && headerBytes < 108 && headerBytes != 52 && headerBytes != 56;
        if (os2 && layout->compression == 3)
            return Refuse(error, "unsupported BMP variant: OS/2 Huffman compression");
        if (os2 && layout->compression == 4)
            return Refuse(error, "unsupported BMP variant: OS/2 RLE24 compression");
        if (headerBytes >= 124 && Le32(header + 112) != 0) {  // a V5 header's colour profile, skipped
            layout->describedEnd = std::max<size_t>(
                layout->describedEnd, kFileHeaderBytes + (size_t)Le32(header + 112) + Le32(header + 116));
        }
    }
    layout->topDown = height < 0;
    layout->rows = layout->topDown ? -(long)height : height;
    return CheckPictureSize(layout->width, layout->rows, onlyTextureSize, error);
}

// The bit count and compression go together as the writers pair them.
bool CheckBmpForm(const BmpLayout& layout, std::string* error) {
    const uint32_t compression = layout.compression;
    const int bits = layout.bitCount;
    if (compression > kBitFields && compression != kAlphaBitFields)
        return Refuse(error, "unsupported BMP variant: compression " + std::to_string(compression));
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) {
        return Refuse(error, "unsupported BMP variant: " + std::to_string(bits) +
                                 " bits a pixel (1, 4, 8, 16, 24 or 32 are read)");
    }
    if ((compression == kRle8 && bits != 8) || (compression == kRle4 && bits != 4))
        return Refuse(error, "damaged BMP: RLE" + std::string(compression == kRle8 ? "8" : "4") + " with " +
                                 std::to_string(bits) + " bits a pixel");
    if ((compression == kBitFields || compression == kAlphaBitFields) && bits != 16 && bits != 32)
        return Refuse(error, "damaged BMP: bit fields with " + std::to_string(bits) + " bits a pixel");
    if ((compression == kRle8 || compression == kRle4) && layout.topDown)
        return Refuse(
            error, "unsupported BMP variant: top-down RLE" + std::string(compression == kRle8 ? "8" : "4"));
    return true;
}

// Where each channel's bits are: from the header's or the file's masks with bit fields, else
// 5-5-5 for 16 bits and 8-8-8 for 32, whose fourth byte may be alpha.
bool ReadBmpMasks(ByteView bytes, BmpLayout* layout, std::string* error) {
    uint32_t* masks = layout->masks;
    if (layout->compression == kBitFields || layout->compression == kAlphaBitFields) {
        // After a 40-byte header the masks follow it; the later headers hold them.
        size_t count = layout->compression == kAlphaBitFields ? 4 : 3;
        size_t at = kFileHeaderBytes + kInfoHeaderBytes;
        if (layout->headerBytes == kInfoHeaderBytes) layout->tableAt += 4 * count;
        else count = layout->headerBytes >= 56 ? 4 : 3;
        if (at + 4 * count > bytes.size()) return Refuse(error, "damaged BMP: its bit masks are cut short");
        if (layout->headerBytes == kInfoHeaderBytes && layout->bitsOffset < at + 4 * count) {
            return Refuse(error, "damaged BMP: bit fields without their masks (its pixels begin at byte " +
                                     std::to_string(layout->bitsOffset) + ")");
        }
        for (size_t i = 0; i < count; ++i) masks[i] = Le32(&bytes[at + 4 * i]);
    } else if (layout->bitCount == 16) {
        masks[0] = 0x7c00, masks[1] = 0x03e0, masks[2] = 0x001f;
    } else if (layout->bitCount == 32) {
        masks[0] = 0xff0000, masks[1] = 0xff00, masks[2] = 0xff, masks[3] = 0xff000000;
        layout->alphaIfAny = true;
    }
    if (layout->bitCount != 16 && layout->bitCount != 32) return true;
    uint32_t seen = 0;
    const uint64_t room = (uint64_t{1} << layout->bitCount) - 1;
    for (int i = 0; i < 4; ++i) {
        uint32_t mask = masks[i];
        uint32_t low = mask & -mask;  // the lowest bit set; the bits must run on from it
        bool contiguous = mask == 0 || ((mask + low) & mask) == 0;
        if ((i < 3 && mask == 0) || !contiguous || (mask & seen) || mask > room)
            return Refuse(error, "damaged BMP: bit masks that do not make red, green and blue");
        seen |= mask;
    }
    return true;
}

// The colour table of an indexed picture: entries of four bytes (three with an OS/2 1.x
// header), blue green red, as many as the header says or the bits allow.
bool ReadBmpTable(ByteView bytes, BmpLayout* layout, Picture* picture, std::string* error) {
    layout->describedEnd = std::max(layout->describedEnd, layout->tableAt);
    if (layout->bitCount > 8) {  // a table some writers add as a hint, not read
        size_t hint = layout->entryBytes * std::min<size_t>(layout->tableEntries, kPaletteColours);
        layout->describedEnd = std::max(layout->describedEnd, layout->tableAt + hint);
        return true;
    }
    size_t most = size_t{1} << layout->bitCount;
    size_t entries = layout->tableEntries == 0 ? most : layout->tableEntries;
    if (layout->entryBytes == 3 && layout->bitsOffset > layout->tableAt)  // some write fewer
        entries = std::min(entries, (layout->bitsOffset - layout->tableAt) / 3);
    size_t end = layout->tableAt + layout->entryBytes * entries;
    if (entries > most || end > bytes.size())
        return Refuse(error,
                      "damaged BMP: colour table of " + std::to_string(layout->tableEntries) + " entries");
    for (size_t i = 0; i < entries; ++i) {
        const uint8_t* entry = &bytes[layout->tableAt + layout->entryBytes * i];
        picture->table.push_back({entry[2], entry[1], entry[0], 255});
    }
    layout->describedEnd = std::max(layout->describedEnd, end);
    return true;
}

// The most bytes the pixels can take: the rows as they are, or RLE at its worst (each pixel a
// run of its own, and an end of line for each row).
size_t MostPixelBytes(const BmpLayout& layout) {
    if (layout.compression == kRle8 || layout.compression == kRle4)
        return (size_t)layout.width * layout.rows * 2 + 2 * (size_t)layout.rows + 2;
    return (((size_t)layout.width * layout.bitCount + 31) / 32) * 4 * layout.rows;
}

// A file longer than its header, colour table and pixels can take, or whose pixels begin far
// beyond its header, disagrees with its header: refused before its pixels are read.
bool CheckBmpLength(ByteView bytes, const BmpLayout& layout, std::string* error) {
    if (layout.bitsOffset > bytes.size())
        return Refuse(error, "damaged BMP: its pixels begin beyond the end of the file");
    if (layout.bitsOffset > layout.describedEnd + kSlackBytes) {
        return Refuse(error, "damaged BMP: its pixels begin at byte " + std::to_string(layout.bitsOffset) +
                                 ", far beyond its header and colour table (" +
                                 std::to_string(layout.describedEnd) + " bytes)");
    }
    size_t most = std::max(layout.bitsOffset, layout.describedEnd) + MostPixelBytes(layout) + kSlackBytes;
    if (bytes.size() > most) {
        return Refuse(error, "damaged BMP: the file is " + std::to_string(bytes.size()) +
                                 " bytes, far more than its header describes (" + std::to_string(most) + ")");
    }
    return true;
}

// RLE8 or RLE4 into bottom-up rows of `width` indices; pixels the data skips keep index 0.
bool DecodeRle(const uint8_t* data, size_t length, const BmpLayout& layout, uint8_t* bottomUp,
               std::string* error) {
    const bool four = layout.compression == kRle4;
    const long width = layout.width, height = layout.rows;
    const std::string damaged = four ? "damaged RLE4 data: " : "damaged RLE8 data: ";
    size_t at = 0;
    long x = 0, y = 0;
    while (true) {
        if (at + 2 > length) return Refuse(error, damaged + "it ends without an end-of-bitmap mark");
        uint8_t count = data[at], value = data[at + 1];
        at += 2;
        if (count > 0) {  // a run of one index, or of two by turns
            if (y >= height || x + count > width)
                return Refuse(error, damaged + "a run goes past the end of a row");
            uint8_t* pixel = bottomUp + (size_t)y * width + x;
            for (int i = 0; i < count; ++i) pixel[i] = four ? (i % 2 ? value & 15 : value >> 4) : value;
            x += count;
        } else if (value == 0) {  // end of line
            x = 0;
            ++y;
        } else if (value == 1) {  // end of bitmap
            return true;
        } else if (value == 2) {  // move right and up
            if (at + 2 > length) return Refuse(error, damaged + "a move is cut short");
            x += data[at];
            y += data[at + 1];
            at += 2;
            if (x > width || y > height) return Refuse(error, damaged + "a move goes outside the picture");
        } else {  // `value` literal indices, padded to a whole word
            size_t bytesUsed = four ? (value + 1u) / 2 : value;
            size_t padded = (bytesUsed + 1) & ~size_t{1};
            if (at + padded > length) return Refuse(error, damaged + "literal indices are cut short");
            if (y >= height || x + value > width)
                return Refuse(error, damaged + "literal indices go past the end of a row");
            uint8_t* pixel = bottomUp + (size_t)y * width + x;
            for (int i = 0; i < value; ++i)
                pixel[i] = four ? (i % 2 ? data[at + i / 2] & 15 : data[at + i / 2] >> 4) : data[at + i];
            x += value;
            at += padded;
        }
    }
}

bool ReadRlePixels(ByteView bytes, const BmpLayout& layout, Picture* picture, std::string* error) {
    size_t pixels = (size_t)layout.width * layout.rows;
    std::vector<uint8_t> bottomUp(pixels, 0);
    if (!DecodeRle(&bytes[layout.bitsOffset], bytes.size() - layout.bitsOffset, layout, bottomUp.data(),
                   error))
        return false;
    picture->indices.resize(pixels);
    for (long y = 0; y < layout.rows; ++y) {
        memcpy(&picture->indices[(size_t)y * layout.width],
               &bottomUp[(size_t)(layout.rows - 1 - y) * layout.width], (size_t)layout.width);
    }
    return true;
}

// A channel of `mask` in `value`, scaled to 0-255 to the nearest level.
uint8_t Channel(uint32_t value, uint32_t mask) {
    if (mask == 0) return 255;
    uint32_t low = mask & -mask;
    uint64_t top = mask / low;
    return (uint8_t)(((value & mask) / low * uint64_t{255} + top / 2) / top);
}

// One row of packed indices, or of 24-bit blue green red, or of 16 or 32-bit fields.
void ReadBmpRow(const uint8_t* row, const BmpLayout& layout, Picture* picture, size_t first) {
    const int bits = layout.bitCount;
    for (long x = 0; x < layout.width; ++x) {
        if (bits <= 8) {
            size_t bit = (size_t)x * bits;
            picture->indices[first + x] = (uint8_t)(row[bit / 8] >> (8 - bits - bit % 8) & ((1 << bits) - 1));
        } else if (bits == 24) {
            picture->pixels[first + x] = {row[3 * x + 2], row[3 * x + 1], row[3 * x], 255};
        } else {
            const uint8_t* p = row + x * (bits / 8);
            uint32_t value = bits == 16 ? Le16(p) : Le32(p);
            const uint32_t* masks = layout.masks;
            picture->pixels[first + x] = {Channel(value, masks[0]), Channel(value, masks[1]),
                                          Channel(value, masks[2]), Channel(value, masks[3])};
        }
    }
}

bool ReadPlainPixels(ByteView bytes, const BmpLayout& layout, Picture* picture, std::string* error) {
    size_t stride = (((size_t)layout.width * layout.bitCount + 31) / 32) * 4;
    if (bytes.size() - layout.bitsOffset < stride * layout.rows)
        return Refuse(error, "damaged BMP: file is cut short (" + std::to_string(bytes.size()) + " bytes)");
    size_t pixels = (size_t)layout.width * layout.rows;
    if (layout.bitCount > 8) picture->pixels.resize(pixels);
    else picture->indices.resize(pixels);
    for (long y = 0; y < layout.rows; ++y) {
        long fileRow = layout.topDown ? y : layout.rows - 1 - y;
        ReadBmpRow(&bytes[layout.bitsOffset + stride * (size_t)fileRow], layout, picture,
                   (size_t)y * layout.width);
    }
    // Plain 32 bits: most writers leave the fourth byte 0, some keep alpha there.
    if (layout.alphaIfAny && std::all_of(picture->pixels.begin(), picture->pixels.end(),
                                         [](const Rgba& p) { return p.alpha == 0; })) {
        for (Rgba& pixel : picture->pixels) pixel.alpha = 255;
    }
    return true;
}

}  // namespace

Bytes EncodeTextureBmp(const Texture& texture, const Palette& palette) {
    // An 8-bit bottom-up bitmap: its rows are the texture's own, in the texture's order.
    const uint32_t bitsOffset = kFileHeaderBytes + kInfoHeaderBytes + 4 * kPaletteColours;
    Bytes bytes;
    bytes.reserve(bitsOffset + kTextureBytes);
    bytes.push_back('B');
    bytes.push_back('M');
    Put32(&bytes, bitsOffset + (uint32_t)kTextureBytes);
    Put32(&bytes, 0);
    Put32(&bytes, bitsOffset);
    Put32(&bytes, kInfoHeaderBytes);
    Put32(&bytes, kTextureSide);
    Put32(&bytes, kTextureSide);
    Put16(&bytes, 1);  // planes
    Put16(&bytes, 8);  // bits a pixel
    Put32(&bytes, kRgb);
    Put32(&bytes, (uint32_t)kTextureBytes);
    Put32(&bytes, 2835);  // 72 dots an inch, in dots a metre
    Put32(&bytes, 2835);
    Put32(&bytes, kPaletteColours);
    Put32(&bytes, 0);
    for (const Rgb& colour : palette) {
        bytes.insert(bytes.end(), {colour.blue, colour.green, colour.red, 0});
    }
    bytes.insert(bytes.end(), texture.begin(), texture.end());
    return bytes;
}

bool DecodeBmp(ByteView bytes, bool onlyTextureSize, Picture* picture, std::string* error) {
    if (bytes.size() < kFileHeaderBytes + 4 || bytes[0] != 'B' || bytes[1] != 'M')
        return Refuse(error, "not a BMP file");
    BmpLayout layout;
    Picture read;
    if (!ReadBmpHeader(bytes, onlyTextureSize, &layout, error) || !CheckBmpForm(layout, error) ||
        !ReadBmpMasks(bytes, &layout, error) || !ReadBmpTable(bytes, &layout, &read, error) ||
        !CheckBmpLength(bytes, layout, error)) {
        return false;
    }
    read.width = (int)layout.width;
    read.height = (int)layout.rows;
    bool rle = layout.compression == kRle8 || layout.compression == kRle4;
    if (!(rle ? ReadRlePixels(bytes, layout, &read, error) : ReadPlainPixels(bytes, layout, &read, error)) ||
        !CheckIndices(read, error)) {
        return false;
    }
    *picture = std::move(read);
    return true;
}
