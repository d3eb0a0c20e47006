// The time-cycle file as the module's save writes it, for the tools that
// write a table the host reads. The simulated host has no save of its own:
// this writer is held to the module's, byte for byte, over every column and
// the values where a formatter slips (tests/tables/table_sheet_test.cpp).
#pragma once

#include <string>

#include "tables/table_differences.h"

namespace sim {

// The whole file: for each weather its banner, then each hour's heading and
// row, the column header before Midnight and Midday; every value as
// TimecycleWrittenText writes it, every line ending in CR LF.
std::string TimecycleFileText(const TableValues& values);

}  // namespace sim
