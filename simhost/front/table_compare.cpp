/*
 * The differences are worked out once, and that one result feeds the listing, the poster's marks
 * and the return value, while the chart is handed the first table's values themselves. The listing
 * is appended before a picture is drawn, so it stays in the report when a picture fails.
 */
#include "front/table_compare.h"

#include "core/host_run.h"
#include "front/chart.h"
#include "front/picture_file.h"
#include "front/poster.h"

namespace sim {

namespace {

// B's poster, each changed cell framed and holding A's sketch beside B's,
// with what changed named in it.
int WriteComparedPoster(const std::string& a, const std::string& b, const TableDifferences& d, const std::string& path,
                        std::string& error) {
  PosterMarks marks;
  for (const TableDifferences::Change& c : d.changes) {
    // Looks only at the last cell, so changes of one hour and weather must stand next to each
    // other. Changes at hour 5 weather 0, again 5 and 0, then 5 and 1 make two cells, the first
    // with two entries in its list.
    if (marks.cells.empty() || marks.cells.back().hour != c.hour || marks.cells.back().weather != c.weather)
      marks.cells.push_back({c.hour, c.weather, {}, {}, 0});
    marks.cells.back().changed.push_back(ChangedValues(c));
    marks.cells.back().values += int(c.components.size());
  }
  {
    // A's scenes, taken from a run of its own before B's.
    const HostRun run(TableOnlyRun(a));
    if (run.Status() != RUN_DONE) {
      error = run.Error();
      return run.Status();
    }
    // Filled in while this run lives; it ends with the block.
    for (PosterMarks::Cell& c : marks.cells) c.before = SceneAt(c.hour, c.weather);
  }
  marks.meaning = "Framed: what " + b + " changes against " + a + " (" + std::to_string(d.rows.size()) + " of " +
                  std::to_string(TIMECYCLE_ROWS) + " hour-weather rows), " + a + " on the left of each, " + b +
                  " on the right, the values that changed named across the foot of the cell.";
  const auto draw = [&](Picture& p, std::string& e) { return RenderPoster(p, e, nullptr, &marks, b); };
  return WriteTablePicture(b, DRAWING_PNG, path, "the poster", draw, error);
}

}  // namespace

int CompareTables(const std::string& a, const std::string& b, const ComparePictures& pictures, std::string& report,
                  std::string& error) {
  TableValues first, second;
  // Stops at the first failure: when `a` cannot be read, `b` is not tried.
  if (!ReadTableValues(a, first, error) || !ReadTableValues(b, second, error)) return TABLES_TROUBLE;
  const TableDifferences d = CompareTableValues(first, second);

  for (const std::string& line : d.lines) report += line + "\n";
  report += DifferencesCount(d) + "\n";
  // A poster that fails ends the comparison here, so the chart is not tried.
  if (!pictures.poster.empty() && WriteComparedPoster(a, b, d, pictures.poster, error) != RUN_DONE)
    return TABLES_TROUBLE;
  if (!pictures.chart.empty()) {
    const ChartUnder under{&first, a};
    const auto draw = [&](Picture& p, std::string& e) { return RenderChart(b, p, e, nullptr, &under); };
    if (WriteTablePicture(b, DRAWING_PNG, pictures.chart, "the chart", draw, error) != RUN_DONE) return TABLES_TROUBLE;
  }
  return d.values == 0 ? TABLES_SAME : TABLES_DIFFER;
}

}  // namespace sim
