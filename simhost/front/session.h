// Scripted sessions in the simulated host: a plain-text script of host
// frames, pad and key input, screen size and host variables, with pictures
// of chosen frames.
//
// One command a line (SCRIPT_GRAMMAR); "#" starts a comment. The whole
// script is read and checked before any frame runs, so a bad line stops the
// run with nothing written.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "core/drawing_summary.h"
#include "core/host_run.h"
#include "facts/editor_facts.h"

namespace sim {

// The script's commands as --help and docs/modding.md list them, each with a
// line that reads as it.
struct ScriptCommandForm {
  std::string form;     // "frames N"
  std::string meaning;  // what it does
  std::string example;  // a line of the command
};
const std::vector<ScriptCommandForm>& ScriptGrammar();
// What a held and a pressed slot or key do.
extern const char* const SCRIPT_INPUT_NOTE;

enum class SessionOp {
  FRAMES,
  PAD_HOLD,
  PAD_RELEASE,
  PAD_PRESS,
  KEY_HOLD,
  KEY_RELEASE,
  KEY_PRESS,
  RELEASE_ALL,
  SCREEN,
  SET_HOUR,
  SET_WEATHER,
  SNAPSHOT,
};

// The most frames one "frames" command runs: 100,000 host frames is nearly
// an hour of the host at 30 a second, and a few seconds here.
constexpr int MAX_SESSION_FRAMES = 100000;

struct SessionCommand {
  int line = 0;
  SessionOp op = SessionOp::FRAMES;
  std::vector<int> values;  // frame count, slots, key codes, sizes, hour or weather
  std::string file;         // snapshot
};

struct Session {
  std::string name;  // the script's name in messages
  std::vector<SessionCommand> commands;
};

// Checks every line; on the first bad one returns false with
// "NAME:LINE: what is wrong".
bool ParseSession(const std::string& name, const std::string& text, Session& session, std::string& error);

struct SessionOutcome {
  int frames = 0;
  std::vector<SnapshotSummary> snapshots;
  std::vector<int> screenLinesNotFollowed;  // the run's screen size was fixed (SessionOptions::screenFixed)
};

// Runs a checked session in the host as it stands (the module loaded),
// writing its pictures into the current folder. False with
// "NAME:LINE: reason" when a picture cannot be made or written. Without
// `paint` a snapshot is summarised only, and nothing is painted or written.
// With `screenFixed` the script's screen lines are not followed.
bool RunSession(HostRun& run, const Session& session, SessionOutcome& outcome, std::string& error, bool paint = true,
                bool screenFixed = false);

// The run's options (module, build, output folder for the pictures and
// DATA\timecyc.dat, a table to start from, the screen) and the script.
struct SessionOptions : HostRunOptions {
  std::string script;
  bool screenFixed = false;  // the size was chosen for the run (--screen): the script's screen lines do not change it
};

// The most a script may hold, some 100,000 lines: a larger input, or one
// that never ends, is refused before anything runs.
constexpr size_t MAX_SCRIPT_BYTES = 1 << 20;

// Reads and checks a script file (UTF-8 name; "-" or /dev/stdin for the
// standard input, read to its end): false with "cannot read the session
// script PATH (reason)", "PATH: longer than N bytes..." or "PATH:LINE:
// reason".
bool ReadSession(const std::string& path, Session& session, std::string& error);

// The whole of a scripted run: reads and checks the script, starts the host
// run (host_run.h), runs the session there and lists what it wrote.
// Returns RUN_DONE when it ran, RUN_REFUSED for a bad script or table
// (nothing run, nothing written), RUN_FAILED for any other failure;
// `report` holds the listing, `error` the reason.
int PlaySession(const SessionOptions& options, SessionOutcome& outcome, std::string& report, std::string& error);

}  // namespace sim
