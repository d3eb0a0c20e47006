// stb_image_write as it comes, with its own compressor and its trial of all
// five row filters on every row: the encoder the pictures were once written
// with, kept here only as the PNG bench's reference. Its functions are
// static to this file, apart from the simulated host's zlib-backed copy.
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include "stb_own_png.h"

#include <stb_image_write.h>

namespace bench {

bool EncodePngAsStbDoes(const sim::Picture& picture, std::vector<uint8_t>& png) {
  png.clear();
  auto append = [](void* to, void* data, int size) {
    auto& bytes = *static_cast<std::vector<uint8_t>*>(to);
    bytes.insert(bytes.end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
  };
  return stbi_write_png_to_func(append, &png, picture.width, picture.height, 3, picture.bytes.data(),
                                picture.width * 3) != 0;
}

}  // namespace bench
