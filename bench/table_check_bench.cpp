// --check on full tables: its own work (the rows judged and the report
// made) on the simulated host's day, which is sound, and on a table in
// which every value draws a warning, beside the time of reading the table
// with the host's loader. Target: its own work under 50 ms.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench.h"
#include "bench_table.h"
#include "front/table_check.h"
#include "model/components.h"
#include "model/host_addresses.h"
#include "model/timecycle_host.h"
#include "model/timecycle_loader.h"

namespace {

constexpr int ROUNDS = 21;
constexpr double TARGET_MS = 50;

// What the check does once the file is read.
std::string OwnWork(const sim::TimecycleReading& reading) {
  std::string report;
  for (const sim::TimecycleReading::Fault& fault : reading.errors) report += reading.Message(fault) + "\n";
  for (const std::string& line : sim::TableWarnings(reading)) report += line + "\n";
  return report;
}

bool TableCheckBench() {
  const std::filesystem::path temp = std::filesystem::temp_directory_path();
  const std::string sound = (temp / "sundial-bench-check-day.dat").string();
  const std::string surprising = (temp / "sundial-bench-check-warned.dat").string();
  sim::ResetHost();
  bool written = bench::WriteHostTable(sound);
  // Every value out of the editor's range, the floats not even numbers.
  for (int c = 0; c < sim::TIMECYCLE_COLUMNS; ++c) {
    const bool isFloat = sim::addr::COLUMNS[c].type == sim::addr::ColumnType::FLOAT && c < sim::col::BLUR_R;
    for (int h = 0; h < sim::TIMECYCLE_HOURS; ++h) {
      for (int w = 0; w < sim::TIMECYCLE_WEATHERS; ++w) sim::SetTimecycleValue(c, h, w, isFloat ? NAN : 300);
    }
  }
  written = bench::WriteHostTable(surprising) && written;
  if (!written) {
    bench::Missed("--check: the bench's tables could not be written");
    return false;
  }

  sim::TimecycleReading day, warned;
  std::string error, dayReport, warnedReport;
  const std::vector<double> ms = bench::MedianMs(
      ROUNDS, {{[] {}, [&] { error = sim::LoadTimecycleFile(sound); }},
               {[&] { day = sim::ReadTimecycleFile(sound, true); }, [&] { dayReport = OwnWork(day); }},
               {[&] { warned = sim::ReadTimecycleFile(surprising, true); }, [&] { warnedReport = OwnWork(warned); }}});
  std::remove(sound.c_str());
  std::remove(surprising.c_str());
  const size_t warnings = sim::TableWarnings(warned).size();
  if (!error.empty() || !dayReport.empty() || warnings != 96 * 40) {
    bench::Missed("--check: the bench's tables did not read or check as made (" + error + ", " +
                  std::to_string(warnings) + " warnings)");
    return false;
  }
  std::printf("--check on full tables, median of %d:\n", ROUNDS);
  std::printf("  reading one table (the host's loader)      %7.2f ms\n", ms[0]);
  std::printf("  its own work, the host's day (sound)       %7.2f ms   (target < %.0f ms)\n", ms[1], TARGET_MS);
  std::printf("  its own work, 3840 values warned           %7.2f ms   (target < %.0f ms)\n", ms[2], TARGET_MS);
  const bool held = ms[1] < TARGET_MS && ms[2] < TARGET_MS;
  if (!held) bench::Missed("--check: its own work above 50 ms");
  return held;
}

const bench::Registrar registrar(7, &TableCheckBench);

}  // namespace
