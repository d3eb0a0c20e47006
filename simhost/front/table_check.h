// --check FILE...: each time-cycle file judged as tables/table_findings.h
// says, one line per finding.
#pragma once

#include <string>
#include <vector>

#include "tables/table_findings.h"

namespace sim {

// The front end: each file checked in turn, its errors, then its warnings,
// then a line of its counts ("mine.dat: 1 error, 2 warnings") and one for
// each rule that warned ("  an infinity: 2"); with several files, the same
// counts of them all ("3 files: 1 error, 4 warnings"). Returns the worst
// result.
int CheckTables(const std::vector<std::string>& paths, std::string& report);

}  // namespace sim
