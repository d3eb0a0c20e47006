// The host's time-cycle table (40 column arrays in host memory), the host
// variables the editor touches, and the routines the editor calls around
// them: the host's loader of its time-cycle file (model/timecycle_loader.h),
// its file set-up and the three post-edit calls, each logged under its name
// (HostLoadTimecycle, HostFileSetup, HostPostEditCallA...).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace sim {

// Column numbers into addr::COLUMNS, in the order of one row of the file.
// The module numbers its columns the same way; written here again on
// purpose, like every other fact of the host this side states.
// clang-format off
namespace col {
enum Column : int {
  AMB_R, AMB_G, AMB_B,
  DIR_R, DIR_G, DIR_B,
  SKY_TOP_R, SKY_TOP_G, SKY_TOP_B,
  SKY_BOT_R, SKY_BOT_G, SKY_BOT_B,
  SUN_CORE_R, SUN_CORE_G, SUN_CORE_B,
  SUN_CORONA_R, SUN_CORONA_G, SUN_CORONA_B,
  SUN_SZ, SPR_SZ, SPR_BGHT,
  SHDW, LIGHT_SHD, TREE_SHD,
  FAR_CLP, FOG_ST, LIGHT_ON_GROUND,
  LOW_CLOUDS_R, LOW_CLOUDS_G, LOW_CLOUDS_B,
  TOP_CLOUD_R, TOP_CLOUD_G, TOP_CLOUD_B,
  BOTTOM_CLOUD_R, BOTTOM_CLOUD_G, BOTTOM_CLOUD_B,
  BLUR_R, BLUR_G, BLUR_B, BLUR_A,
};
}  // namespace col
// clang-format on

constexpr int TIMECYCLE_HOURS = 24;
constexpr int TIMECYCLE_WEATHERS = 4;
constexpr int TIMECYCLE_COLUMNS = 40;
// The rows of the file and of the table: the weathers one after another, 24 hours each.
constexpr int TIMECYCLE_ROWS = TIMECYCLE_HOURS * TIMECYCLE_WEATHERS;
// The host's weathers by number, as scripts, summaries and the poster name them.
constexpr const char* WEATHER_NAMES[TIMECYCLE_WEATHERS] = {"SUNNY", "CLOUDY", "RAINY", "FOGGY"};
// The hours as the time-cycle file's headings ("// 1AM") name them.
constexpr const char* TIMECYCLE_HOUR_NAMES[TIMECYCLE_HOURS] = {
    "Midnight", "1AM", "2AM", "3AM", "4AM", "5AM", "6AM", "7AM", "8AM", "9AM", "10AM", "11AM",
    "Midday",   "1PM", "2PM", "3PM", "4PM", "5PM", "6PM", "7PM", "8PM", "9PM", "10PM", "11PM"};
// The table's values by the names modders know, in the file's column order:
// the words of the file's column header, each for one value or for a
// colour whose components are then named after it ("Sky top G"), and the
// blur colour, which the header does not name, by its editor page's title
// ("Blur R" to "Blur A").
struct TimecycleGroup {
  const char* name;
  int first;  // its first column
  int count;  // 1, 3 for a colour, 4 for the blur colour
};
// clang-format off
constexpr TimecycleGroup TIMECYCLE_GROUPS[] = {
    {"Amb", col::AMB_R, 3},       {"Dir", col::DIR_R, 3},             {"Sky top", col::SKY_TOP_R, 3},
    {"Sky bot", col::SKY_BOT_R, 3}, {"SunCore", col::SUN_CORE_R, 3},  {"SunCorona", col::SUN_CORONA_R, 3},
    {"SunSz", col::SUN_SZ, 1},    {"SprSz", col::SPR_SZ, 1},          {"SprBght", col::SPR_BGHT, 1},
    {"Shdw", col::SHDW, 1},       {"LightShd", col::LIGHT_SHD, 1},    {"TreeShd", col::TREE_SHD, 1},
    {"FarClp", col::FAR_CLP, 1},  {"FogSt", col::FOG_ST, 1},          {"LightOnGround", col::LIGHT_ON_GROUND, 1},
    {"LowClouds", col::LOW_CLOUDS_R, 3}, {"TopCloud", col::TOP_CLOUD_R, 3}, {"BottomCloud", col::BOTTOM_CLOUD_R, 3},
    {"Blur", col::BLUR_R, 4},
};
// clang-format on
// "Sky top G", "SunSz", "Blur A".
std::string TimecycleColumnName(int column);
// "10PM RAINY": the hour and weather of a row of the file, by its place
// (0..95).
std::string TimecycleRowName(int row);

// Where one element stands, its size, and the bytes of one whole column
// (24 x 4 elements).
uint32_t TimecycleElementAddress(int column, int hour, int weather);
uint32_t TimecycleElementSize(int column);
uint32_t TimecycleColumnBytes(int column);

// One element in host memory, by the column's own element type.
int32_t& TimecycleInt(int column, int hour, int weather);
float& TimecycleFloat(int column, int hour, int weather);
int16_t& TimecycleShort(int column, int hour, int weather);
// Any element widened to double, and written from one (converted to the
// column's type).
double TimecycleValue(int column, int hour, int weather);
void SetTimecycleValue(int column, int hour, int weather, double value);

// The whole table, column after column, as the host holds it.
std::vector<uint8_t> TimecycleBytes();
void SetTimecycleBytes(const std::vector<uint8_t>& bytes);

// Every element of the table set to 0. After a reset the table holds the
// host's own day cycle (model/timecycle_day.h).
void ClearTimecycle();

// The host variables.
int8_t& HostHour();
int16_t& HostWeather();
int16_t& HostSecondWeather();
float& HostResetFloat();
uint8_t& HostResetByte();
int16_t& HostResetShort();
uint8_t& HostFlagByte();  // the flag object's first byte; bit 1 is the editor bit

// The host routine runs the loader on DATA\timecyc.dat in the current
// directory. What it said each time, since the last reset:
struct TimecycleLoad {
  int frame = 0;      // the frame it ran in, counting from 1
  std::string error;  // empty after a good load
};
const std::vector<TimecycleLoad>& TimecycleLoadHistory();
std::string LastTimecycleLoadError();  // empty after a good load
int TimecycleLoads();
// How many times the host's file set-up routine ran since the last reset:
// the module calls it just before it writes the time-cycle file.
int TimecycleFileSetups();

// Where the host's folder stands for a run that has not made it yet: the
// folder the loader reads DATA\timecyc.dat from ("" for the current
// directory), and what the file set-up routine does before the module
// writes there (the run makes its folder then). None after a reset.
struct HostFolderHooks {
  std::function<std::string()> loadFolder;
  std::function<void()> beforeSave;
};
void SetHostFolderHooks(HostFolderHooks hooks);

}  // namespace sim
