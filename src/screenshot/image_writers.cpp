#include "screenshot/image_writers.h"

#include <cpuid.h>
#include <emmintrin.h>
#include <immintrin.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// BMP rows are gathered here and handed to the stream in pieces of this size:
// a screenshot is written inside the host's frame, and every write call
// costs several microseconds. 1 MiB measured faster than 256 KiB and no
// slower than larger pieces. Static rather than on the host thread's stack;
// the writers run on that one thread only. The four bytes past the end take
// the spill of the last 16-byte store.
constexpr size_t STAGING_BYTES = 1024 * 1024;
alignas(16) uint8_t staging[STAGING_BYTES + 4];

// The largest width or height a TGA header can state.
constexpr int32_t TGA_SIZE_LIMIT = 0xFFFF;

void PutLittle16(uint8_t* at, uint32_t value) {
  at[0] = static_cast<uint8_t>(value);
  at[1] = static_cast<uint8_t>(value >> 8);
}

void PutLittle32(uint8_t* at, uint32_t value) {
  PutLittle16(at, value);
  PutLittle16(at + 2, value >> 16);
}

// Pixels are read and written as little-endian words (x86): red, green,
// blue, alpha is 0xAABBGGRR.
uint32_t Load32(const uint8_t* at) {
  uint32_t value;
  std::memcpy(&value, at, 4);
  return value;
}

void Store32(uint8_t* at, uint32_t value) { std::memcpy(at, &value, 4); }

uint32_t ExchangeRedBlue(uint32_t pixel) {
  return (pixel & 0xFF00FF00u) | ((pixel >> 16) & 0xFFu) | ((pixel & 0xFFu) << 16);
}

// The rows go bottom-up, against the way the processor fetches memory ahead
// by itself: each step asks for the same place in the row converted next
// (`nextRow` bytes away), which then arrives in time. An image too large for
// the cache (3840 x 2160) was measured to convert about three times faster so.
void FetchAhead(const uint8_t* at, ptrdiff_t nextRow) {
  _mm_prefetch(reinterpret_cast<const char*>(at + nextRow), _MM_HINT_T0);
}

// Four pixels at a time with SSE2 alone; returns the number converted.
size_t ConvertFoursSse2(uint8_t* pixels, uint8_t* out, size_t count, ptrdiff_t nextRow) {
  const __m128i alphaGreen = _mm_set1_epi32(static_cast<int>(0xFF00FF00u));
  const __m128i lowByte = _mm_set1_epi32(0xFF);
  // Per 64-bit lane of two pixels: the first one's three bytes, and the
  // second one's moved down by one byte to follow them.
  const __m128i firstOfPair = _mm_set_epi32(0, 0x00FFFFFF, 0, 0x00FFFFFF);
  const __m128i secondOfPair =
      _mm_set_epi32(0xFFFF, static_cast<int>(0xFF000000u), 0xFFFF, static_cast<int>(0xFF000000u));
  const __m128i lowLane = _mm_set_epi32(0, 0, 0xFFFF, -1);
  const size_t fours = count / 4;
  for (size_t i = 0; i < fours; ++i, pixels += 16, out += 12) {
    FetchAhead(pixels, nextRow);
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels));
    v = _mm_or_si128(_mm_and_si128(v, alphaGreen), _mm_or_si128(_mm_and_si128(_mm_srli_epi32(v, 16), lowByte),
                                                                _mm_slli_epi32(_mm_and_si128(v, lowByte), 16)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(pixels), v);
    // Six bytes in each lane; then the high lane's follow the low lane's.
    __m128i packed = _mm_or_si128(_mm_and_si128(v, firstOfPair), _mm_and_si128(_mm_srli_epi64(v, 8), secondOfPair));
    packed = _mm_or_si128(_mm_and_si128(packed, lowLane), _mm_srli_si128(_mm_andnot_si128(lowLane, packed), 2));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), packed);
  }
  return 4 * fours;
}

