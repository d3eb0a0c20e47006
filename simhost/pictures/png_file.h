// Pictures as PNG files, through Debian's stb headers (stb_impl.cpp).
#pragma once

#include <string>

#include "pictures/render.h"

namespace sim {

// Writes the picture (RGB) as a PNG file. False when the file cannot be written
// whole; a file left half written is removed.
bool WritePng(const Picture& picture, const std::string& path);
// Reads a PNG file back, as RGB. False when it cannot be read as one.
bool ReadPng(const std::string& path, Picture& picture);

}  // namespace sim
