// The PNG files the tools write: for each kind of picture, the time of
// drawing it beside the time and size of its PNG, as the tools encode it
// (zlib, the kind's form) and as stb_image_write does on its own (its
// compressor, five filters tried on every row). The tools' encoding
// compresses in slices on every core (pictures/deflate_slices.h); its time on
// one thread is shown beside it for reading, as are every filter and two
// other levels, so that each kind's choice can be seen. Targets: the encoding
// costs at most twice the drawing (the chart's within CHART_PNG_TARGET_MS),
// and the file is no larger than stb's own.
#include <windows.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "bench.h"
#include "bench_table.h"
#include "core/host_run.h"
#include "front/chart.h"
#include "front/poster.h"
#include "model/components.h"
#include "pictures/deflate_slices.h"
#include "pictures/png_file.h"
#include "stb_own_png.h"

namespace {

constexpr int RUNS = 9;
constexpr double DRAWING_RATIO_TARGET = 2.0;
constexpr double CHART_PNG_TARGET_MS = 20;

struct Kind {
  const char* name;
  sim::PngForm form;
  double targetMs;  // the encoding's own target, beside twice the drawing; 0 for none
  std::function<bool(sim::Picture&, std::string&)> draw;
};

const char* FilterName(sim::PngFilter filter) {
  static const char* const names[] = {"none", "sub", "up", "average", "paeth"};
  return names[static_cast<int>(filter)];
}

std::string FormName(sim::PngForm form) {
  return std::string("filter ") + FilterName(form.filter) + ", level " + std::to_string(form.level);
}

bool MeasureKind(const Kind& kind) {
  sim::Picture picture;
  std::string error;
  std::vector<uint8_t> ours, alone, stbs, tried;
  bool drawn = true;
  const std::vector<double> ms =
      bench::MedianMs(RUNS, {{[] {}, [&] { drawn = kind.draw(picture, error) && drawn; }},
                             {[] {}, [&] { sim::EncodePng(picture, kind.form, ours); }},
                             {[] {}, [&] { bench::EncodePngAsStbDoes(picture, stbs); }},
                             {[] {}, [&] { sim::EncodePng(picture, kind.form, alone, 1); }}});
  if (!drawn || ours.empty() || stbs.empty()) {
    std::printf("  %s: cannot be made: %s\n", kind.name, error.empty() ? "no PNG" : error.c_str());
    bench::Missed(std::string(kind.name) + ": no picture");
    return false;
  }
  const double ratio = ms[1] / ms[0];
  const bool fast = ratio <= DRAWING_RATIO_TARGET && (kind.targetMs == 0 || ms[1] <= kind.targetMs);
  const bool small = ours.size() <= stbs.size();
  char target[64] = "";
  if (kind.targetMs > 0) std::snprintf(target, sizeof target, ", and <= %.0f ms", kind.targetMs);
  // stb's filtered rows, each led by its filter's byte, are what is cut into slices.
  const size_t filtered = (static_cast<size_t>(picture.width) * 3 + 1) * picture.height;
  std::printf("  %s, %d x %d: drawn in %.2f ms; its PNG data in %zu slices, on %u threads\n", kind.name, picture.width,
              picture.height, ms[0], sim::SlicesOf(filtered), sim::ThreadsOf(filtered, 0));
  std::printf("    %-38s %8.2f ms %9zu bytes  %.2f of the drawing (target <= %.2f%s, no larger than stb's) %s\n",
              ("zlib, " + FormName(kind.form)).c_str(), ms[1], ours.size(), ratio, DRAWING_RATIO_TARGET, target,
              fast && small ? "met" : "MISSED");
  std::printf("    %-38s %8.2f ms %9zu bytes%s\n", "  the same on one thread", ms[3], alone.size(),
              alone == ours ? "" : "  (OTHER BYTES)");
  std::printf("    %-38s %8.2f ms %9zu bytes\n", "stb's own (its compressor, 5 filters)", ms[2], stbs.size());
  // The other forms, for reading: every filter at the kind's level, and the kind's filter at other levels.
  std::vector<sim::PngForm> others;
  for (int f = 0; f <= 4; ++f) others.push_back({static_cast<sim::PngFilter>(f), kind.form.level});
  for (int level : {1, 6}) others.push_back({kind.form.filter, level});
  for (const sim::PngForm other : others) {
    if (other.filter == kind.form.filter && other.level == kind.form.level) continue;
    const double t = bench::MedianMs(3, {{[] {}, [&] { sim::EncodePng(picture, other, tried); }}})[0];
    std::printf("      %-36s %8.2f ms %9zu bytes\n", FormName(other).c_str(), t, tried.size());
  }
  if (!fast) bench::Missed(std::string(kind.name) + "'s PNG: above its target time");
  if (!small) bench::Missed(std::string(kind.name) + "'s PNG: larger than stb's own");
  if (alone != ours) bench::Missed(std::string(kind.name) + "'s PNG: other bytes on one thread");
  return fast && small && alone == ours;
}

bool PngBench() {
  sim::ResetHost();
  char folder[MAX_PATH];
  GetTempPathA(MAX_PATH, folder);
  const std::string table = std::string(folder) + "sundial-bench-png-" + std::to_string(GetCurrentProcessId()) + ".dat";
  if (!bench::WriteHostTable(table)) {
    bench::Missed("the PNG bench's table could not be written");
    return false;
  }
  // The demo's pictures: an editor frame of the host's screen, at two sizes.
  const auto frame = [](int width, int height) {
    return [width, height](sim::Picture& picture, std::string& error) {
      sim::HostRunOptions options;
      options.screenWidth = width;
      options.screenHeight = height;
      sim::HostRun run(options);
      if (run.Status() != sim::RUN_DONE) {
        error = run.Error();
        return false;
      }
      run.RunShownFrames(1);
      return run.PictureOfShownFrame(picture, error);
    };
  };
  const std::vector<Kind> kinds = {
      {"the chart (--chart)", sim::DRAWING_PNG, CHART_PNG_TARGET_MS,
       [&](sim::Picture& p, std::string& e) { return sim::RenderChart(table, p, e); }},
      {"the poster (--poster)", sim::DRAWING_PNG, 0,
       [](sim::Picture& p, std::string& e) { return sim::RenderPoster(p, e); }},
      {"a frame (a snapshot)", sim::FRAME_PNG, 0, frame(640, 448)},
      {"a frame (a snapshot)", sim::FRAME_PNG, 0, frame(1920, 1080)},
  };
  std::printf(
      "PNG files of each kind of picture, median of %d; the tools' encoding in slices of %zu KiB, on up to %u "
      "threads (the machine's cores):\n",
      RUNS, sim::DEFLATE_SLICE_BYTES / 1024, sim::MachineThreads());
  bool met = true;
  for (const Kind& kind : kinds) met = MeasureKind(kind) && met;
  DeleteFileA(table.c_str());
  return met;
}

const bench::Registrar registrar(8, &PngBench);

}  // namespace
