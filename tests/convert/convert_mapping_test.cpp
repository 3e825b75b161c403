/// Textures through PNG and BMP and back, and pictures of other colours mapped onto a palette.

#include <algorithm>

#include "convert_fixture.h"

namespace {

// The 4 x 4 Bayer matrix of the ordered dither, worked out independently of the converter.
constexpr int kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

Texture ToPictureAndBack(const Texture& texture, const Palette& palette, bool bmp) {
    Bytes bytes;
    std::string error;
    Picture picture;
    if (bmp) {
        bytes = EncodeTextureBmp(texture, palette);
        EXPECT_TRUE(DecodeBmp(bytes, true, &picture, &error)) << error;
    } else {
        EXPECT_TRUE(EncodeTexturePng(texture, palette, PngCompression::Deflate, &bytes, &error)) << error;
        EXPECT_TRUE(DecodePng(bytes, true, &picture, &error)) << error;
    }
    Texture back;
    EXPECT_TRUE(PictureToTexture(picture, palette, MappingOptions{}, &back, &error)) << error;
    return back;
}

TEST(ConvertRoundTrip, TexturesComeBackByteForByteThroughPngAndBmp) {
    struct Case {
        const char* name;
        Texture texture;
    };
    const Case textures[] = {
        {"ramp", TextureOf([](int x, int y) { return (uint8_t)(x + y); })},
        {"random bytes", RandomTexture()},
        {"all 0", Texture(kTextureBytes, 0)},
        {"all 255", Texture(kTextureBytes, 255)},
    };
    const std::pair<const char*, Palette> palettes[] = {{"ramp", RampPalette()},
                                                        {"duplicates", DuplicatePalette()}};
    for (const auto& [paletteName, palette] : palettes) {
        for (const Case& texture : textures) {
            for (bool bmp : {false, true}) {
                SCOPED_TRACE(std::string(texture.name) + " in the " + paletteName + " palette through " +
                             (bmp ? "BMP" : "PNG"));
                EXPECT_TRUE(ToPictureAndBack(texture.texture, palette, bmp) == texture.texture);
            }
        }
    }
}

TEST(ConvertRoundTrip, TextureRowZeroIsThePicturesBottomRow) {
    Texture texture(kTextureBytes, 0);
    texture[0] = 5;    // texel (0, 0)
    texture[256] = 7;  // texel (0, 1)
    std::string error;
    Picture picture;
    Bytes png;
    ASSERT_TRUE(EncodeTexturePng(texture, RampPalette(), PngCompression::Deflate, &png, &error));
    ASSERT_TRUE(DecodePng(png, true, &picture, &error));
    EXPECT_EQ(picture.indices[255 * 256], 5);
    EXPECT_EQ(picture.indices[254 * 256], 7);
    ASSERT_TRUE(DecodeBmp(EncodeTextureBmp(texture, RampPalette()), true, &picture, &error));
    EXPECT_EQ(picture.indices[255 * 256], 5);
    EXPECT_EQ(picture.indices[254 * 256], 7);
}

TEST(ConvertMapping, ColoursOfThePaletteMapToTheirIndexWhateverTheTableOrder) {
    const Palette palette = DuplicatePalette();
    std::string error;
    Texture texture;
    // A short table in another order: entry 0 is palette colour 3, entry 1 colour 9 (found again at 25).
    Picture indexed;
    indexed.width = indexed.height = kTextureSide;
    indexed.table = {{palette[3].red, palette[3].green, palette[3].blue, 255},
                     {palette[25].red, palette[25].green, palette[25].blue, 255}};
    indexed.indices.assign(kTextureBytes, 0);
    indexed.indices[10] = 1;
    ASSERT_TRUE(PictureToTexture(indexed, palette, MappingOptions{}, &texture, &error)) << error;
    EXPECT_EQ(TexelAtPicturePixel(texture, 0, 0), 3);
    EXPECT_EQ(TexelAtPicturePixel(texture, 10, 0), 9) << "a duplicate colour maps to its first index";

    // Truecolour made of palette colours: exact, duplicates to their first index.
    Picture truecolour = SolidPicture({palette[40].red, palette[40].green, palette[40].blue, 255});
    truecolour.pixels[300] = {palette[7].red, palette[7].green, palette[7].blue, 255};
    MappingOptions exact;
    exact.exact = true;
    ASSERT_TRUE(PictureToTexture(truecolour, palette, exact, &texture, &error)) << error;
    EXPECT_EQ(TexelAtPicturePixel(texture, 0, 0), 8);
    EXPECT_EQ(TexelAtPicturePixel(texture, 300 % 256, 1), 7);
}

TEST(ConvertMapping, OffPaletteColoursTakeTheNearestBySquaredRgbDistance) {
    Palette palette{};  // black everywhere but:
    palette[1] = {255, 0, 0};
    palette[2] = {0, 255, 0};
    palette[3] = {0, 0, 255};
    palette[4] = {255, 255, 255};
    palette[5] = {128, 128, 128};
    struct Case {
        Rgb colour;
        uint8_t index;
    };
    const Case cases[] = {
        {{10, 10, 10}, 0},    {{200, 30, 30}, 1},   {{20, 220, 90}, 2}, {{0, 0, 130}, 3},
        {{255, 255, 200}, 4}, {{100, 100, 100}, 5}, {{64, 64, 64}, 0},  // 3 x 64^2 from black and from grey: the lower index
        {{200, 128, 128}, 5},  // 72^2 from grey, 55^2 + 2 x 128^2 from red
    };
    Picture picture = SolidPicture({0, 0, 0, 255});
    for (size_t i = 0; i < std::size(cases); ++i)
        picture.pixels[i] = {cases[i].colour.red, cases[i].colour.green, cases[i].colour.blue, 255};
    Texture texture;
    std::string error;
    ASSERT_TRUE(PictureToTexture(picture, palette, MappingOptions{}, &texture, &error)) << error;
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE("case " + std::to_string(i));
        EXPECT_EQ(TexelAtPicturePixel(texture, (int)i, 0), cases[i].index);
    }
}

