// The one translation unit that holds the code of Debian's stb headers,
// which the renderer uses for text (stb_truetype) and png_file.cpp for PNG
// files (stb_image_write, and stb_image to read them back).
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

// PNG data is compressed by zlib (Debian's, linked in whole) rather than by
// stb's own compressor, which takes some four times as long for a larger file
// (make bench sets them side by side), and in slices on every core
// (deflate_slices.h).
#include <cstdlib>
#include <cstring>

#include "pictures/deflate_slices.h"

namespace sim {

thread_local unsigned pngCompressThreads = 0;

}  // namespace sim

namespace {

unsigned char* CompressWithZlib(unsigned char* data, int length, int* compressedLength, int level) {
  std::vector<uint8_t> stream;
  if (length < 0 || !sim::DeflateInSlices(data, static_cast<size_t>(length), level, sim::pngCompressThreads, stream))
    return nullptr;
  auto* out = static_cast<unsigned char*>(std::malloc(stream.size()));
  if (!out) return nullptr;
  std::memcpy(out, stream.data(), stream.size());
  *compressedLength = static_cast<int>(stream.size());
  return out;
}

}  // namespace

#define STBIW_ZLIB_COMPRESS CompressWithZlib
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#define STBI_ONLY_PNG
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>
