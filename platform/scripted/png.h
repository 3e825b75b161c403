/// A small PNG writer (stored deflate blocks): the scripted host's screenshots.
#pragma once

#include <cstdint>
#include <string>

// Writes width × height pixels, `stride` pixels a row from the top, as a PNG
// file: 0x00RRGGBB as RGB. False when the size is empty or the file cannot
// be written.
bool WritePngFile(const std::string& path, const uint32_t* pixels, int width, int height, int stride);
