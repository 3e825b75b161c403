/// Palette files of other tools against hand-written fixtures, and the BMP and PNG readers' variants and refusals.

#include <zlib.h>

#include <algorithm>
#include <cstring>

#include "convert_fixture.h"

namespace {

// Copies the characters one by one with no terminating zero, so a fixture's CR, LF and tab reach
// the decoder unchanged and the length is the text's own.
Bytes BytesOf(const std::string& text) { return Bytes(text.begin(), text.end()); }

// Colour k of RampPalette() in the layout of a palette text: "R G B".
std::string RampLine(int k, const char* format) {
    // The format picks how many numbers are printed: "%d %d %d\n" makes "3 252 1" of colour 3, and
    // the fourth argument, the index again, is then ignored. A longer line would be cut at 63
    // characters.
    char line[64];
    snprintf(line, sizeof line, format, k, 255 - k, k / 2, k);
    return line;
}

// Checks the written text at its start, its end and its line count, then reads a differently
// spelled file. The decoder therefore can't pass just by accepting its own encoder's output.
TEST(ConvertPalettes, GimpPaletteIsWrittenAndReadAsGimpDoes) {
    Bytes bytes;
    std::string error;
    ASSERT_TRUE(EncodePalette(PaletteKind::Gimp, RampPalette(), &bytes, &error));
    std::string text(bytes.begin(), bytes.end());
    const std::string top =
        "GIMP Palette\nName: Veltrik palette\nColumns: 16\n#\n  0 255   0\tIndex 0\n  1 254   0\tIndex 1\n";
    EXPECT_EQ(text.substr(0, top.size()), top);
    // The last line is 22 characters: 11 for the numbers padded to three places, a tab, nine for
    // the name and the line feed. Blue is 127 because 255 / 2 is an integer division.
    EXPECT_EQ(text.substr(text.size() - 22), "255   0 127\tIndex 255\n");
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 4 + 256);

    // As GIMP and other tools write it: comments, blank lines, CR LF, named and unnamed colours.
    std::string fixture =
        "GIMP Palette\r\nName: Grass\r\nColumns: 8\r\n# made by hand\r\n\r\n"
        "  0 255   0\tdark\r\n1 254 0\r\n   2   253   1 Untitled\r\n";
    // Starts at 3 because the fixture above already spells colours 0 to 2 in three ways: padded
    // with a name after a tab, bare, and with wide gaps before an unpadded name.
    for (int k = 3; k < 256; ++k) fixture += RampLine(k, "%d %d %d\n");
    // A 257th colour must be ignored, neither refused nor allowed to replace an earlier one; the
    // comparison with the full ramp shows both.
    fixture += "9 9 9 beyond the 256th colour\n";
    Palette palette;
    ASSERT_TRUE(DecodePalette(PaletteKind::Gimp, BytesOf(fixture), &palette, &error)) << error;
    EXPECT_TRUE(palette == RampPalette());

    struct Refusal {
        std::string text;
        std::string message;
    };
    const Refusal refusals[] = {
        {"JASC-PAL\n", "not a GIMP palette (no \"GIMP Palette\" line at the top)"},
        {"GIMP Palette\n1 2 3\n", "has 1 colours, a palette needs 256"},
        {"GIMP Palette\n1 2 300\n", "line 2 is no colour (three numbers from 0 to 255)"},
        {"GIMP Palette\n1 2\n", "line 2 is no colour (three numbers from 0 to 255)"},
    };
    for (const Refusal& refusal : refusals) {
        SCOPED_TRACE(refusal.text);
        // The same error string serves all the refusals, so the decoder has to replace the
        // previous message, not append to it.
        EXPECT_FALSE(DecodePalette(PaletteKind::Gimp, BytesOf(refusal.text), &palette, &error));
        EXPECT_EQ(error, refusal.message);
    }
}

