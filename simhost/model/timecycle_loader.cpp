#include "model/timecycle_loader.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "base/escaped.h"
#include "base/wide_text.h"
#include "model/host_addresses.h"
#include "model/timecycle_host.h"

namespace sim {

namespace {

// Far beyond a real table (some 10 to 20 KB); where an input that never ends
// (/dev/zero, a pipe that goes on) is cut off.
constexpr size_t FILE_LIMIT = 1 << 20;
// The longest line the loader takes, a line buffer's worth.
constexpr size_t LINE_LIMIT = 2046;

// The one place the file is opened. In binary mode, so that the limit counts
// the bytes on disk; AsTextMode then gives what text mode would. The C
// runtime calls a folder "Permission denied".
FILE* OpenTable(const std::string& path, std::string& error) {
  FILE* file = OpenFile(path, "rb");
  if (file) return file;
  const int code = errno;
  if (IsFolder(path))
    error = "a folder, not a time-cycle file";
  else
    error = std::string("cannot open the file (") + std::strerror(code) + ")";
  return nullptr;
}

// The whole file, counted as it is read, so that an endless input stops at
// the limit. False when there is more than FILE_LIMIT bytes.
bool ReadAll(FILE* file, std::string& text) {
  char buffer[65536];
  for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, file)) > 0;) {
    if (text.size() + got > FILE_LIMIT) return false;
    text.append(buffer, got);
  }
  return true;
}

// The bytes as the C runtime's text mode reads them: CR LF as LF, and
// nothing from a Ctrl-Z (1A) on, which it takes for the end of the file.
std::string AsTextMode(const std::string& bytes) {
  std::string text;
  text.reserve(bytes.size());
  const size_t end = std::min(bytes.find('\x1A'), bytes.size());
  for (size_t i = 0; i < end; ++i) {
    if (bytes[i] != '\r' || i + 1 == end || bytes[i + 1] != '\n') text += bytes[i];
  }
  return text;
}

// UTF-16 with every other byte NUL, as far as the first characters show.
bool NulInterleaved(const std::string& text) {
  const size_t n = std::min<size_t>(text.size(), 64) & ~size_t(1);
  bool little = n >= 4, big = n >= 4;
  for (size_t i = 0; i < n; i += 2) {
    little = little && text[i] != '\0' && text[i + 1] == '\0';
    big = big && text[i] == '\0' && text[i + 1] != '\0';
  }
  return little || big;
}

// An encoding the loader would read as part of the first value: editors show
// these files as plain text.
std::string EncodingFault(const std::string& text) {
  if (text.rfind("\xEF\xBB\xBF", 0) == 0) return "starts with a UTF-8 byte order mark; save the file without one";
  if (text.rfind("\xFF\xFE", 0) == 0)
    return "starts with a UTF-16 byte order mark (FF FE), a \"Unicode\" save; save the file as ANSI text";
  if (text.rfind("\xFE\xFF", 0) == 0)
    return "starts with a UTF-16 byte order mark (FE FF), a \"Unicode\" save; save the file as ANSI text";
  if (NulInterleaved(text))
    return "is UTF-16 text, a NUL byte beside each character (a \"Unicode\" save); save the file as ANSI text";
  return "";
}

bool Blank(char c) { return c == ' ' || c == '\t'; }

bool CommentOrBlank(const char* line) {
  while (Blank(*line)) ++line;
  return *line == '\0' || (line[0] == '/' && line[1] == '/');
}

// A float as strtof reads it, but in the "C" locale whatever locale the
// process has set: the host's loader lives in the host's own runtime, which
// no plug-in's locale reaches. A leading '+' is taken; a value beyond the
// float range reads as infinity, one below it as zero. Returns where the
// number ends, or p when there is none.
const char* ReadFloat(const char* p, float& value) {
  const char* start = p[0] == '+' && p[1] != '+' && p[1] != '-' ? p + 1 : p;
  const char* last = start + std::strlen(start);
  const auto [end, ec] = std::from_chars(start, last, value);
  if (ec == std::errc::invalid_argument) return p;
  if (ec == std::errc::result_out_of_range) {
    double wide = 0;
    if (std::from_chars(start, last, wide).ec == std::errc()) {
      value = float(wide);
    } else {
      // Beyond even a double: the exponent says which way.
      const char* e = std::strpbrk(start, "eE");
      const float magnitude = e && e < end && std::atoi(e + 1) > 0 ? HUGE_VALF : 0.0f;
      value = *start == '-' ? -magnitude : magnitude;
    }
  }
  return end;
}

