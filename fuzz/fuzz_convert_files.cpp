/// Fuzzing veltrik-convert's readers: any file content as a PNG, a BMP and every kind of palette.
#include "convert.h"

// Runs the same bytes through the palette decoders, then the picture decoders, and maps whatever
// picture decodes. No result is checked, so only a crash or a sanitizer report is a finding.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const Bytes bytes(data, data + size);
    std::string error;
    // Shared by the decoders and never reset, so the mapping below uses whatever they left in it.
    Palette palette{};
    for (PaletteKind kind :
         {PaletteKind::Raw, PaletteKind::Gimp, PaletteKind::Jasc, PaletteKind::Act, PaletteKind::Grid}) {
        DecodePalette(kind, bytes, &palette, &error);
    }
    for (bool bmp : {false, true}) {
        Picture picture;
        if (!(bmp ? DecodeBmp(bytes, true, &picture, &error) : DecodePng(bytes, true, &picture, &error)))
            continue;
        for (Dither dither : {Dither::None, Dither::Ordered, Dither::FloydSteinberg}) {
            MappingOptions options;
            options.dither = dither;
            options.transparentIndex = 0;
            Texture texture;
            PictureToTexture(picture, palette, options, &texture, &error);
        }
    }
    return 0;
}
