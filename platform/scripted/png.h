/// A small PNG writer (stored deflate blocks): the scripted host's screenshots and the installed icons.
#pragma once

#include <cstdint>
#include <string>

// Writes width × height pixels, `stride` pixels a row from the top, as a PNG
// file: 0x00RRGGBB as RGB, or 0xAARRGGBB as RGBA when `alpha`. False when
// the size is empty or the file cannot be written.
bool WritePngFile(const std::string& path, const uint32_t* pixels, int width, int height, int stride,
                  bool alpha);
