/// Pictures in PNG (through libpng) and BMP (our own small reader and writer; BMP is simple enough).

#include <png.h>

#include <csetjmp>
#include <cstring>
#include <memory>

#include "convert.h"

namespace {

// Beyond every picture we read or make (textures, palette grids, previews of up to
// 1024 pixels); a larger header is refused before anything is allocated.
constexpr long kLargestSide = 1024;

std::string SizeText(long width, long height) {
    return std::to_string(width) + " x " + std::to_string(height);
}

bool CheckSize(long width, long height, bool onlyTextureSize, std::string* error) {
    if (onlyTextureSize && (width != kTextureSide || height != kTextureSide)) {
        *error = "picture is " + SizeText(width, height) + ", not 256 x 256";
        return false;
    }
    if (width <= 0 || height <= 0 || width > kLargestSide || height > kLargestSide) {
        *error = "picture size " + SizeText(width, height) + " is out of range";
        return false;
    }
    return true;
}

// Every index must name an entry of the colour table.
bool CheckIndices(const Picture& picture, std::string* error) {
    if (picture.table.size() >= 256) return true;  // every byte names an entry
    for (size_t pixel = 0; pixel < picture.indices.size(); ++pixel) {
        if (picture.indices[pixel] >= picture.table.size()) {
            *error = "pixel (" + std::to_string(pixel % picture.width) + ", " +
                     std::to_string(pixel / picture.width) + ") has index " +
                     std::to_string(picture.indices[pixel]) + ", beyond the colour table of " +
                     std::to_string(picture.table.size()) + " colours";
            return false;
        }
    }
    return true;
}

// --- PNG ------------------------------------------------------------------------------------------
struct PngSource {
    ByteView bytes;
    size_t offset;
};

struct PngFailure {
    std::string message;
};

[[noreturn]] void PngError(png_structp png, png_const_charp message) {
    static_cast<PngFailure*>(png_get_error_ptr(png))->message = message;
    png_longjmp(png, 1);
}

void PngWarning(png_structp, png_const_charp) {}

void ReadFromBytes(png_structp png, png_bytep data, size_t length) {
    auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
    if (source->bytes.size() - source->offset < length) png_error(png, "file is cut short");
    memcpy(data, source->bytes.data() + source->offset, length);
    source->offset += length;
}

void AppendToBytes(png_structp png, png_bytep data, size_t length) {
    auto* bytes = static_cast<Bytes*>(png_get_io_ptr(png));
    bytes->insert(bytes->end(), data, data + length);
}

void NoFlush(png_structp) {}

// libpng reports its errors by longjmp: nothing with a destructor may live between
// the setjmp and the libpng calls, so the results go into objects made before it.
bool ReadPng(png_structp png, png_infop info, bool onlyTextureSize, Picture* picture,
             std::vector<png_bytep>* rows, std::string* error) {
    png_read_info(png, info);
    png_uint_32 width = png_get_image_width(png, info);
    png_uint_32 height = png_get_image_height(png, info);
    if (!CheckSize((long)width, (long)height, onlyTextureSize, error)) return false;
    int colourType = png_get_color_type(png, info);
    size_t pixels = (size_t)width * height;
    picture->width = (int)width;
    picture->height = (int)height;
    picture->table.clear();
    picture->indices.clear();
    picture->pixels.clear();
    png_set_interlace_handling(png);
    if (colourType == PNG_COLOR_TYPE_PALETTE) {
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
        png_read_update_info(png, info);
        picture->indices.resize(pixels);
        for (png_uint_32 y = 0; y < height; ++y) (*rows)[y] = &picture->indices[y * width];
    } else {
        png_set_expand(png);  // grey below 8 bits, and tRNS, to full bytes and alpha
        png_set_strip_16(png);
        png_set_gray_to_rgb(png);
        png_set_filler(png, 0xff, PNG_FILLER_AFTER);
        png_read_update_info(png, info);
        picture->pixels.resize(pixels);
        for (png_uint_32 y = 0; y < height; ++y) (*rows)[y] = (png_bytep)&picture->pixels[y * width];
    }
    png_read_image(png, rows->data());
    png_read_end(png, nullptr);
    return true;
}

// --- BMP ------------------------------------------------------------------------------------------
constexpr size_t kFileHeaderBytes = 14;
constexpr size_t kInfoHeaderBytes = 40;
constexpr uint32_t kRgb = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3;

uint32_t Le32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | (uint32_t)p[3] << 24; }
uint16_t Le16(const uint8_t* p) { return (uint16_t)(p[0] | p[1] << 8); }
void Put32(Bytes* bytes, uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) bytes->push_back((uint8_t)(value >> shift));
}
void Put16(Bytes* bytes, uint16_t value) {
    bytes->push_back((uint8_t)value);
    bytes->push_back((uint8_t)(value >> 8));
}

