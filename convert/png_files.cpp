/// PNG: read through libpng, its work bounded by the picture; written by our own small writer
/// (the chunks of one indexed picture) with libdeflate.

#include <libdeflate.h>
#include <png.h>

#include <csetjmp>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "picture_files.h"

namespace {

// --- Reading --------------------------------------------------------------------------------------
uint32_t Be32(const uint8_t* p) { return (uint32_t)p[0] << 24 | p[1] << 16 | p[2] << 8 | p[3]; }

// The image data's length (the IDAT chunks added up), counted from the chunk headers alone
// before anything is inflated; it stops at IEND or where the file is cut short.
size_t ImageDataBytes(ByteView bytes) {
    size_t total = 0;
    for (size_t at = 8; at + 8 <= bytes.size();) {
        uint32_t length = Be32(&bytes[at]);
        if (memcmp(&bytes[at + 4], "IDAT", 4) == 0) total += length;
        if (memcmp(&bytes[at + 4], "IEND", 4) == 0) break;
        at += 12 + (size_t)length;
    }
    return total;
}

// The inflated image data of a picture: a filter byte and the packed pixels of each row of
// each pass.
size_t InflatedBytes(size_t width, size_t height, size_t bitsPerPixel, bool interlaced) {
    struct Pass {
        size_t x, y, xStep, yStep;
    };
    static constexpr Pass kAdam7[] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                      {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
    static constexpr Pass kWhole[] = {{0, 0, 1, 1}};
    size_t total = 0;
    for (const Pass& pass : interlaced ? std::span<const Pass>(kAdam7) : std::span<const Pass>(kWhole)) {
        size_t columns = width > pass.x ? (width - pass.x + pass.xStep - 1) / pass.xStep : 0;
        size_t rows = height > pass.y ? (height - pass.y + pass.yStep - 1) / pass.yStep : 0;
        if (columns > 0) total += rows * (1 + (columns * bitsPerPixel + 7) / 8);
    }
    return total;
}

// A deflate stream never needs more than its data stored (5 bytes a 64 KiB block) and zlib's
// 6 bytes; the margin is for encoders that split it oddly.
size_t MostImageDataBytes(size_t inflated) { return inflated + inflated / 64 + 1024; }

struct PngFailure {
    std::string message;
};

[[noreturn]] void PngError(png_structp png, png_const_charp message) {
    static_cast<PngFailure*>(png_get_error_ptr(png))->message = message;
    png_longjmp(png, 1);
}

void PngWarning(png_structp, png_const_charp) {}

// What the reader's callbacks share. libpng reports its errors by longjmp: nothing with a
// destructor may live in a callback where it calls png_error, nor between the setjmp and
// the libpng calls, so the results go into objects made before it.
struct PngReading {
    bool onlyTextureSize = false;
    size_t imageDataBytes = 0;
    Picture* picture = nullptr;
    std::vector<png_bytep> rows;
    std::string refusal;  // a picture libpng reads but we do not: the reason, before png_error
    bool ended = false;   // IEND was reached
};

// After the header and before the first image data: the size and the image data's length
// checked, the transforms to 8-bit indices or RGBA chosen and the picture's rows made.
void PngHeaderRead(png_structp png, png_infop info) {
    auto* reading = static_cast<PngReading*>(png_get_progressive_ptr(png));
    png_uint_32 width = png_get_image_width(png, info);
    png_uint_32 height = png_get_image_height(png, info);
    if (!CheckPictureSize((long)width, (long)height, reading->onlyTextureSize, &reading->refusal))
        png_error(png, "refused");
    bool interlaced = png_get_interlace_type(png, info) != PNG_INTERLACE_NONE;
    size_t bitsPerPixel = (size_t)png_get_channels(png, info) * png_get_bit_depth(png, info);
    size_t most = MostImageDataBytes(InflatedBytes(width, height, bitsPerPixel, interlaced));
    if (reading->imageDataBytes > most) {
        reading->refusal = "refused: its image data is " + std::to_string(reading->imageDataBytes) +
                           " bytes, more than a " + SizeText(width, height) +
                           " picture of its colour type and depth needs (" + std::to_string(most) + ")";
        png_error(png, "refused");
    }
    Picture* picture = reading->picture;
    size_t pixels = (size_t)width * height;
    picture->width = (int)width;
    picture->height = (int)height;
    picture->table.clear();
    picture->indices.clear();
    picture->pixels.clear();
    png_set_interlace_handling(png);
    if (png_get_color_type(png, info) == PNG_COLOR_TYPE_PALETTE) {
        png_set_packing(png);  // 1, 2 and 4 bits a pixel become one byte each
        png_colorp entries = nullptr;
        int count = 0;
        png_get_PLTE(png, info, &entries, &count);
        png_bytep alphas = nullptr;
        int alphaCount = 0;
        png_get_tRNS(png, info, &alphas, &alphaCount, nullptr);
        picture->table.resize((size_t)count);
        for (int i = 0; i < count; ++i) {
            uint8_t alpha = i < alphaCount ? alphas[i] : 255;
            picture->table[i] = {entries[i].red, entries[i].green, entries[i].blue, alpha};
        }
        picture->indices.resize(pixels);
        for (png_uint_32 y = 0; y < height; ++y) reading->rows[y] = &picture->indices[y * width];
    } else {
        png_set_expand(png);  // grey below 8 bits, and tRNS, to full bytes and alpha
        png_set_strip_16(png);
        png_set_gray_to_rgb(png);
        png_set_filler(png, 0xff, PNG_FILLER_AFTER);
        picture->pixels.resize(pixels);
        for (png_uint_32 y = 0; y < height; ++y) reading->rows[y] = (png_bytep)&picture->pixels[y * width];
    }
    png_read_update_info(png, info);
}

// A row of a pass: merged into the picture's row (for an interlaced picture, its pixels of the pass).
void PngRowRead(png_structp png, png_bytep row, png_uint_32 rowNumber, int) {
    auto* reading = static_cast<PngReading*>(png_get_progressive_ptr(png));
    if (row && rowNumber < reading->rows.size())
        png_progressive_combine_row(png, reading->rows[rowNumber], row);
}

void PngEndRead(png_structp png, png_infop) {
    static_cast<PngReading*>(png_get_progressive_ptr(png))->ended = true;
}

// --- Writing --------------------------------------------------------------------------------------
void PutBe32(Bytes* bytes, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) bytes->push_back((uint8_t)(value >> shift));
}

// A chunk: its length, type, data and the CRC of type and data.
void PutChunk(Bytes* bytes, const char* type, const uint8_t* data, size_t length) {
    PutBe32(bytes, (uint32_t)length);
    size_t typeAt = bytes->size();
    bytes->insert(bytes->end(), type, type + 4);
    bytes->insert(bytes->end(), data, data + length);
    PutBe32(bytes, libdeflate_crc32(0, bytes->data() + typeAt, 4 + length));
}

// Measured by bench/convert.sh on textures (see bench/README.md): libdeflate's level 1 is as
// small as ImageMagick's PNGs within a few percent, at half the time of zlib's level 1.
constexpr int kDeflateLevel = 1;

// One compressor a thread and level, made when first needed: making one costs more than
// compressing a texture.
libdeflate_compressor* Compressor(PngCompression compression) {
    struct Compressors {
        libdeflate_compressor* stored = nullptr;
        libdeflate_compressor* deflate = nullptr;
        ~Compressors() {
            libdeflate_free_compressor(stored);
            libdeflate_free_compressor(deflate);
        }
    };
    thread_local Compressors compressors;
    bool stored = compression == PngCompression::Stored;
    libdeflate_compressor*& compressor = stored ? compressors.stored : compressors.deflate;
    if (!compressor) compressor = libdeflate_alloc_compressor(stored ? 0 : kDeflateLevel);
    return compressor;
}

}  // namespace