TEST(ConvertMapping, TheCellSearchAgreesWithAFullSearch) {
    std::mt19937 random(7);
    Palette palette;
    for (Rgb& colour : palette) colour = {(uint8_t)random(), (uint8_t)random(), (uint8_t)random()};
    palette[200] = palette[10];  // a duplicate: index 10 wins
    auto fullSearch = [&palette](Rgb colour) {
        int best = 0, bestDistance = 1 << 30;
        for (int k = 0; k < kPaletteColours; ++k) {
            int r = colour.red - palette[k].red, g = colour.green - palette[k].green,
                b = colour.blue - palette[k].blue;
            if (r * r + g * g + b * b < bestDistance) {
                best = k;
                bestDistance = r * r + g * g + b * b;
            }
        }
        return best;
    };
    NearestColour nearest(palette);
    for (int i = 0; i < 20000; ++i) {
        Rgb colour = i == 0 ? palette[10] : Rgb{(uint8_t)random(), (uint8_t)random(), (uint8_t)random()};
        ASSERT_EQ(nearest.Find(colour), fullSearch(colour)) << "colour " << i;
    }
    // Pictures of 65536 random colours through one search: far more colours than its table of
    // colours already met holds, so slots are taken over within a picture and between pictures.
    for (int pictureNumber = 0; pictureNumber < 2; ++pictureNumber) {
        Picture picture = SolidPicture({0, 0, 0, 255});
        for (Rgba& pixel : picture.pixels)
            pixel = {(uint8_t)random(), (uint8_t)random(), (uint8_t)random(), 255};
        Texture texture;
        std::string error;
        ASSERT_TRUE(PictureToTexture(picture, &nearest, MappingOptions{}, &texture, &error)) << error;
        for (size_t pixel = 0; pixel < kTextureBytes; ++pixel) {
            ASSERT_EQ(TexelAtPicturePixel(texture, (int)(pixel % kTextureSide), (int)(pixel / kTextureSide)),
                      fullSearch(picture.pixels[pixel].Colour()))
                << "picture " << pictureNumber << ", pixel " << pixel;
        }
    }
}