// RLE8 into bottom-up rows of `width` indices; pixels the data skips keep index 0.
bool DecodeRle8(const uint8_t* data, size_t length, int width, int height, uint8_t* bottomUp,
                std::string* error) {
    size_t at = 0;
    int x = 0, y = 0;
    auto damaged = [error](const char* what) {
        *error = std::string("damaged RLE8 data: ") + what;
        return false;
    };
    while (true) {
        if (at + 2 > length) return damaged("it ends without an end-of-bitmap mark");
        uint8_t count = data[at], value = data[at + 1];
        at += 2;
        if (count > 0) {  // a run of one index
            if (y >= height || x + count > width) return damaged("a run goes past the end of a row");
            memset(bottomUp + (size_t)y * width + x, value, count);
            x += count;
        } else if (value == 0) {  // end of line
            x = 0;
            ++y;
        } else if (value == 1) {  // end of bitmap
            return true;
        } else if (value == 2) {  // move right and up
            if (at + 2 > length) return damaged("a move is cut short");
            x += data[at];
            y += data[at + 1];
            at += 2;
            if (x > width || y > height) return damaged("a move goes outside the picture");
        } else {  // `value` literal indices, padded to a whole word
            size_t padded = (value + 1u) & ~1u;
            if (at + padded > length) return damaged("literal indices are cut short");
            if (y >= height || x + value > width) return damaged("literal indices go past the end of a row");
            memcpy(bottomUp + (size_t)y * width + x, data + at, value);
            x += value;
            at += padded;
        }
    }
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
    PngSource source{bytes, 0};
    std::vector<png_bytep> rows(kLargestSide);
    volatile bool done = false;  // set after the setjmp: it must survive a longjmp
    std::string sizeError;
    if (setjmp(png_jmpbuf(png)) == 0) {
        png_set_read_fn(png, &source, ReadFromBytes);
        done = ReadPng(png, info, onlyTextureSize, picture, &rows, &sizeError);
        if (!done) failure.message = sizeError;
    } else {
        failure.message = "damaged PNG: " + failure.message;
    }
    png_destroy_read_struct(&png, &info, nullptr);
    if (!done) {
        *error = failure.message;
        return false;
    }
    return CheckIndices(*picture, error);
}

bool EncodeIndexedPng(int width, const std::vector<const uint8_t*>& rows, const Palette& palette,
                      Bytes* bytes, std::string* error) {
    PngFailure failure;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &failure, PngError, PngWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        *error = "out of memory";
        return false;
    }
    bytes->clear();
    bytes->reserve(80000);
    png_color entries[kPaletteColours];
    for (int k = 0; k < kPaletteColours; ++k)
        entries[k] = {palette[k].red, palette[k].green, palette[k].blue};
    volatile bool done = false;  // set after the setjmp: it must survive a longjmp
    if (setjmp(png_jmpbuf(png)) == 0) {
        png_set_write_fn(png, bytes, AppendToBytes, NoFlush);
        png_set_IHDR(png, info, (png_uint_32)width, (png_uint_32)rows.size(), 8, PNG_COLOR_TYPE_PALETTE,
                     PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_set_PLTE(png, info, entries, kPaletteColours);
        // Fast over small: the image data is stored, not compressed, so the picture is about
        // as big as the texture itself (as the BMP is), and it is written in a tenth of the time
        // that deflate's fastest level takes.
        png_set_filter(png, 0, PNG_FILTER_NONE);
        png_set_compression_level(png, 0);
        png_write_info(png, info);
        for (const uint8_t* row : rows) png_write_row(png, row);
        png_write_end(png, info);
        done = true;
    }
    png_destroy_write_struct(&png, &info);
    if (!done) *error = "PNG could not be made: " + failure.message;
    return done;
}

