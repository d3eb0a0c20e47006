// The simulated host as a live window: the host's frames at 30 a second,
// each shown as the renderer paints it, with the keyboard driving the
// host's keys. A strip below the host's picture reminds of the keys and
// says that the picture is a sketch of the values; it is the window's, not
// the host's. The window's own keys play the day (front/day_play.h).
#pragma once

#include <string>

#include "core/host_run.h"

namespace sim {

// Runs the window until Escape or until it is closed. `testPicture`, when
// not empty, asks for the window's probe (front/window_probe.h): the
// renderer's picture of the frame shown is written there whenever it
// changes, for tests that compare it with the screen, and the window prints
// what such tests wait for. Returns RUN_DONE after a clean end (the module
// unloaded), RUN_REFUSED for a table the loader cannot read, RUN_FAILED
// otherwise; `report` holds the summary, `error` the reason.
int RunWindow(const HostRunOptions& options, const std::string& testPicture, std::string& report, std::string& error);

}  // namespace sim
