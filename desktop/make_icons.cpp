/// Draws the installed application icons: hand-drawn pixels at 16, 22, 24 and 48, the program's "VeltrikIcon" at 32, and whole multiples of those.
// Usage: make_icons OUTPUT_DIR NAME SIZE...   writes OUTPUT_DIR/SIZE/NAME.png
#include <png.h>
#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "program.h"

namespace {

// Small sizes are drawn for their own grid: a scaled icon there has uneven
// lines. Each hex digit is one of the sixteen standard colours, '.' transparent.
// The table is laid out by hand, one row of pixels a line.
// clang-format off
const IconResource Drawn16 = {
    "VeltrikIcon", 16, 16,
    {
        "0000000000000000",
        "099990aaaa000880",
        "099990aaaa008800",
        "099990aaaa0880b0",
        "099990aaa0880bb0",
        "0000000008800000",
        "0cccc000880eeee0",
        "0cccc008800eeee0",
        "0cccc0ff040eeee0",
        "0ccc0ff0440eeee0",
        "0000ff0000000000",
        "000ff0dddd022220",
        "00ff00dddd022220",
        "0ff060dddd022220",
        "ff0660dddd022220",
        "0000000000000000",
    },
};

// The last row is transparent, and so is the last column except in the second row, so the drawing
// fills about 21 x 21 of the grid. Sizes such as 44 and 66 are enlarged from this table, because
// none of the other widths divides them.
const IconResource Drawn22 = {
    "VeltrikIcon", 22, 22,
    {
        "000000000000000000000.",
        "099990aaaa0bbbb0110880",
        "099990aaaa0bbbb010880.",
        "099990aaaa0bbbb008800.",
        "099990aaaa0bbbb088000.",
        "000000000000000880000.",
        "0cccc044440ee08802220.",
        "0cccc044440e088022220.",
        "0cccc0444400880022220.",
        "0cccc0444408800022220.",
        "0000000000ff000000000.",
        "066660dd0ff03330aaaa0.",
        "066660d0ff033330aaaa0.",
        "0666600ff0033330aaaa0.",
        "066660ff00033330aaaa0.",
        "00000ff00000000000000.",
        "0550ff0eee099990cccc0.",
        "050ff0eeee099990cccc0.",
        "00ff00eeee099990cccc0.",
        "0ff000eeee099990cccc0.",
        "000000000000000000000.",
        "......................",
    },
};

// The outer rows and columns are mostly transparent, which leaves a margin round the drawing. This
// table serves 24 and multiples that neither 32 nor 48 divides, such as 72 at factor 3; 48 and 96
// come from the 48-pixel drawing.
const IconResource Drawn24 = {
    "VeltrikIcon", 24, 24,
    {
        "........................",
        ".000000000000000000000..",
        ".099990aaaa0bbbb01110880",
        ".099990aaaa0bbbb0110880.",
        ".099990aaaa0bbbb010880..",
        ".099990aaaa0bbbb008800..",
        ".000000000000000088000..",
        ".0cccc044440eee0880220..",
        ".0cccc044440ee08802220..",
        ".0cccc044440e088022220..",
        ".0cccc0444400880022220..",
        ".000000000008800000000..",
        ".066660ddd0ff0330aaaa0..",
        ".066660dd0ff03330aaaa0..",
        ".066660d0ff033330aaaa0..",
        ".0666600ff0033330aaaa0..",
        ".000000ff0000000000000..",
        ".05550ff0ee099990cccc0..",
        ".0550ff0eee099990cccc0..",
        ".050ff0eeee099990cccc0..",
        ".00ff00eeee099990cccc0..",
        ".0ff000000000000000000..",
        "........................",
        "........................",
    },
};

// 16 and 24 divide 48 as well, but the widest divisor wins, so 48 is drawn from this table
// unscaled and 144 from it at factor 3.
const IconResource Drawn48 = {
    "VeltrikIcon", 48, 48,
    {
        "................................................",
        ".0000000000000000000000000000000000000000000000.",
        ".0000000000000000000000000000000000000000000000.",
        ".0099999999900aaaaaaaaa00bbbbbbbbb0011111088880.",
        ".0099999999900aaaaaaaaa00bbbbbbbbb0011110888800.",
        ".0099999999900aaaaaaaaa00bbbbbbbbb0011108888000.",
        ".0099999999900aaaaaaaaa00bbbbbbbbb0011088880100.",
        ".0099999999900aaaaaaaaa00bbbbbbbbb0010888801100.",
        ".0099999999900aaaaaaaaa00bbbbbbbbb0008888011100.",
        ".0099999999900aaaaaaaaa00bbbbbbbbb0088880111100.",
        ".0099999999900aaaaaaaaa00bbbbbbbbb0888801111100.",
        ".0099999999900aaaaaaaaa00bbbbbbbb08888011111100.",
        ".0000000000000000000000000000000088880000000000.",
        ".0000000000000000000000000000000888800000000000.",
        ".00ccccccccc0044444444400eeeee08888022222222200.",
        ".00ccccccccc0044444444400eeee088880022222222200.",
        ".00ccccccccc0044444444400eee0888800022222222200.",
        ".00ccccccccc0044444444400ee088880e0022222222200.",
        ".00ccccccccc0044444444400e088880ee0022222222200.",
        ".00ccccccccc0044444444400088880eee0022222222200.",
        ".00ccccccccc004444444440088880eeee0022222222200.",
        ".00ccccccccc00444444444088880eeeee0022222222200.",
        ".00ccccccccc0044444444088880eeeeee0022222222200.",
        ".0000000000000000000008888000000000000000000000.",
        ".00000000000000000000ffff0000000000000000000000.",
        ".0066666666600ddddd0ffff033333333300aaaaaaaaa00.",
        ".0066666666600dddd0ffff0033333333300aaaaaaaaa00.",
        ".0066666666600ddd0ffff00033333333300aaaaaaaaa00.",
        ".0066666666600dd0ffff0d0033333333300aaaaaaaaa00.",
        ".0066666666600d0ffff0dd0033333333300aaaaaaaaa00.",
        ".00666666666000ffff0ddd0033333333300aaaaaaaaa00.",
        ".0066666666600ffff0dddd0033333333300aaaaaaaaa00.",
        ".006666666660ffff0ddddd0033333333300aaaaaaaaa00.",
        ".00666666660ffff0dddddd0033333333300aaaaaaaaa00.",
        ".0000000000ffff00000000000000000000000000000000.",
        ".000000000ffff000000000000000000000000000000000.",
        ".00555550ffff0eeeeeeeee0099999999900ccccccccc00.",
        ".0055550ffff00eeeeeeeee0099999999900ccccccccc00.",
        ".005550ffff000eeeeeeeee0099999999900ccccccccc00.",
        ".00550ffff0500eeeeeeeee0099999999900ccccccccc00.",
        ".0050ffff05500eeeeeeeee0099999999900ccccccccc00.",
        ".000ffff055500eeeeeeeee0099999999900ccccccccc00.",
        ".00ffff0555500eeeeeeeee0099999999900ccccccccc00.",
        ".0ffff05555500eeeeeeeee0099999999900ccccccccc00.",
        "0ffff055555500eeeeeeeee0099999999900ccccccccc00.",
        ".0000000000000000000000000000000000000000000000.",
        ".0000000000000000000000000000000000000000000000.",
        "................................................",
    },
};
// clang-format on

const IconResource* ProgramIcon() {
    // The name is matched without regard to case and the first match wins. The result points into
    // ProgramResources, so the caller owns nothing and must not free it.
    for (const IconResource& icon : ProgramResources.icons)
        if (strcasecmp(icon.name, "VeltrikIcon") == 0) return &icon;
    return nullptr;
}

// The drawing for `size`: its own, or the largest one whose side divides it,
// enlarged by that whole factor. NULL when no drawing divides the size.
const IconResource* DrawingFor(const std::vector<const IconResource*>& drawings, int size) {
    // The size must be above zero: 0 leaves no remainder for any width, so it would select the
    // widest drawing with a factor of 0. The caller checks this first.
    const IconResource* best = nullptr;
    // The widest divisor gives the smallest factor and so the finest detail. For 64, both 16 and
    // 32 divide it and 32 is kept, to be doubled. The widths all differ, so the order of the list
    // does not affect the choice.
    for (const IconResource* drawing : drawings)
        if (size % drawing->width == 0 && (!best || drawing->width > best->width)) best = drawing;
    return best;
}

// Repeats each pixel as a factor x factor block, without blending, so no new colours arise and the
// palette stays small. The input must hold side * side pixels, row by row; a factor of 1 gives a
// plain copy.
std::vector<uint32_t> Enlarged(const std::vector<uint32_t>& pixels, int side, int factor) {
    int size = side * factor;
    std::vector<uint32_t> out(size_t(size) * size);
    // Integer division maps each output pixel back to its source. With factor 2, output column 5
    // of row 3 reads source column 2 of row 1.
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            out[size_t(y) * size + x] = pixels[size_t(y / factor) * side + x / factor];
    return out;
}

// An indexed PNG (the icons have a few colours), compressed as tightly as zlib can.
bool WriteIndexedPng(const std::string& path, const std::vector<uint32_t>& pixels, int size) {
    // The palette is built in order of first appearance. The colours and alphas grow together, so
    // an index means the same entry in both, and indexOf finds that entry again for later pixels.
    std::map<uint32_t, png_byte> indexOf;
    std::vector<png_color> colours;
    std::vector<png_byte> alphas;
    std::vector<png_byte> indices(pixels.size());
    for (size_t i = 0; i < pixels.size(); ++i) {
        // The top byte is alpha. Fully transparent pixels may differ in their unseen colour bits,
        // and without this each variant would take a palette entry of its own.
        uint32_t pixel = pixels[i] >> 24 ? pixels[i] : 0;  // one transparent entry
        auto found = indexOf.find(pixel);
        if (found == indexOf.end()) {
            // An index is one byte, so a 257th colour cannot be stored. This return comes before
            // the file is opened, so an existing icon at that path is left untouched.
            if (colours.size() == 256) return false;
            found = indexOf.emplace(pixel, png_byte(colours.size())).first;
            // The pixel is laid out as alpha, red, green, blue from the top byte down: 0xFF800000
            // gives red 128, green 0, blue 0 and alpha 255.
            colours.push_back({png_byte(pixel >> 16), png_byte(pixel >> 8), png_byte(pixel)});
            alphas.push_back(png_byte(pixel >> 24));
        }
        indices[i] = found->second;
    }
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // libpng reports its errors by a jump back here.
    if (!info || setjmp(png_jmpbuf(png))) {
        // Reached when either structure could not be created or when a later libpng call fails;
        // the destroy call accepts null pointers. The vectors were all constructed before setjmp,
        // so the jump skips no destructors. Keep new objects with destructors above that point.
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_set_compression_level(png, 9);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);  // filters only hurt indexed rows
    // The smallest depth that can hold every index: 5 to 16 entries take 4 bits a pixel, 17 take
    // 8. The transparent entry counts too.
    int depth = colours.size() <= 2 ? 1 : colours.size() <= 4 ? 2 : colours.size() <= 16 ? 4 : 8;
    png_set_IHDR(png, info, size, size, depth, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_PLTE(png, info, colours.data(), int(colours.size()));
    png_set_tRNS(png, info, alphas.data(), int(alphas.size()), nullptr);
    png_write_info(png, info);
    // The rows hold one index per byte; this makes libpng pack them to the chosen depth. It has to
    // be set before the first row is written.
    png_set_packing(png);
    for (int y = 0; y < size; ++y) png_write_row(png, &indices[size_t(y) * size]);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Buffered data may reach the disk only at this close, so a full disk can show up here and
    // must count as failure.
    return std::fclose(file) == 0;
}

}  // namespace

// Exit status 2 means bad arguments or a size no drawing serves, 1 a missing resource or a failed
// write. Sizes are handled in order, so icons written before a failure remain.
int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s OUTPUT_DIR NAME SIZE...\n", argv[0]);
        return 2;
    }
    const IconResource* programIcon = ProgramIcon();
    // Later steps use only the width and assume a square drawing, so both sides are checked here.
    if (!programIcon || programIcon->width != 32 || programIcon->height != 32) {
        std::fprintf(stderr, "make_icons: the program has no 32-pixel VeltrikIcon resource\n");
        return 1;
    }
    const std::vector<const IconResource*> drawings = {&Drawn16, &Drawn22, &Drawn24, programIcon, &Drawn48};
    for (int i = 3; i < argc; ++i) {
        // Text that does not start with a number gives 0, which the next line refuses together
        // with negative sizes.
        int size = std::atoi(argv[i]);
        const IconResource* drawing = size > 0 ? DrawingFor(drawings, size) : nullptr;
        if (!drawing) {
            std::fprintf(stderr, "make_icons: no drawing for size %s (nor one it is a whole multiple of)\n",
                         argv[i]);
            return 2;
        }
        std::filesystem::path folder = std::filesystem::path(argv[1]) / argv[i];
        std::error_code error;
        // The error code overload does not throw for a file system failure, and the code is not
        // examined: if the folder is missing, opening the file fails and is reported below.
        std::filesystem::create_directories(folder, error);
        std::string path = (folder / (std::string(argv[2]) + ".png")).string();
        // The division is exact because DrawingFor accepts only widths that divide the size.
        if (!WriteIndexedPng(path, Enlarged(IconPixels(*drawing), drawing->width, size / drawing->width),
                             size)) {
            std::fprintf(stderr, "make_icons: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