TEST(ConvertPalettes, JascPaletteBothWays) {
    Bytes bytes;
    std::string error;
    ASSERT_TRUE(EncodePalette(PaletteKind::Jasc, RampPalette(), &bytes, &error));
    std::string text(bytes.begin(), bytes.end());
    const std::string top = "JASC-PAL\r\n0100\r\n256\r\n0 255 0\r\n1 254 0\r\n";
    EXPECT_EQ(text.substr(0, top.size()), top);
    // These 13 characters begin with the line end of colour 254, which shows that the last line
    // holds nothing but its three numbers. The file must also end in CR LF.
    EXPECT_EQ(text.substr(text.size() - 13), "\r\n255 0 127\r\n");

    // Line feeds alone here, although the encoder writes CR LF: the reader has to take both.
    std::string fixture = "JASC-PAL\n0100\n256\n";
    for (int k = 0; k < 256; ++k) fixture += RampLine(k, "%d %d %d\n");
    Palette palette;
    ASSERT_TRUE(DecodePalette(PaletteKind::Jasc, BytesOf(fixture), &palette, &error)) << error;
    EXPECT_TRUE(palette == RampPalette());
    // The message names the 16 declared in the third line, not the single colour that follows it,
    // so the declared count is judged first.
    EXPECT_FALSE(
        DecodePalette(PaletteKind::Jasc, BytesOf("JASC-PAL\r\n0100\r\n16\r\n0 0 0\r\n"), &palette, &error));
    EXPECT_EQ(error, "has 16 colours, a palette needs 256");
    EXPECT_FALSE(DecodePalette(PaletteKind::Jasc, BytesOf("GIMP Palette\n"), &palette, &error));
}

TEST(ConvertPalettes, AdobeColourTableOf768Or772Bytes) {
    Bytes bytes;
    std::string error;
    ASSERT_TRUE(EncodePalette(PaletteKind::Act, RampPalette(), &bytes, &error));
    ASSERT_EQ(bytes.size(), 768u);
    // Three bytes a colour in the order red, green, blue: index 200 begins at byte 600 and holds
    // 200, 255 - 200 = 55 and 200 / 2 = 100.
    EXPECT_EQ(bytes[3 * 200], 200);
    EXPECT_EQ(bytes[3 * 200 + 1], 55);
    EXPECT_EQ(bytes[3 * 200 + 2], 100);

    Palette palette;
    ASSERT_TRUE(DecodePalette(PaletteKind::Act, bytes, &palette, &error));
    EXPECT_TRUE(palette == RampPalette());
    Bytes counted = bytes;
    counted.insert(counted.end(), {0x01, 0x00, 0xff, 0xff});  // 256 colours, no transparent index
    ASSERT_TRUE(DecodePalette(PaletteKind::Act, counted, &palette, &error)) << error;
    EXPECT_TRUE(palette == RampPalette());
    // The count is stored high byte first, so 0x00 0x10 at bytes 768 and 769 says 16 colours. The
    // length is still a valid 772, which leaves the count as the reason for refusal.
    counted[768] = 0x00;
    counted[769] = 0x10;
    EXPECT_FALSE(DecodePalette(PaletteKind::Act, counted, &palette, &error));
    EXPECT_EQ(error, "holds 16 colours, a palette needs 256");
    EXPECT_FALSE(DecodePalette(PaletteKind::Act, Bytes(700), &palette, &error));
    EXPECT_EQ(error, "wrong length for a colour table (700 bytes, not 768 or 772)");
}

TEST(ConvertPalettes, RawPaletteIsReadAsTheEditorReadsIt) {
    Palette palette;
    std::string error;
    // One byte less than 256 * 3 is already refused; the reader does not fill up the missing
    // component.
    EXPECT_FALSE(DecodePalette(PaletteKind::Raw, Bytes(767, 1), &palette, &error));
    EXPECT_EQ(error, "palette file too short (767 bytes, needs 768)");
    // Bytes after the first 768 are ignored. The values 255 and 9 come back unscaled, and the 255
    // in the first byte shows that red comes first. Index 255 is read from bytes 765 to 767, the
    // last ones used.
    Bytes longer(1024, 9);
    longer[0] = 255;
    ASSERT_TRUE(DecodePalette(PaletteKind::Raw, longer, &palette, &error));
    EXPECT_EQ(palette[0], (Rgb{255, 9, 9}));
    EXPECT_EQ(palette[255], (Rgb{9, 9, 9}));
}

