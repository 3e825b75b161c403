/// A small PNG writer (stored zlib blocks, CRC-32, Adler-32) for screenshots of a window's client area.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "png.h"
#include "scripted_host.h"

namespace {

// The table is built on the first call and reused after that. The complement on entry undoes the
// one on exit, so passing an earlier result as crc continues that sum over further bytes; the
// default 0 starts a new one.
uint32_t Crc32(const uint8_t* data, size_t size, uint32_t crc = 0) {
    static uint32_t table[256];
    static bool made = false;
    if (!made) {
        for (uint32_t n = 0; n < 256; n++) {
            uint32_t c = n;
            for (int k = 0; k < 8; k++) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            table[n] = c;
        }
        made = true;
    }
    crc = ~crc;
    for (size_t i = 0; i < size; i++) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

// Both sums are reduced after each byte, so b stays below 65521 and fits the upper 16 bits. The
// single byte 5 gives a = 6 and b = 6, hence 0x00060006; empty input gives 1.
uint32_t Adler32(const std::vector<uint8_t>& data) {
    uint32_t a = 1, b = 0;
    for (uint8_t byte : data) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    return (b << 16) | a;
}

void PutBig32(std::vector<uint8_t>* out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out->push_back(uint8_t(value >> shift));
}

void PutChunk(std::vector<uint8_t>* png, const char type[4], const std::vector<uint8_t>& data) {
    PutBig32(png, uint32_t(data.size()));
    // Taken after the length is written: the CRC covers the type and the data but not the length,
    // which itself counts the data alone.
    size_t start = png->size();
    png->insert(png->end(), type, type + 4);
    png->insert(png->end(), data.begin(), data.end());
    PutBig32(png, Crc32(png->data() + start, png->size() - start));
}

// A zlib stream of stored (uncompressed) blocks.
std::vector<uint8_t> StoredZlib(const std::vector<uint8_t>& raw) {
    std::vector<uint8_t> out = {0x78, 0x01};
    size_t offset = 0;
    // The body runs at least once, so empty input still gets its one final block.
    do {
        // A stored block's length field has 16 bits. A 256 x 256 picture has 256 * 769 = 196864
        // raw bytes: three blocks of 65535, then a last one of 259.
        size_t length = std::min<size_t>(raw.size() - offset, 65535);
        bool last = offset + length == raw.size();
        out.push_back(last ? 1 : 0);
        out.push_back(uint8_t(length));
        out.push_back(uint8_t(length >> 8));
        // The length's complement follows it, low byte first as well: 259 is written 03 01 FC FE.
        out.push_back(uint8_t(~length));
        out.push_back(uint8_t(~length >> 8));
        out.insert(out.end(), raw.begin() + offset, raw.begin() + offset + length);
        offset += length;
    } while (offset < raw.size());
    // Summed over the raw bytes without the block headers, and stored high byte first, unlike the
    // block lengths.
    PutBig32(&out, Adler32(raw));
    return out;
}

}  // namespace

bool WritePngFile(const std::string& path, const uint32_t* pixels, int width, int height, int stride) {
    if (!pixels || width <= 0 || height <= 0) return false;

    // Each row: filter type 0, then red, green and blue.
    std::vector<uint8_t> raw;
    raw.reserve(size_t(height) * (1 + 3 * size_t(width)));
    for (int y = 0; y < height; y++) {
        raw.push_back(0);
        // The stride counts pixels, not bytes, and may exceed the width; the surplus is skipped.
        const uint32_t* row = pixels + size_t(y) * stride;
        for (int x = 0; x < width; x++) {
            raw.push_back(uint8_t(row[x] >> 16));
            raw.push_back(uint8_t(row[x] >> 8));
            raw.push_back(uint8_t(row[x]));
        }
    }

    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> header;
    PutBig32(&header, uint32_t(width));
    PutBig32(&header, uint32_t(height));
    // 8 bits, RGB (2), deflate, no filter choice, no interlace
    header.insert(header.end(), {8, 2, 0, 0, 0});
    PutChunk(&png, "IHDR", header);
    PutChunk(&png, "IDAT", StoredZlib(raw));
    PutChunk(&png, "IEND", {});

    FILE* file = fopen(path.c_str(), "wb");
    if (!file) return false;
    bool written = fwrite(png.data(), 1, png.size(), file) == png.size();
    // The file is closed even after a short write, and a failed close counts as failure because
    // buffered bytes may only reach the disk then.
    return fclose(file) == 0 && written;
}

bool ScriptedHost::WritePng(HWND hwnd, const std::string& path) const {
    PresentedImage image = PlatformClientImage(hwnd);
    return WritePngFile(path, image.pixels, image.width, image.height, image.stride);
}
