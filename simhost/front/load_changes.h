// The listing of changed bytes: what loading the plug-in into a host
// presenting a build was seen to do there. The host bytes it changed, and
// where each of the editor's sites leads now; nothing is asked of the
// plug-in itself, which exports nothing.
#pragma once

#include <string>

namespace sim {

// The listing in `listing`; RUN_FAILED with the reason in `error` when the
// module cannot be loaded (the listing then holds its first line only).
int ListLoadChanges(int build, const std::string& module, std::string& listing, std::string& error);

}  // namespace sim
