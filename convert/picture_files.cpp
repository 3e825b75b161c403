/// Pictures in PNG (png_files.cpp) and BMP (bmp_files.cpp): the checks both readers make.

#include "picture_files.h"

// Checks a picture's size and its colour indices, and words the refusals. DecodePng shows the
// order: CheckPictureSize judges the header before the rows are made, and CheckIndices runs once
// the pixels are in.
std::string SizeText(long width, long height) {
    return std::to_string(width) + " x " + std::to_string(height);
}

bool CheckPictureSize(long width, long height, bool onlyTextureSize, std::string* error) {
    if (onlyTextureSize && (width != kTextureSide || height != kTextureSide)) {
        *error = "picture is " + SizeText(width, height) + ", not 256 x 256";
        return false;
    }
    // Catches what the first test lets through when any size is allowed: 0 x 16 and 1025 x 16 both
    // end here.
    if (width <= 0 || height <= 0 || width > kLargestSide || height > kLargestSide) {
        *error = "picture size " + SizeText(width, height) + " is out of range";
        return false;
    }
    return true;
}

bool CheckIndices(const Picture& picture, std::string* error) {
    if (picture.table.size() >= 256) return true;  // every byte names an entry
    // The position is worked out from the row length: at width 16, element 35 is pixel (3, 2).
    // With an empty table the first pixel is already refused.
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