TEST(ConvertPalettes, GridPngHasOneCellForEachIndexInTheEditorsOrder) {
    Bytes bytes;
    std::string error;
    // In this palette indices 0, 16, 32 and so on share a colour, so a cell's index can't be
    // recovered from its colour. The checks below hold only if the PNG stores the indices
    // themselves.
    ASSERT_TRUE(EncodePalette(PaletteKind::Grid, DuplicatePalette(), &bytes, &error));
    Picture grid;
    // Passes false where the reads of 256 x 256 textures in these tests pass true; the grid is 16
    // x 16 and must be accepted.
    ASSERT_TRUE(DecodePng(bytes, false, &grid, &error));
    ASSERT_EQ(grid.width, 16);
    ASSERT_EQ(grid.height, 16);
    EXPECT_EQ(grid.indices[0], 0);          // top left
    EXPECT_EQ(grid.indices[15], 15);        // top right
    EXPECT_EQ(grid.indices[16 * 15], 240);  // bottom left
    Palette palette;
    ASSERT_TRUE(DecodePalette(PaletteKind::Grid, bytes, &palette, &error));
    EXPECT_TRUE(palette == DuplicatePalette());

    Texture texture(kTextureBytes, 0);
    // This PNG carries a complete 256-colour palette, yet it is refused as a grid because of its
    // size.
    ASSERT_TRUE(EncodeTexturePng(texture, RampPalette(), PngCompression::Deflate, &bytes, &error));
    EXPECT_FALSE(DecodePalette(PaletteKind::Grid, bytes, &palette, &error));
    EXPECT_EQ(error, "palette grid is 256 x 256, not 16 x 16");
}

// --- BMP -------------------------------------------------------------------------------------------
void Put32(Bytes* bytes, size_t at, uint32_t value) {
    // Writes the low byte first, as BMP stores its numbers, over four bytes that must already
    // exist. A height of -256 passed as unsigned becomes 00 ff ff ff.
    for (int i = 0; i < 4; ++i) (*bytes)[at + i] = (uint8_t)(value >> (8 * i));
}

// A BMP of `bits` with a header of `headerBytes` (12: OS/2 1.x, with colours of three bytes;
// 40 with `masks` after it; longer ones with the masks inside), `tableEntries` colours (entry i
// is (i, 2i, 3i)).
Bytes MakeBmp(int bitCount, uint32_t compression, int32_t width, int32_t height, int tableEntries,
              const Bytes& bits, uint32_t headerBytes = 40, const std::vector<uint32_t>& masks = {}) {
    const bool core = headerBytes == 12;
    const size_t entryBytes = core ? 3 : 4;
    // The masks begin at byte 54 in both layouts: directly after a 40-byte header, or inside a
    // longer one at the same place.
    const size_t masksAt = 14 + 40;
    // Masks push the colour table back only when they follow a 40-byte header: three of them put
    // it at 54 + 12 = 66. With a 108-byte header it starts at 122 whether masks are given or not.
    const size_t tableAt = 14 + headerBytes + (headerBytes == 40 ? 4 * masks.size() : 0);
    // Room for the 40 bytes written below also when the header is said to be shorter.
    Bytes bytes(std::max<size_t>(tableAt, 14 + 40 + 4 * masks.size()) + entryBytes * tableEntries, 0);
    bytes[0] = 'B';
    bytes[1] = 'M';
    // Both the file length and the pixel offset are taken from the buffer's size, so they must be
    // written before the pixel data is appended at the end. At this point the size equals the
    // offset of the first pixel byte.
    Put32(&bytes, 2, (uint32_t)(bytes.size() + bits.size()));
    Put32(&bytes, 10, (uint32_t)bytes.size());
    Put32(&bytes, 14, headerBytes);
    if (core) {
        // The 12-byte header has 16-bit width and height and no fields for compression or the
        // number of colours, so those arguments have no effect on it beyond the table's length.
        bytes[18] = (uint8_t)width, bytes[19] = (uint8_t)(width >> 8);
        bytes[20] = (uint8_t)height, bytes[21] = (uint8_t)(height >> 8);
        bytes[22] = 1;
        bytes[24] = (uint8_t)bitCount;
    } else {
        Put32(&bytes, 18, (uint32_t)width);
        // The height is kept signed: a negative one marks a picture whose first row in the file is
        // the top.
        Put32(&bytes, 22, (uint32_t)height);
        bytes[26] = 1;
        bytes[28] = (uint8_t)bitCount;
        Put32(&bytes, 30, compression);
        Put32(&bytes, 46, (uint32_t)tableEntries);
        for (size_t i = 0; i < masks.size(); ++i) Put32(&bytes, masksAt + 4 * i, masks[i]);
    }
    for (int i = 0; i < tableEntries; ++i) {
        size_t entry = tableAt + entryBytes * i;
        // The components wrap at 256, so entry 200 is red 200, green 400 - 256 = 144 and blue 600
        // - 512 = 88. The expected colours of the OS/2 cases rely on this.
        bytes[entry] = (uint8_t)(3 * i);  // blue, green, red
        bytes[entry + 1] = (uint8_t)(2 * i);
        bytes[entry + 2] = (uint8_t)i;
    }
    bytes.insert(bytes.end(), bits.begin(), bits.end());
    return bytes;
}

