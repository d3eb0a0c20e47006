#include "tables/table_file.h"

#include "tables/table_text.h"

namespace sim {

namespace {

// The host's own column header, which names no blur value.
constexpr const char* FILE_HEADER =
    "// Amb     Dir          Sky top\t\t\tSky bot\t\tSunCore \t\tSunCorona   SunSz  SprSz\tSprBght Shdw LightShd  "
    "TreeShd FarClp  FogSt\tLightOnGround LowCloudsRGB TopCloudRGB BottomCloudRGB\r\n";

// What follows each value of a row: a space inside a colour, a tab after
// it and after every single value, the line end after the last.
const char* After(int column) {
  if (column + 1 == TIMECYCLE_COLUMNS) return "\r\n";
  for (const TimecycleGroup& g : TIMECYCLE_GROUPS) {
    if (column >= g.first && column + 1 < g.first + g.count) return " ";
  }
  return "\t";
}

}  // namespace

std::string TimecycleFileText(const TableValues& values) {
  std::string file;
  for (int w = 0; w < TIMECYCLE_WEATHERS; ++w) {
    file += "//\r\n" + std::string(43, '/') + " " + WEATHER_NAMES[w] + "\r\n//\r\n";
    for (int h = 0; h < TIMECYCLE_HOURS; ++h) {
      if (h % 12 == 0) file += FILE_HEADER;
      file += "// " + std::string(TIMECYCLE_HOUR_NAMES[h]) + "\r\n";
      for (int c = 0; c < TIMECYCLE_COLUMNS; ++c) file += TimecycleWrittenText(c, values.At(c, h, w)) + After(c);
    }
  }
  return file;
}

}  // namespace sim
