// Which host build the simulated host presents.
#pragma once

#include <cstdint>
#include <string>

namespace sim {

// 1..6 places the build signature at that build's probe address; 0 places
// it nowhere (no known build).
void PresentBuild(int build);
// "build 1" ... "build 6", or "no known build".
std::string BuildName(int build);
void PlaceSignature(uint32_t address);

}  // namespace sim
