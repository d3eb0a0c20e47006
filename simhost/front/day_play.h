// The window's play of the day: the hour runs on by the clock at a pace the
// modder sets, and the sketch blends each hour into the next by the minute.
// The keys that drive it are the window's own; the host never sees them.
// Apart from the window, so that tests drive it by a clock of their own.
#pragma once

#include <string>
#include <vector>

namespace sim {

// The paces, slowest first: the seconds a whole day takes, from an hour a
// second to a day in ten seconds.
constexpr int DAY_SECONDS[] = {24, 20, 16, 12, 10};
constexpr int PACES = sizeof DAY_SECONDS / sizeof DAY_SECONDS[0];

struct PlayKey {
  int virtualKey;
  const char* keyName;  // as docs/modding.md, the strip and --help name it
  const char* request;
};
extern const PlayKey PLAY_KEYS[];
extern const int PLAY_KEY_COUNT;
enum class PlayRequest { NONE, PLAY_OR_STOP, SLOWER, FASTER };
PlayRequest PlayRequestOf(int virtualKey);
// "P play/stop the day" and the others, as the strip lists them.
std::vector<std::string> PlayKeyItems();

class DayPlay {
 public:
  struct Moment {
    int hour = 0, minute = 0;  // 0..23, 0..59
  };
  bool Playing() const { return playing_; }
  // From the start of `hour`, at the window's clock `now` in seconds.
  void Start(int hour, double now);
  // On a whole hour: the hour the play had reached.
  void Stop();
  void Slower();
  void Faster();
  int DaySeconds() const { return DAY_SECONDS[pace_]; }
  // The moment the play has reached at `now` (later than the last call's),
  // round the clock past 11PM into Midnight; while stopped, the whole hour
  // it stopped on.
  Moment At(double now);

 private:
  bool playing_ = false;
  int pace_ = 0;
  double minutes_ = 0;  // into the day
  double last_ = 0;
};

}  // namespace sim
