/// What GIMP's two front ends share: a drawable's pixels, read from its GEGL buffer, as the converter's picture.

#include "gimp_picture.h"

Picture PictureOfBuffer(GeglBuffer* buffer, int width, int height, const uint8_t* colourMap, int colours,
                        bool alpha) {
    GeglRectangle whole = {0, 0, width, height};
    Picture picture;
    if (colourMap) {
        // The buffer's own format: the indices as they stand.
        Bytes pixels((size_t)width * height * (alpha ? 2 : 1));
        gegl_buffer_get(buffer, &whole, 1.0, nullptr, pixels.data(), GEGL_AUTO_ROWSTRIDE, GEGL_ABYSS_NONE);
        picture = IndexedPicture(width, height, colourMap, colours, pixels.data(), alpha);
    } else {
        picture.width = width;
        picture.height = height;
        picture.pixels.resize((size_t)width * height);
        gegl_buffer_get(buffer, &whole, 1.0, babl_format("R'G'B'A u8"), picture.pixels.data(),
                        GEGL_AUTO_ROWSTRIDE, GEGL_ABYSS_NONE);
    }
    g_object_unref(buffer);
    return picture;
}
