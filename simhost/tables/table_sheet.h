// A time-cycle table as a spreadsheet's CSV file, and read back: one row per
// hour and weather, in the file's order, under a header row naming the
// columns ("hour", "hour name", "weather", then the 40 values by the names
// modders know, "Amb R" to "Blur A").
//
// The hour is its number 0..23, which no spreadsheet takes for a time; its
// name ("1AM") stands in a column of its own that the reading ignores, since
// a spreadsheet turns it into a time. Each value is written as the module's
// save writes it, so a value read back saves as it did.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "tables/table_differences.h"

namespace sim {

// Far beyond a table's sheet (some 20 KB), as the host's loader limits a file.
constexpr size_t SHEET_LIMIT = 1 << 20;

enum class SheetForm {
  COMMAS,      // "," between the values, a point in the decimals
  SEMICOLONS,  // ";" between them and a decimal comma, as a spreadsheet in a comma locale reads it
};

// The sheet, its lines ending in CR LF.
std::string TableSheetText(const TableValues& values, SheetForm form);

struct SheetReading {
  TableValues values;  // whole only when there are no faults
  // "PATH:LINE: hour 22 RAINY, Sky top G \"0,5\": what is wrong", one a
  // fault, in the file's order; the rows missing come last ("PATH: ...").
  std::vector<std::string> faults;
};

// A sheet's bytes, read as a spreadsheet saves them: the separator, "," or
// ";", told from the header row; with ";" decimal commas, with "," points;
// a float without its decimal ("3"), quoted fields, a UTF-8 byte order mark,
// CR LF or LF line ends, blank rows and rows of separators alone, the rows
// in any order, each hour and weather once. A value is refused when the
// save would not write it back as it stands: an integer column takes whole
// numbers of its type's range, a float column a value with no more than the
// one decimal the save writes (the blur colour, whole numbers). `path` names
// the sheet in the faults.
SheetReading ParseTableSheet(const std::string& path, const std::string& bytes);

// The file at `path` (a UTF-8 name) read and parsed; a file that cannot be
// read, or is larger than SHEET_LIMIT, is one fault.
SheetReading ReadTableSheet(const std::string& path);

}  // namespace sim