TEST(ConvertDither, OrderedDitherFollowsTheBayerMatrix) {
    // Grey 120 with offsets 2 M - 15 becomes white where 120 + 2 M - 15 >= 128, that is M >= 12:
    // M is 12 at (0, 1), 14 at (2, 1), 15 at (0, 3) and 13 at (2, 3).
    const int white[4][4] = {{0, 0, 0, 0}, {1, 0, 1, 0}, {0, 0, 0, 0}, {1, 0, 1, 0}};
    MappingOptions options;
    options.dither = Dither::Ordered;
    Texture texture;
    std::string error;
    ASSERT_TRUE(
        PictureToTexture(SolidPicture({120, 120, 120, 255}), BlackWhitePalette(), options, &texture, &error));
    for (int y : {0, 1, 2, 3, 4, 7, 252, 255}) {
        for (int x : {0, 1, 2, 3, 4, 6, 255}) {
            EXPECT_EQ(TexelAtPicturePixel(texture, x, y), white[y % 4][x % 4])
                << "pixel (" << x << ", " << y << ")";
        }
    }
}

TEST(ConvertDither, FloydSteinbergSpreadsTheErrorAsWorkedByHand) {
    // Grey 128 between black (0) and white (1):
    //  (0,0): 128 -> white, error -127; 7/16 of it to the right: -889 sixteenths.
    //  (1,0): 128 - 55 = 73 -> black, error 73; +511 to the right.
    //  (2,0): 128 + 31 = 159 -> white, error -96; -672 to the right.
    //  (3,0): 128 - 42 = 86 -> black.
    //  (0,1): below (0,0) 5 x -127 and below-left of (1,0) 3 x 73: -416, 128 - 26 = 102 -> black.
    MappingOptions options;
    options.dither = Dither::FloydSteinberg;
    Texture texture;
    std::string error;
    ASSERT_TRUE(
        PictureToTexture(SolidPicture({128, 128, 128, 255}), BlackWhitePalette(), options, &texture, &error));
    EXPECT_EQ(TexelAtPicturePixel(texture, 0, 0), 1);
    EXPECT_EQ(TexelAtPicturePixel(texture, 1, 0), 0);
    EXPECT_EQ(TexelAtPicturePixel(texture, 2, 0), 1);
    EXPECT_EQ(TexelAtPicturePixel(texture, 3, 0), 0);
    EXPECT_EQ(TexelAtPicturePixel(texture, 0, 1), 0);
    // Over the whole picture the grey comes out half white.
    size_t whites = std::count(texture.begin(), texture.end(), 1);
    EXPECT_NEAR((double)whites / kTextureBytes, 128.0 / 255.0, 0.01);
}

// The texture as a picture in `palette`: truecolour, or indexed with the palette as its table.
Picture PictureOfTexture(const Texture& texture, const Palette& palette, bool indexed) {
    Picture picture = SolidPicture({0, 0, 0, 255});
    if (indexed) {
        picture.pixels.clear();
        for (const Rgb& colour : palette)
            picture.table.push_back({colour.red, colour.green, colour.blue, 255});
        picture.indices.resize(kTextureBytes);
    }
    for (int y = 0; y < kTextureSide; ++y) {
        for (int x = 0; x < kTextureSide; ++x) {
            uint8_t index = TexelAtPicturePixel(texture, x, y);
            size_t pixel = (size_t)y * kTextureSide + x;
            if (indexed) picture.indices[pixel] = index;
            else picture.pixels[pixel] = {palette[index].red, palette[index].green, palette[index].blue, 255};
        }
    }
    return picture;
}

