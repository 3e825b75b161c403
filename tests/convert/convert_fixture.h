/// Small textures, palettes and pictures shared by the converter's tests.
#pragma once

#include <gtest/gtest.h>

#include <random>

#include "convert.h"

// Every index a different grey-blue ramp colour.
inline Palette RampPalette() {
    Palette palette;
    for (int k = 0; k < kPaletteColours; ++k) palette[k] = {(uint8_t)k, (uint8_t)(255 - k), (uint8_t)(k / 2)};
    return palette;
}

// Sixteen colours, each found at sixteen indices: 0, 16, 32 ... are the first of each.
inline Palette DuplicatePalette() {
    Palette palette;
    for (int k = 0; k < kPaletteColours; ++k) {
        int colour = k % 16;
        palette[k] = {(uint8_t)(colour * 17), (uint8_t)(255 - colour * 17), 40};
    }
    return palette;
}

// Black at 0, white at 1, and black again everywhere else.
inline Palette BlackWhitePalette() {
    Palette palette{};
    palette[1] = {255, 255, 255};
    return palette;
}

inline Texture TextureOf(uint8_t (*texel)(int x, int y)) {
    Texture texture(kTextureBytes);
    for (int y = 0; y < kTextureSide; ++y)
        for (int x = 0; x < kTextureSide; ++x) texture[(size_t)y * kTextureSide + x] = texel(x, y);
    return texture;
}

inline Texture RandomTexture() {
    std::mt19937 random(13);
    Texture texture(kTextureBytes);
    for (uint8_t& texel : texture) texel = (uint8_t)random();
    return texture;
}

// A truecolour 256 x 256 picture filled with one colour.
inline Picture SolidPicture(Rgba colour) {
    Picture picture;
    picture.width = picture.height = kTextureSide;
    picture.pixels.assign(kTextureBytes, colour);
    return picture;
}

// Texel (x, y) of a texture; y counts from the bottom, as the picture's rows count from the top.
inline uint8_t TexelAtPicturePixel(const Texture& texture, int x, int pictureRow) {
    return texture[(size_t)(kTextureSide - 1 - pictureRow) * kTextureSide + x];
}