// Rows of `rowBytes` zeros, the bottom row (the file's first) beginning with `bottom`.
Bytes BottomRowBegins(size_t rowBytes, const Bytes& bottom) {
    // `rowBytes` must include BMP's padding to a multiple of four, and `bottom` must fit in the
    // buffer. The 1-bit case uses 256 / 8 = 32 bytes a row.
    Bytes bits(rowBytes * 256, 0);
    std::copy(bottom.begin(), bottom.end(), bits.begin());
    return bits;
}

TEST(ConvertBmp, TheFormsOtherProgramsWriteAreRead) {
    // Pictures are indexed from the top left, so the first row of a bottom-up file lands at pixel
    // 65280.
    const size_t bottom = 255 * 256;  // the bottom row's first pixel
    // Pixels as little-endian 16 and 32-bit values.
    auto pixels16 = [](std::initializer_list<uint16_t> values) {
        Bytes bytes;
        for (uint16_t v : values) bytes.insert(bytes.end(), {(uint8_t)v, (uint8_t)(v >> 8)});
        return bytes;
    };
    auto pixels32 = [](std::initializer_list<uint32_t> values) {
        Bytes bytes;
        for (uint32_t v : values)
            bytes.insert(bytes.end(),
                         {(uint8_t)v, (uint8_t)(v >> 8), (uint8_t)(v >> 16), (uint8_t)(v >> 24)});
        return bytes;
    };
    const std::vector<uint32_t> masks565 = {0xf800, 0x07e0, 0x001f};
    // The fourth mask gives alpha. With it an all-zero pixel is fully transparent, whereas in a
    // plain 32-bit file whose fourth bytes are all zero the pixels are expected to be opaque.
    const std::vector<uint32_t> masks8888 = {0xff0000, 0xff00, 0xff, 0xff000000};
    // Three literal nibbles take two bytes, the last nibble being filler, and two is already even,
    // so no padding byte follows. Pixels after the seventh are not written and must read as index
    // 0.
    Bytes rle4 = {4, 0x12, 0, 3, 0x34, 0x50, 0, 0, 0, 1};  // 1 2 1 2, literal 3 4 5, end of line, end
    Bytes os2Rows = BottomRowBegins(256, {7, 200});
    struct Case {
        const char* name;
        Bytes bytes;
        std::vector<std::pair<size_t, Rgba>> pixels;  // pixel (from the top left) and its colour
    };
    // Narrow fields are scaled to 0..255 and rounded. In 5-5-5 the value 0x0200 is green 16, and
    // 16 * 255 / 31 gives 132; in 5-6-5 green 1 gives 255 / 63, so 4, and red or blue 1 gives 8.
    // One nonzero fourth byte in a plain 32-bit file makes that byte alpha for the whole picture,
    // hence alpha 0 for 0x00102030 beside 0xff405060.
    const Case cases[] = {
        {"1 bit",
         MakeBmp(1, 0, 256, 256, 2, BottomRowBegins(32, {0x80})),
         {{bottom, {1, 2, 3}}, {bottom + 1, {0, 0, 0}}, {0, {0, 0, 0}}}},
        {"RLE4",
         MakeBmp(4, 2, 256, 256, 16, rle4),
         {{bottom, {1, 2, 3}},
          {bottom + 1, {2, 4, 6}},
          {bottom + 2, {1, 2, 3}},
          {bottom + 4, {3, 6, 9}},
          {bottom + 6, {5, 10, 15}},
          {bottom + 7, {0, 0, 0}}}},
        {"16 bits, 5-5-5",
         MakeBmp(16, 0, 256, 256, 0, BottomRowBegins(512, pixels16({0x7c00, 0x0200}))),
         {{bottom, {255, 0, 0}}, {bottom + 1, {0, 132, 0}}, {0, {0, 0, 0}}}},
        {"16 bits, 5-6-5 fields after the header",
         MakeBmp(16, 3, 256, 256, 0, BottomRowBegins(512, pixels16({0x07e0, 0x0020, 0x0801})), 40, masks565),
         {{bottom, {0, 255, 0}}, {bottom + 1, {0, 4, 0}}, {bottom + 2, {8, 0, 8}}}},
        {"16 bits, 5-6-5 fields in a V4 header",
         MakeBmp(16, 3, 256, 256, 0, BottomRowBegins(512, pixels16({0xf800})), 108, masks565),
         {{bottom, {255, 0, 0}}, {bottom + 1, {0, 0, 0}}}},
        {"32 bits plain, the fourth byte 0",
         MakeBmp(32, 0, 256, 256, 0, BottomRowBegins(1024, pixels32({0x00102030}))),
         {{bottom, {0x10, 0x20, 0x30, 255}}, {0, {0, 0, 0, 255}}}},
        {"32 bits plain with alpha",
         MakeBmp(32, 0, 256, 256, 0, BottomRowBegins(1024, pixels32({0x00102030, 0xff405060}))),
         {{bottom, {0x10, 0x20, 0x30, 0}}, {bottom + 1, {0x40, 0x50, 0x60, 255}}}},
        {"32 bits, fields with alpha in a V5 header",
         MakeBmp(32, 3, 256, 256, 0, BottomRowBegins(1024, pixels32({0x80102030, 0xff000000})), 124,
                 masks8888),
         {{bottom, {0x10, 0x20, 0x30, 0x80}}, {bottom + 1, {0, 0, 0, 255}}, {0, {0, 0, 0, 0}}}},
        {"OS/2 1.x",
         MakeBmp(8, 0, 256, 256, 256, os2Rows, 12),
         {{bottom, {7, 14, 21}}, {bottom + 1, {200, 144, 88}}}},
        {"OS/2 2.x",
         MakeBmp(8, 0, 256, 256, 256, os2Rows, 64),
         {{bottom, {7, 14, 21}}, {bottom + 1, {200, 144, 88}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Picture picture;
        std::string error;
        ASSERT_TRUE(DecodeBmp(c.bytes, true, &picture, &error)) << error;
        for (const auto& [pixel, colour] : c.pixels) {
            // At() gives the final colour for both indexed and truecolour pictures, so one loop
            // serves all the forms.
            Rgba got = picture.At(pixel);
            EXPECT_EQ(got.Colour(), colour.Colour()) << "pixel " << pixel;
            EXPECT_EQ(got.alpha, colour.alpha) << "pixel " << pixel;
        }
    }
}

TEST(ConvertBmp, FourBitTwentyFourBitTopDownAndRle8PicturesAreRead) {
    std::string error;
    // One Picture takes all four reads, indexed, truecolour and indexed again, so a decode must
    // leave nothing of the previous picture that At() could pick up.
    Picture picture;
    // 4 bits: file row r (the bottom first) holds nibbles r mod 16, (r + 1) mod 16, ...
    Bytes nibbles;
    // 128 bytes of two pixels make a 256-pixel row. File row 255 is filled with 0xf0, which puts
    // index 15 at the picture's top left and 0 beside it.
    for (int r = 0; r < 256; ++r) nibbles.insert(nibbles.end(), 128, (uint8_t)((r % 16) << 4 | (r + 1) % 16));
    ASSERT_TRUE(DecodeBmp(MakeBmp(4, 0, 256, 256, 16, nibbles), true, &picture, &error)) << error;
    EXPECT_EQ(picture.indices[0], 255 % 16);   // top row: file row 255, high nibble
    EXPECT_EQ(picture.indices[1], 0);          // (255 + 1) mod 16
    EXPECT_EQ(picture.indices[255 * 256], 0);  // bottom row: file row 0
    EXPECT_EQ(picture.At(1).Colour(), (Rgb{0, 0, 0}));
    EXPECT_EQ(picture.At(0).Colour(), (Rgb{15, 30, 45}));

    // 24 bits, blue green red.
    Bytes truecolour(256 * 256 * 3, 0);
    truecolour[0] = 1, truecolour[1] = 2, truecolour[2] = 3;  // bottom left
    ASSERT_TRUE(DecodeBmp(MakeBmp(24, 0, 256, 256, 0, truecolour), true, &picture, &error)) << error;
    EXPECT_EQ(picture.At(255 * 256).Colour(), (Rgb{3, 2, 1}));

    // 8 bits top-down: the first row in the file is the top.
    Bytes rows(65536, 0);
    // If the negative height were ignored, this 9 would land in the bottom row at pixel 65281
    // instead of pixel 1.
    rows[1] = 9;
    ASSERT_TRUE(DecodeBmp(MakeBmp(8, 0, 256, -256, 256, rows), true, &picture, &error)) << error;
    EXPECT_EQ(picture.indices[1], 9);

    // RLE8: each row three literal indices 1 2 3, a run of 253 fours and an end of line; in
    // the bottom row a move of 10 to the right first leaves those pixels at 0.
    Bytes rle = {0, 2, 10, 0, 0, 3, 1, 2, 3, 0, 243, 4, 0, 0};
    for (int r = 1; r < 256; ++r) rle.insert(rle.end(), {0, 3, 1, 2, 3, 0, 253, 4, 0, 0});
    rle.insert(rle.end(), {0, 1});
    ASSERT_TRUE(DecodeBmp(MakeBmp(8, 1, 256, 256, 256, rle), true, &picture, &error)) << error;
    const uint8_t* top = &picture.indices[0];
    const uint8_t* bottom = &picture.indices[255 * 256];
    EXPECT_EQ(top[0], 1);
    EXPECT_EQ(top[2], 3);
    EXPECT_EQ(top[3], 4);
    EXPECT_EQ(top[255], 4);
    EXPECT_EQ(bottom[9], 0);
    EXPECT_EQ(bottom[10], 1);
    EXPECT_EQ(bottom[255], 4);
}

TEST(ConvertBmp, UnsupportedAndDamagedBitmapsAreRefusedWithTheirReason) {
    // This is 8-bit data, half of what a 16-bit picture needs. The mask cases below still expect
    // the mask message, so the masks have to be judged before the length.
    const Bytes rows(65536, 0);
    Bytes beyondTable = MakeBmp(8, 0, 256, 256, 4, rows);
    // The last byte of a bottom-up file is the right end of the top row, which is why the message
    // names pixel (255, 0).
    beyondTable[beyondTable.size() - 1] = 200;
    Bytes padded = MakeBmp(8, 0, 256, 256, 256, rows);
    // The unpadded file has 14 + 40 + 1024 + 65536 = 66614 bytes, and 10 MiB more makes the
    // 10552374 in the message. The limit of 70710 lies 4096 bytes above the unpadded length.
    padded.resize(padded.size() + (10u << 20));
    Bytes farBits = MakeBmp(8, 0, 256, 256, 256, rows);
    Put32(&farBits, 10, 1u << 20);
    // Lengthened by the same 1 MiB so that all the rows still fit after the moved offset;
    // otherwise the file would also be cut short. The expected 1078 is 54 bytes of headers and
    // 1024 of table.
    farBits.resize(farBits.size() + (1u << 20));
    struct Case {
        const char* name;
        Bytes bytes;
        std::string message;
    };
    // Compression 3 means bit fields after a 40-byte header but Huffman in the 64-byte OS/2 one.
    // The overlapping masks share bit 0x0800, and 0xf8000 reaches past 16 bits. The cut file has
    // 1078 + 1000 = 2078 bytes. The RLE8 runs reach 200 + 100 = 300 pixels and the RLE4 literals
    // 250 + 10 = 260, both beyond 256.
    const Case cases[] = {
        {"fields that are no colours", MakeBmp(16, 3, 256, 256, 0, rows, 40, {0xf000, 0x1f00, 0}),
         "damaged BMP: bit masks that do not make red, green and blue"},
        {"overlapping fields", MakeBmp(16, 3, 256, 256, 0, rows, 40, {0xf800, 0x0fe0, 0x1f}),
         "damaged BMP: bit masks that do not make red, green and blue"},
        {"fields beyond the pixel", MakeBmp(16, 3, 256, 256, 0, rows, 40, {0xf8000, 0x07e0, 0x1f}),
         "damaged BMP: bit masks that do not make red, green and blue"},
        {"OS/2 Huffman", MakeBmp(1, 3, 256, 256, 2, rows, 64),
         "unsupported BMP variant: OS/2 Huffman compression"},
        {"2 bits", MakeBmp(2, 0, 256, 256, 4, rows),
         "unsupported BMP variant: 2 bits a pixel (1, 4, 8, 16, 24 or 32 are read)"},
        {"RLE8 of 4 bits", MakeBmp(4, 1, 256, 256, 16, {0, 1}), "damaged BMP: RLE8 with 4 bits a pixel"},
        {"top-down RLE8", MakeBmp(8, 1, 256, -256, 256, {0, 1}), "unsupported BMP variant: top-down RLE8"},
        {"wrong size", MakeBmp(8, 0, 300, 200, 256, rows), "picture is 300 x 200, not 256 x 256"},
        {"huge", MakeBmp(8, 0, 2000000000, 2000000000, 256, {}),
         "picture is 2000000000 x 2000000000, not 256 x 256"},
        {"cut short", MakeBmp(8, 0, 256, 256, 256, Bytes(1000)),
         "damaged BMP: file is cut short (2078 bytes)"},
        {"far longer than its header says", padded,
         "damaged BMP: the file is 10552374 bytes, far more than its header describes (70710)"},
        {"pixels far beyond the header", farBits,
         "damaged BMP: its pixels begin at byte 1048576, far beyond its header and colour table (1078 "
         "bytes)"},
        {"table too long", MakeBmp(8, 0, 256, 256, 300, rows), "damaged BMP: colour table of 300 entries"},
        {"index beyond table", beyondTable,
         "pixel (255, 0) has index 200, beyond the colour table of 4 colours"},
        {"RLE8 run too long", MakeBmp(8, 1, 256, 256, 256, {200, 1, 100, 1, 0, 1}),
         "damaged RLE8 data: a run goes past the end of a row"},
        {"RLE4 literal too long", MakeBmp(4, 2, 256, 256, 16, {250, 1, 0, 10, 1, 2, 3, 4, 5, 6, 0, 1}),
         "damaged RLE4 data: literal indices go past the end of a row"},
        {"RLE8 without end", MakeBmp(8, 1, 256, 256, 256, {10, 1}),
         "damaged RLE8 data: it ends without an end-of-bitmap mark"},
        {"not a BMP", Bytes(100, 'x'), "not a BMP file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Picture picture;
        std::string error;
        EXPECT_FALSE(DecodeBmp(c.bytes, true, &picture, &error));
        EXPECT_EQ(error, c.message);
    }
}

TEST(ConvertPng, DamagedAndWrongPngsAreRefused) {
    Texture texture(kTextureBytes, 3);
    Bytes good;
    std::string error;
    ASSERT_TRUE(EncodeTexturePng(texture, RampPalette(), PngCompression::Deflate, &good, &error));
    Bytes crc = good;
    // The chunk lengths stay correct, so the file still divides into chunks and the fault shows up
    // in the data or its checksum.
    crc[good.size() - 20] ^= 0x55;  // inside the image data
    Bytes cut(good.begin(), good.begin() + (long)good.size() / 2);
    Bytes wide = good;
    // The width is the big-endian number in bytes 16 to 19. The header's CRC is not renewed, so
    // the refusal must speak of damage and not of a picture 300 wide.
    wide[19] = 44;  // width 300, high byte 1 at 18: 256 + 44
    wide[18] = 1;
    struct Case {
        const char* name;
        Bytes bytes;
        // Compared as a prefix, which leaves the detail after "damaged PNG: " open.
        std::string start;
    };
    const Case cases[] = {
        {"CRC", crc, "damaged PNG: "},
        {"cut short", cut, "damaged PNG: file is cut short"},
        {"not a PNG", Bytes(100, 'x'), "not a PNG file"},
        {"header CRC", wide, "damaged PNG: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Picture picture;
        EXPECT_FALSE(DecodePng(c.bytes, true, &picture, &error));
        EXPECT_EQ(error.substr(0, c.start.size()), c.start) << error;
    }
}

// A PNG of the texture whose image data holds its rows and then `extra` zero bytes, deflated.
Bytes PngWithExtraImageData(const Texture& texture, size_t extra) {
    Bytes png;
    std::string error;
    // Supplies the chunks before the image data and the closing one; its own image data is
    // dropped. EXPECT is used because gtest's ASSERT macros can't be used in a function that
    // returns a value.
    EXPECT_TRUE(EncodeTexturePng(texture, RampPalette(), PngCompression::Stored, &png, &error));
    Bytes raw;
    // The texture's first row is the bottom one while PNG starts at the top, so the rows go in
    // backwards. The zero before each is PNG's "no filter" byte, making 257 bytes a row and 65792
    // in all.
    for (int row = kTextureSide - 1; row >= 0; --row) {
        raw.push_back(0);
        raw.insert(raw.end(), &texture[(size_t)row * 256], &texture[(size_t)row * 256] + 256);
    }
    raw.resize(raw.size() + extra, 0);
    // `length` goes in as the room available, zlib's worst case, and comes back as the bytes used;
    // the buffer is then cut to that.
    uLongf length = compressBound(raw.size());
    Bytes data(length);
    EXPECT_EQ(compress2(data.data(), &length, raw.data(), raw.size(), 9), Z_OK);
    data.resize(length);
    // Signature, IHDR (25 bytes) and PLTE (780), then the new IDAT and IEND.
    Bytes bytes(png.begin(), png.begin() + 8 + 25 + 780);
    for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back((uint8_t)(length >> shift));
    // A chunk's CRC covers its type and data but not its length field, so the position after the
    // length is kept. Both numbers are written high byte first, and the length counts the data
    // alone.
    size_t typeAt = bytes.size();
    bytes.insert(bytes.end(), {'I', 'D', 'A', 'T'});
    bytes.insert(bytes.end(), data.begin(), data.end());
    uLong crc = crc32(0, bytes.data() + typeAt, (uInt)(4 + length));
    for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back((uint8_t)(crc >> shift));
    // IEND has no data: four bytes each of length, type and CRC make the 12 copied here.
    bytes.insert(bytes.end(), png.end() - 12, png.end());
    return bytes;
}

TEST(ConvertPng, ImageDataIsBoundedByWhatThePictureNeeds) {
    Picture picture;
    std::string error;
    // Random rows and 8 MiB of zeros after them: more data than a 256 x 256 picture of 8-bit
    // indices can need, even stored (65792 bytes inflated), refused from the chunk lengths.
    Bytes tooMuch = PngWithExtraImageData(RandomTexture(), 8u << 20);
    EXPECT_FALSE(DecodePng(tooMuch, true, &picture, &error));
    // 65792 and 1/64 of it, 1028, and 1024 bytes for encoders that split the data oddly.
    EXPECT_EQ(error, "refused: its image data is " + std::to_string(tooMuch.size() - 8 - 25 - 780 - 12 - 12) +
                         " bytes, more than a 256 x 256 picture of its colour type and depth needs (67844)");
    // Rows of one index and 48 MiB of zeros in fewer bytes than the picture can need: read,
    // and the zeros after the picture are not inflated (bench/convert.sh times such a file).
    Texture flat(kTextureBytes, 9);
    Bytes compact = PngWithExtraImageData(flat, 48u << 20);
    // Guards the test's premise: if the whole file is below the limit, so is its image data, and
    // the read below can't be refused for its size.
    ASSERT_LT(compact.size(), 67844u);
    ASSERT_TRUE(DecodePng(compact, true, &picture, &error)) << error;
    EXPECT_EQ(picture.indices, Bytes(kTextureBytes, 9));
}

}  // namespace