Rgb Offset(Rgb colour, int offset) {
    auto clamp = [](int value) { return (uint8_t)std::clamp(value, 0, 255); };
    return {clamp(colour.red + offset), clamp(colour.green + offset), clamp(colour.blue + offset)};
}

// Each dither mode acts on the pixels whose colour the palette lacks, and on no other: a pixel of
// the palette's colours keeps the index the exact mapping gives it, the same-index rule included.
TEST(ConvertDither, OnlyPixelsOffThePaletteAreDithered) {
    const Texture texture = RandomTexture();
    // One pixel off an exact picture: not one of the ramp's colours.
    Picture onePixel = PictureOfTexture(texture, RampPalette(), false);
    onePixel.pixels[100 * 256 + 100] = {1, 2, 3, 255};
    // An indexed picture over a palette of sixteen colours each held sixteen times, entry 37
    // changed to a colour between palette colours 5 (85, 170, 40) and 6 (102, 153, 40).
    Picture changedEntry = PictureOfTexture(texture, DuplicatePalette(), true);
    changedEntry.table[37] = {93, 162, 40, 255};
    // A photo-like picture over a 6 x 6 x 6 colour cube: smooth ramps with a little noise, a
    // few of its pixels the cube's own colours.
    Palette cube{};
    for (int k = 0; k < 216; ++k)
        cube[k] = {(uint8_t)(k / 36 * 51), (uint8_t)(k / 6 % 6 * 51), (uint8_t)(k % 6 * 51)};
    Picture photo = SolidPicture({0, 0, 0, 255});
    std::mt19937 random(5);
    for (int y = 0; y < kTextureSide; ++y)
        for (int x = 0; x < kTextureSide; ++x)
            photo.pixels[(size_t)y * 256 + x] = {(uint8_t)x, (uint8_t)(64 + y / 2),
                                                 (uint8_t)(90 + random() % 8), 255};
    for (int x = 0; x < 256; x += 5)
        photo.pixels[(size_t)x * 256 + x] = {cube[x % 216].red, cube[x % 216].green, cube[x % 216].blue, 255};
    struct Case {
        const char* name;
        const Picture& picture;
        const Palette palette;
    };
    const Case cases[] = {
        {"one off-palette pixel in an exact picture", onePixel, RampPalette()},
        {"an indexed picture over duplicate colours with one entry changed", changedEntry,
         DuplicatePalette()},
        {"a photo-like picture", photo, cube},
    };
    for (const Case& c : cases) {
        NearestColour nearest(c.palette);
        Texture plain;
        std::string error;
        ASSERT_TRUE(PictureToTexture(c.picture, &nearest, MappingOptions{}, &plain, &error)) << error;
        for (Dither dither : {Dither::None, Dither::Ordered, Dither::FloydSteinberg}) {
            SCOPED_TRACE(std::string(c.name) + ", dither " + std::to_string((int)dither));
            MappingOptions options;
            options.dither = dither;
            Texture dithered;
            ASSERT_TRUE(PictureToTexture(c.picture, &nearest, options, &dithered, &error)) << error;
            size_t off = 0, kept = 0, changed = 0;
            double wanted[3] = {0, 0, 0}, got[3] = {0, 0, 0};  // the off-palette pixels' colours added up
            for (int y = 0; y < kTextureSide; ++y) {
                for (int x = 0; x < kTextureSide; ++x) {
                    Rgb colour = c.picture.At((size_t)y * 256 + x).Colour();
                    uint8_t index = TexelAtPicturePixel(dithered, x, y);
                    changed += index != TexelAtPicturePixel(texture, x, y);
                    if (c.palette[TexelAtPicturePixel(plain, x, y)] == colour) {
                        // The exact mapping's index; in the first two pictures the texture's own.
                        ASSERT_EQ(index, TexelAtPicturePixel(plain, x, y))
                            << "pixel (" << x << ", " << y << ")";
                        if (&c.picture != &photo) {
                            ASSERT_EQ(index, TexelAtPicturePixel(texture, x, y));
                        }
                        ++kept;
                        continue;
                    }
                    ++off;
                    Rgb expected =
                        dither == Dither::Ordered ? Offset(colour, 2 * kBayer[y % 4][x % 4] - 15) : colour;
                    if (dither != Dither::FloydSteinberg || &c.picture == &onePixel) {
                        ASSERT_EQ(index, nearest.Find(expected)) << "pixel (" << x << ", " << y << ")";
                    }
                    const Rgb& shown = c.palette[index];
                    wanted[0] += colour.red, wanted[1] += colour.green, wanted[2] += colour.blue;
                    got[0] += shown.red, got[1] += shown.green, got[2] += shown.blue;
                }
            }
            EXPECT_GT(off, 0u);
            EXPECT_GT(kept, 0u);
            if (&c.picture != &photo) {
                EXPECT_EQ(changed, off) << "only the off-palette pixels changed";
            }
            // Error diffusion keeps a picture's colour on average, within a level.
            bool diffused = dither == Dither::FloydSteinberg && &c.picture == &photo;
            for (int channel = 0; diffused && channel < 3; ++channel)
                EXPECT_NEAR(got[channel] / off, wanted[channel] / off, 1.0) << "channel " << channel;
        }
    }
}