// Eight pixels at a time with AVX2's byte shuffle: one instruction for the
// exchange, one per four pixels for the packing. Most of a screenshot's cost
// is reading the image and writing it back, so the wider steps pay.
__attribute__((target("avx2"))) size_t ConvertEightsAvx2(uint8_t* pixels, uint8_t* out, size_t count,
                                                         ptrdiff_t nextRow) {
  const __m256i exchanged = _mm256_setr_epi8(2, 1, 0, 3, 6, 5, 4, 7, 10, 9, 8, 11, 14, 13, 12, 15,  //
                                             2, 1, 0, 3, 6, 5, 4, 7, 10, 9, 8, 11, 14, 13, 12, 15);
  // From the pixels as they were: blue, green, red of each, then nothing.
  const __m128i packed = _mm_setr_epi8(2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1);
  const size_t eights = count / 8;
  for (size_t i = 0; i < eights; ++i, pixels += 32, out += 24) {
    FetchAhead(pixels, nextRow);
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pixels));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(pixels), _mm256_shuffle_epi8(v, exchanged));
    // The second store covers the first one's four spare bytes.
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_shuffle_epi8(_mm256_castsi256_si128(v), packed));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 12), _mm_shuffle_epi8(_mm256_extracti128_si256(v, 1), packed));
  }
  return 8 * eights;
}

// Exchanges red and blue of `count` pixels in place and puts each one's
// first three bytes, now blue, green, red, at `out`. Writes up to four bytes
// past the last pixel's.
void ConvertToBgr(uint8_t* pixels, uint8_t* out, size_t count, ptrdiff_t nextRow) {
  const size_t done =
      avx2Present ? ConvertEightsAvx2(pixels, out, count, nextRow) : ConvertFoursSse2(pixels, out, count, nextRow);
  pixels += 4 * done;
  out += 3 * done;
  for (count -= done; count > 0; --count, pixels += 4, out += 3) {
    const uint32_t a = ExchangeRedBlue(Load32(pixels));
    Store32(pixels, a);
    out[0] = static_cast<uint8_t>(a);
    out[1] = static_cast<uint8_t>(a >> 8);
    out[2] = static_cast<uint8_t>(a >> 16);
  }
}

FILE* OpenForWriting(const char* path) {
  FILE* file = std::fopen(path, "wb");
  // The writers hand over large pieces themselves; a stream buffer would
  // only copy them once more.
  if (file) std::setvbuf(file, nullptr, _IONBF, 0);
  return file;
}

// A file whose writing failed is removed rather than left truncated.
void Finish(FILE* file, const char* path, bool written) {
  if (std::fclose(file) != 0) written = false;
  if (!written) std::remove(path);
}

// Whether all the bytes reached the stream.
bool WriteBytes(FILE* file, const uint8_t* bytes, size_t count) { return std::fwrite(bytes, 1, count, file) == count; }

}  // namespace

// AVX2 needs the processor's support and the system's: the upper halves of
// the registers must be saved on a thread switch (XCR0 bits 1 and 2).
bool avx2Present = [] {
  unsigned int a, b, c, d;
  if (!__get_cpuid(1, &a, &b, &c, &d) || (c & bit_OSXSAVE) == 0 || (c & bit_AVX) == 0) return false;
  unsigned int xcr0, xcr0High;
  __asm__("xgetbv" : "=a"(xcr0), "=d"(xcr0High) : "c"(0));
  if ((xcr0 & 0x6) != 0x6) return false;
  return __get_cpuid_count(7, 0, &a, &b, &c, &d) && (b & bit_AVX2) != 0;
}();

