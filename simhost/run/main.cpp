// The simulated host's run driver: loads the plug-in into a host that
// presents a given build and either shows what loading changed or plays a
// session script.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "builds.h"
#include "components.h"
#include "host_memory.h"
#include "module.h"
#include "poster.h"
#include "session.h"

namespace {

// Prints the help in three parts, with a table built from CONTROL_NAMES in the middle. The fixed
// parts are themselves printf formats, so a percent sign added to them must be doubled.
void Usage() {
  std::printf(
      "usage: simhost [--build N] [--module FILE] [--script FILE [--out FOLDER]] [--poster FILE]\n"
      "\n"
      "  --build N       present host build N (1..6, or 0 for none; default 1)\n"
      "  --module FILE   the plug-in to load: a path, or a file name beside the\n"
      "                  simulated host (default sundial.asi)\n"
      "  --script FILE   play a session script (below) instead of listing the host\n"
      "                  bytes that loading the plug-in changed\n"
      "  --out FOLDER    where the session's pictures go (default session-out); the\n"
      "                  host's current folder, so DATA\\timecyc.dat is saved there\n"
      "  --poster FILE   write a PNG poster of the time-cycle table (24 hours x 4\n"
      "                  weathers, a sketch of each) and nothing else\n"
      "\n"
      "A session script is plain text, one command a line; \"#\" starts a comment.\n"
      "The whole script is checked first: a bad line stops the run, naming the\n"
      "line, before any frame runs or any file is written.\n"
      "\n"
      "  frames N                     run N host frames\n"
      "  pad hold|release|press C...  pad slots 0..20 or control names\n"
      "  key hold|release|press C...  host key codes or control names\n"
      "  release-all                  let go of every slot and key\n"
      "  screen W H                   the host screen size in pixels (640 448 at start)\n"
      "  set hour H                   the host's hour, 0..23\n"
      "  set weather W                0..3, or SUNNY, CLOUDY, RAINY, FOGGY\n"
      "  snapshot NAME.png            a picture of the last frame run\n"
      "\n"
      "A held slot or key stays down until released; a pressed one is down for the\n"
      "next frame only. Control names (pad slot / key code):\n");
  for (int i = 0; i < sim::CONTROL_NAME_COUNT; ++i) {
    const sim::ControlName& c = sim::CONTROL_NAMES[i];
    // The dash stays for a control whose padSlot is negative, meaning it has no pad slot.
    char pad[8] = "-";
    if (c.padSlot >= 0) std::snprintf(pad, sizeof pad, "%d", c.padSlot);
    std::printf("  %-14s %4s / %d\n", c.name, pad, c.keyCode);
  }
  std::printf(
      "The editor switches on and off with pad slot 15 pressed while 16 is held\n"
      "(\"pad hold decrease\", \"pad press switch\"), or key 1049 pressed while\n"
      "1043 is held (\"key hold switch\", \"key press fine\").\n");
}

// Loads the module into a freshly reset host and prints which host bytes differ afterwards.
// Returns 1 if the module cannot be loaded, otherwise 0, however many bytes changed.
int ListLoadChanges(int build, const char* file) {
  sim::ResetHost();
  sim::PresentBuild(build);
  std::printf("simulated host: presenting %s\n",
              build >= 1 && build <= 6 ? ("build " + std::to_string(build)).c_str() : "no known build");

  // The test-access build reports what detection found; it holds the same
  // code as the product.
  if (sim::LoadModule(sim::TEST_ACCESS_MODULE)) {
    std::printf("module detected: build %d\n", sim::Internal<int32_t>("BuildId"));
    // This first load may have changed host bytes too. The host is reset and the build presented
    // anew, so that the snapshot below does not already contain such changes and hide them from
    // the list.
    sim::UnloadModule();
    sim::ResetHost();
    sim::PresentBuild(build);
  }

  // Taken after the build is presented, so that presenting it does not count as a change.
  const sim::HostSnapshot before = sim::Snapshot();
  if (!sim::LoadModule(file)) {
    std::printf("cannot load %s\n", file);
    return 1;
  }
  // Compared while the module is still loaded, so nothing that unloading does to the host enters
  // the list.
  const auto changes = sim::Diff(before);
  std::printf("loaded %s: %zu host byte%s changed\n%s", file, changes.size(), changes.size() == 1 ? "" : "s",
              sim::Describe(changes).c_str());
  sim::UnloadModule();
  return 0;
}

}  // namespace

// The stub finds this entry point by its plain name, hence the C linkage, and returns its result
// as the exit code. It reads the options, then runs one of three modes: poster, load listing or
// session.
extern "C" __declspec(dllexport) int SimMain(int argc, char** argv) {
  sim::SessionOptions session;
  session.module = sim::PRODUCT_MODULE;
  session.outFolder = "session-out";
  std::string poster;
  for (int i = 1; i < argc; ++i) {
    // An option that stands last, without its value, matches no branch below and ends in the usage
    // text with code 2.
    const bool value = i + 1 < argc;
    if (!std::strcmp(argv[i], "--build") && value) {
      // The increment consumes the value, so the loop resumes after it. An option given twice
      // keeps the later value.
      session.build = std::atoi(argv[++i]);
    } else if (!std::strcmp(argv[i], "--module") && value) {
      session.module = argv[++i];
    } else if (!std::strcmp(argv[i], "--script") && value) {
      session.script = argv[++i];
    } else if (!std::strcmp(argv[i], "--out") && value) {
      session.outFolder = argv[++i];
    } else if (!std::strcmp(argv[i], "--poster") && value) {
      poster = argv[++i];
    } else {
      Usage();
      return !std::strcmp(argv[i], "--help") ? 0 : 2;
    }
  }
  // The poster takes precedence: a script, module or build given beside it goes unused.
  if (!poster.empty()) {
    sim::ResetHost();
    std::string error;
    const int rc = sim::WritePoster(poster, error);
    if (rc != 0) std::fprintf(stderr, "simhost: %s\n", error.c_str());
    return rc;
  }
  if (session.script.empty()) return ListLoadChanges(session.build, session.module.c_str());

  sim::SessionOutcome outcome;
  std::string report, error;
  const int rc = sim::PlaySession(session, outcome, report, error);
  // The report is printed whatever the result, so a failed session still shows what it reported,
  // and the error goes to stderr.
  std::fputs(report.c_str(), stdout);
  if (rc != 0) std::fprintf(stderr, "simhost: %s\n", error.c_str());
  return rc;
}
