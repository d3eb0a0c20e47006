#include "call_log.h"

#include <cstdio>
#include <cstdlib>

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
  for (int digits = 1; digits <= 9; ++digits) {
    std::snprintf(text, sizeof text, "%.*g", digits, static_cast<double>(value));
    if (std::strtof(text, nullptr) == value) break;
  }
  return text;
}

}  // namespace sim
