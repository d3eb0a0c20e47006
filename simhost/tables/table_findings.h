// What a modder is told about a time-cycle file before sharing it: the
// file read as the host's loader reads it, with every fault the loader
// would refuse it for (the first is the loader's own message), then every
// value that the game's editor could never have set or will change on its
// own. One line per finding.
#pragma once

#include <string>
#include <vector>

#include "model/timecycle_loader.h"

namespace sim {

// What a check concludes; --check exits with the worst of the files checked.
constexpr int CHECK_SOUND = 0;
constexpr int CHECK_WARNINGS = 1;  // the loader reads every file, but something in one surprises
constexpr int CHECK_ERRORS = 2;    // the loader refuses a file, or cannot read it; or the check cannot finish

// What a warning is given for, in the order a check's counts list them.
enum class WarningRule {
  COLOUR_RANGE,
  BLUR_RANGE,
  SHORT_RANGE,
  FLOAT_BELOW,
  FLOAT_ABOVE,
  NOT_A_NUMBER,
  INFINITE_FLOAT,
  NEGATIVE_ZERO,
  BLUR_FRACTION,
  DECIMALS,
  FOG_BEYOND_CLIP,
  HEADING,
};
constexpr int WARNING_RULES = int(WarningRule::HEADING) + 1;
// "a colour component outside its range": the rule as the counts name it.
const char* WarningRuleName(WarningRule rule);

struct TableCheck {
  // "PATH:LINE: what is wrong", in the order the loader meets them.
  std::vector<std::string> errors;
  // "PATH:LINE: warning: 10PM RAINY, Sky top G 300: a colour component
  // outside 0..255", in the file's order. Only rows that read are judged.
  std::vector<std::string> warnings;
  // The rule of each warning, in step with them.
  std::vector<WarningRule> rules;

  int Result() const { return !errors.empty() ? CHECK_ERRORS : !warnings.empty() ? CHECK_WARNINGS : CHECK_SOUND; }
};

// The values of the rows that read which surprise, as warnings, and the
// headings that name another hour than their row's when every row is in
// its place (the errors say where one is not); with `rules`, each one's rule.
std::vector<std::string> TableWarnings(const TimecycleReading& reading, std::vector<WarningRule>* rules = nullptr);

// One file read (nothing in host memory changes) and judged.
TableCheck CheckTable(const std::string& path);

}  // namespace sim
