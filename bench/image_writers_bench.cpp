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
#include <functional>
#include <string>
#include <vector>

#include "bench.h"
#include "components.h"
#include "host_memory.h"
#include "module.h"
#include "screenshot/image_writers.h"

namespace {

constexpr int RUNS = 11;
constexpr double FLOOR_TARGET = 1.3;

double Seconds() {
  LARGE_INTEGER frequency, now;
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&now);
  return double(now.QuadPart) / double(frequency.QuadPart);
}

// One way of writing the file: `prepare` lays its input in place, untimed,
// and `run` writes the file.
struct Contender {
  std::function<void()> prepare, run;
};

// Milliseconds of each contender's median run. The contenders take turns in
// every round, so that a busy spell of the machine falls on all of them
// alike. Each finds its input freshly written, as a screenshot finds the
// image the host has just copied from the frame buffer. The file is removed
// before each run, so every run creates it anew, and after the last. The
// first round only warms up.
std::vector<double> MedianMs(const std::string& path, const std::vector<Contender>& contenders) {
  std::vector<std::vector<double>> ms(contenders.size());
  for (int round = 0; round <= RUNS; ++round) {
    for (size_t c = 0; c < contenders.size(); ++c) {
      DeleteFileA(path.c_str());
      contenders[c].prepare();
      const double start = Seconds();
      contenders[c].run();
      const double took = (Seconds() - start) * 1e3;
      if (round > 0) ms[c].push_back(took);
    }
  }
  DeleteFileA(path.c_str());
  std::vector<double> medians;
  for (std::vector<double>& runs : ms) {
    std::sort(runs.begin(), runs.end());
    medians.push_back(runs[RUNS / 2]);
  }
  return medians;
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
  bool& avx2Present = sim::Internal<bool>("avx2Present");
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
    HostImage image{0, width, height, 32, width * 4, pixels.data()};
    const auto copyFrame = [&] { std::copy(frame.begin(), frame.end(), pixels.begin()); };

    const std::vector<double> ms = MedianMs(
        path, {
                  {copyFrame, [&] { writeBmp24(&image, path.c_str()); }},
                  {copyFrame,
                   [&] {
                     avx2Present = false;
                     writeBmp24(&image, path.c_str());
                     avx2Present = avx2;
                   }},
                  {[&] { std::copy(fileSource.begin(), fileSource.end(), ready.begin()); },
                   [&] { WriteWhole(path, ready); }},
                  {[&] { std::copy(frameRgb.begin(), frameRgb.end(), rgb.begin()); },
                   [&] { stbi_write_bmp(path.c_str(), width, height, 3, rgb.data()); }},
                  {copyFrame, [&] { stbi_write_bmp(path.c_str(), width, height, 4, pixels.data()); }},
              });
    const double writer = ms[0], sse2 = ms[1], floor = ms[2], stb24 = ms[3], stb32 = ms[4];

    const bool ok = writer <= FLOOR_TARGET * floor && writer < stb24 && writer < stb32;
    met = met && ok;
    std::printf("  %dx%d, %zu bytes\n", width, height, fileBytes);
    std::printf("    %-44s %8.2f ms\n", avx2 ? "WriteBmp24 (AVX2)" : "WriteBmp24 (SSE2, no AVX2 here)",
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
