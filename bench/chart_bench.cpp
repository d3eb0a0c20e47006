// The chart of a full table's day (simhost --chart): the drawing alone,
// whose target is CHART_TARGET_MS, beside the time of reading the table
// through the host's loader and of the PNG encoder, which the target leaves
// out (the PNG bench holds the encoder to targets of its own).
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench.h"
#include "bench_table.h"
#include "front/chart.h"
#include "model/components.h"
#include "model/timecycle_host.h"
#include "model/timecycle_loader.h"
#include "pictures/png_file.h"

namespace {

// An odd count, as MedianMs asks: of 15 sorted timings it takes index 7, with seven on either
// side. The warm-up round makes 16 runs of each contender.
constexpr int RUNS = 15;
constexpr double CHART_TARGET_MS = 200;

bool ChartBench() {
  sim::ResetHost();
  char folder[MAX_PATH];
  GetTempPathA(MAX_PATH, folder);
  const std::string table =
      std::string(folder) + "sundial-bench-chart-" + std::to_string(GetCurrentProcessId()) + ".dat";
  if (!bench::WriteHostTable(table)) {
    std::printf("chart: cannot write the table %s\n", table.c_str());
    bench::Missed("the chart's table could not be written");
    return false;
  }
  std::string loaded, error;
  sim::Picture chart;
  std::vector<uint8_t> png;
  const std::vector<double> ms =
      bench::MedianMs(RUNS, {{[] {}, [&] { loaded = sim::LoadTimecycleFile(table); }},
                             {[] {}, [&] { sim::RenderChart(table, chart, error); }},
                             {[] {}, [&] { sim::EncodePng(chart, sim::DRAWING_PNG, png); }}});
  DeleteFileA(table.c_str());
  if (!loaded.empty() || !error.empty() || png.empty()) {
    std::printf("chart: %s\n", !loaded.empty() ? loaded.c_str() : !error.empty() ? error.c_str() : "no PNG");
    bench::Missed("the chart could not be made");
    return false;
  }
  const bool met = ms[1] < CHART_TARGET_MS;
  std::printf("chart of a full table (simhost --chart, %d x %d), median of %d:\n", chart.width, chart.height, RUNS);
  std::printf("  %-44s %8.2f ms\n", "reading the table (the host's loader)", ms[0]);
  std::printf("  %-44s %8.2f ms  (target < %.0f ms) %s\n", "drawing the chart", ms[1], CHART_TARGET_MS,
              met ? "met" : "MISSED");
  std::printf("  %-44s %8.2f ms  (%zu bytes)\n", "the PNG encoder", ms[2], png.size());
  if (!met) bench::Missed("the chart's drawing: above " + std::to_string(int(CHART_TARGET_MS)) + " ms");
  return met;
}

const bench::Registrar registrar(5, &ChartBench);

}  // namespace
