/// Sixteen-colour dithering: the dither patterns, the choice of a pair of system colours, the tile rule.
#include "display.h"
#include "editor_state.h"

// Pattern L has L flags set and holds every flag of pattern L - 1; the flags
// switch on in the order 4, 0, 7, 5, 2, 6, 1, 3, 8. Flag n is the pixel in
// row n / 3 (row 0 at the bottom) and column n % 3 of a 3 x 3 block.
const short ditherPatterns[10][9] = {
    {0, 0, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 1, 0, 0, 0, 0}, {1, 0, 0, 0, 1, 0, 0, 0, 0},
    {1, 0, 0, 0, 1, 0, 0, 1, 0}, {1, 0, 0, 0, 1, 1, 0, 1, 0}, {1, 0, 1, 0, 1, 1, 0, 1, 0},
    {1, 0, 1, 0, 1, 1, 1, 1, 0}, {1, 1, 1, 0, 1, 1, 1, 1, 0}, {1, 1, 1, 1, 1, 1, 1, 1, 0},
    {1, 1, 1, 1, 1, 1, 1, 1, 1},
};

// An error at or below this ends the search for a colour at once.
static const LONG goodEnoughError = 9;

// The squared distance between a palette component and the segment point's
// component, the start value plus the difference times t cut toward zero.
// The product is taken in double precision, where it is exact.
static LONG ComponentError(LONG start, LONG difference, float t, LONG target) {
    LONG point = start + (LONG)((double)difference * (double)t);
    return (point - target) * (point - target);
}

// ---------------------------------------------------------------------------
// FindDitherPair: of the 136 segments between two system colours, the first
// whose truncated nearest point errs least (or by 9 or less) from palette
// colour k; stores the pair and the level in ninths and returns 1. Writes
// nothing and returns 0 when no pair errs by less than 99999.
// ---------------------------------------------------------------------------
int FindDitherPair(short k, const PALETTEENTRY* system, BYTE* outA, BYTE* outB, short* outLevel) {
    const LONG red = editor.PaletteRGB[3 * k];
    const LONG green = editor.PaletteRGB[3 * k + 1];
    const LONG blue = editor.PaletteRGB[3 * k + 2];
    LONG best = 99999;
    int found = 0;

    for (int i = 0; i < systemColourCount; i++) {
        for (int j = i; j < systemColourCount; j++) {
            const LONG redI = system[i].peRed, greenI = system[i].peGreen, blueI = system[i].peBlue;
            const LONG dRed = system[j].peRed - redI;
            const LONG dGreen = system[j].peGreen - greenI;
            const LONG dBlue = system[j].peBlue - blueI;

            // Two equal system colours make a segment of one point: t = 0
            // there as for a pair (i, i), without dividing by zero.
            float t = 0.0f;
            const LONG den = dRed * dRed + dGreen * dGreen + dBlue * dBlue;
            if (j != i && den != 0) {
                const LONG num = (red - redI) * dRed + (green - greenI) * dGreen + (blue - blueI) * dBlue;
                // Both fit in 24 bits, so the float quotient is num / den rounded once.
                t = (float)num / (float)den;
                if (t < 0.0f) t = 0.0f;
                if (t > 1.0f) t = 1.0f;
            }

            LONG error = ComponentError(redI, dRed, t, red);
            if (error >= best) continue;
            error += ComponentError(greenI, dGreen, t, green);
            if (error >= best) continue;
            error += ComponentError(blueI, dBlue, t, blue);
            if (error >= best) continue;

            best = error;
            *outA = (BYTE)i;
            *outB = (BYTE)j;
            *outLevel = (short)(9.0 * (double)t + 0.5);
            found = 1;
            if (best <= goodEnoughError) return 1;
        }
    }
    return found;
}

// ---------------------------------------------------------------------------
// DitherTilePixel: the system colour of pixel (x, y) of a tile showing palette
// index k, counted from the tile's bottom-left pixel. The pattern starts afresh
// in every tile.
// ---------------------------------------------------------------------------
BYTE DitherTilePixel(int k, int x, int y) {
    const short* pattern = ditherPatterns[editor.ditherLevel[k]];
    return pattern[(y % 3) * 3 + x % 3] ? editor.ditherColourB[k] : editor.ditherColourA[k];
}
