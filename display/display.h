/// Palette and display: the logical palette, sixteen-colour dithering, painting the views.
#pragma once

#include "win16.h"

// Functions in display/palette.cpp
int InitPalette();

// Functions in display/dither.cpp
/// The ten 3 x 3 dither patterns; flag n is the pixel in row n / 3 (from the
/// bottom) and column n % 3 of a block.
extern const short ditherPatterns[10][9];
// 1 when it stored a pair for palette colour k; 0 when no pair came within
// 99999 and the three entries keep their values, which is no failure.
int FindDitherPair(short k, const PALETTEENTRY* system, BYTE* outA, BYTE* outB, short* outLevel);
BYTE DitherTilePixel(int k, int x, int y);  // system colour of tile pixel (x, y) from the bottom left

// Functions in display/paint.cpp
void OnPaint(HWND hwnd);
