#include "tables/table_findings.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "facts/editor_facts.h"
#include "model/host_addresses.h"
#include "model/timecycle_host.h"
#include "tables/table_text.h"

namespace sim {

namespace {

bool IsFloat(int column) { return addr::COLUMNS[column].type == addr::ColumnType::FLOAT; }

// The value as the file writes it, as much of it as the loader's messages show.
std::string Shown(const std::string& text) {
  return text.size() <= SHOWN_VALUE_LENGTH ? text : text.substr(0, SHOWN_VALUE_LENGTH) + "...";
}

// Where the value stands against the range its editor page keeps it in, or
// "" when within.
std::string RangeRule(int column, double value) {
  const PageFacts& page = EDITOR_PAGES[PageOfColumn(column)];
  if (!std::isfinite(value) || (value >= 0 && value <= page.top)) return "";
  char range[64];
  std::snprintf(range, sizeof range, page.Whole() ? "0..%.0f" : "%.1f", page.top);
  switch (page.kind) {
    case PageKind::COLOUR:
      return std::string("a colour component outside ") + range;
    case PageKind::BLUR:
      return std::string("a blur component outside ") + range;
    case PageKind::SHORT:
      return std::string("a 16-bit value outside ") + range;
    default:
      return value < 0 ? "a float below 0" : std::string("a float above the editor's bound of ") + range;
  }
}

// What a float of a row that read calls for besides its range, or "".
std::string FloatRule(int column, float value) {
  if (std::isnan(value)) return "not a number (NaN)";
  if (std::isinf(value)) return "an infinity";
  if (value == 0 && std::signbit(value)) return "a negative zero (-0.0)";
  const std::string written = TimecycleWrittenText(column, value);
  const int page = PageOfColumn(column);
  if (EDITOR_PAGES[page].kind == PageKind::BLUR) {
    if (value == std::trunc(value)) return "";
    return "a blur value with a fraction, which the editor drops as soon as page " + std::to_string(page) +
           " is shown, and the save writes " + written;
  }
  float saved = 0;
  std::from_chars(written.data(), written.data() + written.size(), saved);
  if (saved != value) return "more than one decimal, which the next save rounds to " + written;
  return "";
}

}  // namespace

std::vector<std::string> TableWarnings(const TimecycleReading& reading) {
  std::vector<std::string> warnings;
  for (size_t r = 0; r < reading.rows.size(); ++r) {
    const TimecycleReading::Row& row = reading.rows[r];
    if (!row.read) continue;
    const int n = int(r);
    const std::string where = reading.Message({row.line, "warning: " + TimecycleRowName(n) + ", "});
    const auto warn = [&](int column, const std::string& rule) {
      warnings.push_back(where + TimecycleColumnName(column) + " " + Shown(row.texts[column]) + ": " + rule);
    };
    for (int c = 0; c < TIMECYCLE_COLUMNS; ++c) {
      const double value = reading.Value(c, n);
      for (const std::string& rule : {RangeRule(c, value), IsFloat(c) ? FloatRule(c, float(value)) : ""}) {
        if (!rule.empty()) warn(c, rule);
      }
    }
    const double fog = reading.Value(col::FOG_ST, n), far = reading.Value(col::FAR_CLP, n);
    if (fog > far)
      warn(col::FOG_ST, "a fog start above the far clip of the same hour and weather (" +
                            TimecycleColumnName(col::FAR_CLP) + " " + Shown(row.texts[col::FAR_CLP]) + ")");
  }
  return warnings;
}

TableCheck CheckTable(const std::string& path) {
  const TimecycleReading reading = ReadTimecycleFile(path, true);
  TableCheck check;
  for (const TimecycleReading::Fault& fault : reading.errors) check.errors.push_back(reading.Message(fault));
  check.warnings = TableWarnings(reading);
  return check;
}

}  // namespace sim
