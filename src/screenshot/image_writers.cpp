#include "screenshot/image_writers.h"

#include <cstdio>
#include <cstring>

namespace {

void PutLittle16(uint8_t* at, uint32_t value) {
  at[0] = static_cast<uint8_t>(value);
  at[1] = static_cast<uint8_t>(value >> 8);
}

void PutLittle32(uint8_t* at, uint32_t value) {
  PutLittle16(at, value);
  PutLittle16(at + 2, value >> 16);
}

void SwapRedBlue(uint8_t* pixel) {
  const uint8_t red = pixel[0];
  pixel[0] = pixel[2];
  pixel[2] = red;
}

}  // namespace

void WriteBmp24(HostImage* image, const char* path) {
  if (image->depth != 32) return;
  FILE* file = std::fopen(path, "wb");
  if (!file) return;

  const int32_t width = image->width;
  const int32_t height = image->height;
  const int32_t rowBytes = (3 * width + 3) & ~3;

  uint8_t buf[54] = {};
  buf[0] = 'B';
  buf[1] = 'M';
  PutLittle32(buf + 2, static_cast<uint32_t>(height * rowBytes + 54));
  PutLittle32(buf + 10, 54);
  PutLittle32(buf + 14, 40);
  PutLittle32(buf + 18, static_cast<uint32_t>(width));
  PutLittle32(buf + 22, static_cast<uint32_t>(height));
  PutLittle16(buf + 26, 1);
  PutLittle16(buf + 28, 24);
  PutLittle32(buf + 38, 2835);
  PutLittle32(buf + 42, 2835);
  std::fwrite(buf, 1, sizeof buf, file);

  // The fill bytes at the end of each row come from here.
  std::memset(buf, 0, 4);
  for (int32_t y = height - 1; y >= 0; --y) {
    uint8_t* row = image->pixels + y * image->stride;
    for (int32_t x = 0; x < width; ++x) {
      uint8_t* pixel = row + 4 * x;
      SwapRedBlue(pixel);
      std::fwrite(pixel, 1, 3, file);
    }
    std::fwrite(buf, 1, rowBytes - 3 * width, file);
  }
  std::fclose(file);
}

void WriteTga32(HostImage* image, const char* path) {
  if (image->depth != 32) return;
  FILE* file = std::fopen(path, "wb");
  if (!file) return;

  uint8_t buf[18] = {};
  buf[2] = 2;
  PutLittle16(buf + 12, static_cast<uint32_t>(image->width));
  PutLittle16(buf + 14, static_cast<uint32_t>(image->height));
  buf[16] = 32;
  buf[17] = 0x28;
  std::fwrite(buf, 1, sizeof buf, file);

  const size_t bytes = static_cast<size_t>(image->width) * image->height * 4;
  for (size_t i = 0; i < bytes; i += 4) SwapRedBlue(image->pixels + i);
  std::fwrite(image->pixels, 1, bytes, file);
  std::fclose(file);
}
