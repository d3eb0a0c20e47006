// The lines of the window's strip that follow the run, below the keys: the
// file the window works on, the hour and weather the picture shows, and what
// the last load or save did. Apart from the drawing, so that tests read them
// without a window.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/host_run.h"

namespace sim {

// How long the outcome of a load or save stays in the strip, in seconds. A
// refused load stays until the next file event: the editor's value line said
// "LOADED" for a frame, and the table is still the one from before.
constexpr double OUTCOME_SECONDS = 4;

// What the strip says of a change from outside that nothing has answered yet.
std::string OutsideChangeLine(const HostRun::OutsideChange& change, int unsavedValues);

// What the run shows now, as the strip tells it.
struct StripFacts {
  std::string workingTableLine;  // HostRun::WorkingTableLine()
  int hour = 0, weather = 0;     // the host's, as they stand
  int unsavedValues = 0;
  const std::vector<HostRun::FileEvent>* events = nullptr;
  // The change from outside that no load or save has answered, if any
  // (HostRun::PendingChange): said until one does.
  const HostRun::OutsideChange* outside = nullptr;
  bool quitting = false;  // the last frame: Escape or the close button ends the run
  bool playing = false;   // the window plays the day (day_play.h)
  int minute = 0;         // past the hour, as the sketch blends it
  int daySeconds = 0;     // the play's pace
};

class StripStatus {
 public:
  static constexpr int LINES = 3;
  // The lines as of `now`, the window's clock in seconds. Events are timed
  // from the call that first sees them.
  std::vector<std::string> Lines(const StripFacts& facts, double now);

 private:
  size_t eventsSeen_ = 0;
  double lastEventSeen_ = 0;
};

// A strip line broken into rows no wider than `width`, as `measure` gives a
// text's width: at the spaces where it can, inside a word only where the
// word alone is wider, and then between whole UTF-8 characters. Nothing is
// cut: the rows hold every character of the line but the spaces they break
// at. A row holds at least one character, however narrow the width.
std::vector<std::string> WrappedRows(const std::string& line, int width,
                                     const std::function<int(const std::string&)>& measure);

}  // namespace sim