// The bytes of a non-breaking space in the word, UTF-8's or the ANSI code
// page's, or "". An A0 byte inside another UTF-8 character is none.
std::string NonBreakingSpace(std::string_view word) {
  for (size_t i = word.find('\xA0'); i != std::string_view::npos; i = word.find('\xA0', i + 1)) {
    const unsigned char before = i > 0 ? word[i - 1] : 0;
    if (before == 0xC2) return "\\xc2\\xa0";
    if (before < 0x80) return "\\xa0";
  }
  return "";
}

std::string Column(int c) { return "value " + std::to_string(c + 1) + " (" + TimecycleColumnName(c) + ")"; }

// Where an element stands in a table of TimecycleBytes' layout.
uint32_t TableOffset(int column, int hour, int weather) {
  uint32_t offset = 0;
  for (int c = 0; c < column; ++c) offset += TimecycleColumnBytes(c);
  return offset + uint32_t(hour * TIMECYCLE_WEATHERS + weather) * TimecycleElementSize(column);
}

// A row whose values a spreadsheet or a habit separated by commas ("1,2,3"
// or "1, 2, 3"), or "": commas that stand at a word's edge, or as many
// commas as words in a row without its 40 words. A comma inside one of 40
// words is a decimal comma, which the value's own message names.
std::string CommaSeparated(const std::vector<std::string_view>& words) {
  size_t commas = 0;
  bool atEdge = false;
  for (const std::string_view w : words) {
    commas += size_t(std::count(w.begin(), w.end(), ','));
    atEdge = atEdge || w.front() == ',' || w.back() == ',';
  }
  if (commas == 0 || !(atEdge || (words.size() != size_t(TIMECYCLE_COLUMNS) && commas >= words.size()))) return "";
  // The values there are, taking commas for separators.
  size_t values = 0;
  for (const std::string_view w : words) {
    for (size_t at = 0; at < w.size();) {
      const size_t end = std::min(w.find(',', at), w.size());
      values += end > at;
      at = end + 1;
    }
  }
  const std::string columns = std::to_string(TIMECYCLE_COLUMNS);
  const std::string count =
      values == size_t(TIMECYCLE_COLUMNS) ? "" : " (" + std::to_string(values) + " values, " + columns + " expected)";
  return "values separated by commas" + count + "; separate them by spaces or tabs";
}

// What a value with a comma says besides that it does not read: a decimal
// comma for a point, the value as it would read with one ("1,5" as 1.5); in
// a column of whole numbers, that it takes none.
std::string CommaAdvice(const std::string& word, addr::ColumnType type) {
  const size_t comma = word.find(',');
  if (comma == std::string::npos) return "";
  if (type != addr::ColumnType::FLOAT) return "; write a whole number, with no comma";
  std::string pointed = word;
  pointed[comma] = '.';
  float value = 0;
  if (*ReadFloat(pointed.c_str(), value) != '\0') return "; a number takes a point for its decimals, not a comma";
  return "; use a point for the decimals, not a comma: " +
         Escaped(pointed.substr(0, SHOWN_VALUE_LENGTH), Escape::CONTROLS_AND_NON_ASCII);
}

