/*
 * Keeps the day's play as minutes since Midnight, which At moves on by the clock time since its
 * last call. Start sets both the minutes and that clock reading, so time spent stopped is not
 * counted.
 */
#include "front/day_play.h"

#include <windows.h>

#include <cmath>

namespace sim {

constexpr int DAY_MINUTES = 24 * 60;

// Keys that mean the same on every layout: a letter, and the comma and
// full stop keys (VK_OEM_COMMA and VK_OEM_PERIOD on any layout).
const PlayKey PLAY_KEYS[] = {
    {'P', "P", "play/stop the day"},
    {VK_OEM_COMMA, ",", "slower"},
    {VK_OEM_PERIOD, ".", "faster"},
};
const int PLAY_KEY_COUNT = sizeof PLAY_KEYS / sizeof PLAY_KEYS[0];

// PLAY_KEYS must keep PlayRequest's order after NONE: the comma, at index 1, gives 2, SLOWER.
PlayRequest PlayRequestOf(int virtualKey) {
  for (int i = 0; i < PLAY_KEY_COUNT; ++i) {
    if (PLAY_KEYS[i].virtualKey == virtualKey) return static_cast<PlayRequest>(i + 1);
  }
  return PlayRequest::NONE;
}

std::vector<std::string> PlayKeyItems() {
  std::vector<std::string> items;
  for (const PlayKey& k : PLAY_KEYS) items.push_back(std::string(k.keyName) + " " + k.request);
  return items;
}

void DayPlay::Start(int hour, double now) {
  playing_ = true;
  // Wraps negative hours too: -1 gives 23.
  minutes_ = double((hour % 24 + 24) % 24) * 60;
  last_ = now;
}

void DayPlay::Stop() {
  playing_ = false;
  minutes_ = std::floor(minutes_ / 60) * 60;
}

void DayPlay::Slower() { pace_ = pace_ > 0 ? pace_ - 1 : 0; }

void DayPlay::Faster() { pace_ = pace_ + 1 < PACES ? pace_ + 1 : pace_; }

DayPlay::Moment DayPlay::At(double now) {
  if (playing_ && now > last_) {
    // At 24 seconds a day, half a second adds 30 minutes; fmod takes 1450 round to 10.
    minutes_ = std::fmod(minutes_ + (now - last_) * DAY_MINUTES / DaySeconds(), DAY_MINUTES);
    last_ = now;
  }
  const int whole = int(minutes_);
  return Moment{whole / 60, whole % 60};
}

}  // namespace sim
