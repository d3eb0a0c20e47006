#include "model/timecycle_host.h"

#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "base/wide_text.h"
#include "model/call_log.h"
#include "model/components.h"
#include "model/frame.h"
#include "model/host_addresses.h"
#include "model/host_memory.h"
#include "model/routines.h"

namespace sim {

namespace {

constexpr const char* TIMECYCLE_FILE = "DATA\\timecyc.dat";
constexpr int ROWS = TIMECYCLE_HOURS * TIMECYCLE_WEATHERS;

int loads = 0;
int fileSetups = 0;
std::string loadError;
std::vector<TimecycleLoad> history;
HostFolderHooks folderHooks;

// --- The simulated host's own day cycle --------------------------------------

// 0 at night, rising from 5AM to a peak at midday and falling to 0 at 7PM.
double Daylight(int hour) {
  const double d = std::sin(3.14159265358979 * (hour - 5) / 14.0);
  return d > 0 ? d : 0;
}

// How much of the daylight each weather lets through.
constexpr double WEATHER_LIGHT[TIMECYCLE_WEATHERS] = {1.0, 0.75, 0.55, 0.7};

int Mix(int night, int day, double d) { return int(std::lround(night + (day - night) * d)); }
float Tenths(double value) { return float(std::lround(value * 10) / 10.0); }

void SetColour(int firstColumn, int hour, int weather, int r, int g, int b) {
  TimecycleInt(firstColumn, hour, weather) = r;
  TimecycleInt(firstColumn + 1, hour, weather) = g;
  TimecycleInt(firstColumn + 2, hour, weather) = b;
}

void DefaultEntry(int h, int w) {
  const double d = Daylight(h) * WEATHER_LIGHT[w];
  // Warm light low over the horizon at dawn and dusk.
  const double low = (h == 6 || h == 7 || h == 18 || h == 19) ? 1.0 : 0.0;
  const bool fog = w == 3;
  const bool grey = w != 0;

  SetColour(col::AMB_R, h, w, Mix(20, 90, d), Mix(25, 90, d), Mix(40, 85, d));
  SetColour(col::DIR_R, h, w, Mix(40, 255, d), Mix(40, 240, d), Mix(60, grey ? 230 : 210, d));
  SetColour(col::SKY_TOP_R, h, w, Mix(5, grey ? 110 : 40, d), Mix(10, grey ? 120 : 110, d), Mix(30, 200, d));
  SetColour(col::SKY_BOT_R, h, w, Mix(15, 170, d) + int(60 * low), Mix(20, 200, d), Mix(40, 230, d));
  SetColour(col::SUN_CORE_R, h, w, 255, Mix(180, 250, d), Mix(90, 220, d));
  SetColour(col::SUN_CORONA_R, h, w, 255, Mix(100, 200, d), Mix(30, 140, d));
  TimecycleFloat(col::SUN_SZ, h, w) = Tenths(3.0 - 1.5 * Daylight(h));
  TimecycleFloat(col::SPR_SZ, h, w) = Tenths(0.5 + 0.5 * Daylight(h));
  TimecycleFloat(col::SPR_BGHT, h, w) = Tenths(0.2 + 0.6 * d);
  TimecycleShort(col::SHDW, h, w) = int16_t(Mix(30, 180, d));
  TimecycleShort(col::LIGHT_SHD, h, w) = int16_t(Mix(50, 150, d));
  TimecycleShort(col::TREE_SHD, h, w) = int16_t(Mix(40, 160, d));
  TimecycleFloat(col::FAR_CLP, h, w) = fog ? 400.0f : Tenths(800 + 700 * d);
  TimecycleFloat(col::FOG_ST, h, w) = fog ? 0.0f : Tenths(50 + 100 * d);
  TimecycleFloat(col::LIGHT_ON_GROUND, h, w) = Tenths(0.5 + 0.5 * d);
  SetColour(col::LOW_CLOUDS_R, h, w, Mix(30, 200, d), Mix(30, 200, d), Mix(40, 210, d));
  SetColour(col::TOP_CLOUD_R, h, w, Mix(20, 230, d) + int(25 * low), Mix(20, 230, d), Mix(35, 240, d));
  SetColour(col::BOTTOM_CLOUD_R, h, w, Mix(15, 160, d), Mix(15, 160, d), Mix(25, 175, d));
  // The blur colour is a whole number in every column, and strongest at night.
  TimecycleFloat(col::BLUR_R, h, w) = float(Mix(10, 40, d));
  TimecycleFloat(col::BLUR_G, h, w) = float(Mix(10, 40, d));
  TimecycleFloat(col::BLUR_B, h, w) = float(Mix(40, 30, d));
  TimecycleFloat(col::BLUR_A, h, w) = float(Mix(80, grey ? 40 : 10, Daylight(h)));
}

// --- The host's loader -------------------------------------------------------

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

// Bytes a message can show as they are, the others as \xNN, so that an
// invisible byte shows where it stands.
std::string Escaped(std::string_view text) {
  std::string shown;
  for (const unsigned char b : text) {
    if (b >= 0x20 && b < 0x7f) {
      shown += char(b);
    } else {
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02x", b);
      shown += hex;
    }
  }
  return shown;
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

// What is wrong with the words of a row before their types count: a comment
// where a value should be, a non-breaking space that joins two values, the
// wrong number of them. `cut` says that a NUL byte ended the line early.
std::string RowShape(const std::vector<std::string_view>& words, bool cut) {
  const int n = int(words.size());
  for (int k = 0; k < n; ++k) {
    const std::string_view w = words[k];
    const std::string shown = "\"" + Escaped(w.substr(0, 40)) + "\"";
    if (w[0] == '/' || w[0] == '#' || w[0] == ';') {
      const std::string where = k == 0 ? " at the start of the line" : " after " + Column(std::min(k, 40) - 1);
      return shown + where + ": a comment stands on its own line and starts with \"//\"";
    }
    const std::string space = NonBreakingSpace(w);
    if (!space.empty()) {
      const std::string value = k < 40 ? Column(k) + " " + shown : shown + " after " + Column(39);
      return value + " holds a non-breaking space (" + space + "); values are separated by spaces or tabs";
    }
  }
  if (n < TIMECYCLE_COLUMNS && cut)
    return std::string("a NUL byte (\\x00) ") + (n == 0 ? "before " + Column(0) : "after " + Column(n - 1)) +
           " cuts the row short";
  if (n < TIMECYCLE_COLUMNS) return std::to_string(n) + " values, 40 expected";
  if (n > TIMECYCLE_COLUMNS) return "more than 40 values";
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
      const std::string text = Escaped(words[c].substr(0, 40));
      if (!readable)
        error =
            Column(c) + " \"" + text + "\" is not " + (type == addr::ColumnType::FLOAT ? "a number" : "a whole number");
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
  HeadingTrack headings;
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
    if (hour >= 0) headings.OnHeading(hour, number, Escaped(visible));
    if (CommentOrBlank(visible.c_str())) {
      const bool empty = visible.find_first_not_of(" \t") == std::string::npos;
      if (nul == std::string_view::npos || !empty) continue;
      if (whole.find_first_not_of(std::string_view(" \t\r\0", 4)) == std::string_view::npos) {
        if (!goesOn(number, "a line of NUL bytes (\\x00), neither a row nor a comment")) break;
        continue;
      }
    }
    // Past the table there is nothing to follow.
    if (rows == ROWS) {
      headings.OnRowTooMany(number);
      if (headings.extra.line)
        stop(headings.extra.line, headings.extra.text + "; more than 96 rows");
      else
        stop(number, "more than 96 rows");
      break;
    }
    headings.OnRow(rows, number);
    // An overlong row counts as a row, so that the rows after it keep their hours.
    TimecycleReading::Row& row = reading.rows.emplace_back();
    row.line = number;
    if (!tooLong) {
      row.read = ParseRow(line, nul != std::string_view::npos, rows, reading.table, row.texts, error);
      if (!row.read && !goesOn(number, TimecycleRowName(rows) + ": " + error)) break;
    }
    ++rows;
  }
  if (followed && rows != ROWS) {
    error = rows == 0 ? "no rows, 96 expected" : "the file ends after " + std::to_string(rows) + " rows, 96 expected";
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

namespace {

// --- Host routines -----------------------------------------------------------

void SIM_CDECL LoadTimecycle() {
  LogCall("HostLoadTimecycle");
  ++loads;
  const std::string folder = folderHooks.loadFolder ? folderHooks.loadFolder() : "";
  loadError = LoadTimecycleFile(folder + TIMECYCLE_FILE);
  // The host names its file as it opens it, from its own folder.
  if (!folder.empty() && loadError.rfind(folder, 0) == 0) loadError.erase(0, folder.size());
  history.push_back({FrameNumber() + 1, loadError});
}

void SIM_CDECL FileSetup(const char* text) {
  LogCall("HostFileSetup", std::string("\"") + text + "\"");
  ++fileSetups;
  if (folderHooks.beforeSave) folderHooks.beforeSave();
}

void SIM_CDECL PostEditCallA() { LogCall("HostPostEditCallA"); }
void SIM_CDECL PostEditCallB() { LogCall("HostPostEditCallB"); }
void SIM_CDECL PostEditCallC() { LogCall("HostPostEditCallC"); }

void Reset() {
  loads = 0;
  fileSetups = 0;
  loadError.clear();
  history.clear();
  folderHooks = {};
  SetDefaultTimecycle();
  // Noon, sunny; the second weather and the three reset variables hold
  // values of their own, so that what the editor writes there shows.
  HostHour() = 12;
  HostWeather() = 0;
  HostSecondWeather() = 2;
  HostResetFloat() = 0.5f;
  HostResetByte() = 1;
  HostResetShort() = 7;
  // Bits of the host's own around the editor bit, which is clear.
  HostFlagByte() = 0x41;

  Route(addr::LOAD_TIMECYCLE, &LoadTimecycle);
  Route(addr::FILE_SETUP, &FileSetup);
  Route(addr::POST_EDIT_A, &PostEditCallA);
  Route(addr::POST_EDIT_B, &PostEditCallB);
  Route(addr::POST_EDIT_C, &PostEditCallC);
}

}  // namespace

uint32_t TimecycleElementSize(int column) { return addr::COLUMNS[column].type == addr::ColumnType::INT16 ? 2 : 4; }

uint32_t TimecycleElementAddress(int column, int hour, int weather) {
  return addr::COLUMNS[column].address + uint32_t(hour * TIMECYCLE_WEATHERS + weather) * TimecycleElementSize(column);
}

uint32_t TimecycleColumnBytes(int column) { return ROWS * TimecycleElementSize(column); }

int32_t& TimecycleInt(int column, int hour, int weather) {
  return At<int32_t>(TimecycleElementAddress(column, hour, weather));
}
float& TimecycleFloat(int column, int hour, int weather) {
  return At<float>(TimecycleElementAddress(column, hour, weather));
}
int16_t& TimecycleShort(int column, int hour, int weather) {
  return At<int16_t>(TimecycleElementAddress(column, hour, weather));
}

double TimecycleValue(int column, int hour, int weather) {
  switch (addr::COLUMNS[column].type) {
    case addr::ColumnType::INT32:
      return TimecycleInt(column, hour, weather);
    case addr::ColumnType::FLOAT:
      return TimecycleFloat(column, hour, weather);
    case addr::ColumnType::INT16:
      return TimecycleShort(column, hour, weather);
  }
  return 0;
}

void SetTimecycleValue(int column, int hour, int weather, double value) {
  switch (addr::COLUMNS[column].type) {
    case addr::ColumnType::INT32:
      TimecycleInt(column, hour, weather) = int32_t(value);
      break;
    case addr::ColumnType::FLOAT:
      TimecycleFloat(column, hour, weather) = float(value);
      break;
    case addr::ColumnType::INT16:
      TimecycleShort(column, hour, weather) = int16_t(value);
      break;
  }
}

std::vector<uint8_t> TimecycleBytes() {
  std::vector<uint8_t> bytes;
  for (int c = 0; c < TIMECYCLE_COLUMNS; ++c) {
    const std::vector<uint8_t> column = ReadBytes(addr::COLUMNS[c].address, TimecycleColumnBytes(c));
    bytes.insert(bytes.end(), column.begin(), column.end());
  }
  return bytes;
}

void SetTimecycleBytes(const std::vector<uint8_t>& bytes) {
  uint32_t offset = 0;
  for (int c = 0; c < TIMECYCLE_COLUMNS && offset + TimecycleColumnBytes(c) <= bytes.size(); ++c) {
    std::memcpy(&At<uint8_t>(addr::COLUMNS[c].address), bytes.data() + offset, TimecycleColumnBytes(c));
    offset += TimecycleColumnBytes(c);
  }
}

void ClearTimecycle() {
  for (int c = 0; c < TIMECYCLE_COLUMNS; ++c) LayFill(addr::COLUMNS[c].address, TimecycleColumnBytes(c), 0);
}

void SetDefaultTimecycle() {
  for (int w = 0; w < TIMECYCLE_WEATHERS; ++w) {
    for (int h = 0; h < TIMECYCLE_HOURS; ++h) DefaultEntry(h, w);
  }
}

int8_t& HostHour() { return At<int8_t>(addr::HOUR); }
int16_t& HostWeather() { return At<int16_t>(addr::WEATHER); }
int16_t& HostSecondWeather() { return At<int16_t>(addr::SECOND_WEATHER); }
float& HostResetFloat() { return At<float>(addr::RESET_FLOAT); }
uint8_t& HostResetByte() { return At<uint8_t>(addr::RESET_BYTE); }
int16_t& HostResetShort() { return At<int16_t>(addr::RESET_SHORT); }
uint8_t& HostFlagByte() { return At<uint8_t>(addr::FLAG_OBJECT); }

namespace {

// The groups follow one another through all 40 columns, in the file's order.
constexpr bool GroupsCoverTheColumns() {
  int next = 0;
  for (const TimecycleGroup& g : TIMECYCLE_GROUPS) {
    if (g.first != next || g.count < 1 || g.count > 4) return false;
    next += g.count;
  }
  return next == TIMECYCLE_COLUMNS;
}
static_assert(GroupsCoverTheColumns());

// The floats that the file holds as the whole numbers they truncate to.
bool WrittenWhole(int column) { return column >= col::BLUR_R; }

}  // namespace

std::string TimecycleRowName(int row) {
  return std::string(TIMECYCLE_HOUR_NAMES[row % TIMECYCLE_HOURS]) + " " + WEATHER_NAMES[row / TIMECYCLE_HOURS];
}

std::string TimecycleColumnName(int column) {
  for (const TimecycleGroup& g : TIMECYCLE_GROUPS) {
    if (column < g.first || column >= g.first + g.count) continue;
    return g.count == 1 ? std::string(g.name) : std::string(g.name) + " " + "RGBA"[column - g.first];
  }
  return "column " + std::to_string(column + 1);
}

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

std::string LastTimecycleLoadError() { return loadError; }
int TimecycleLoads() { return loads; }
int TimecycleFileSetups() { return fileSetups; }

void SetHostFolderHooks(HostFolderHooks hooks) { folderHooks = std::move(hooks); }
const std::vector<TimecycleLoad>& TimecycleLoadHistory() { return history; }

SIM_HOST_COMPONENT(timecycle, "time-cycle table", &Reset, nullptr, nullptr);

}  // namespace sim
