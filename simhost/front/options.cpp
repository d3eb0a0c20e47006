#include "front/options.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <set>
#include <sstream>

#include "core/host_run.h"
#include "facts/editor_facts.h"
#include "front/window_input.h"
#include "model/device_names.h"
#include "model/module.h"
#include "model/strict_number.h"
#include "model/wide_text.h"

namespace sim {

namespace {

struct Option {
  const char* name;
  const char* value;    // what follows it, as --help shows it; "" for none
  const char* accepts;  // what the value must be, as a refusal says it
  const char* help;
};

// The default is the host's own screen.
const std::string SCREEN_HELP = "the host screen size in pixels for the whole run (default\n                       " +
                                std::to_string(DEFAULT_SCREEN_WIDTH) + " " + std::to_string(DEFAULT_SCREEN_HEIGHT) +
                                "); a script's screen lines are then not followed";

// clang-format off
const Option OPTIONS[] = {
    {"--build", "N", "a build number 0..6",
     "present host build N (1..6, or 0 for none; default 1)"},
    {"--module", "FILE", "a file name",
     "the plug-in to load: a path, or a file name beside the\n"
     "                       simulated host (default sundial.asi)"},
    {"--script", "FILE", "a file name",
     "play a session script (below); - or /dev/stdin reads one\n"
     "                       piped in"},
    {"--window", "", "",
     "show the host live in a window, 30 frames a second, driven\n"
     "                       by the keyboard (docs/modding.md: \"Try it by hand\")"},
    {"--poster", "FILE", "a file name ending in .png",
     "write a PNG poster of the time-cycle table (24 hours x 4\n"
     "                       weathers, a sketch of each) and nothing else"},
    {"--chart", "FILE", "a file name ending in .png",
     "write a PNG chart of the table's day (a panel per group of\n"
     "                       values, 24 hours across, a line per weather) and nothing else"},
    {"--compare", "A B", "two time-cycle file names",
     "list every value that time-cycle file B changes against A,\n"
     "                       then the count; exit 0 same, 1 different, 2 unreadable.\n"
     "                       With --poster, the poster of B with each changed cell framed"},
    {"--check", "FILE...", "one or more time-cycle file names",
     "check time-cycle files as the host's loader reads them:\n"
     "                       every fault it refuses a file for, then every value\n"
     "                       that the editor could never set or will change, one\n"
     "                       line each. Exit 0 sound, 1 warnings only, 2 errors.\n"
     "                       Sound says that the simulated host's loader takes the\n"
     "                       file and nothing in it surprises, not that the game\n"
     "                       reads it"},
    {"--out", "FOLDER", "a folder name",
     "with --script or --window: the host's current folder, where\n"
     "                       DATA\\timecyc.dat is saved and pictures go (default session-out)"},
    {"--table", "FILE", "a file name",
     "with --script, --window, --poster or --chart: a timecyc.dat\n"
     "                       the host's loader reads before the first frame; a script\n"
     "                       saves into --out. The window works on a game folder's own\n"
     "                       DATA\\timecyc.dat in place (without --out), on any other as\n"
     "                       a copy in the --out folder's DATA"},
    {"--screen", "W H", "a width and a height 1..4096", SCREEN_HELP.c_str()},
    {"--test-picture", "FILE", "a file name ending in .png",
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
  // Such a name opens the device: a script or table read from it hangs or
  // reads nothing, and a picture written to it is lost.
  if (IsWindowsDeviceName(value)) {
    error = value + ": names a Windows device, not a file";
    return false;
  }
  out = value;
  return true;
}

// A PNG file to write, refused now rather than after the run: a name
// without .png would hold a PNG under another type's name, and a folder
// cannot be written.
bool PictureName(const Option& o, const std::string& value, const char* what, std::string& out, std::string& error) {
  if (!FileName(o, value, out, error)) return false;
  if (IsFolder(value)) {
    error = std::string("cannot write ") + what + " " + value + ": it is a folder; name a .png file";
    return false;
  }
  if (value.size() < 5 || _stricmp(value.c_str() + value.size() - 4, ".png") != 0) {
    error = Refusal(o, value);
    return false;
  }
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

// Whether two names given lead to one file that is already there: a picture
// written to it would destroy the input it is drawn from.
bool SameFile(const std::string& a, const std::string& b) {
  if (a.empty() || b.empty()) return false;
  std::error_code failed;
  return std::filesystem::equivalent(std::filesystem::path(WideFromUtf8(a)), std::filesystem::path(WideFromUtf8(b)),
                                     failed) &&
         !failed;
}

// A mode that takes no other options than `allowed`: false, naming the
// first other option given, otherwise.
bool OnlyWith(const std::set<std::string>& given, std::initializer_list<const char*> allowed, const char* mode,
              std::string& error) {
  for (const std::string& option : given) {
    if (std::find_if(allowed.begin(), allowed.end(), [&](const char* a) { return option == a; }) == allowed.end()) {
      error = option + " does not go with " + mode;
      return false;
    }
  }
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
    if (name == "--help" || name == "--version") continue;
    if (name == "--window") {
      options.mode = DriverMode::WINDOW;
      options.run.worksOnTable = true;
      continue;
    }
    if (name == "--check") {
      // The files up to the next option.
      for (; i + 1 < args.size() && args[i + 1].compare(0, 2, "--") != 0; ++i) {
        if (!FileName(*o, args[i + 1], options.checked.emplace_back(), error)) return false;
      }
      if (options.checked.empty()) {
        error = std::string(o->name) + " needs " + o->accepts;
        return false;
      }
      continue;
    }
    const int values = name == "--screen" || name == "--compare" ? 2 : 1;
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
      options.run.screenFixed = true;
    } else if (name == "--module") {
      ok = FileName(*o, value, options.run.module, error);
    } else if (name == "--script") {
      ok = FileName(*o, value, options.run.script, error);
      if (ok) options.mode = DriverMode::SCRIPT;
    } else if (name == "--poster") {
      ok = PictureName(*o, value, "the poster", options.poster, error);
      if (ok) options.mode = DriverMode::POSTER;
    } else if (name == "--chart") {
      ok = PictureName(*o, value, "the chart", options.chart, error);
      if (ok) options.mode = DriverMode::CHART;
    } else if (name == "--compare") {
      ok = FileName(*o, value, options.compareA, error) && FileName(*o, args[++i], options.compareB, error);
    } else if (name == "--out") {
      ok = FileName(*o, value, options.run.outFolder, error);
      options.run.outGiven = true;
    } else if (name == "--table") {
      ok = FileName(*o, value, options.run.table, error);
    } else if (name == "--test-picture") {
      ok = PictureName(*o, value, "the test picture", options.testPicture, error);
    }
    if (!ok) return false;
  }
  // Every option is checked first, so that "--version --bogus" is refused too.
  for (const char* stop : {"--help", "--version"}) {
    if (given.count(stop)) {
      options.mode = std::string(stop) == "--help" ? DriverMode::HELP : DriverMode::VERSION;
      return true;
    }
  }
  for (const std::string* written : {&options.poster, &options.chart, &options.testPicture}) {
    for (const std::string* read : {&options.run.table, &options.run.script, &options.compareA, &options.compareB}) {
      if (SameFile(*written, *read)) {
        error = *written + " is also an input of this run; writing it would destroy that input";
        return false;
      }
    }
  }
  // Files checked, and nothing else done.
  if (given.count("--check")) {
    if (!OnlyWith(given, {"--check"}, "--check", error)) return false;
    options.mode = DriverMode::CHECK;
    return true;
  }
  // Two tables compared, and the poster of the second when one is asked for;
  // no module is loaded and nothing else is written.
  if (given.count("--compare")) {
    if (!OnlyWith(given, {"--compare", "--poster"}, "--compare", error)) return false;
    options.mode = DriverMode::COMPARE;
    return true;
  }
  if (given.count("--script") + given.count("--window") + given.count("--poster") + given.count("--chart") > 1) {
    error = "--script, --window, --poster and --chart cannot be used together";
    return false;
  }
  const bool runs = options.mode == DriverMode::SCRIPT || options.mode == DriverMode::WINDOW;
  const bool picture = options.mode == DriverMode::POSTER || options.mode == DriverMode::CHART;
  if (!runs && !picture && given.count("--table")) {
    error = "--table needs --script, --window, --poster or --chart";
    return false;
  }
  for (const char* needsRun : {"--out", "--screen"}) {
    if (given.count(needsRun) && !runs) {
      error = std::string(needsRun) + " needs --script or --window";
      return false;
    }
  }
  // The poster and the chart are drawn from the table alone: no module is loaded.
  for (const char* notForPicture : {"--build", "--module"}) {
    if (given.count(notForPicture) && picture) {
      error = std::string(notForPicture) + " does not go with " +
              (options.mode == DriverMode::POSTER ? "--poster" : "--chart");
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

namespace {

// `text` in lines of at most 79 columns, the first after `head`, the others
// indented as far.
std::string Wrapped(const std::string& head, const std::string& text) {
  std::string out = head, line;
  std::istringstream words(text);
  size_t column = head.size();
  for (std::string w; words >> w;) {
    if (column > head.size() && column + 1 + w.size() > 79) {
      out += "\n" + std::string(head.size(), ' ');
      column = head.size();
    }
    if (column > head.size()) {
      out += ' ';
      ++column;
    }
    out += w;
    column += w.size();
  }
  return out + "\n";
}

std::string Padded(std::string text, size_t width) {
  text.resize(std::max(text.size() + 1, width), ' ');
  return text;
}

}  // namespace

std::string UsageText() {
  std::string text =
      "usage: simhost [--build N] [--module FILE] [--script FILE | --window] [--out FOLDER]\n"
      "               [--table FILE] [--screen W H]\n"
      "       simhost --poster FILE.png [--table FILE]\n"
      "       simhost --chart FILE.png [--table FILE]\n"
      "       simhost --compare A B [--poster FILE.png]\n"
      "       simhost --check FILE...\n"
      "\n"
      "Without --script or --window, lists what loading the plug-in did: the host\n"
      "bytes it changed, and where the editor's sites lead now.\n"
      "\n" +
      OptionsHelp() +
      "\n"
      "A session script is plain text of at most " +
      std::to_string(MAX_SCRIPT_BYTES) +
      " bytes, one command a line;\n"
      "\"#\" starts a comment.\n"
      "The whole script is checked first: a bad line stops the run, naming the\n"
      "line, before any frame runs or any file is written.\n"
      "\n";
  for (const ScriptCommandForm& c : ScriptGrammar()) text += Wrapped(Padded("  " + c.form, 31), c.meaning);
  text += "\n" + Wrapped("", SCRIPT_INPUT_NOTE) + "Script names of the controls (pad slot / key code):\n";
  for (int i = 0; i < CONTROL_NAME_COUNT; ++i) {
    const ControlName& c = CONTROL_NAMES[i];
    char line[64];
    char pad[8] = "-";
    if (c.padSlot >= 0) std::snprintf(pad, sizeof pad, "%d", c.padSlot);
    std::snprintf(line, sizeof line, "  %-14s %4s / %d\n", c.name, pad, c.keyCode);
    text += line;
  }
  char pair[320];
  std::snprintf(pair, sizeof pair,
                "The editor switches on and off with pad slot %d pressed while %d is held\n"
                "(\"pad hold %s\", \"pad press %s\"), or key %d pressed while\n"
                "%d is held (\"key hold %s\", \"key press %s\").\n",
                Pad(PAD_SWITCH.pressed), Pad(PAD_SWITCH.held), PAD_SWITCH.held, PAD_SWITCH.pressed,
                Key(KEY_SWITCH.pressed), Key(KEY_SWITCH.held), KEY_SWITCH.held, KEY_SWITCH.pressed);
  text += std::string(pair) + "\n" + "The window's keys are the simulated host's, not the game's:\n";
  for (int i = 0; i < WINDOW_KEY_COUNT; ++i) {
    const WindowKey& k = WINDOW_KEYS[i];
    std::string hostKeys;
    for (int hostKey : HostKeysOf(k.virtualKey)) hostKeys += (hostKeys.empty() ? "" : " + ") + std::to_string(hostKey);
    text += Padded("  " + std::string(k.keyName), 13) + k.request + (k.controls[1] ? " (host keys " : " (host key ") +
            hostKeys + ")\n";
  }
  return text + Padded("  Esc", 13) + "ends the run\n";
}

}  // namespace sim