bool DecodePng(ByteView bytes, bool onlyTextureSize, Picture* picture, std::string* error) {
    if (bytes.size() < 8 || png_sig_cmp(bytes.data(), 0, 8) != 0) {
        *error = "not a PNG file";
        return false;
    }
    PngFailure failure;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &failure, PngError, PngWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        *error = "out of memory";
        return false;
    }
    PngReading reading;
    reading.onlyTextureSize = onlyTextureSize;
    reading.imageDataBytes = ImageDataBytes(bytes);
    reading.picture = picture;
    reading.rows.resize(kLargestSide);
    volatile bool failed = false;  // set after the setjmp: it must survive a longjmp
    if (setjmp(png_jmpbuf(png)) == 0) {
        // The progressive reader stops inflating once the picture is whole; the sequential one
        // would inflate whatever follows it in the image data, however much that is.
        png_set_progressive_read_fn(png, &reading, PngHeaderRead, PngRowRead, PngEndRead);
        // Every chunk but the header, the colour table, transparency, the image data and the
        // end is skipped unread (its CRC checked): text, profiles and the like are no part of
        // a texture, and kept they would cost memory and time in proportion to the file.
        png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
        png_process_data(png, info, const_cast<png_bytep>(bytes.data()), bytes.size());
    } else {
        failed = true;
    }
    png_destroy_read_struct(&png, &info, nullptr);
    if (failed || !reading.ended) {
        *error = !reading.refusal.empty() ? reading.refusal
                 : failed                 ? "damaged PNG: " + failure.message
                                          : "damaged PNG: file is cut short";
        return false;
    }
    return CheckIndices(*picture, error);
}

