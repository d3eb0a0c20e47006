// The host's loader of its time-cycle file, and its reading of one, which
// the tools share so that they judge a file as the host does: what the
// loader refuses, at which line and in which words, is the host's own
// answer to a file, in the modder's terms (an invisible byte shown as \xNN,
// a row missing named by the hour headings around it).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace sim {

// As much of a value as a message shows, the rest cut off.
constexpr size_t SHOWN_VALUE_LENGTH = 40;

// The host's loader: it skips comment and blank lines and takes 40 values a
// row, 24 rows per weather; a line is read up to its first NUL byte. A file
// it cannot read whole leaves the table as it was. It refuses, at their
// line, what an editor hides: a byte order mark, UTF-16, CR-only line ends,
// a non-breaking space, NUL bytes that cut a row short; and a comment that
// does not stand on its own line starting with "//". A row count that is
// wrong is named where the hour headings ("// 1AM") show a row missing or
// doubled. More than 1 MiB on disk (CR LF counts two bytes) is refused as it
// is read, so an endless input ends. Returns "" when it read the file, else
// "PATH:LINE: what is wrong" ("PATH: what is wrong" when there is no file to
// read, or too much). A fault in a row names the row's hour and weather
// ("PATH:92: 4PM CLOUDY: 39 values, 40 expected").
std::string LoadTimecycleFile(const std::string& path);

// The loader's reading of a file, for the loader and for the tools that
// check a file as the loader reads it.
struct TimecycleReading {
  struct Fault {
    int line = 0;  // from 1; 0 for the file as a whole
    std::string what;
  };
  struct Row {
    int line = 0;
    bool read = false;               // its 40 values read, each of its column's type
    std::vector<std::string> texts;  // the values as the file writes them, when read
    // The last hour heading ("// 1AM") since the row before, as the file
    // writes it (a tab as \x09), and the hour it names; -1 without one.
    int headingLine = 0, headingHour = -1;
    std::string heading;
  };
  std::string path;
  // In the order they were met; the loader stops at the first, and says it.
  std::vector<Fault> errors;
  // The rows met, in the file's order, each in the place of its hour and
  // weather (row / 24 is the weather, row % 24 the hour); and the values
  // read, column after column as TimecycleBytes lays them out.
  std::vector<Row> rows;
  // All 96 rows met and none beyond, so that each row is where its hour is.
  bool rowsInPlace = false;
  std::vector<uint8_t> table;

  // "PATH:LINE: what is wrong", "PATH: what is wrong".
  std::string Message(const Fault& fault) const;
  // The value of a row that was read, widened to double.
  double Value(int column, int row) const;
};
// Without `everyError`, the loader's reading: it stops at the first fault.
// With it, the reading goes on past a fault in a row or a line to the next
// row, as far as the file can be followed: not past an encoding that is not
// plain text, line ends of CR alone, or the end of the table's 96 rows.
// Either way the first fault is the same, and a file has one only when the
// loader refuses it.
TimecycleReading ReadTimecycleFile(const std::string& path, bool everyError);

}  // namespace sim
