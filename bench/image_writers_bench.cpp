// The cost of a screenshot's file: WriteBmp24 in the loaded module on a
// 32-bit image of screen size, beside the floor and stb_image_write's BMP
// writer on the same pixels. Files go to a temporary folder on the Linux side.
//
// The floor is the work the writer cannot avoid: red and blue exchanged in
// the image's own memory (a read and write-back of the whole image, which
// the writer owes its caller), in one tight vector pass, and the finished
// 24-bit bytes handed to one WriteFile. The one WriteFile alone, the floor
// of earlier versions, is printed for reference.
#include <emmintrin.h>
#include <immintrin.h>
#include <stb_image_write.h>
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench.h"
#include "model/components.h"
#include "model/host_memory.h"
#include "model/module.h"
#include "module_internals.h"

namespace {

constexpr int RUNS = 21;
constexpr double FLOOR_TARGET = 1.15;

// Each contender finds its input freshly written, as a screenshot finds the
// image the host has just copied from the frame buffer. The file is removed
// before each run, so every run creates it anew, and after the last.
std::vector<double> MedianMs(const std::string& path, std::vector<bench::Contender> contenders) {
  for (bench::Contender& c : contenders) {
    c.prepare = [&path, prepare = c.prepare] {
      DeleteFileA(path.c_str());
      prepare();
    };
  }
  const std::vector<double> medians = bench::MedianMs(RUNS, contenders);
  DeleteFileA(path.c_str());
  return medians;
}

// Red and blue of every pixel exchanged in place, 32 bytes a step with
// AVX2's byte shuffle, as the writer does where it has AVX2.
__attribute__((target("avx2"))) void ExchangeRedBlueAvx2(uint8_t* pixels, size_t bytes) {
  const __m256i exchanged = _mm256_setr_epi8(2, 1, 0, 3, 6, 5, 4, 7, 10, 9, 8, 11, 14, 13, 12, 15,  //
                                             2, 1, 0, 3, 6, 5, 4, 7, 10, 9, 8, 11, 14, 13, 12, 15);
  for (size_t at = 0; at + 32 <= bytes; at += 32) {
    __m256i* p = reinterpret_cast<__m256i*>(pixels + at);
    _mm256_storeu_si256(p, _mm256_shuffle_epi8(_mm256_loadu_si256(p), exchanged));
  }
}

// The same 16 bytes a step with SSE2's shifts and masks, as the writer does without AVX2.
void ExchangeRedBlueSse2(uint8_t* pixels, size_t bytes) {
  const __m128i alphaGreen = _mm_set1_epi32(static_cast<int>(0xFF00FF00u));
  const __m128i lowByte = _mm_set1_epi32(0xFF);
  for (size_t at = 0; at + 16 <= bytes; at += 16) {
    __m128i* p = reinterpret_cast<__m128i*>(pixels + at);
    const __m128i v = _mm_loadu_si128(p);
    _mm_storeu_si128(
        p, _mm_or_si128(_mm_and_si128(v, alphaGreen), _mm_or_si128(_mm_and_si128(_mm_srli_epi32(v, 16), lowByte),
                                                                   _mm_slli_epi32(_mm_and_si128(v, lowByte), 16))));
  }
}

void WriteWhole(const std::string& path, const std::vector<uint8_t>& bytes) {
  HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  DWORD written = 0;
  WriteFile(file, bytes.data(), DWORD(bytes.size()), &written, nullptr);
  CloseHandle(file);
}

bool ImageWritersBench() {
  sim::ResetHost();
  if (!sim::LoadModule(TEST_ACCESS_MODULE)) {
    std::printf("cannot load %s%s\n", sim::ModuleFolder(), TEST_ACCESS_MODULE);
    return false;
  }
  auto& writeBmp24 = internals::WriteBmp24();
  auto& avx2Present = internals::avx2Present();
  const bool avx2 = avx2Present;

  // Wine shows the Linux file system as drive Z:.
  const char* tmp = std::getenv("TMPDIR");
  const std::string folder =
      "Z:" + std::string(tmp && *tmp ? tmp : "/tmp") + "/sundial-bench-" + std::to_string(GetCurrentProcessId());
  if (!CreateDirectoryA(folder.c_str(), nullptr)) {
    std::printf("cannot create %s\n", folder.c_str());
    sim::UnloadModule();
    return false;
  }
  const std::string path = folder + "/shot.bmp";

  std::printf("WriteBmp24 of a 32-bit image, median of %d runs, file in %s\n", RUNS, folder.c_str() + 2);
  const auto exchangeRedBlue = avx2 ? &ExchangeRedBlueAvx2 : &ExchangeRedBlueSse2;
  bool met = true;
  for (const auto& [width, height] : {std::pair{1920, 1080}, std::pair{3840, 2160}}) {
    // The frame buffer the host copies from, and the copies each contender reads.
    std::vector<uint8_t> frame(size_t(width) * height * 4);
    for (size_t i = 0; i < frame.size(); ++i) frame[i] = uint8_t(i * 7 + i / 4093);
    std::vector<uint8_t> frameRgb(size_t(width) * height * 3);
    for (size_t i = 0, o = 0; i < frame.size(); i += 4, o += 3) std::copy_n(&frame[i], 3, &frameRgb[o]);
    const size_t fileBytes = 54 + size_t(height) * ((3 * width + 3) & ~3);
    const std::vector<uint8_t> fileSource(fileBytes, 0x5A);

    std::vector<uint8_t> pixels(frame.size()), rgb(frameRgb.size()), ready(fileBytes);
    HostImage image{
        .hostOwned = 0, .width = width, .height = height, .depth = 32, .stride = width * 4, .pixels = pixels.data()};
    const auto copyFrame = [&] { std::copy(frame.begin(), frame.end(), pixels.begin()); };
    const auto copyReady = [&] { std::copy(fileSource.begin(), fileSource.end(), ready.begin()); };

    const std::vector<double> ms =
        MedianMs(path, {
                           {copyFrame, [&] { writeBmp24(&image, path.c_str()); }},
                           {copyFrame,
                            [&] {
                              avx2Present = false;
                              writeBmp24(&image, path.c_str());
                              avx2Present = avx2;
                            }},
                           {[&] {
                              copyReady();
                              copyFrame();  // last, as the writer finds the image
                            },
                            [&] {
                              exchangeRedBlue(pixels.data(), pixels.size());
                              WriteWhole(path, ready);
                            }},
                           {copyReady, [&] { WriteWhole(path, ready); }},
                           {[&] { std::copy(frameRgb.begin(), frameRgb.end(), rgb.begin()); },
                            [&] { stbi_write_bmp(path.c_str(), width, height, 3, rgb.data()); }},
                           {copyFrame, [&] { stbi_write_bmp(path.c_str(), width, height, 4, pixels.data()); }},
                       });
    const double writer = ms[0], sse2 = ms[1], floor = ms[2], writeOnly = ms[3], stb24 = ms[4], stb32 = ms[5];

    const bool belowFloorTarget = writer <= FLOOR_TARGET * floor;
    const bool beatsStb = writer < stb24 && writer < stb32;
    std::printf("  %dx%d, %zu bytes\n", width, height, fileBytes);
    std::printf("    %-52s %8.2f ms  writer/floor %.2f (target <= %.2f)\n",
                avx2 ? "WriteBmp24 (AVX2)" : "WriteBmp24 (SSE2, no AVX2 here)", writer, writer / floor, FLOOR_TARGET);
    std::printf("    %-52s %8.2f ms\n", "WriteBmp24 with SSE2 alone", sse2);
    std::printf("    %-52s %8.2f ms\n",
                avx2 ? "floor: exchange in place (AVX2), one WriteFile of 24-bit"
                     : "floor: exchange in place (SSE2), one WriteFile of 24-bit",
                floor);
    std::printf("    %-52s %8.2f ms  writer/it %.2f (for reference)\n", "one WriteFile of the same bytes alone",
                writeOnly, writer / writeOnly);
    std::printf("    %-52s %8.2f ms  writer/stb %.2f\n", "stb_image_write BMP, 24-bit from RGB", stb24, writer / stb24);
    std::printf("    %-52s %8.2f ms  writer/stb %.2f\n", "stb_image_write BMP, 32-bit from RGBA", stb32,
                writer / stb32);
    const bool ok = belowFloorTarget && beatsStb;
    std::printf("    target: writer <= %.2f x floor and faster than stb: %s\n", FLOOR_TARGET, ok ? "ok" : "MISSED");
    char name[160];
    if (!belowFloorTarget) {
      std::snprintf(name, sizeof name, "WriteBmp24 at %dx%d: %.2f x the floor, target <= %.2f", width, height,
                    writer / floor, FLOOR_TARGET);
      bench::Missed(name);
    }
    if (!beatsStb) {
      std::snprintf(name, sizeof name, "WriteBmp24 at %dx%d: not faster than stb_image_write", width, height);
      bench::Missed(name);
    }
    met = met && ok;
  }
  RemoveDirectoryA(folder.c_str());
  sim::UnloadModule();
  return met;
}

const bench::Registrar registrar(2, &ImageWritersBench);

}  // namespace
