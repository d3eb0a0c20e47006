// --compare A B: what time-cycle file B changes against A, as
// tables/table_differences.h lists it, and on request a poster of B with
// the hours and weathers that changed framed, A beside B in each, and a
// chart of B's day over A's.
#pragma once

#include <string>

#include "tables/table_differences.h"

namespace sim {

// What --compare exits with, as diff does.
constexpr int TABLES_SAME = 0;
constexpr int TABLES_DIFFER = 1;
constexpr int TABLES_TROUBLE = 2;  // a table cannot be read, or the poster cannot be made

// The pictures --compare draws besides its listing; an empty path for none.
struct ComparePictures {
  std::string poster;  // B's poster, each cell that differs framed, A's sketch beside B's in it
  std::string chart;   // B's chart with A's lines under B's and the hours that differ shaded
};

// The front end: both tables read as the host's loader reads them, `a`
// first. The report holds the lines and the count. Then the pictures asked
// for, the poster first. TABLES_TROUBLE with the reason in `error` when a
// table cannot be read (nothing written then) or a picture cannot be made.
int CompareTables(const std::string& a, const std::string& b, const ComparePictures& pictures, std::string& report,
                  std::string& error);

}  // namespace sim
