/*
 * Each path is checked once and its findings are appended to the report as they come. The same
 * result is then counted twice, into fresh counts for that file's summary and into a running
 * total.
 */
#include "front/table_check.h"

#include <algorithm>
#include <array>

#include "core/counted.h"

namespace sim {

namespace {

// The findings of one file or of all, counted.
struct Counts {
  int errors = 0, warnings = 0;
  std::array<int, WARNING_RULES> rules{};

  void Add(const TableCheck& check) {
    errors += int(check.errors.size());
    warnings += int(check.warnings.size());
    // The rule's value is its index, so it must lie below WARNING_RULES; a rule listed twice
    // counts twice.
    for (const WarningRule rule : check.rules) ++rules[size_t(rule)];
  }

  // "NAME: 1 error, 2 warnings", then a line for each rule that warned.
  std::string Said(const std::string& name) const {
    std::string said = name + ": " + Counted(errors, "error") + ", " + Counted(warnings, "warning") + "\n";
    for (int r = 0; r < WARNING_RULES; ++r) {
      if (rules[r] > 0)
        said += std::string("  ") + WarningRuleName(WarningRule(r)) + ": " + std::to_string(rules[r]) + "\n";
    }
    return said;
  }
};

}  // namespace

int CheckTables(const std::vector<std::string>& paths, std::string& report) {
  // The floor for the maximum below, which takes a greater number as worse; with no paths it is
  // returned as it stands.
  int worst = CHECK_SOUND;
  Counts total;
  for (const std::string& path : paths) {
    const TableCheck check = CheckTable(path);
    for (const std::string& line : check.errors) report += line + "\n";
    for (const std::string& line : check.warnings) report += line + "\n";
    Counts counts;
    counts.Add(check);
    report += counts.Said(path);
    total.Add(check);
    worst = std::max(worst, check.Result());
  }
  if (paths.size() > 1) report += total.Said(Counted(int(paths.size()), "file"));
  return worst;
}

}  // namespace sim
