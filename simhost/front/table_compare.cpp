#include "front/table_compare.h"

#include "core/host_run.h"
#include "model/timecycle_loader.h"

namespace sim {

namespace {

std::string Components(const TableValues& t, const TimecycleGroup& g, int h, int w) {
  std::string text;
  for (int c = g.first; c < g.first + g.count; ++c) {
    text += (c == g.first ? "" : " ") + TimecycleValueText(c, t.At(c, h, w));
  }
  return text;
}

}  // namespace

TableValues CurrentTableValues() {
  TableValues t;
  for (int c = 0; c < TIMECYCLE_COLUMNS; ++c) {
    for (int h = 0; h < TIMECYCLE_HOURS; ++h) {
      for (int w = 0; w < TIMECYCLE_WEATHERS; ++w) t.At(c, h, w) = TimecycleValue(c, h, w);
    }
  }
  return t;
}

TableDifferences CompareTableValues(const TableValues& a, const TableValues& b) {
  TableDifferences d;
  for (int w = 0; w < TIMECYCLE_WEATHERS; ++w) {
    for (int h = 0; h < TIMECYCLE_HOURS; ++h) {
      const int before = d.values;
      for (const TimecycleGroup& g : TIMECYCLE_GROUPS) {
        int differ = 0;
        for (int c = g.first; c < g.first + g.count; ++c) {
          differ += TimecycleWrittenText(c, a.At(c, h, w)) != TimecycleWrittenText(c, b.At(c, h, w));
        }
        if (differ == 0) continue;
        d.values += differ;
        d.lines.push_back(std::string(TIMECYCLE_HOUR_NAMES[h]) + " " + WEATHER_NAMES[w] + "  " + g.name + "  " +
                          Components(a, g, h, w) + " -> " + Components(b, g, h, w));
      }
      if (d.values != before) d.rows.push_back({h, w});
    }
  }
  return d;
}

std::string DifferencesCount(const TableDifferences& d) {
  return std::to_string(d.values) + (d.values == 1 ? " value differs" : " values differ") + ", in " +
         std::to_string(d.rows.size()) + " of " + std::to_string(TIMECYCLE_ROWS) + " hour-weather rows";
}

int CompareTables(const std::string& a, const std::string& b, const std::string& poster, std::string& report,
                  std::string& error) {
  const HostRun run(TableOnlyRun(a));
  if (run.Status() != RUN_DONE) {
    error = run.Error();
    return TABLES_TROUBLE;
  }
  const TableValues first = CurrentTableValues();
  error = LoadTimecycleFile(b);
  if (!error.empty()) return TABLES_TROUBLE;
  const TableDifferences d = CompareTableValues(first, CurrentTableValues());

  for (const std::string& line : d.lines) report += line + "\n";
  report += DifferencesCount(d) + "\n";
  if (!poster.empty()) {
    const PosterMarks marks{d.rows, "Framed: what " + b + " changes against " + a + " (" +
                                        std::to_string(d.rows.size()) + " of " + std::to_string(TIMECYCLE_ROWS) +
                                        " hour-weather rows)."};
    if (WritePoster(poster, error, &marks) != RUN_DONE) return TABLES_TROUBLE;
  }
  return d.values == 0 ? TABLES_SAME : TABLES_DIFFER;
}

}  // namespace sim
