#include "front/options.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>

#include "base/device_names.h"
#include "base/strict_number.h"
#include "base/wide_text.h"
#include "core/host_run.h"
#include "facts/editor_facts.h"
#include "front/day_play.h"
#include "front/picture_file.h"
#include "front/window_input.h"

namespace sim {

namespace {

// A mode's bit in an option's `goesWith`.
constexpr unsigned In(DriverMode m) { return 1u << static_cast<unsigned>(m); }
constexpr unsigned RUNS = In(DriverMode::SCRIPT) | In(DriverMode::WINDOW);
constexpr unsigned PICTURES = In(DriverMode::POSTER) | In(DriverMode::CHART);
constexpr unsigned ANY = ~0u;

// What an option's files are to the run: a file it writes must not be one it reads.
enum class Files { NONE, READ, WRITTEN };

struct Option;
// Sets what the option gives from its values, or refuses them.
using Handler = bool (*)(const Option& o, const std::vector<std::string>& values, DriverOptions& d, std::string& error);

constexpr int UP_TO_NEXT_OPTION = -1;  // one or more values, up to the next option

struct Option {
  const char* name;
  const char* value;    // what follows it, as --help shows it; "" for none
  const char* accepts;  // what the value must be, as a refusal says it
  int values;           // how many words follow it, or UP_TO_NEXT_OPTION
  unsigned goesWith;    // the modes it may be given in
  Files files;
  Handler set;
  std::string help;  // lines after the first are indented by OptionsHelp
};

// How a mode's leading option stands beside the others given.
enum class Leads {
  STOP,    // done before any other check
  ALONE,   // takes only the options that go with it, whatever else is given
  ONE_OF,  // one of these at a time
};

// The modes that an option leads, in the order in which they win when the
// leaders of several are given. Without any, the run lists what loading did.
struct Mode {
  DriverMode mode;
  const char* leader;
  Leads leads;
};
// clang-format off
const Mode MODES[] = {
    {DriverMode::HELP,    "--help",    Leads::STOP},
    {DriverMode::VERSION, "--version", Leads::STOP},
    {DriverMode::CHECK,   "--check",   Leads::ALONE},
    {DriverMode::COMPARE, "--compare", Leads::ALONE},
    {DriverMode::EXPORT,  "--export",  Leads::ALONE},
    {DriverMode::IMPORT,  "--import",  Leads::ALONE},
    {DriverMode::SCRIPT,  "--script",  Leads::ONE_OF},
    {DriverMode::WINDOW,  "--window",  Leads::ONE_OF},
    {DriverMode::POSTER,  "--poster",  Leads::ONE_OF},
    {DriverMode::CHART,   "--chart",   Leads::ONE_OF},
    {DriverMode::FILM,    "--film",    Leads::ONE_OF},
};
// clang-format on

std::string Refusal(const Option& o, const std::string& given) {
  return std::string(o.name) + " takes " + o.accepts + ", not \"" + given + "\"";
}

// Writes to out only when the value passes; after a refusal out holds what it held before.
bool FileName(const Option& o, const std::string& value, std::string& out, std::string& error) {
  // An option name where a file name should stand is a missing value.
  if (value.empty() || value.compare(0, 2, "--") == 0) {
    // A lone "-" does not end up here: its single character differs from "--", which lets --script
    // name standard input that way.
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

// A PNG file to write, refused now rather than after the run.
bool PictureName(const Option& o, const std::string& value, const char* what, std::string& out, std::string& error) {
  if (!FileName(o, value, out, error)) return false;
  if (IsFolder(value)) {
    error = FolderRefusal(what, value);
    return false;
  }
  if (!EndsInPng(value)) {
    error = Refusal(o, value);
    return false;
  }
  return true;
}

// The bounds are both included, and out is left alone when the value is refused.
bool Number(const Option& o, const std::string& value, int low, int high, int& out, std::string& error) {
  long long v = 0;
  if (!IsWholeNumber(value, low, high, v)) {
    error = Refusal(o, value);
    return false;
  }
  // The value lies between two int bounds by now, so the narrowing loses nothing.
  out = int(v);
  return true;
}

// A weather by its name, in any letters, or its number.
bool Weather(const Option& o, const std::string& value, int& out, std::string& error) {
  for (int w = 0; w < HOST_WEATHERS; ++w) {
    if (_stricmp(value.c_str(), WeatherName(w)) == 0 || value == std::to_string(w)) {
      out = w;
      return true;
    }
  }
  error = Refusal(o, value);
  return false;
}

using Values = std::vector<std::string>;

bool SameFile(const std::string& a, const std::string& b);

// An option's file to read and its file to write, the one not the other.
bool ReadAndWritten(const Option& o, const Values& v, std::string& from, std::string& to, std::string& error) {
  if (!FileName(o, v[0], from, error) || !FileName(o, v[1], to, error)) return false;
  if (SameFile(from, to)) {
    error = to + " is also the input of " + o.name + "; writing it would destroy that input";
    return false;
  }
  return true;
}

// The options in the order --help lists them. Each row says what follows the
// option, what it sets, and the modes it may be given in; an option given in
// another mode is refused after all are read.
// clang-format off
const Option OPTIONS[] = {
    {"--build", "N", "a build number 0..6", 1, In(DriverMode::LIST_CHANGES) | RUNS, Files::NONE,
     [](const Option& o, const Values& v, DriverOptions& d, std::string& e) {
       return Number(o, v[0], 0, 6, d.run.build, e);
     },
     "present host build N (1..6, or 0 for none; default 1)"},
    {"--module", "FILE", "a file name", 1, In(DriverMode::LIST_CHANGES) | RUNS, Files::NONE,
     [](const Option& o, const Values& v, DriverOptions& d, std::string& e) {
       return FileName(o, v[0], d.run.module, e);
     },
     "the plug-in to load: a path, or a file name beside the\n"
     "simulated host (default sundial.asi)"},
    {"--script", "FILE", "a file name", 1, In(DriverMode::SCRIPT), Files::READ,
     [](const Option& o, const Values& v, DriverOptions& d, std::string& e) {
       return FileName(o, v[0], d.run.script, e);
     },
     "play a session script (below); - or /dev/stdin reads one\n"
     "piped in"},
    {"--window", "", "", 0, In(DriverMode::WINDOW), Files::NONE,
     [](const Option&, const Values&, DriverOptions& d, std::string&) {
       d.run.worksOnTable = true;
       return true;
     },
     "show the host live in a window, 30 frames a second, driven\n"
     "by the keyboard (docs/modding.md: \"Try it by hand\")"},
    {"--follow", "", "", 0, In(DriverMode::WINDOW), Files::NONE,
     [](const Option&, const Values&, DriverOptions& d, std::string&) {
       d.run.follows = true;
       return true;
     },
     "with --window: follow the --table file (a game folder's\n"
     "own, or the one copied) beside a text editor: a change\n"
     "made outside is loaded when nothing is unsaved, and waits\n"
     "while something is"},
    {"--poster", "FILE", "a file name ending in .png", 1, In(DriverMode::POSTER) | In(DriverMode::COMPARE),
     Files::WRITTEN,
     [](const Option& o, const Values& v, DriverOptions& d, std::string& e) {
       return PictureName(o, v[0], "the poster", d.poster, e);
     },
     "write a PNG poster of the time-cycle table (24 hours x 4\n"
     "weathers, a sketch of each) and nothing else"},
    {"--chart", "FILE", "a file name ending in .png", 1, In(DriverMode::CHART) | In(DriverMode::COMPARE),
     Files::WRITTEN,
     [](const Option& o, const Values& v, DriverOptions& d, std::string& e) {
       return PictureName(o, v[0], "the chart", d.chart, e);
     },
     "write a PNG chart of the table's day (a panel per group of\n"
     "values, 24 hours across, a line per weather) and nothing else"},
    {"--film", "FILE", "a file name ending in .png", 1, In(DriverMode::FILM), Files::WRITTEN,
     [](const Option& o, const Values& v, DriverOptions& d, std::string& e) {
       return PictureName(o, v[0], "the film", d.film, e);
     },
     "write the day of one weather, Midnight to Midnight, as an\n"
     "animated PNG (10 frames an hour, 10 a second, each hour\n"
     "blended with the next) at the --screen size, and nothing\n"
     "else"},
    {"--weather", "NAME", "a weather: SUNNY, CLOUDY, RAINY, FOGGY or 0..3", 1, In(DriverMode::FILM), Files::NONE,
     [](const Option& o, const Values& v, DriverOptions& d, std::string& e) { return Weather(o, v[0], d.weather, e); },
     "with --film: the weather of the day: a name in any\n"
     "letters, or 0..3 (default SUNNY)"},
    {"--compare", "A B", "two time-cycle file names", 2, In(DriverMode::COMPARE), Files::READ,
     [](const Option& o, const Values& v, DriverOptions& d, std::string& e) {
       return FileName(o, v[0], d.compareA, e) && FileName(o, v[1], d.compareB, e);
     },
     "list every value that time-cycle file B changes against A,\n"
     "then the count; exit 0 same, 1 different, 2 unreadable.\n"
     "With --poster, the poster of B with each changed cell framed,\n"
     "A's sketch beside B's in it; with --chart, B's chart with A's\n"
     "lines under B's and the hours that differ shaded"},
    {"--export", "TABLE OUT.csv", "a time-cycle file and a sheet's name ending in .csv", 2, In(DriverMode::EXPORT),
     Files::NONE,
     [](const Option& o, const Values& v, DriverOptions& d, std::string& e) {
       if (v[1].size() < 5 || _stricmp(v[1].c_str() + v[1].size() - 4, ".csv") != 0) {
         e = Refusal(o, v[1]);
         return false;
       }
       return ReadAndWritten(o, v, d.sheetFrom, d.sheetTo, e);
     },
     "write the table as a spreadsheet's CSV sheet: a row per hour\n"
     "and weather, the hour as its number 0..23, each value as the\n"
     "save writes it; exit 0, or 2 with nothing written"},
    {"--decimal-comma", "", "", 0, In(DriverMode::EXPORT), Files::NONE,
     [](const Option&, const Values&, DriverOptions& d, std::string&) {
       d.decimalComma = true;
       return true;
     },
     "with --export: \";\" between the values and a decimal comma,\n"
     "as a spreadsheet in a comma locale opens it"},
    {"--import", "IN.csv OUT.dat", "a sheet and a time-cycle file name", 2, In(DriverMode::IMPORT), Files::NONE,
     [](const Option& o, const Values& v, DriverOptions& d, std::string& e) {
       return ReadAndWritten(o, v, d.sheetFrom, d.sheetTo, e);
     },
     "write the table of a CSV sheet (as --export writes it, or a\n"
     "spreadsheet saves it back: \",\" or \";\" told from the header\n"
     "row, the rows in any order) in the host's text format, as\n"
     "the save writes it. A bad cell is refused with its line,\n"
     "hour, weather and column, and nothing is written (exit 2)"},
    // Its files are read only by the check, which nothing written goes with.
    {"--check", "FILE...", "one or more time-cycle file names", UP_TO_NEXT_OPTION, In(DriverMode::CHECK), Files::NONE,
     [](const Option& o, const Values& v, DriverOptions& d, std::string& e) {
       for (const std::string& file : v) {
         if (!FileName(o, file, d.checked.emplace_back(), e)) return false;
       }
       return true;
     },
     "check time-cycle files as the host's loader reads them:\n"
     "every fault it refuses a file for, then every value\n"
     "that the editor could never set or will change, one\n"
     "line each. Exit 0 sound, 1 warnings only, 2 errors.\n"
     "Sound says that the simulated host's loader takes the\n"
     "file and nothing in it surprises, not that the game\n"
     "reads it"},
    {"--out", "FOLDER", "a folder name", 1, RUNS, Files::NONE,
     [](const Option& o, const Values& v, DriverOptions& d, std::string& e) {
       d.run.outGiven = true;
       return FileName(o, v[0], d.run.outFolder, e);
     },
     "with --script or --window: the host's current folder, where\n"
     "DATA\\timecyc.dat is saved and pictures go (default session-out)"},
    {"--table", "FILE", "a file name", 1, RUNS | PICTURES | In(DriverMode::FILM), Files::READ,
     [](const Option& o, const Values& v, DriverOptions& d, std::string& e) {
       return FileName(o, v[0], d.run.table, e);
     },
     "with --script, --window, --poster, --chart or --film: a\n"
     "timecyc.dat the host's loader reads before the first\n"
     "frame; a script saves into --out. The window works on a\n"
     "game folder's own DATA\\timecyc.dat in place (without\n"
     "--out), on any other as a copy in the --out folder's DATA"},
    {"--screen", "W H", "a width and a height 1..4096", 2, RUNS | In(DriverMode::FILM), Files::NONE,
     [](const Option& o, const Values& v, DriverOptions& d, std::string& e) {
       d.run.screenFixed = true;
       return Number(o, v[0], 1, MAX_SCREEN, d.run.screenWidth, e) &&
              Number(o, v[1], 1, MAX_SCREEN, d.run.screenHeight, e);
     },
     "the host screen size in pixels for the whole run (default\n" +
     std::to_string(DEFAULT_SCREEN_WIDTH) + " " + std::to_string(DEFAULT_SCREEN_HEIGHT) +
     "); a script's screen lines are then not followed"},
    {"--test-picture", "FILE", "a file name ending in .png", 1, In(DriverMode::WINDOW), Files::WRITTEN,
     [](const Option& o, const Values& v, DriverOptions& d, std::string& e) {
       return PictureName(o, v[0], "the test picture", d.testPicture, e);
     },
     "with --window, for tests: write the renderer's picture of the\n"
     "frame shown to FILE (PNG) whenever it changes"},
    {"--version", "", "", 0, ANY, Files::NONE,
     [](const Option&, const Values&, DriverOptions&, std::string&) { return true; },
     "print the version and stop"},
    {"--help", "", "", 0, ANY, Files::NONE,
     [](const Option&, const Values&, DriverOptions&, std::string&) { return true; },
     "print this text and stop"},
};
// clang-format on

const Option* Find(const std::string& name) {
  // The match is exact, case included, so "--build=3" finds nothing. The pointer leads into
  // OPTIONS and stays good for the whole run.
  for (const Option& o : OPTIONS) {
    if (name == o.name) return &o;
  }
  return nullptr;
}

// The words after args[at] that the option takes; false with "NAME needs
// WHAT" when there are too few.
bool TakeValues(const Option& o, const std::vector<std::string>& args, size_t& at, Values& values, std::string& error) {
  if (o.values == UP_TO_NEXT_OPTION) {
    for (; at < args.size() && args[at].compare(0, 2, "--") != 0; ++at) values.push_back(args[at]);
  } else if (args.size() - at >= static_cast<size_t>(o.values)) {
    values.assign(args.begin() + at, args.begin() + at + o.values);
    at += o.values;
  }
  if (values.empty() && o.values != 0) {
    error = std::string(o.name) + " needs " + o.accepts;
    return false;
  }
  return true;
}

// "a", "a or b", "a, b or c".
std::string Listed(const std::vector<std::string>& names, const char* last) {
  std::string text;
  for (size_t i = 0; i < names.size(); ++i) {
    text += (i == 0 ? "" : i + 1 == names.size() ? std::string(" ") + last + " " : ", ") + names[i];
  }
  return text;
}

// Whether two names given lead to one file that is already there: a picture
// written to it would destroy the input it is drawn from.
bool SameFile(const std::string& a, const std::string& b) {
  std::error_code failed;
  return std::filesystem::equivalent(std::filesystem::path(WideFromUtf8(a)), std::filesystem::path(WideFromUtf8(b)),
                                     failed) &&
         !failed;
}

struct GivenOption {
  const Option* option;
  Values values;
};
// The options given, by name: the order in which the first that does not go
// with the others is found.
using Given = std::map<std::string, GivenOption>;

bool NoInputWritten(const Given& given, std::string& error) {
  for (const auto& [name, written] : given) {
    if (written.option->files != Files::WRITTEN) continue;
    // Two pictures into one file: the second would take the first's place.
    for (const auto& [other, also] : given) {
      if (other < name && also.option->files == Files::WRITTEN &&
          (_stricmp(also.values[0].c_str(), written.values[0].c_str()) == 0 ||
           SameFile(also.values[0], written.values[0]))) {
        error = other + " and " + name + " name the same file, " + written.values[0];
        return false;
      }
    }
    for (const auto& [other, read] : given) {
      if (read.option->files != Files::READ) continue;
      for (const std::string& input : read.values) {
        if (SameFile(written.values[0], input)) {
          error = written.values[0] + " is also an input of this run; writing it would destroy that input";
          return false;
        }
      }
    }
  }
  return true;
}

// The mode that the options given lead to, and whether every one of them
// goes with it; the first, by name, that does not is named.
bool Combined(const Given& given, DriverOptions& options, std::string& error) {
  const Mode* mode = nullptr;
  std::vector<std::string> oneOf, leading;
  for (const Mode& m : MODES) {
    if (m.leads == Leads::ONE_OF) oneOf.push_back(m.leader);
    if (!given.count(m.leader)) continue;
    if (m.leads == Leads::ONE_OF) leading.push_back(m.leader);
    if (!mode) mode = &m;
  }
  options.mode = mode ? mode->mode : DriverMode::LIST_CHANGES;
  // Every option is read first, so that "--version --bogus" is refused too.
  if (mode && mode->leads == Leads::STOP) return true;
  if (!NoInputWritten(given, error)) return false;
  if (mode && mode->leads == Leads::ONE_OF && leading.size() > 1) {
    error = Listed(oneOf, "and") + " cannot be used together";
    return false;
  }
  for (const auto& [name, g] : given) {
    const unsigned goesWith = g.option->goesWith;
    if (goesWith & In(options.mode)) continue;
    // An option of the run without a mode does not go with this one; any
    // other needs a mode it goes with.
    if (mode && (mode->leads == Leads::ALONE || (goesWith & In(DriverMode::LIST_CHANGES)))) {
      error = name + " does not go with " + mode->leader;
    } else {
      std::vector<std::string> leaders;
      for (const Mode& m : MODES) {
        if (m.leads != Leads::STOP && (goesWith & In(m.mode))) leaders.push_back(m.leader);
      }
      error = name + " needs " + Listed(leaders, "or");
    }
    return false;
  }
  return true;
}

}  // namespace

bool ParseDriverOptions(const std::vector<std::string>& args, DriverOptions& options, std::string& error) {
  options = DriverOptions{};
  options.run.module = PRODUCT_MODULE;
  options.run.outFolder = "session-out";
  Given given;
  for (size_t i = 0; i < args.size();) {
    const Option* o = Find(args[i++]);
    if (!o) {
      error = "unknown option \"" + args[i - 1] + "\" (--help lists the options)";
      return false;
    }
    auto [at, first] = given.try_emplace(o->name, GivenOption{o, {}});
    if (!first) {
      error = std::string(o->name) + " is given twice";
      return false;
    }
    Values& values = at->second.values;
    if (!TakeValues(*o, args, i, values, error) || !o->set(*o, values, options, error)) return false;
  }
  return Combined(given, options, error);
}

std::string OptionsHelp() {
  const std::string indent(23, ' ');
  std::string text;
  for (const Option& o : OPTIONS) {
    std::string head = std::string("  ") + o.name + (o.value[0] ? " " : "") + o.value;
    head.resize(std::max<size_t>(head.size() + 1, indent.size()), ' ');
    std::string help = o.help;
    for (size_t at = help.find('\n'); at != std::string::npos; at = help.find('\n', at + 1)) {
      help.insert(at + 1, indent);
    }
    text += head + help + "\n";
  }
  return text;
}

namespace {

// `text` in lines of at most 79 columns, the first after `head`, the others
// indented as far.
std::string Wrapped(const std::string& head, const std::string& text) {
  // A column equal to the head's width means that no word stands on the line yet. Such a line
  // takes its next word whatever the length, so a word too long for 79 columns runs over instead
  // of being split or looping.
  std::string out = head, line;
  std::istringstream words(text);
  size_t column = head.size();
  for (std::string w; words >> w;) {
    // The 1 is the space before the word: at column 75 a word of three letters ends at 79 and
    // stays, one of four goes to the next line.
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

// The result always ends in at least one space: at width 13, a text of 5 characters grows to 13
// and one of 13 to 14.
std::string Padded(std::string text, size_t width) {
  text.resize(std::max(text.size() + 1, width), ' ');
  return text;
}

}  // namespace

std::string UsageText(const std::string& program) {
  // The program as the user started it: "simhost" here, "sundial-tools" in the modder's kit.
  const std::string margin(std::string("usage: ").size(), ' ');
  std::string text = "usage: " + program + " [--build N] [--module FILE] [--script FILE | --window] [--out FOLDER]\n" +
                     margin + std::string(program.size(), ' ') + " [--table FILE] [--screen W H]\n";
  for (const char* form : {"--poster FILE.png [--table FILE]", "--chart FILE.png [--table FILE]",
                           "--film FILE.png [--table FILE] [--weather NAME] [--screen W H]",
                           "--compare A B [--poster FILE.png] [--chart FILE.png]", "--check FILE...",
                           "--export TABLE OUT.csv [--decimal-comma]", "--import IN.csv OUT.dat"})
    text += margin + program + " " + form + "\n";
  text +=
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
  for (int i = 0; i < PLAY_KEY_COUNT; ++i)
    text += Padded("  " + std::string(PLAY_KEYS[i].keyName), 13) + PLAY_KEYS[i].request + " (the window's own)\n";
  return text + Padded("  Esc", 13) + "ends the run\n";
}

}  // namespace sim
