#include "options.h"

#include <algorithm>
#include <set>

#include "host_run.h"
#include "module.h"
#include "strict_number.h"

namespace sim {

namespace {

struct Option {
  const char* name;
  const char* value;    // what follows it, as --help shows it; "" for none
  const char* accepts;  // what the value must be, as a refusal says it
  const char* help;
};

// clang-format off
const Option OPTIONS[] = {
    {"--build", "N", "a build number 0..6",
     "present host build N (1..6, or 0 for none; default 1)"},
    {"--module", "FILE", "a file name",
     "the plug-in to load: a path, or a file name beside the\n"
     "                       simulated host (default sundial.asi)"},
    {"--script", "FILE", "a file name",
     "play a session script (below)"},
    {"--window", "", "",
     "show the host live in a window, 30 frames a second, driven\n"
     "                       by the keyboard (README: \"Try it by hand\")"},
    {"--poster", "FILE", "a file name",
     "write a PNG poster of the time-cycle table (24 hours x 4\n"
     "                       weathers, a sketch of each) and nothing else"},
    {"--out", "FOLDER", "a folder name",
     "with --script or --window: the host's current folder, where\n"
     "                       DATA\\timecyc.dat is saved and pictures go (default session-out)"},
    {"--table", "FILE", "a file name",
     "with --script, --window or --poster: a timecyc.dat the host's loader\n"
     "                       reads before the first frame (saving still writes the --out folder)"},
    {"--screen", "W H", "a width and a height 1..4096",
     "the host screen size in pixels (default 640 448)"},
    {"--test-picture", "FILE", "a file name",
     "with --window, for tests: write the renderer's picture of the\n"
     "                       frame shown to FILE (PNG) whenever it changes"},
    {"--version", "", "", "print the version and stop"},
    {"--help", "", "", "print this text and stop"},
};
// clang-format on

const Option* Find(const std::string& name) {
  for (const Option& o : OPTIONS) {
    if (name == o.name) return &o;
  }
  return nullptr;
}

std::string Refusal(const Option& o, const std::string& given) {
  return std::string(o.name) + " takes " + o.accepts + ", not \"" + given + "\"";
}

bool FileName(const Option& o, const std::string& value, std::string& out, std::string& error) {
  // An option name where a file name should stand is a missing value.
  if (value.empty() || value.compare(0, 2, "--") == 0) {
    error = Refusal(o, value);
    return false;
  }
  out = value;
  return true;
}

bool Number(const Option& o, const std::string& value, int low, int high, int& out, std::string& error) {
  long long v = 0;
  if (!IsWholeNumber(value, low, high, v)) {
    error = Refusal(o, value);
    return false;
  }
  out = int(v);
  return true;
}

}  // namespace

bool ParseDriverOptions(const std::vector<std::string>& args, DriverOptions& options, std::string& error) {
  options = DriverOptions{};
  options.run.module = PRODUCT_MODULE;
  options.run.outFolder = "session-out";
  std::set<std::string> given;
  for (size_t i = 0; i < args.size(); ++i) {
    const Option* o = Find(args[i]);
    if (!o) {
      error = "unknown option \"" + args[i] + "\" (simhost --help lists the options)";
      return false;
    }
    if (!given.insert(o->name).second) {
      error = std::string(o->name) + " is given twice";
      return false;
    }
    const std::string name = o->name;
    if (name == "--help" || name == "--version") {
      options.mode = name == "--help" ? DriverMode::HELP : DriverMode::VERSION;
      return true;
    }
    if (name == "--window") {
      options.mode = DriverMode::WINDOW;
      continue;
    }
    const int values = name == "--screen" ? 2 : 1;
    if (i + values >= args.size()) {
      error = std::string(o->name) + " needs " + o->accepts;
      return false;
    }
    const std::string& value = args[++i];
    bool ok = true;
    if (name == "--build") {
      ok = Number(*o, value, 0, 6, options.run.build, error);
    } else if (name == "--screen") {
      const std::string& height = args[++i];
      ok = Number(*o, value, 1, MAX_SCREEN, options.run.screenWidth, error) &&
           Number(*o, height, 1, MAX_SCREEN, options.run.screenHeight, error);
    } else if (name == "--module") {
      ok = FileName(*o, value, options.run.module, error);
    } else if (name == "--script") {
      ok = FileName(*o, value, options.run.script, error);
      if (ok) options.mode = DriverMode::SCRIPT;
    } else if (name == "--poster") {
      ok = FileName(*o, value, options.poster, error);
      if (ok) options.mode = DriverMode::POSTER;
    } else if (name == "--out") {
      ok = FileName(*o, value, options.run.outFolder, error);
    } else if (name == "--table") {
      ok = FileName(*o, value, options.run.table, error);
    } else if (name == "--test-picture") {
      ok = FileName(*o, value, options.testPicture, error);
    }
    if (!ok) return false;
  }
  if (given.count("--script") + given.count("--window") + given.count("--poster") > 1) {
    error = "--script, --window and --poster cannot be used together";
    return false;
  }
  const bool runs = options.mode == DriverMode::SCRIPT || options.mode == DriverMode::WINDOW;
  if (!runs && given.count("--table") && options.mode != DriverMode::POSTER) {
    error = "--table needs --script, --window or --poster";
    return false;
  }
  for (const char* needsRun : {"--out", "--screen"}) {
    if (given.count(needsRun) && !runs) {
      error = std::string(needsRun) + " needs --script or --window";
      return false;
    }
  }
  // The poster is drawn from the table alone: no module is loaded.
  for (const char* notForPoster : {"--build", "--module"}) {
    if (given.count(notForPoster) && options.mode == DriverMode::POSTER) {
      error = std::string(notForPoster) + " does not go with --poster";
      return false;
    }
  }
  if (given.count("--test-picture") && options.mode != DriverMode::WINDOW) {
    error = "--test-picture needs --window";
    return false;
  }
  return true;
}

std::string OptionsHelp() {
  std::string text;
  for (const Option& o : OPTIONS) {
    std::string head = std::string("  ") + o.name + (o.value[0] ? " " : "") + o.value;
    head.resize(std::max<size_t>(head.size() + 1, 23), ' ');
    text += head + o.help + "\n";
  }
  return text;
}

}  // namespace sim
