#include "front/table_compare.h"

#include "core/host_run.h"
#include "front/picture_file.h"
#include "front/poster.h"

namespace sim {

int CompareTables(const std::string& a, const std::string& b, const std::string& poster, std::string& report,
                  std::string& error) {
  TableValues first, second;
  if (!ReadTableValues(a, first, error) || !ReadTableValues(b, second, error)) return TABLES_TROUBLE;
  const TableDifferences d = CompareTableValues(first, second);

  for (const std::string& line : d.lines) report += line + "\n";
  report += DifferencesCount(d) + "\n";
  if (!poster.empty()) {
    PosterMarks marks;
    for (const TableDifferences::Row& row : d.rows) marks.cells.push_back({row.hour, row.weather});
    marks.meaning = "Framed: what " + b + " changes against " + a + " (" + std::to_string(d.rows.size()) + " of " +
                    std::to_string(TIMECYCLE_ROWS) + " hour-weather rows).";
    const auto draw = [&](Picture& p, std::string& e) { return RenderPoster(p, e, nullptr, &marks); };
    if (WriteTablePicture(b, DRAWING_PNG, poster, "the poster", draw, error) != RUN_DONE) return TABLES_TROUBLE;
  }
  return d.values == 0 ? TABLES_SAME : TABLES_DIFFER;
}

}  // namespace sim
