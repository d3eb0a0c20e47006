/*
 * Encodes RGB pictures as PNG bytes, writes them to disk and reads them back through stb. An
 * encode's settings travel in globals set before stb is called, and its bytes return through a
 * callback. WritePng opens its file only after EncodePng succeeds, so a failed encode leaves an
 * older file as it was.
 */
#include "pictures/png_file.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <cstdio>
#include <vector>

#include "base/wide_text.h"
#include "pictures/deflate_slices.h"

namespace sim {

bool EncodePng(const Picture& picture, PngForm form, std::vector<uint8_t>& png, unsigned threads) {
  png.clear();
  auto append = [](void* to, void* data, int size) {
    auto& bytes = *static_cast<std::vector<uint8_t>*>(to);
    const auto* from = static_cast<uint8_t*>(data);
    bytes.insert(bytes.end(), from, from + size);
  };
  if (picture.layout != PixelLayout::RGB) return false;
  stbi_write_png_compression_level = form.level;
  stbi_write_force_png_filter = static_cast<int>(form.filter);
  pngCompressThreads = threads;
  return stbi_write_png_to_func(append, &png, picture.width, picture.height, 3, picture.bytes.data(),
                                picture.width * 3) != 0;
}

bool WritePng(const Picture& picture, PngForm form, const std::string& path) {
  // Encoded whole first, so that a failed write is seen and its file removed.
  std::vector<uint8_t> png;
  if (!EncodePng(picture, form, png)) return false;
  FILE* file = OpenFile(path, "wb");
  if (!file) return false;
  bool written = std::fwrite(png.data(), 1, png.size(), file) == png.size();
  // fclose writes out what is still buffered, so its result counts too; it stands first so that
  // the file is closed even after a short write.
  written = std::fclose(file) == 0 && written;
  if (!written) _wremove(WideFromUtf8(path).c_str());
  return written;
}

bool ReadPng(const std::string& path, Picture& picture) {
  int width = 0, height = 0, channels = 0;
  FILE* file = OpenFile(path, "rb");
  if (!file) return false;
  // The 3 makes stb convert whatever the file holds to RGB, as the size computed below expects.
  unsigned char* pixels = stbi_load_from_file(file, &width, &height, &channels, 3);
  std::fclose(file);
  if (!pixels) return false;
  picture.width = width;
  picture.height = height;
  picture.layout = PixelLayout::RGB;
  picture.bytes.assign(pixels, pixels + static_cast<size_t>(width) * height * 3);
  stbi_image_free(pixels);
  return true;
}

}  // namespace sim
