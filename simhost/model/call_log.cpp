#include "model/call_log.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace sim {

namespace {
std::vector<HostCall> calls;
}

void LogCall(const char* routine, std::string args) { calls.push_back({routine, std::move(args)}); }

const std::vector<HostCall>& CallLog() { return calls; }

void ClearCallLog() { calls.clear(); }

std::vector<std::string> CallLines() {
  std::vector<std::string> lines;
  for (const HostCall& c : calls) lines.push_back(c.routine + "(" + c.args + ")");
  return lines;
}

std::vector<HostCall> CallsOf(const std::string& routine) {
  std::vector<HostCall> found;
  for (const HostCall& c : calls) {
    if (c.routine == routine) found.push_back(c);
  }
  return found;
}

std::string FormatFloat(float value) {
  char text[32];
  // Screen coordinates are mostly whole numbers, whose shortest exact text is
  // the integer's: printed at once, since the search below is slow.
  if (value > -1e9f && value < 1e9f && value == static_cast<float>(static_cast<int32_t>(value)) &&
      (value != 0 || !std::signbit(value))) {  // -0 keeps its sign below
    std::snprintf(text, sizeof text, "%d", static_cast<int>(value));
    return text;
  }
  int digits = 1;
  for (; digits <= 9; ++digits) {
    std::snprintf(text, sizeof text, "%.*g", digits, static_cast<double>(value));
    if (std::strtof(text, nullptr) == value) break;
  }
  // %g writes 320 as 3.2e+02 when two digits suffice; screen-sized numbers read plain.
  if (const char* e = std::strchr(text, 'e')) {
    const int exponent = std::atoi(e + 1);
    if (exponent >= 0 && exponent < 9) {
      std::snprintf(text, sizeof text, "%.*f", std::max(0, digits - 1 - exponent), static_cast<double>(value));
    }
  }
  return text;
}

}  // namespace sim
