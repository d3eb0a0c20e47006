/*
 * Keeps the time-cycle table in host memory and stands in for the host routines that load and save
 * around it. Reset fills the table, sets the host variables and routes the host addresses to the
 * functions here; a routed load then reads the file into the table and records its outcome. The
 * accessors work out an element's address from addr::COLUMNS and return references into host
 * memory, so a write through them changes the table at once. The counters, load history and folder
 * hooks last until the next Reset.
 */
#include "model/timecycle_host.h"

#include <windows.h>

#include <cstdint>
#include <cstring>

#include "base/wide_text.h"
#include "model/call_log.h"
#include "model/components.h"
#include "model/frame.h"
#include "model/host_addresses.h"
#include "model/host_memory.h"
#include "model/routines.h"
#include "model/timecycle_day.h"
#include "model/timecycle_loader.h"

namespace sim {

namespace {

constexpr const char* TIMECYCLE_FILE = "DATA\\timecyc.dat";

int loads = 0;
int fileSetups = 0;
std::string loadError;
std::vector<TimecycleLoad> history;
HostFolderHooks folderHooks;

// --- Host routines -----------------------------------------------------------

void SIM_CDECL LoadTimecycle() {
  LogCall("HostLoadTimecycle");
  ++loads;
  // Joined to the file name as it stands, so a folder from the hook must end in its own separator.
  const std::string folder = folderHooks.loadFolder ? folderHooks.loadFolder() : "";
  loadError = LoadTimecycleFile(folder + TIMECYCLE_FILE);
  // The host names its file as it opens it, from its own folder.
  if (!folder.empty() && loadError.rfind(folder, 0) == 0) loadError.erase(0, folder.size());
  // Good loads are recorded too, with an empty error. The 1 is added because frames in the history
  // count from 1.
  history.push_back({FrameNumber() + 1, loadError});
}

// The text is only logged, and must be a valid C string. The hook runs before this returns, so a
// folder it makes is there when the caller goes on to write.
void SIM_CDECL FileSetup(const char* text) {
  LogCall("HostFileSetup", std::string("\"") + text + "\"");
  ++fileSetups;
  if (folderHooks.beforeSave) folderHooks.beforeSave();
}

void SIM_CDECL PostEditCallA() { LogCall("HostPostEditCallA"); }
void SIM_CDECL PostEditCallB() { LogCall("HostPostEditCallB"); }
void SIM_CDECL PostEditCallC() { LogCall("HostPostEditCallC"); }

// Drops the folder hooks as well, so a run that needs them must set them after the reset.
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

// Within a column the four weathers of an hour stand together, whereas the file runs through 24
// hours of one weather first. 10PM RAINY (hour 22, weather 2) is element 22 * 4 + 2 = 90, at byte
// 180 of a 16-bit column or 360 of a 4-byte one, but row 70 of the file. Nothing here checks the
// ranges.
uint32_t TimecycleElementAddress(int column, int hour, int weather) {
  return addr::COLUMNS[column].address + uint32_t(hour * TIMECYCLE_WEATHERS + weather) * TimecycleElementSize(column);
}

uint32_t TimecycleColumnBytes(int column) { return TIMECYCLE_ROWS * TimecycleElementSize(column); }

// The column's type is not checked here or in the two accessors below. A 4-byte write to a 16-bit
// column would also overwrite the next element.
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

// Whole-number columns drop the fraction toward zero, so 2.9 is stored as 2. The value must fit
// the column's type, as nothing clamps it.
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

// The loader's TableOffset computes positions in this same layout, so a change of order here must
// be made there too.
std::vector<uint8_t> TimecycleBytes() {
  std::vector<uint8_t> bytes;
  for (int c = 0; c < TIMECYCLE_COLUMNS; ++c) {
    const std::vector<uint8_t> column = ReadBytes(addr::COLUMNS[c].address, TimecycleColumnBytes(c));
    bytes.insert(bytes.end(), column.begin(), column.end());
  }
  return bytes;
}

// Copies whole columns only: it stops at the first one the bytes do not fill, leaving that column
// and those after it as they were. Bytes beyond the last column are ignored.
void SetTimecycleBytes(const std::vector<uint8_t>& bytes) {
  uint32_t offset = 0;
  for (int c = 0; c < TIMECYCLE_COLUMNS && offset + TimecycleColumnBytes(c) <= bytes.size(); ++c) {
    std::memcpy(&At<uint8_t>(addr::COLUMNS[c].address), bytes.data() + offset, TimecycleColumnBytes(c));
    offset += TimecycleColumnBytes(c);
  }
}

// Zero bytes read as 0 in all three element types, so one byte fill serves every column.
void ClearTimecycle() {
  for (int c = 0; c < TIMECYCLE_COLUMNS; ++c) LayFill(addr::COLUMNS[c].address, TimecycleColumnBytes(c), 0);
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
    // A gap or overlap makes first differ from next. The limit of 4 matches the letters of "RGBA"
    // that TimecycleColumnName picks from.
    if (g.first != next || g.count < 1 || g.count > 4) return false;
    next += g.count;
  }
  return next == TIMECYCLE_COLUMNS;
}
static_assert(GroupsCoverTheColumns());

}  // namespace

// Takes a row in file order, 0 to 95: row 70 is hour 70 % 24 = 22 and weather 70 / 24 = 2, "10PM
// RAINY".
std::string TimecycleRowName(int row) {
  return std::string(TIMECYCLE_HOUR_NAMES[row % TIMECYCLE_HOURS]) + " " + WEATHER_NAMES[row / TIMECYCLE_HOURS];
}

std::string TimecycleColumnName(int column) {
  for (const TimecycleGroup& g : TIMECYCLE_GROUPS) {
    if (column < g.first || column >= g.first + g.count) continue;
    // Column 7 falls in "Sky top", which starts at 6, so index 1 picks G: "Sky top G".
    return g.count == 1 ? std::string(g.name) : std::string(g.name) + " " + "RGBA"[column - g.first];
  }
  return "column " + std::to_string(column + 1);
}

std::string LastTimecycleLoadError() { return loadError; }
int TimecycleLoads() { return loads; }
int TimecycleFileSetups() { return fileSetups; }

// Replaces both hooks together; either may be empty, since the routines test each before calling
// it.
void SetHostFolderHooks(HostFolderHooks hooks) { folderHooks = std::move(hooks); }
// Refers to the live list, which grows with each load and is emptied by a reset; copy it to keep
// it.
const std::vector<TimecycleLoad>& TimecycleLoadHistory() { return history; }

SIM_HOST_COMPONENT(timecycle, "time-cycle table", &Reset, nullptr, nullptr);

}  // namespace sim
