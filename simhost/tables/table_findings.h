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

struct TableCheck {
  // "PATH:LINE: what is wrong", in the order the loader meets them.
  std::vector<std::string> errors;
  // "PATH:LINE: warning: 10PM RAINY, Sky top G 300: a colour component
  // outside 0..255", in the file's order. Only rows that read are judged.
  std::vector<std::string> warnings;

  int Result() const { return !errors.empty() ? CHECK_ERRORS : !warnings.empty() ? CHECK_WARNINGS : CHECK_SOUND; }
};

// The values of the rows that read which surprise, as warnings.
std::vector<std::string> TableWarnings(const TimecycleReading& reading);

// One file read (nothing in host memory changes) and judged.
TableCheck CheckTable(const std::string& path);

}  // namespace sim
