// The simulated host's run driver: loads the plug-in into a host that
// presents a given build and either shows what loading changed, plays a
// session script, or shows the host live in a window.
#include <cstdio>
#include <string>
#include <vector>

#include "host_run.h"
#include "load_changes.h"
#include "options.h"
#include "poster.h"
#include "session.h"
#include "window.h"
#include "window_input.h"

namespace {

void Usage() {
  std::printf(
      "usage: simhost [--build N] [--module FILE] [--script FILE | --window] [--out FOLDER]\n"
      "               [--table FILE] [--screen W H]\n"
      "       simhost --poster FILE.png [--table FILE]\n"
      "\n"
      "Without --script or --window, lists the host bytes that loading the plug-in\n"
      "changed.\n"
      "\n%s\n",
      sim::OptionsHelp().c_str());
  std::printf(
      "A session script is plain text, one command a line; \"#\" starts a comment.\n"
      "The whole script is checked first: a bad line stops the run, naming the\n"
      "line, before any frame runs or any file is written.\n"
      "\n"
      "  frames N                     run N host frames (1..%d)\n"
      "  pad hold|release|press C...  pad slots 0..20 or control names\n"
      "  key hold|release|press C...  host key codes or control names\n"
      "  release-all                  let go of every slot and key\n"
      "  screen W H                   the host screen size in pixels (640 448 at start)\n"
      "  set hour H                   the host's hour, 0..23\n"
      "  set weather W                0..3, or SUNNY, CLOUDY, RAINY, FOGGY\n"
      "  snapshot NAME.png            a picture of the last frame run\n"
      "\n"
      "A held slot or key stays down until released; a pressed one is down for the\n"
      "next frame only. Control names (pad slot / key code):\n",
      sim::MAX_SESSION_FRAMES);
  for (int i = 0; i < sim::CONTROL_NAME_COUNT; ++i) {
    const sim::ControlName& c = sim::CONTROL_NAMES[i];
    char pad[8] = "-";
    if (c.padSlot >= 0) std::snprintf(pad, sizeof pad, "%d", c.padSlot);
    std::printf("  %-14s %4s / %d\n", c.name, pad, c.keyCode);
  }
  std::printf(
      "The editor switches on and off with pad slot 15 pressed while 16 is held\n"
      "(\"pad hold decrease\", \"pad press switch\"), or key 1049 pressed while\n"
      "1043 is held (\"key hold switch\", \"key press fine\").\n"
      "\n"
      "The window's keys are the simulated host's, not the game's:\n");
  for (int i = 0; i < sim::WINDOW_KEY_COUNT; ++i) {
    const sim::WindowKey& k = sim::WINDOW_KEYS[i];
    if (i == 0 || std::string(k.keyName) != sim::WINDOW_KEYS[i - 1].keyName)
      std::printf("  %-10s host key %d\n", k.keyName, sim::HostKeyOf(k.virtualKey));
  }
  std::printf("  Esc        ends the run\n");
}

}  // namespace

extern "C" __declspec(dllexport) int SimMain(int argc, char** argv) {
  sim::DriverOptions options;
  std::string report, error;
  if (!sim::ParseDriverOptions(std::vector<std::string>(argv + 1, argv + argc), options, error)) {
    std::fprintf(stderr, "simhost: %s\n", error.c_str());
    return sim::RUN_REFUSED;
  }
  int rc = sim::RUN_DONE;
  switch (options.mode) {
    case sim::DriverMode::HELP:
      Usage();
      return sim::RUN_DONE;
    case sim::DriverMode::VERSION:
      std::printf("simhost (Sundial) %s\n", SUNDIAL_VERSION);
      return sim::RUN_DONE;
    case sim::DriverMode::LIST_CHANGES:
      return sim::ListLoadChanges(options.run.build, options.run.module);
    case sim::DriverMode::SCRIPT: {
      sim::SessionOutcome outcome;
      rc = sim::PlaySession(options.run, outcome, report, error);
      break;
    }
    case sim::DriverMode::POSTER:
      rc = sim::WritePosterOfTable(options.run.table, options.poster, error);
      break;
    case sim::DriverMode::WINDOW:
      rc = sim::RunWindow(options.run, options.testPicture, report, error);
      break;
  }
  std::fputs(report.c_str(), stdout);
  if (rc != sim::RUN_DONE) std::fprintf(stderr, "simhost: %s\n", error.c_str());
  return rc;
}
