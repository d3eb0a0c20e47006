// What one time-cycle table changes against another, as a modder reads it:
// one line per hour, weather and value or colour that differs, then the
// count. Two values are the same when the module's save writes the same
// text for them (TimecycleWrittenText).
#pragma once

#include <string>
#include <vector>

#include "model/timecycle_host.h"

namespace sim {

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
// The table of a file as the host's loader reads it; false with the
// loader's message ("PATH:LINE: what is wrong") when it refuses the file.
bool ReadTableValues(const std::string& path, TableValues& values, std::string& error);

struct TableDifferences {
  struct Row {
    int hour = 0, weather = 0;
  };
  // A value, or the components of a colour, that differ in one hour and
  // weather: the group, and which of its components (0 for red, or for a
  // single value), in order.
  struct Change {
    int hour = 0, weather = 0;
    const TimecycleGroup* group = nullptr;
    std::vector<int> components;
  };
  // In the file's order (weathers, then hours, then columns): "10PM RAINY
  // Sky top  40 110 200 -> 30 90 180 (R G B)", a colour's components on one
  // line, followed by the components that differ.
  std::vector<std::string> lines;
  std::vector<Change> changes;  // one for each line
  int values = 0;               // the values that differ
  std::vector<Row> rows;        // the hours and weathers that hold them
};
TableDifferences CompareTableValues(const TableValues& a, const TableValues& b);

// A colour's components that differ, "G B" ("R G B A" for the blur colour).
std::string ChangedComponents(const TableDifferences::Change& change);
// The values that differ by the file header's words: "SunSz", "Sky top G B".
std::string ChangedValues(const TableDifferences::Change& change);

// "3 values differ, in 2 of 96 hour-weather rows".
std::string DifferencesCount(const TableDifferences& d);

}  // namespace sim
