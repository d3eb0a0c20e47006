// Every call the module makes into the simulated host, in order.
#pragma once

#include <string>
#include <vector>

namespace sim {

struct HostCall {
  std::string routine;  // the host routine's role name, e.g. "HostTextPrint"
  std::string args;     // its arguments as text, e.g. "320 400 \"HOUR\""
};

void LogCall(const char* routine, std::string args = "");
const std::vector<HostCall>& CallLog();
void ClearCallLog();

// The log as "Routine(args)" lines, or only the calls of one routine.
std::vector<std::string> CallLines();
std::vector<HostCall> CallsOf(const std::string& routine);

// Formats numbers the way the log writes them: shortest exact text of a float.
std::string FormatFloat(float value);

}  // namespace sim
