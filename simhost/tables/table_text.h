// A table's values as text, for the tools that list or compare tables: the
// text the module's save writes, and the text a file holds.
#pragma once

#include <string>

namespace sim {

// The text the module's save writes for an element of the column, whatever
// the process's locale: "%d" for the integers, and for the blur floats
// truncated toward zero (NaN as 0, beyond the int range the nearest end);
// "%.1f" for the other floats, the exact binary value rounded to the
// nearest tenth, a tie to the even tenth, the sign of a zero kept, and
// "nan" for every NaN. 0.25 and 0.2 both write "0.2"; -0.0 writes "-0.0".
std::string TimecycleWrittenText(int column, double value);
// The element as a file holds it: "%d" for the integers, and for a float the
// shortest text that reads back as the same float, with ".0" after a whole
// number outside the blur colour ("0.25", "3.0", "-0.0", "nan", "80").
std::string TimecycleValueText(int column, double value);

}  // namespace sim
