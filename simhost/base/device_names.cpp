#include "base/device_names.h"

#include <cstring>

namespace sim {

bool IsWindowsDeviceName(const std::string& path) {
  const size_t slash = path.find_last_of("/\\:");
  std::string stem = path.substr(slash == std::string::npos ? 0 : slash + 1);
  stem = stem.substr(0, stem.find('.'));
  // Windows drops the spaces that end a name's first part: "nul .txt" is NUL too.
  while (!stem.empty() && stem.back() == ' ') stem.pop_back();
  static const char* const DEVICES[] = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};
  for (const char* d : DEVICES) {
    if (_stricmp(stem.c_str(), d) == 0) return true;
  }
  return stem.size() == 4 && (_strnicmp(stem.c_str(), "COM", 3) == 0 || _strnicmp(stem.c_str(), "LPT", 3) == 0) &&
         stem[3] >= '1' && stem[3] <= '9';
}

}  // namespace sim
