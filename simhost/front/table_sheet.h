// --export TABLE OUT.csv and --import IN.csv OUT.dat: a time-cycle table
// taken to a spreadsheet and back (tables/table_sheet.h), each file written
// whole or not at all.
#pragma once

#include <string>
#include <vector>

#include "tables/table_sheet.h"

namespace sim {

// The table read as the host's loader reads it, written as a sheet in the
// form asked for. RUN_DONE; RUN_REFUSED with the loader's message when it
// refuses the table; RUN_CANNOT_WRITE when the sheet cannot be written.
int ExportTableSheet(const std::string& table, const std::string& sheet, SheetForm form, std::string& error);

// The sheet read, and the table written in the host's text format, byte for
// byte as the module's save writes the same values (tables/table_file.h).
// RUN_DONE; RUN_REFUSED with every fault found, one a line in `faults`, and
// nothing written; RUN_CANNOT_WRITE with the reason when the table cannot be
// written, and nothing left of it.
int ImportTableSheet(const std::string& sheet, const std::string& table, std::vector<std::string>& faults);

}  // namespace sim