TEST(ConvertMapping, RefusalsSayWhatIsWrong) {
    const Palette palette = BlackWhitePalette();
    Texture texture;
    std::string error;
    MappingOptions exact;
    exact.exact = true;
    Picture offPalette = SolidPicture({0, 0, 0, 255});
    offPalette.pixels[2 * 256 + 5] = {0x12, 0xAB, 0x00, 255};
    EXPECT_FALSE(PictureToTexture(offPalette, palette, exact, &texture, &error));
    EXPECT_EQ(error, "colour #12AB00 of pixel (5, 2) is not in the palette");

    Picture transparent = SolidPicture({0, 0, 0, 255});
    for (int i = 0; i < 3; ++i) transparent.pixels[i * 1000].alpha = i == 2 ? 128 : 0;
    EXPECT_FALSE(PictureToTexture(transparent, palette, MappingOptions{}, &texture, &error));
    EXPECT_EQ(error, "3 transparent pixels (--transparent INDEX gives them an index)");
    MappingOptions giveIndex;
    giveIndex.transparentIndex = 1;
    ASSERT_TRUE(PictureToTexture(transparent, palette, giveIndex, &texture, &error));
    EXPECT_EQ(TexelAtPicturePixel(texture, 1000 % 256, 1000 / 256), 1);
    EXPECT_EQ(std::count(texture.begin(), texture.end(), 1), 3);

    // In an indexed picture transparency comes with the table entry (a PNG's tRNS).
    Picture indexed;
    indexed.width = indexed.height = kTextureSide;
    indexed.table = {{0, 0, 0, 255}, {255, 255, 255, 0}};
    indexed.indices.assign(kTextureBytes, 0);
    indexed.indices[7] = indexed.indices[8] = 1;
    EXPECT_FALSE(PictureToTexture(indexed, palette, MappingOptions{}, &texture, &error));
    EXPECT_EQ(error, "2 transparent pixels (--transparent INDEX gives them an index)");
    giveIndex.transparentIndex = 200;
    ASSERT_TRUE(PictureToTexture(indexed, palette, giveIndex, &texture, &error));
    EXPECT_EQ(TexelAtPicturePixel(texture, 7, 0), 200);
    EXPECT_EQ(TexelAtPicturePixel(texture, 6, 0), 0);

    Picture small;
    small.width = 300;
    small.height = 200;
    small.pixels.resize(300 * 200);
    EXPECT_FALSE(PictureToTexture(small, palette, MappingOptions{}, &texture, &error));
    EXPECT_EQ(error, "picture is 300 x 200, not 256 x 256");
}

}  // namespace
