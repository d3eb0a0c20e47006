// The one translation unit that holds the code of Debian's stb headers,
// which the renderer uses for text (stb_truetype) and png_file.cpp for PNG
// files (stb_image_write, and stb_image to read them back).
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

// PNG data is compressed by zlib (Debian's, linked in whole) rather than by
// stb's own compressor, which takes some four times as long for a larger file
// (make bench sets them side by side).
#include <zlib.h>

#include <cstdlib>

namespace {

unsigned char* CompressWithZlib(unsigned char* data, int length, int* compressedLength, int level) {
  uLongf size = compressBound(static_cast<uLong>(length));
  auto* out = static_cast<unsigned char*>(std::malloc(size));
  if (!out) return nullptr;
  if (compress2(out, &size, data, static_cast<uLong>(length), level) != Z_OK) {
    std::free(out);
    return nullptr;
  }
  *compressedLength = static_cast<int>(size);
  return out;
}

}  // namespace

#define STBIW_ZLIB_COMPRESS CompressWithZlib
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#define STBI_ONLY_PNG
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>
