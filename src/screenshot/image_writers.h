// Writing a 32-bit host image to a file: a 24-bit BMP with its rows
// bottom-up, or a 32-bit TGA with alpha and its rows top-down.
//
// Both writers exchange red and blue in the image's own memory on the way
// (the host keeps red, green, blue, alpha; the files want blue first), so an
// image written twice comes out with red and blue exchanged the second time.
#pragma once

#include <cstddef>
#include <cstdint>

// The host's image record, as far as the writers read it.
struct HostImage {
  uint32_t hostOwned;  // not read
  int32_t width;
  int32_t height;
  int32_t depth;    // bits per pixel; only 32 is written
  int32_t stride;   // bytes from one row to the next
  uint8_t* pixels;  // row 0, the top row; pixels are R, G, B, A
};
static_assert(offsetof(HostImage, width) == 4 && offsetof(HostImage, height) == 8 && offsetof(HostImage, depth) == 12 &&
              offsetof(HostImage, stride) == 16 && offsetof(HostImage, pixels) == 20);

// Whether the processor and the system offer AVX2, found at load: the BMP
// writer's pixel conversion then takes eight pixels a step, and four with
// SSE2 alone otherwise.
extern bool avx2Present;

// Do nothing unless the depth is 32; write nothing if the file cannot be
// created. A file whose writing or closing fails is removed, not left short.
// Both step from row to row by the stride.
void WriteBmp24(HostImage* image, const char* path);
// Also does nothing for a width or height that its header cannot hold
// (above 65535).
void WriteTga32(HostImage* image, const char* path);
