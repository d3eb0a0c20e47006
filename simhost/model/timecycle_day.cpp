/*
 * Computes a value for every column from the hour and the weather alone, keeping no state.
 * SetDefaultTimecycle visits each hour and weather pair, and DefaultEntry blends night and day
 * values by the light at that hour, dimmed by the weather. The results go straight into the host
 * table through the typed accessors, so a column must be written through the one that matches its
 * element type.
 */
#include "model/timecycle_day.h"

#include <cmath>
#include <cstdint>

#include "model/timecycle_host.h"

namespace sim {

namespace {

// 0 at night, rising from 5AM to a peak at midday and falling to 0 at 7PM.
double Daylight(int hour) {
  // The half sine spans 14 hours, so 5 gives 0 and 12 gives 1; the night hours come out negative
  // and are clamped to 0.
  const double d = std::sin(3.14159265358979 * (hour - 5) / 14.0);
  return d > 0 ? d : 0;
}

// How much of the daylight each weather lets through.
constexpr double WEATHER_LIGHT[TIMECYCLE_WEATHERS] = {1.0, 0.75, 0.55, 0.7};

// Halves round away from zero: Mix(20, 90, 0.75) is 72.5 and gives 73.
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
  // The glow is added after the blend, at hours when d is below a half, so red stays within 255:
  // sunny 7AM gives 82 + 60 = 142.
  SetColour(col::SKY_BOT_R, h, w, Mix(15, 170, d) + int(60 * low), Mix(20, 200, d), Mix(40, 230, d));
  SetColour(col::SUN_CORE_R, h, w, 255, Mix(180, 250, d), Mix(90, 220, d));
  SetColour(col::SUN_CORONA_R, h, w, 255, Mix(100, 200, d), Mix(30, 140, d));
  // Daylight without the weather factor, so the size is the same in all weathers: 3.0 at night,
  // 1.5 at midday.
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

}  // namespace

void SetDefaultTimecycle() {
  for (int w = 0; w < TIMECYCLE_WEATHERS; ++w) {
    for (int h = 0; h < TIMECYCLE_HOURS; ++h) DefaultEntry(h, w);
  }
}

}  // namespace sim