bool EncodeTexturePng(const Texture& texture, const Palette& palette, Bytes* bytes, std::string* error) {
    std::vector<const uint8_t*> rows;
    for (int row = kTextureSide - 1; row >= 0; --row) rows.push_back(&texture[(size_t)row * kTextureSide]);
    return EncodeIndexedPng(kTextureSide, rows, palette, bytes, error);
}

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
    if (bytes.size() < kFileHeaderBytes + 4 || bytes[0] != 'B' || bytes[1] != 'M') {
        *error = "not a BMP file";
        return false;
    }
    const uint8_t* file = bytes.data();
    uint32_t bitsOffset = Le32(file + 10);
    uint32_t headerBytes = Le32(file + kFileHeaderBytes);
    if (headerBytes == 12 || headerBytes == 64) {
        *error = "unsupported BMP variant: OS/2 bitmap header";
        return false;
    }
    // The later Windows headers (V4, V5) begin with the same 40 bytes.
    if (headerBytes < kInfoHeaderBytes || headerBytes > 1024 ||
        kFileHeaderBytes + headerBytes > bytes.size()) {
        *error = "damaged BMP: header of " + std::to_string(headerBytes) + " bytes";
        return false;
    }
    const uint8_t* header = file + kFileHeaderBytes;
    int32_t width = (int32_t)Le32(header + 4);
    int32_t height = (int32_t)Le32(header + 8);
    uint16_t bitCount = Le16(header + 14);
    uint32_t compression = Le32(header + 16);
    uint32_t coloursUsed = Le32(header + 32);
    bool topDown = height < 0;
    long rows = topDown ? -(long)height : height;
    if (compression == kRle4) {
        *error = "unsupported BMP variant: RLE4 compression";
        return false;
    }
    if (compression == kBitFields) {
        *error = "unsupported BMP variant: bit fields";
        return false;
    }
    if (compression != kRgb && compression != kRle8) {
        *error = "unsupported BMP variant: compression " + std::to_string(compression);
        return false;
    }
    if (bitCount != 4 && bitCount != 8 && bitCount != 24) {
        *error =
            "unsupported BMP variant: " + std::to_string(bitCount) + " bits a pixel (8, 4 or 24 are read)";
        return false;
    }
    if (compression == kRle8 && (bitCount != 8 || topDown)) {
        *error = bitCount != 8 ? "damaged BMP: RLE8 with " + std::to_string(bitCount) + " bits a pixel"
                               : "unsupported BMP variant: top-down RLE8";
        return false;
    }
    if (!CheckSize(width, rows, onlyTextureSize, error)) return false;

    Picture read;
    read.width = width;
    read.height = (int)rows;
    size_t tableAt = kFileHeaderBytes + headerBytes;
    if (bitCount <= 8) {
        uint32_t maximum = 1u << bitCount;
        uint32_t entries = coloursUsed == 0 ? maximum : coloursUsed;
        if (entries > maximum || tableAt + 4 * (size_t)entries > bytes.size()) {
            *error = "damaged BMP: colour table of " + std::to_string(coloursUsed) + " entries";
            return false;
        }
        for (uint32_t i = 0; i < entries; ++i) {
            const uint8_t* entry = file + tableAt + 4 * i;
            read.table.push_back({entry[2], entry[1], entry[0], 255});
        }
    }
    if (bitsOffset > bytes.size()) {
        *error = "damaged BMP: its pixels begin beyond the end of the file";
        return false;
    }
    const uint8_t* bits = file + bitsOffset;
    size_t available = bytes.size() - bitsOffset;
    size_t pixels = (size_t)width * rows;
    if (compression == kRle8) {
        std::vector<uint8_t> bottomUp(pixels, 0);
        if (!DecodeRle8(bits, available, width, (int)rows, bottomUp.data(), error)) return false;
        read.indices.resize(pixels);
        for (long y = 0; y < rows; ++y) {
            memcpy(&read.indices[(size_t)y * width], &bottomUp[(size_t)(rows - 1 - y) * width],
                   (size_t)width);
        }
    } else {
        size_t stride = (((size_t)width * bitCount + 31) / 32) * 4;
        if (available < stride * rows) {
            *error = "damaged BMP: file is cut short (" + std::to_string(bytes.size()) + " bytes)";
            return false;
        }
        if (bitCount == 24) read.pixels.resize(pixels);
        else read.indices.resize(pixels);
        for (long y = 0; y < rows; ++y) {
            const uint8_t* row = bits + stride * (size_t)(topDown ? y : rows - 1 - y);
            for (long x = 0; x < width; ++x) {
                size_t pixel = (size_t)y * width + x;
                if (bitCount == 24) read.pixels[pixel] = {row[3 * x + 2], row[3 * x + 1], row[3 * x], 255};
                else if (bitCount == 8) read.indices[pixel] = row[x];
                else read.indices[pixel] = (uint8_t)(x % 2 ? row[x / 2] & 15 : row[x / 2] >> 4);
            }
        }
    }
    if (!CheckIndices(read, error)) return false;
    *picture = std::move(read);
    return true;
}
