/// The checks the PNG and BMP readers share (png_files.cpp, bmp_files.cpp; both in picture_files.cpp).
#pragma once

#include <string>

#include "convert.h"

// Beyond every picture we read or make (textures, palette grids, previews of up to
// 1024 pixels); a larger header is refused before anything is allocated.
constexpr long kLargestSide = 1024;

// "300 x 200".
std::string SizeText(long width, long height);
// The size from a header: 256 x 256 when `onlyTextureSize`, and never beyond kLargestSide.
bool CheckPictureSize(long width, long height, bool onlyTextureSize, std::string* error);
// Every index of an indexed picture names an entry of its colour table.
bool CheckIndices(const Picture& picture, std::string* error);
