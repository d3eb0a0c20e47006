// A sky made current in the host, for pictures whose colours a test knows.
#pragma once

#include <cstdint>

#include "model/timecycle_host.h"
#include "pictures/render.h"

// Puts a sky into the live table at (hour, weather) and makes it current.
inline void SetSky(int hour, int weather, sim::DrawColour top, sim::DrawColour bottom) {
  const uint8_t values[6] = {top.r, top.g, top.b, bottom.r, bottom.g, bottom.b};
  for (int i = 0; i < 6; ++i) sim::TimecycleInt(sim::col::SKY_TOP_R + i, hour, weather) = values[i];
  sim::HostHour() = static_cast<int8_t>(hour);
  sim::HostWeather() = static_cast<int16_t>(weather);
}