// What is wrong with the words of a row before their types count: a comment
// where a value should be, a non-breaking space that joins two values, the
// wrong number of them. `cut` says that a NUL byte ended the line early.
std::string RowShape(const std::vector<std::string_view>& words, bool cut) {
  const int n = int(words.size());
  for (int k = 0; k < n; ++k) {
    const std::string_view w = words[k];
    const std::string shown = "\"" + Escaped(w.substr(0, SHOWN_VALUE_LENGTH), Escape::CONTROLS_AND_NON_ASCII) + "\"";
    if (w[0] == '/' || w[0] == '#' || w[0] == ';') {
      const std::string where =
          k == 0 ? " at the start of the line" : " after " + Column(std::min(k, TIMECYCLE_COLUMNS) - 1);
      return shown + where + ": a comment stands on its own line and starts with \"//\"";
    }
    const std::string space = NonBreakingSpace(w);
    if (!space.empty()) {
      const std::string value =
          k < TIMECYCLE_COLUMNS ? Column(k) + " " + shown : shown + " after " + Column(TIMECYCLE_COLUMNS - 1);
      return value + " holds a non-breaking space (" + space + "); values are separated by spaces or tabs";
    }
  }
  if (const std::string commas = CommaSeparated(words); !commas.empty()) return commas;
  if (n < TIMECYCLE_COLUMNS && cut)
    return std::string("a NUL byte (\\x00) ") + (n == 0 ? "before " + Column(0) : "after " + Column(n - 1)) +
           " cuts the row short";
  const std::string columns = std::to_string(TIMECYCLE_COLUMNS);
  if (n < TIMECYCLE_COLUMNS) return std::to_string(n) + " values, " + columns + " expected";
  if (n > TIMECYCLE_COLUMNS) return "more than " + columns + " values";
  return "";
}

// One row: 40 values separated by blanks, each of its column's type, into
// the table and, as the file writes them, into `texts`. False with what is
// wrong with it.
bool ParseRow(std::string_view line, bool cut, int row, std::vector<uint8_t>& table, std::vector<std::string>& texts,
              std::string& error) {
  std::vector<std::string_view> words;
  for (size_t at = 0; at < line.size();) {
    if (Blank(line[at])) {
      ++at;
      continue;
    }
    size_t end = at;
    while (end < line.size() && !Blank(line[end])) ++end;
    words.push_back(line.substr(at, end - at));
    at = end;
  }
  error = RowShape(words, cut);
  if (!error.empty()) return false;

  const int h = row % TIMECYCLE_HOURS;
  const int w = row / TIMECYCLE_HOURS;
  for (int c = 0; c < TIMECYCLE_COLUMNS; ++c) {
    const std::string& word = texts.emplace_back(words[c]);
    const char* p = word.c_str();
    const char* end = nullptr;
    errno = 0;
    const addr::ColumnType type = addr::COLUMNS[c].type;
    const uint32_t at = TableOffset(c, h, w);
    const bool narrow = type == addr::ColumnType::INT16;
    const long low = narrow ? -32768 : -2147483647L - 1;
    const long high = narrow ? 32767 : 2147483647L;
    bool inRange = true;
    if (type == addr::ColumnType::FLOAT) {
      float value = 0;
      end = ReadFloat(p, value);
      std::memcpy(&table[at], &value, sizeof value);
    } else {
      char* stop = nullptr;
      const long value = std::strtol(p, &stop, 10);
      end = stop;
      inRange = errno != ERANGE && value >= low && value <= high;
      if (narrow) {
        const int16_t v = int16_t(value);
        std::memcpy(&table[at], &v, sizeof v);
      } else {
        const int32_t v = int32_t(value);
        std::memcpy(&table[at], &v, sizeof v);
      }
    }
    const bool readable = end != p && *end == '\0';
    if (!readable || !inRange) {
      // Only a value that is wrong is put into words.
      const std::string text = Escaped(words[c].substr(0, SHOWN_VALUE_LENGTH), Escape::CONTROLS_AND_NON_ASCII);
      if (!readable)
        error = Column(c) + " \"" + text + "\" is not " +
                (type == addr::ColumnType::FLOAT ? "a number" : "a whole number") + CommaAdvice(word, type);
      else
        error = Column(c) + " " + text + " is out of range for " + (narrow ? "16" : "32") + " bits (" +
                std::to_string(low) + ".." + std::to_string(high) + ")";
      return false;
    }
  }
  return true;
}

// "// 1AM", "//Midday": a heading the file's writer puts above each row.
// The hour it names, or -1.
int HeadingHour(const char* line) {
  if (line[0] != '/' || line[1] != '/') return -1;
  const char* p = line + 2;
  while (Blank(*p)) ++p;
  size_t length = std::strlen(p);
  while (length > 0 && Blank(p[length - 1])) --length;
  for (int hour = 0; hour < TIMECYCLE_HOURS; ++hour) {
    const char* name = TIMECYCLE_HOUR_NAMES[hour];
    if (std::strlen(name) == length && std::strncmp(p, name, length) == 0) return hour;
  }
  return -1;
}

