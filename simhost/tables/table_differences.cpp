/*
 * Compares two time-cycle tables value by value and words the result. A table comes from host
 * memory or from a file, and both fill the same TableValues, so CompareTableValues need not know
 * the source. It walks weathers, then hours, then groups of columns, and keeps lines and changes
 * in step, one entry of each per differing group. The text helpers then turn one change, or the
 * totals, into words.
 */
#include "tables/table_differences.h"

#include "model/timecycle_loader.h"
#include "tables/table_text.h"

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

std::string ChangedComponents(const TableDifferences::Change& change) {
  // A change holds offsets from its group's first column, so offset 2 in a colour is B; offsets
  // must stay in 0..3.
  static const char* const LETTERS[4] = {"R", "G", "B", "A"};
  std::string text;
  for (int i : change.components) text += (text.empty() ? "" : " ") + std::string(LETTERS[i]);
  return text;
}

std::string ChangedValues(const TableDifferences::Change& change) {
  return change.group->count == 1 ? change.group->name
                                  : std::string(change.group->name) + " " + ChangedComponents(change);
}

TableValues CurrentTableValues() {
  TableValues t;
  for (int c = 0; c < TIMECYCLE_COLUMNS; ++c) {
    for (int h = 0; h < TIMECYCLE_HOURS; ++h) {
      for (int w = 0; w < TIMECYCLE_WEATHERS; ++w) t.At(c, h, w) = TimecycleValue(c, h, w);
    }
  }
  return t;
}

bool ReadTableValues(const std::string& path, TableValues& values, std::string& error) {
  const TimecycleReading reading = ReadTimecycleFile(path, false);
  if (!reading.errors.empty()) {
    error = reading.Message(reading.errors.front());
    return false;
  }
  // A file runs through the hours of one weather before the next: row 70 is hour 22 (70 % 24) of
  // weather 2 (70 / 24). After a refusal above, values keep what they held.
  for (int c = 0; c < TIMECYCLE_COLUMNS; ++c) {
    for (int r = 0; r < TIMECYCLE_ROWS; ++r)
      values.At(c, r % TIMECYCLE_HOURS, r / TIMECYCLE_HOURS) = reading.Value(c, r);
  }
  return true;
}

TableDifferences CompareTableValues(const TableValues& a, const TableValues& b) {
  TableDifferences d;
  for (int w = 0; w < TIMECYCLE_WEATHERS; ++w) {
    for (int h = 0; h < TIMECYCLE_HOURS; ++h) {
      const int before = d.values;
      for (const TimecycleGroup& g : TIMECYCLE_GROUPS) {
        // The group is kept by address, so g has to be a reference into TIMECYCLE_GROUPS; a copy
        // would die with the loop step.
        TableDifferences::Change change{h, w, &g, {}};
        for (int c = g.first; c < g.first + g.count; ++c) {
          if (TimecycleWrittenText(c, a.At(c, h, w)) != TimecycleWrittenText(c, b.At(c, h, w)))
            change.components.push_back(c - g.first);
        }
        if (change.components.empty()) continue;
        d.values += int(change.components.size());
        std::string line = std::string(TIMECYCLE_HOUR_NAMES[h]) + " " + WEATHER_NAMES[w] + "  " + g.name + "  " +
                           Components(a, g, h, w) + " -> " + Components(b, g, h, w);
        if (g.count > 1) line += " (" + ChangedComponents(change) + ")";
        d.lines.push_back(line);
        d.changes.push_back(change);
      }
      // One entry for the row, however many of its groups differ.
      if (d.values != before) d.rows.push_back({h, w});
    }
  }
  return d;
}

std::string DifferencesCount(const TableDifferences& d) {
  return std::to_string(d.values) + (d.values == 1 ? " value differs" : " values differ") + ", in " +
         std::to_string(d.rows.size()) + " of " + std::to_string(TIMECYCLE_ROWS) + " hour-weather rows";
}

}  // namespace sim
