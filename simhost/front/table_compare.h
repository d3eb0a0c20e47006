// --compare A B: what time-cycle file B changes against A, as
// tables/table_differences.h lists it, and on request a poster of B with
// the hours and weathers that changed framed.
#pragma once

#include <string>

#include "tables/table_differences.h"

namespace sim {

// What --compare exits with, as diff does.
constexpr int TABLES_SAME = 0;
constexpr int TABLES_DIFFER = 1;
constexpr int TABLES_TROUBLE = 2;  // a table cannot be read, or the poster cannot be made

// The front end: both tables read as the host's loader reads them, `a`
// first. The report holds the lines and the count. With a `poster` path,
// writes the poster of `b` with each hour and weather that differs framed.
// TABLES_TROUBLE with the reason in `error` when a table cannot be read
// (nothing written then) or the poster cannot be made.
int CompareTables(const std::string& a, const std::string& b, const std::string& poster, std::string& report,
                  std::string& error);

}  // namespace sim