// What the hour headings show of a row missing or one too many. The file's
// writer puts a heading above each row; they are read only when the count
// of rows is wrong, to say where: a file of 96 rows loads whatever its
// comments say.
struct HeadingTrack {
  struct Heading {
    int hour = -1;
    int line = 0;
    std::string text;
    int row = -1;  // the row after it
  };
  struct Fault {
    int line = 0;
    std::string text;
  };
  Heading pending;            // the last heading since the last row
  Heading last;               // the last heading that had a row after it
  std::vector<int> rowLines;  // the line of each row
  Fault missing, extra;       // the first of each

  static void Note(Fault& fault, int line, const std::string& text) {
    if (!fault.line) fault = {line, text};
  }

  void PendingHadNoRow() {
    if (pending.line) Note(missing, pending.line, "no row after the heading \"" + pending.text + "\"");
  }

  void SecondRowAfterLast() {
    Note(extra, rowLines[last.row + 1], "a second row after the heading \"" + last.text + "\"");
  }

  void OnHeading(int hour, int line, const std::string& text) {
    PendingHadNoRow();
    pending = {hour, line, text, -1};
  }

  // Headings an hour and a row apart are what the writer makes; headings of
  // the modder's own, spaced otherwise, tell nothing.
  void OnRow(int row, int line) {
    rowLines.push_back(line);
    if (!pending.line) return;
    pending.row = row;
    if (last.line) {
      const int rows = row - last.row;
      const int hours = (pending.hour - last.hour + TIMECYCLE_HOURS) % TIMECYCLE_HOURS;
      if (rows == 1 && hours == 0)
        Note(extra, pending.line,
             "the heading \"" + pending.text + "\" again, though that hour had its row on line " +
                 std::to_string(rowLines[last.row]));
      else if (rows == 1 && hours > 1)
        Note(missing, pending.line, "the headings jump from \"" + last.text + "\" to \"" + pending.text + "\"");
      else if (rows > 1 && hours == 1)
        SecondRowAfterLast();
    }
    last = pending;
    pending = {};
  }

  // The row one past the table: a doubled row under the last heading shows
  // only here.
  void OnRowTooMany(int line) {
    rowLines.push_back(line);
    if (!pending.line && last.hour == TIMECYCLE_HOURS - 1) SecondRowAfterLast();
  }
};

}  // namespace

