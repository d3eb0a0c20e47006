// Names that Windows keeps for its devices.
#pragma once

#include <string>

namespace sim {

// Whether a file name (the last part of a path) is one Windows keeps for a
// device: "CON", "nul.session" and "Com1.x.png" all open a device, not a file.
bool IsWindowsDeviceName(const std::string& path);

}  // namespace sim
