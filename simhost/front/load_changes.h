// The listing of changed bytes: the host bytes that loading the plug-in
// into a host presenting a build changed.
#pragma once

#include <string>

namespace sim {

// Prints the listing; RUN_FAILED when the module cannot be loaded.
int ListLoadChanges(int build, const std::string& module);

}  // namespace sim
