#include "front/table_check.h"

#include <algorithm>

#include "core/counted.h"

namespace sim {

int CheckTables(const std::vector<std::string>& paths, std::string& report) {
  int worst = CHECK_SOUND;
  for (const std::string& path : paths) {
    const TableCheck check = CheckTable(path);
    for (const std::string& line : check.errors) report += line + "\n";
    for (const std::string& line : check.warnings) report += line + "\n";
    report += path + ": " + Counted(int(check.errors.size()), "error") + ", " +
              Counted(int(check.warnings.size()), "warning") + "\n";
    worst = std::max(worst, check.Result());
  }
  return worst;
}

}  // namespace sim
