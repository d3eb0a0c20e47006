#include "tables/table_text.h"

#include <charconv>
#include <cstdint>

#include "model/host_addresses.h"
#include "model/timecycle_host.h"

namespace sim {

namespace {

// The floats that the file holds as the whole numbers they truncate to.
bool WrittenWhole(int column) { return column >= col::BLUR_R; }

}  // namespace

std::string TimecycleWrittenText(int column, double value) {
  char text[64];
  if (addr::COLUMNS[column].type != addr::ColumnType::FLOAT) return std::to_string(int32_t(value));
  const float f = float(value);
  if (WrittenWhole(column)) {
    if (f >= 2147483648.0f) return std::to_string(INT32_MAX);
    if (f < -2147483648.0f) return std::to_string(INT32_MIN);
    return std::to_string(f == f ? int32_t(f) : 0);
  }
  if (f != f) return "nan";
  // to_chars with a precision rounds the exact value as printf does, and
  // always with a point.
  return std::string(text, std::to_chars(text, text + sizeof text, double(f), std::chars_format::fixed, 1).ptr);
}

std::string TimecycleValueText(int column, double value) {
  char text[64];
  if (addr::COLUMNS[column].type != addr::ColumnType::FLOAT) return std::to_string(int32_t(value));
  const float f = float(value);
  if (f != f) return "nan";
  std::string shortest(text, std::to_chars(text, text + sizeof text, f).ptr);
  // As the save writes it, "3.0", where that is all there is to it.
  if (!WrittenWhole(column) && shortest.find_first_of(".en") == std::string::npos) shortest += ".0";
  return shortest;
}

}  // namespace sim
