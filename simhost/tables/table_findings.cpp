/*
 * Judges a time-cycle file that has been read and words what it finds. CheckTable has the loader
 * read the file, copies its faults as errors and hands the same reading to TableWarnings, which
 * walks the rows in order. There RangeRule and FloatRule judge a value alone, while the fog start
 * is judged against the far clip of its row. Both rule functions return words with a rule; empty
 * words mean there is nothing to tell, and the rule then has no meaning.
 */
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

// A warning's words after the value, and its rule.
struct Ruled {
  std::string words;
  WarningRule rule;
};

// Where the value stands against the range its editor page keeps it in, or
// "" when within.
Ruled RangeRule(int column, double value) {
  const PageFacts& page = EDITOR_PAGES[PageOfColumn(column)];
  // NaN and the infinities pass here because FloatRule names them, and -0.0 passes because it
  // compares equal to 0.
  if (!std::isfinite(value) || (value >= 0 && value <= page.top)) return {"", WarningRule::COLOUR_RANGE};
  char range[64];
  // A whole page gives a span such as "0..255"; any other page gives only its upper bound, with
  // one decimal.
  std::snprintf(range, sizeof range, page.Whole() ? "0..%.0f" : "%.1f", page.top);
  switch (page.kind) {
    case PageKind::COLOUR:
      return {std::string("a colour component outside ") + range, WarningRule::COLOUR_RANGE};
    case PageKind::BLUR:
      return {std::string("a blur component outside ") + range, WarningRule::BLUR_RANGE};
    case PageKind::SHORT:
      return {std::string("a 16-bit value outside ") + range, WarningRule::SHORT_RANGE};
    default:
      if (value < 0) return {"a float below 0", WarningRule::FLOAT_BELOW};
      return {std::string("a float above the editor's bound of ") + range, WarningRule::FLOAT_ABOVE};
  }
}

// What a float of a row that read calls for besides its range, or "".
Ruled FloatRule(int column, float value) {
  // These three tests come first because the later ones would misjudge such values: on a blur page
  // an infinity equals its own truncation and would pass, and a NaN, unequal even to itself, would
  // be called a fraction.
  if (std::isnan(value)) return {"not a number (NaN)", WarningRule::NOT_A_NUMBER};
  if (std::isinf(value)) return {"an infinity", WarningRule::INFINITE_FLOAT};
  if (value == 0 && std::signbit(value)) return {"a negative zero (-0.0)", WarningRule::NEGATIVE_ZERO};
  const std::string written = TimecycleWrittenText(column, value);
  const int page = PageOfColumn(column);
  if (EDITOR_PAGES[page].kind == PageKind::BLUR) {
    if (value == std::trunc(value)) return {"", WarningRule::BLUR_FRACTION};
    return {"a blur value with a fraction, which the editor drops as soon as page " + std::to_string(page) +
                " is shown, and the save writes " + written,
            WarningRule::BLUR_FRACTION};
  }
  // The saved text is read back as a float, so the test follows what the save keeps: 12.34 is
  // written as 12.3 and differs, while 12.3 gives the same float again.
  float saved = 0;
  std::from_chars(written.data(), written.data() + written.size(), saved);
  if (saved != value) return {"more than one decimal, which the next save rounds to " + written, WarningRule::DECIMALS};
  return {"", WarningRule::DECIMALS};
}

}  // namespace

const char* WarningRuleName(WarningRule rule) {
  // There is no default, so a compiler can warn of a rule without a case. WARNING_RULES is counted
  // from HEADING, so a new rule belongs before it in the enum.
  switch (rule) {
    case WarningRule::COLOUR_RANGE:
      return "a colour component outside its range";
    case WarningRule::BLUR_RANGE:
      return "a blur component outside its range";
    case WarningRule::SHORT_RANGE:
      return "a 16-bit value outside its range";
    case WarningRule::FLOAT_BELOW:
      return "a float below 0";
    case WarningRule::FLOAT_ABOVE:
      return "a float above the editor's bound";
    case WarningRule::NOT_A_NUMBER:
      return "not a number (NaN)";
    case WarningRule::INFINITE_FLOAT:
      return "an infinity";
    case WarningRule::NEGATIVE_ZERO:
      return "a negative zero (-0.0)";
    case WarningRule::BLUR_FRACTION:
      return "a blur value with a fraction";
    case WarningRule::DECIMALS:
      return "more than one decimal";
    case WarningRule::FOG_BEYOND_CLIP:
      return "a fog start above the far clip";
    case WarningRule::HEADING:
      return "a heading that names another hour than its row";
  }
  return "";
}

std::vector<std::string> TableWarnings(const TimecycleReading& reading, std::vector<WarningRule>* rules) {
  std::vector<std::string> warnings;
  // Both lists grow here and nowhere else, which keeps each warning and its rule at the same
  // index; rules may be null.
  const auto add = [&](std::string warning, WarningRule rule) {
    warnings.push_back(std::move(warning));
    if (rules) rules->push_back(rule);
  };
  for (size_t r = 0; r < reading.rows.size(); ++r) {
    const TimecycleReading::Row& row = reading.rows[r];
    const int n = int(r);
    const std::string said = "warning: " + TimecycleRowName(n) + ", ";
    // The save writes each row's own heading; one of another hour would go.
    if (reading.rowsInPlace && row.headingHour >= 0 && row.headingHour != n % TIMECYCLE_HOURS)
      add(reading.Message({row.headingLine, said + "the heading \"" + row.heading +
                                                "\" names another hour than its row; the next save writes \"// " +
                                                TIMECYCLE_HOUR_NAMES[n % TIMECYCLE_HOURS] + "\""}),
          WarningRule::HEADING);
    // The heading is judged before this test, so a row whose values did not read can still get
    // that warning.
    if (!row.read) continue;
    const std::string where = reading.Message({row.line, said});
    const auto warn = [&](int column, const Ruled& rule) {
      add(where + TimecycleColumnName(column) + " " + Shown(row.texts[column]) + ": " + rule.words, rule.rule);
    };
    for (int c = 0; c < TIMECYCLE_COLUMNS; ++c) {
      const double value = reading.Value(c, n);
      // One value can earn two warnings, the range first: -1.25 on a plain float page is below 0
      // and also has more than one decimal.
      for (const Ruled& rule : {RangeRule(c, value), IsFloat(c) ? FloatRule(c, float(value)) : Ruled{}}) {
        if (!rule.words.empty()) warn(c, rule);
      }
    }
    // A NaN on either side makes the comparison false, so such a row gets no fog warning; equal
    // values pass too.
    const double fog = reading.Value(col::FOG_ST, n), far = reading.Value(col::FAR_CLP, n);
    if (fog > far)
      warn(col::FOG_ST, {"a fog start above the far clip of the same hour and weather (" +
                             TimecycleColumnName(col::FAR_CLP) + " " + Shown(row.texts[col::FAR_CLP]) + ")",
                         WarningRule::FOG_BEYOND_CLIP});
  }
  return warnings;
}

TableCheck CheckTable(const std::string& path) {
  const TimecycleReading reading = ReadTimecycleFile(path, true);
  TableCheck check;
  for (const TimecycleReading::Fault& fault : reading.errors) check.errors.push_back(reading.Message(fault));
  // Errors do not stop the warnings: the rows that did read are still judged.
  check.warnings = TableWarnings(reading, &check.rules);
  return check;
}

}  // namespace sim
