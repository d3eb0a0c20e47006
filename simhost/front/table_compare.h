// What one time-cycle file changes against another, as a modder reads it:
// one line per hour, weather and value or colour that differs, then the
// count. Two values are the same when the module's save writes the same
// text for them (TimecycleWrittenText).
#pragma once

#include <string>
#include <vector>

#include "front/poster.h"
#include "model/timecycle_host.h"

namespace sim {

// What --compare exits with, as diff does.
constexpr int TABLES_SAME = 0;
constexpr int TABLES_DIFFER = 1;
constexpr int TABLES_TROUBLE = 2;  // a table cannot be read, or the poster cannot be made

// Every value of a table, each widened to double (which keeps a float's NaN
// and the sign of its zero).
struct TableValues {
  std::vector<double> values = std::vector<double>(TIMECYCLE_COLUMNS * TIMECYCLE_ROWS);
  double& At(int column, int hour, int weather) {
    return values[(column * TIMECYCLE_HOURS + hour) * TIMECYCLE_WEATHERS + weather];
  }
  double At(int column, int hour, int weather) const {
    return values[(column * TIMECYCLE_HOURS + hour) * TIMECYCLE_WEATHERS + weather];
  }
};
// The table as the host holds it now.
TableValues CurrentTableValues();

struct TableDifferences {
  // In the file's order (weathers, then hours, then columns): "10PM RAINY
  // Sky top  40 110 200 -> 30 90 180", a colour's components on one line.
  std::vector<std::string> lines;
  int values = 0;                       // the values that differ
  std::vector<PosterMarks::Cell> rows;  // the hours and weathers that hold them
};
TableDifferences CompareTableValues(const TableValues& a, const TableValues& b);

// "3 values differ, in 2 of 96 hour-weather rows".
std::string DifferencesCount(const TableDifferences& d);

// The front end: a run of the host without a module, whose loader reads
// `a`, then `b`. The report holds the lines and the count. With a `poster`
// path, writes the poster of `b` with each hour and weather that differs
// framed. TABLES_TROUBLE with the reason in `error` when a table cannot be
// read (nothing written then) or the poster cannot be made.
int CompareTables(const std::string& a, const std::string& b, const std::string& poster, std::string& report,
                  std::string& error);

}  // namespace sim