bool EncodeIndexedPng(int width, const std::vector<const uint8_t*>& rows, const Palette& palette,
                      PngCompression compression, Bytes* bytes, std::string* error) {
    // Each row as the filter "none" and its indices: the filters that predict from neighbours
    // do not help palette indices, which are no levels.
    std::vector<uint8_t> raw;
    raw.reserve(rows.size() * (1 + (size_t)width));
    for (const uint8_t* row : rows) {
        raw.push_back(0);
        raw.insert(raw.end(), row, row + width);
    }
    libdeflate_compressor* compressor = Compressor(compression);
    if (!compressor) {
        *error = "PNG could not be made: out of memory";
        return false;
    }
    static constexpr uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    uint8_t header[13] = {0};
    for (int i = 0; i < 4; ++i) {
        header[i] = (uint8_t)(width >> (24 - 8 * i));
        header[4 + i] = (uint8_t)(rows.size() >> (24 - 8 * i));
    }
    header[8] = 8;  // bit depth
    header[9] = 3;  // colour type: indexed
    size_t bound = libdeflate_zlib_compress_bound(compressor, raw.size());
    bytes->clear();
    bytes->reserve(sizeof kSignature + 25 + 12 + kPaletteFileBytes + 12 + bound + 12);
    bytes->insert(bytes->end(), kSignature, kSignature + sizeof kSignature);
    PutChunk(bytes, "IHDR", header, sizeof header);
    PutChunk(bytes, "PLTE", (const uint8_t*)palette.data(), kPaletteFileBytes);
    // The image data is compressed straight into its place in the chunk.
    size_t lengthAt = bytes->size();
    bytes->resize(lengthAt + 8 + bound);
    size_t length =
        libdeflate_zlib_compress(compressor, raw.data(), raw.size(), bytes->data() + lengthAt + 8, bound);
    if (length == 0) {
        *error = "PNG could not be made: the image data did not fit";
        return false;
    }
    uint8_t* chunk = bytes->data() + lengthAt;
    for (int i = 0; i < 4; ++i) chunk[i] = (uint8_t)(length >> (24 - 8 * i));
    memcpy(chunk + 4, "IDAT", 4);
    bytes->resize(lengthAt + 8 + length);
    PutBe32(bytes, libdeflate_crc32(0, bytes->data() + lengthAt + 4, 4 + length));
    PutChunk(bytes, "IEND", nullptr, 0);
    return true;
}

bool EncodeTexturePng(const Texture& texture, const Palette& palette, PngCompression compression,
                      Bytes* bytes, std::string* error) {
    std::vector<const uint8_t*> rows;
    for (int row = kTextureSide - 1; row >= 0; --row) rows.push_back(&texture[(size_t)row * kTextureSide]);
    return EncodeIndexedPng(kTextureSide, rows, palette, compression, bytes, error);
}
