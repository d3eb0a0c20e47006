#include "timecycle_host.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "call_log.h"
#include "components.h"
#include "frame.h"
#include "host_addresses.h"
#include "host_memory.h"
#include "routines.h"
#include "wide_text.h"

namespace sim {

namespace {

constexpr const char* TIMECYCLE_FILE = "DATA\\timecyc.dat";
constexpr int ROWS = TIMECYCLE_HOURS * TIMECYCLE_WEATHERS;

int loads = 0;
std::string loadError;
std::vector<TimecycleLoad> history;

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

bool CommentOrBlank(const char* line) {
  while (*line == ' ' || *line == '\t') ++line;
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

// One row: 40 values separated by blanks, each of its column's type. False
// with what is wrong with it.
bool ParseRow(const char* line, int row, std::vector<uint8_t>& table, const std::vector<uint32_t>& offsets,
              std::string& error) {
  const int h = row % TIMECYCLE_HOURS;
  const int w = row / TIMECYCLE_HOURS;
  const char* p = line;
  for (int c = 0; c < TIMECYCLE_COLUMNS; ++c) {
    while (*p == ' ' || *p == '\t') ++p;
    if (*p == '\0') {
      error = std::to_string(c) + " values, 40 expected";
      return false;
    }
    const char* end = nullptr;
    errno = 0;
    const addr::ColumnType type = addr::COLUMNS[c].type;
    const uint32_t at = offsets[c] + uint32_t(h * TIMECYCLE_WEATHERS + w) * TimecycleElementSize(c);
    bool inRange = true;
    if (type == addr::ColumnType::FLOAT) {
      float value = 0;
      end = ReadFloat(p, value);
      std::memcpy(&table[at], &value, sizeof value);
    } else {
      char* stop = nullptr;
      const long value = std::strtol(p, &stop, 10);
      end = stop;
      const long low = type == addr::ColumnType::INT16 ? -32768 : -2147483647L - 1;
      const long high = type == addr::ColumnType::INT16 ? 32767 : 2147483647L;
      inRange = errno != ERANGE && value >= low && value <= high;
      if (type == addr::ColumnType::INT16) {
        const int16_t narrow = int16_t(value);
        std::memcpy(&table[at], &narrow, sizeof narrow);
      } else {
        const int32_t wide = int32_t(value);
        std::memcpy(&table[at], &wide, sizeof wide);
      }
    }
    const bool readable = end != p && (*end == ' ' || *end == '\t' || *end == '\0');
    if (!readable || !inRange) {
      // Only a value that is wrong is put into words.
      const std::string text(p, std::min<size_t>(std::strcspn(p, " \t"), 40));
      const std::string value = "value " + std::to_string(c + 1) + " (" + addr::COLUMNS[c].name + ") ";
      if (!readable)
        error = value + "\"" + text + "\" is not " + (type == addr::ColumnType::FLOAT ? "a number" : "a whole number");
      else
        error = value + text + " is out of range for " + (type == addr::ColumnType::INT16 ? "16" : "32") + " bits";
      return false;
    }
    p = end;
  }
  while (*p == ' ' || *p == '\t') ++p;
  if (*p != '\0') {
    error = "more than 40 values";
    return false;
  }
  return true;
}

// "// 1AM", "//Midday": a heading the file's writer puts above each row.
bool IsHourHeading(const char* line) {
  if (line[0] != '/' || line[1] != '/') return false;
  const char* p = line + 2;
  while (*p == ' ' || *p == '\t') ++p;
  size_t length = std::strlen(p);
  while (length > 0 && (p[length - 1] == ' ' || p[length - 1] == '\t')) --length;
  for (const char* name : TIMECYCLE_HOUR_NAMES) {
    if (std::strlen(name) == length && std::strncmp(p, name, length) == 0) return true;
  }
  return false;
}

}  // namespace

// Reads the whole file first: a bad file leaves the table as it was.
std::string LoadTimecycleFile(const std::string& path) {
  FILE* file = OpenFile(path, "r");
  if (!file) return path + ": cannot open the file (" + std::strerror(errno) + ")";

  std::vector<uint8_t> table = TimecycleBytes();
  std::vector<uint32_t> offsets;
  uint32_t offset = 0;
  for (int c = 0; c < TIMECYCLE_COLUMNS; ++c) {
    offsets.push_back(offset);
    offset += TimecycleColumnBytes(c);
  }

  std::string error;
  int rows = 0, number = 0;
  // The line of an hour heading not yet followed by a row, and the first
  // such heading that another comment followed instead.
  int heading = 0, headingWithoutRow = 0;
  std::string headingText, missing;
  char line[2048];
  while (error.empty() && std::fgets(line, sizeof line, file)) {
    ++number;
    size_t length = std::strlen(line);
    if (length == sizeof line - 1 && line[length - 1] != '\n') {
      error = "line longer than " + std::to_string(sizeof line - 2) + " characters";
      break;
    }
    while (length > 0 && (line[length - 1] == '\n' || line[length - 1] == '\r')) line[--length] = '\0';
    // The host's loader would read the mark as part of the first value.
    if (number == 1 && std::strncmp(line, "\xEF\xBB\xBF", 3) == 0) {
      error = "starts with a UTF-8 byte order mark; save the file without one";
      break;
    }
    if (IsHourHeading(line)) {
      if (heading && !headingWithoutRow) headingWithoutRow = heading, missing = headingText;
      heading = number;
      headingText = line;
    }
    if (CommentOrBlank(line)) continue;
    heading = 0;
    if (rows == ROWS) {
      error = "more than 96 rows";
      break;
    }
    ParseRow(line, rows++, table, offsets, error);
  }
  std::fclose(file);
  if (error.empty() && rows != ROWS) {
    error = rows == 0 ? "no rows, 96 expected" : "the file ends after " + std::to_string(rows) + " rows, 96 expected";
    number = std::max(number, 1);
    if (!headingWithoutRow) headingWithoutRow = heading, missing = headingText;
    if (rows > 0 && headingWithoutRow) {
      number = headingWithoutRow;
      error = "no row after the heading \"" + missing + "\"; " + error;
    }
  }
  if (!error.empty()) return path + ":" + std::to_string(number) + ": " + error;
  SetTimecycleBytes(table);
  return "";
}

namespace {

// --- Host routines -----------------------------------------------------------

void SIM_CDECL LoadTimecycle() {
  LogCall("HostLoadTimecycle");
  ++loads;
  loadError = LoadTimecycleFile(TIMECYCLE_FILE);
  history.push_back({FrameNumber() + 1, loadError});
}

void SIM_CDECL FileSetup(const char* text) { LogCall("HostFileSetup", std::string("\"") + text + "\""); }

void SIM_CDECL PostEditCallA() { LogCall("HostPostEditCallA"); }
void SIM_CDECL PostEditCallB() { LogCall("HostPostEditCallB"); }
void SIM_CDECL PostEditCallC() { LogCall("HostPostEditCallC"); }

void Reset() {
  loads = 0;
  loadError.clear();
  history.clear();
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

std::string LastTimecycleLoadError() { return loadError; }
int TimecycleLoads() { return loads; }
const std::vector<TimecycleLoad>& TimecycleLoadHistory() { return history; }

SIM_HOST_COMPONENT(timecycle, "time-cycle table", &Reset, nullptr, nullptr);

}  // namespace sim
