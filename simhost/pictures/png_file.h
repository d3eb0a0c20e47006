// Pictures as PNG files, through Debian's stb headers and zlib (stb_impl.cpp).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "pictures/render.h"

namespace sim {

// How a PNG's rows are filtered before they are compressed (PNG's own
// filter numbers), and how hard zlib works at them (1..9), chosen by the
// kind of picture as make bench measures them all: lines on flat fills (the
// chart, the poster) compress best left as they are; a frame's sky of smooth
// gradients best as each byte's difference from the pixel on its left.
enum class PngFilter { NONE = 0, SUB = 1, UP = 2, AVERAGE = 3, PAETH = 4 };
struct PngForm {
  PngFilter filter;
  int level;
};
constexpr PngForm DRAWING_PNG{PngFilter::NONE, 3};  // the chart, the poster
constexpr PngForm FRAME_PNG{PngFilter::SUB, 3};     // a frame: snapshots, the window's test picture

// The picture (RGB) as the bytes of a PNG file, its data compressed on at
// most `threads` threads (0: one per core); the bytes are the same for any
// number. False for another layout, or when the data cannot be compressed
// (a level zlib refuses, no memory).
bool EncodePng(const Picture& picture, PngForm form, std::vector<uint8_t>& png, unsigned threads = 0);
// Writes the picture (RGB) as a PNG file. False when the file cannot be
// written whole; a file left half written is removed.
bool WritePng(const Picture& picture, PngForm form, const std::string& path);
// Reads a PNG file back, as RGB. False when it cannot be read as one.
bool ReadPng(const std::string& path, Picture& picture);

}  // namespace sim
