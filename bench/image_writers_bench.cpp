// The cost of a screenshot's file: WriteBmp24 in the loaded module on a
// 32-bit image of screen size, beside the floor (the same number of bytes
// handed to one WriteFile from a ready buffer) and stb_image_write's BMP
// writer on the same pixels. Files go to a temporary folder on the Linux side.
// Beyond the floor's work the writer reads the whole image and writes it back
// with red and blue exchanged.
#include <stb_image_write.h>
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench.h"
#include "components.h"
#include "host_memory.h"
#include "module.h"
#include "screenshot/image_writers.h"

namespace {

constexpr int RUNS = 7;
constexpr double FLOOR_TARGET = 1.3;

double Seconds() {
  LARGE_INTEGER frequency, now;
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&now);
  return double(now.QuadPart) / double(frequency.QuadPart);
}

// Milliseconds of the median run; the file is removed before each run, so
// every run creates it anew, and after the last.
template <typename Write>
double MedianMs(const std::string& path, Write write) {
  std::vector<double> ms;
  for (int i = 0; i <= RUNS; ++i) {
    DeleteFileA(path.c_str());
    const double start = Seconds();
    write();
    const double took = (Seconds() - start) * 1e3;
    if (i > 0) ms.push_back(took);  // the first run only warms up
  }
  DeleteFileA(path.c_str());
  std::sort(ms.begin(), ms.end());
  return ms[RUNS / 2];
}

void WriteWhole(const std::string& path, const std::vector<uint8_t>& bytes) {
  HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  DWORD written = 0;
  WriteFile(file, bytes.data(), DWORD(bytes.size()), &written, nullptr);
  CloseHandle(file);
}

bool ImageWritersBench() {
  sim::ResetHost();
  if (!sim::LoadModule(sim::TEST_ACCESS_MODULE)) {
    std::printf("cannot load %s%s\n", sim::ModuleFolder(), sim::TEST_ACCESS_MODULE);
    return false;
  }
  const auto writeBmp24 = sim::InternalRoutine<void(HostImage*, const char*)>("WriteBmp24");
  bool& ssse3Present = sim::Internal<bool>("ssse3Present");
  const bool ssse3 = ssse3Present;

  // Wine shows the Linux file system as drive Z:.
  const char* tmp = std::getenv("TMPDIR");
  const std::string folder =
      "Z:" + std::string(tmp && *tmp ? tmp : "/tmp") + "/sundial-bench-" + std::to_string(GetCurrentProcessId());
  if (!CreateDirectoryA(folder.c_str(), nullptr)) {
    std::printf("cannot create %s\n", folder.c_str());
    return false;
  }
  const std::string path = folder + "/shot.bmp";

  std::printf("WriteBmp24 of a 32-bit image, median of %d runs, file in %s\n", RUNS, folder.c_str() + 2);
  bool met = true;
  for (const auto& [width, height] : {std::pair{1920, 1080}, std::pair{3840, 2160}}) {
    std::vector<uint8_t> pixels(size_t(width) * height * 4);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = uint8_t(i * 7 + i / 4093);
    std::vector<uint8_t> rgb(size_t(width) * height * 3);
    for (size_t i = 0, o = 0; i < pixels.size(); i += 4, o += 3) std::copy_n(&pixels[i], 3, &rgb[o]);
    HostImage image{0, width, height, 32, width * 4, pixels.data()};
    const size_t fileBytes = 54 + size_t(height) * ((3 * width + 3) & ~3);
    const std::vector<uint8_t> ready(fileBytes, 0x5A);

    const double writer = MedianMs(path, [&] { writeBmp24(&image, path.c_str()); });
    ssse3Present = false;
    const double sse2 = MedianMs(path, [&] { writeBmp24(&image, path.c_str()); });
    ssse3Present = ssse3;
    const double floor = MedianMs(path, [&] { WriteWhole(path, ready); });
    const double stb24 = MedianMs(path, [&] { stbi_write_bmp(path.c_str(), width, height, 3, rgb.data()); });
    const double stb32 = MedianMs(path, [&] { stbi_write_bmp(path.c_str(), width, height, 4, pixels.data()); });

    const bool ok = writer <= FLOOR_TARGET * floor && writer < stb24 && writer < stb32;
    met = met && ok;
    std::printf("  %dx%d, %zu bytes\n", width, height, fileBytes);
    std::printf("    %-44s %8.2f ms\n", ssse3 ? "WriteBmp24 (SSSE3 shuffle)" : "WriteBmp24 (SSE2, no SSSE3 here)",
                writer);
    std::printf("    %-44s %8.2f ms\n", "WriteBmp24 with SSE2 alone", sse2);
    std::printf("    %-44s %8.2f ms  writer/floor %.2f (target <= %.1f)\n", "floor: one WriteFile of the same bytes",
                floor, writer / floor, FLOOR_TARGET);
    std::printf("    %-44s %8.2f ms  writer/stb %.2f\n", "stb_image_write BMP, 24-bit from RGB", stb24, writer / stb24);
    std::printf("    %-44s %8.2f ms  writer/stb %.2f\n", "stb_image_write BMP, 32-bit from RGBA", stb32,
                writer / stb32);
    std::printf("    target: writer <= %.1f x floor and faster than stb: %s\n", FLOOR_TARGET, ok ? "ok" : "MISSED");
  }
  RemoveDirectoryA(folder.c_str());
  sim::UnloadModule();
  return met;
}

const bench::Registrar registrar(2, &ImageWritersBench);

}  // namespace