TimecycleReading ReadTimecycleFile(const std::string& path, bool everyError) {
  TimecycleReading reading;
  reading.path = path;
  std::vector<TimecycleReading::Fault>& errors = reading.errors;
  // A fault that the file can be followed past; in the loader's reading the
  // first fault of any kind ends it.
  bool followed = true;
  const auto goesOn = [&](int line, std::string what) {
    errors.push_back({line, std::move(what)});
    followed = followed && everyError;
    return followed;
  };
  const auto stop = [&](int line, std::string what) {
    errors.push_back({line, std::move(what)});
    followed = false;
  };

  std::string error, bytes;
  FILE* file = OpenTable(path, error);
  if (!file) {
    stop(0, error);
    return reading;
  }
  const bool withinLimit = ReadAll(file, bytes);
  const bool failed = std::ferror(file);
  std::fclose(file);
  const std::string text = AsTextMode(bytes);
  if (!withinLimit)
    stop(0, "larger than 1 MiB (1048576 bytes); a time-cycle file is some 10 to 20 KB");
  else if (failed)
    stop(0, "cannot read the file");
  else if (const std::string encoding = EncodingFault(text); !encoding.empty())
    stop(1, encoding);
  if (!followed) return reading;

  uint32_t tableBytes = 0;
  for (int c = 0; c < TIMECYCLE_COLUMNS; ++c) tableBytes += TimecycleColumnBytes(c);
  reading.table.assign(tableBytes, 0);

  int rows = 0, number = 0;
  bool rowsBeyond = false;
  HeadingTrack headings;
  TimecycleReading::Row under;  // the heading the next row stands under
  for (size_t at = 0; followed && at < text.size();) {
    ++number;
    const size_t next = std::min(text.find('\n', at), text.size());
    const std::string_view whole(text.data() + at, next - at);
    at = next + 1;
    // What stands before a NUL byte is all the loader reads of a line.
    const size_t nul = whole.find('\0');
    std::string_view line = whole.substr(0, nul);
    while (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // Where a CR alone ends lines, where one line ends and the next starts
    // is no longer known.
    if (line.find('\r') != std::string_view::npos) {
      stop(number, "a line ends in CR alone; save the file with CR LF or LF line ends");
      break;
    }
    const bool tooLong = line.size() > LINE_LIMIT;
    if (tooLong && !goesOn(number, "line longer than " + std::to_string(LINE_LIMIT) + " characters")) break;
    const std::string visible(line);
    const int hour = tooLong ? -1 : HeadingHour(visible.c_str());
    // A tab among a heading's blanks shows in a message as the bytes of a value do.
    if (hour >= 0) {
      under.heading = Escaped(visible, Escape::CONTROLS_AND_NON_ASCII);
      under.headingLine = number;
      under.headingHour = hour;
      headings.OnHeading(hour, number, under.heading);
    }
    if (CommentOrBlank(visible.c_str())) {
      const bool empty = visible.find_first_not_of(" \t") == std::string::npos;
      if (nul == std::string_view::npos || !empty) continue;
      if (whole.find_first_not_of(std::string_view(" \t\r\0", 4)) == std::string_view::npos) {
        if (!goesOn(number, "a line of NUL bytes (\\x00), neither a row nor a comment")) break;
        continue;
      }
    }
    // Past the table there is nothing to follow.
    if (rows == TIMECYCLE_ROWS) {
      rowsBeyond = true;
      headings.OnRowTooMany(number);
      if (headings.extra.line)
        stop(headings.extra.line, headings.extra.text + "; more than " + std::to_string(TIMECYCLE_ROWS) + " rows");
      else
        stop(number, "more than " + std::to_string(TIMECYCLE_ROWS) + " rows");
      break;
    }
    headings.OnRow(rows, number);
    // An overlong row counts as a row, so that the rows after it keep their hours.
    TimecycleReading::Row& row = reading.rows.emplace_back(std::move(under));
    under = {};
    row.line = number;
    if (!tooLong) {
      row.read = ParseRow(line, nul != std::string_view::npos, rows, reading.table, row.texts, error);
      if (!row.read && !goesOn(number, TimecycleRowName(rows) + ": " + error)) break;
    }
    ++rows;
  }
  reading.rowsInPlace = rows == TIMECYCLE_ROWS && !rowsBeyond;
  if (followed && rows != TIMECYCLE_ROWS) {
    const std::string expected = std::to_string(TIMECYCLE_ROWS) + " expected";
    error = rows == 0 ? "no rows, " + expected : "the file ends after " + std::to_string(rows) + " rows, " + expected;
    number = std::max(number, 1);
    headings.PendingHadNoRow();
    if (rows > 0 && headings.missing.line) {
      number = headings.missing.line;
      error = headings.missing.text + "; " + error;
    }
    errors.push_back({number, error});
  }
  return reading;
}

// Reads the whole file first: a bad file leaves the table as it was.
std::string LoadTimecycleFile(const std::string& path) {
  const TimecycleReading reading = ReadTimecycleFile(path, false);
  if (!reading.errors.empty()) return reading.Message(reading.errors.front());
  SetTimecycleBytes(reading.table);
  return "";
}

std::string TimecycleReading::Message(const Fault& fault) const {
  return path + (fault.line ? ":" + std::to_string(fault.line) : std::string()) + ": " + fault.what;
}

double TimecycleReading::Value(int column, int row) const {
  const uint8_t* at = table.data() + TableOffset(column, row % TIMECYCLE_HOURS, row / TIMECYCLE_HOURS);
  switch (addr::COLUMNS[column].type) {
    case addr::ColumnType::INT32: {
      int32_t v;
      std::memcpy(&v, at, sizeof v);
      return v;
    }
    case addr::ColumnType::FLOAT: {
      float v;
      std::memcpy(&v, at, sizeof v);
      return v;
    }
    case addr::ColumnType::INT16: {
      int16_t v;
      std::memcpy(&v, at, sizeof v);
      return v;
    }
  }
  return 0;
}
}  // namespace sim