void WriteBmp24(HostImage* image, const char* path) {
  if (image->depth != 32) return;
  FILE* file = OpenForWriting(path);
  if (!file) return;

  const int32_t width = image->width;
  const int32_t height = image->height;
  const uint32_t rowBytes = (3u * static_cast<uint32_t>(width) + 3u) & ~3u;
  // 0 to 3 zero bytes end every stored row.
  const size_t fill = rowBytes - 3u * static_cast<uint32_t>(width);

  // The header opens the first piece.
  uint8_t* buf = staging;
  std::memset(buf, 0, 54);
  buf[0] = 'B';
  buf[1] = 'M';
  PutLittle32(buf + 2, static_cast<uint32_t>(height) * rowBytes + 54u);
  PutLittle32(buf + 10, 54);
  PutLittle32(buf + 14, 40);
  PutLittle32(buf + 18, static_cast<uint32_t>(width));
  PutLittle32(buf + 22, static_cast<uint32_t>(height));
  PutLittle16(buf + 26, 1);
  PutLittle16(buf + 28, 24);
  PutLittle32(buf + 38, 2835);
  PutLittle32(buf + 42, 2835);
  size_t used = 54;

  // After a failed write nothing more is written, but every pixel is still
  // exchanged: the caller's image ends up the same either way.
  bool written = true;
  // Bottom-up: the file's first row is the image's last.
  for (int32_t y = height - 1; y >= 0; --y) {
    uint8_t* pixel = image->pixels + y * image->stride;
    size_t left = width > 0 ? static_cast<size_t>(width) : 0;
    while (left > 0) {
      if (STAGING_BYTES - used < 3) {
        written = written && WriteBytes(file, staging, used);
        used = 0;
      }
      const size_t count = std::min(left, (STAGING_BYTES - used) / 3);
      // The row above is converted next; past row 0 the fetch asks for
      // bytes before the image, which a prefetch may do without harm.
      ConvertToBgr(pixel, staging + used, count, -static_cast<ptrdiff_t>(image->stride));
      pixel += 4 * count;
      used += 3 * count;
      left -= count;
    }
    if (STAGING_BYTES - used < fill) {
      written = written && WriteBytes(file, staging, used);
      used = 0;
    }
    std::memset(staging + used, 0, fill);
    used += fill;
  }
  written = written && WriteBytes(file, staging, used);
  Finish(file, path, written);
}

void WriteTga32(HostImage* image, const char* path) {
  if (image->depth != 32) return;
  // The header holds each size in 16 bits: a larger one would make a file
  // that no reader can make sense of.
  const int32_t width = image->width;
  const int32_t height = image->height;
  if (width < 0 || width > TGA_SIZE_LIMIT || height < 0 || height > TGA_SIZE_LIMIT) return;
  FILE* file = OpenForWriting(path);
  if (!file) return;

  uint8_t buf[18] = {};
  buf[2] = 2;
  PutLittle16(buf + 12, static_cast<uint32_t>(width));
  PutLittle16(buf + 14, static_cast<uint32_t>(height));
  buf[16] = 32;
  // 8 alpha bits, origin at the top left: rows go top-down as in memory.
  buf[17] = 0x28;
  bool written = WriteBytes(file, buf, sizeof buf);

  const size_t rowBytes = 4 * static_cast<size_t>(width);
  for (int32_t y = 0; y < height; ++y) {
    uint8_t* row = image->pixels + static_cast<ptrdiff_t>(y) * image->stride;
    for (size_t at = 0; at < rowBytes; at += 4) Store32(row + at, ExchangeRedBlue(Load32(row + at)));
  }
  if (static_cast<size_t>(image->stride) == rowBytes || height <= 1) {
    // Rows without gaps between them go to the stream as one block.
    written = written && WriteBytes(file, image->pixels, rowBytes * static_cast<size_t>(height));
  } else {
    // Padded rows are gathered without their gaps; a row of at most 65535
    // pixels always fits in a piece.
    static_assert(4u * TGA_SIZE_LIMIT <= STAGING_BYTES);
    size_t used = 0;
    for (int32_t y = 0; y < height; ++y) {
      if (STAGING_BYTES - used < rowBytes) {
        written = written && WriteBytes(file, staging, used);
        used = 0;
      }
      std::memcpy(staging + used, image->pixels + static_cast<ptrdiff_t>(y) * image->stride, rowBytes);
      used += rowBytes;
    }
    written = written && WriteBytes(file, staging, used);
  }
  Finish(file, path, written);
}
