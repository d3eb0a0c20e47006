// --compare on full tables: its own work (every value held against the
// other table's and the report made) for tables that are the same and for
// tables that differ in every value, beside the time of reading one table
// with the host's loader. Target: its own work under 50 ms.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench.h"
#include "bench_table.h"
#include "front/table_compare.h"
#include "model/components.h"
#include "model/host_addresses.h"
#include "model/timecycle_host.h"
#include "model/timecycle_loader.h"

namespace {

// Shared by the three timed cases, so their medians rest on the same number of runs.
constexpr int ROUNDS = 21;
constexpr double TARGET_MS = 50;

// Makes the text part of the timed work: one line end after each difference, then the count as a
// last line of its own, so even equal tables give a report of one line.
std::string Report(const sim::TableDifferences& d) {
  std::string report;
  for (const std::string& line : d.lines) report += line + "\n";
  return report + sim::DifferencesCount(d) + "\n";
}

bool TableCompareBench() {
  sim::ResetHost();
  // Taken before the loop below changes the host: it is both the base from which each value is
  // moved and the left side of both comparisons.
  const sim::TableValues day = sim::CurrentTableValues();
  // Every value moved: whole numbers by one, floats by a tenth.
  for (int c = 0; c < sim::TIMECYCLE_COLUMNS; ++c) {
    for (int h = 0; h < sim::TIMECYCLE_HOURS; ++h) {
      for (int w = 0; w < sim::TIMECYCLE_WEATHERS; ++w) {
        // Float columns before BLUR_R move by 0.1; the other columns, floats from BLUR_R on
        // included, move by 1.
        const bool tenths = sim::addr::COLUMNS[c].type == sim::addr::ColumnType::FLOAT && c < sim::col::BLUR_R;
        sim::SetTimecycleValue(c, h, w, day.At(c, h, w) + (tenths ? 0.1 : 1));
      }
    }
  }
  const sim::TableValues moved = sim::CurrentTableValues();
  const std::string path = (std::filesystem::temp_directory_path() / "sundial-bench-table.dat").string();
  // The host still holds the moved values here, so the file read in the first case is the moved
  // table, not the day.
  if (!bench::WriteHostTable(path)) {
    bench::Missed("--compare: the bench's table could not be written");
    return false;
  }

  std::string error;
  sim::TableDifferences same, every;
  std::string report;
  // The order of the cases fixes the meaning of ms[0], ms[1] and ms[2] below. Only the first case
  // touches the disk; the other two compare tables already in memory.
  const std::vector<double> ms = bench::MedianMs(ROUNDS, {{[] {}, [&] { error = sim::LoadTimecycleFile(path); }},
                                                          {[] {},
                                                           [&] {
                                                             same = sim::CompareTableValues(day, day);
                                                             report = Report(same);
                                                           }},
                                                          {[] {},
                                                           [&] {
                                                             every = sim::CompareTableValues(day, moved);
                                                             report = Report(every);
                                                           }}});
  // Removed before the results are judged, so that the early return below leaves no file behind.
  std::remove(path.c_str());
  // Equal tables must give 0 differences and moved ones 3840, one for each column, hour and
  // weather. Otherwise the times would belong to other work than the printed labels say.
  if (!error.empty() || same.values != 0 || every.values != 3840) {
    bench::Missed("--compare: the bench's tables did not read or compare as made (" + error + ")");
    return false;
  }
  std::printf("--compare on full tables, median of %d:\n", ROUNDS);
  std::printf("  reading one table (the host's loader)      %7.2f ms\n", ms[0]);
  std::printf("  its own work, the same tables              %7.2f ms   (target < %.0f ms)\n", ms[1], TARGET_MS);
  // The added 1 is the count line that Report puts after the differences.
  std::printf("  its own work, all 3840 values differ       %7.2f ms   (target < %.0f ms, %zu lines)\n", ms[2],
              TARGET_MS, every.lines.size() + 1);
  // The reading time, ms[0], is printed for scale and has no part in the verdict.
  const bool held = ms[1] < TARGET_MS && ms[2] < TARGET_MS;
  if (!held) bench::Missed("--compare: its own work above 50 ms");
  return held;
}

const bench::Registrar registrar(6, &TableCompareBench);

}  // namespace
