// A count with its noun, as the run's report and the front ends write it.
#pragma once

#include <string>

namespace sim {

// "1 frame", "57 frames".
inline std::string Counted(int count, const char* noun) {
  return std::to_string(count) + " " + noun + (count == 1 ? "" : "s");
}

}  // namespace sim
