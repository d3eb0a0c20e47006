// The film of a table's day: one weather from Midnight to the next
// Midnight, as the window plays it, written as an animated PNG with no
// window and no module (so without the editor's overlay).
#pragma once

#include <string>

namespace sim {

constexpr int FILM_FRAMES_AN_HOUR = 10;
constexpr int FILM_FRAMES_A_SECOND = 10;
// Midnight's first frame to 11PM's last: the next Midnight is the first
// frame again, as the film plays round.
constexpr int FILM_FRAMES = 24 * FILM_FRAMES_AN_HOUR;

// Frame i of the film shows this hour and minute.
struct FilmMoment {
  int hour, minute;
};
constexpr FilmMoment FilmMomentOf(int frame) {
  return FilmMoment{frame / FILM_FRAMES_AN_HOUR, frame % FILM_FRAMES_AN_HOUR * (60 / FILM_FRAMES_AN_HOUR)};
}

// Where the film's time went, in seconds, for make bench.
struct FilmCost {
  double sketch = 0, encode = 0;
};

// A run of the host without a module, its table read from `table` by the
// host's loader when there is one, the day of `weather` painted at the
// screen's size and written into `path`. RUN_REFUSED for a table the loader
// cannot read; RUN_CANNOT_WRITE, with "cannot write the film PATH: why",
// when the file cannot be written, and nothing is left of it.
int WriteFilmOfTable(const std::string& table, int weather, int width, int height, const std::string& path,
                     std::string& error, FilmCost* cost = nullptr);

}  // namespace sim
