// Which host build the simulated host presents.
#pragma once

#include <cstdint>

namespace sim {

// 1..6 places the build signature at that build's probe address; 0 places
// it nowhere (no known build).
void PresentBuild(int build);
void PlaceSignature(uint32_t address);

}  // namespace sim
