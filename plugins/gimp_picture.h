/// What GIMP's two front ends share: a drawable's pixels, read from its GEGL buffer, as the converter's picture.
#pragma once

#include <gegl.h>

#include "texture_image.h"

// The pixels of `buffer` (width x height, which this takes and lets go of): with
// `colourMap` (`colours` RGB triplets) its indices, each followed by its alpha
// when `alpha`; without, its colours.
Picture PictureOfBuffer(GeglBuffer* buffer, int width, int height, const uint8_t* colourMap, int colours,
                        bool alpha);
