// The simulated host driver's command line. Every option is read strictly:
// a whole number in range, a file name, or a listed word. Anything else is
// refused before the run starts, with one line naming the option and what
// it accepts.
#pragma once

#include <string>
#include <vector>

#include "front/session.h"

namespace sim {

enum class DriverMode {
  LIST_CHANGES,
  SCRIPT,
  WINDOW,
  POSTER,
  CHART,
  CHECK,
  COMPARE,
  EXPORT,
  IMPORT,
  FILM,
  HELP,
  VERSION
};

struct DriverOptions {
  DriverMode mode = DriverMode::LIST_CHANGES;
  SessionOptions run;                // module, build, output folder, table, screen; the script
  std::string poster;                // --poster: the PNG file to write
  std::string chart;                 // --chart: the PNG file to write
  std::string film;                  // --film: the animated PNG file to write
  int weather = 0;                   // --weather: the film's weather, 0..3
  std::vector<std::string> checked;  // --check: the time-cycle files
  std::string compareA, compareB;    // --compare: the two time-cycle files
  std::string sheetFrom, sheetTo;    // --export: the table, then the sheet; --import: the sheet, then the table
  bool decimalComma = false;         // --export: ";" between the values and a decimal comma
  std::string testPicture;           // --window only: where the window writes the renderer's picture of what it shows
};

// The options after the program's name. False with the reason when they
// do not hold; the driver then exits with RUN_REFUSED.
bool ParseDriverOptions(const std::vector<std::string>& args, DriverOptions& options, std::string& error);

// The option list for --help.
std::string OptionsHelp();

// All that --help prints: the usage of `program` (the name the user started
// it by), the options, the script's commands (ScriptGrammar), the control
// names and the window's keys.
std::string UsageText(const std::string& program);

}  // namespace sim
