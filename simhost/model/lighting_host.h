// The host's lighting code: nine calls that each take one value, laid in
// host code of their own, and the host's colour routine HostSetColour.
//
// Each site stands in: push dword [value]; call <host routine>; add esp, 4;
// ret, so running it returns what the call left in EAX. The host routine
// the calls reach before any patch logs HostLightingCall(0x...) and returns
// the value plus one. HostSetColour logs HostSetColour(0x... rgba) and
// returns a value of its own, which a caller must not pass on.
#pragma once

#include <cstdint>
#include <vector>

namespace sim {

constexpr int LIGHTING_SITES = 9;

// Runs the host code around the site with this value pushed; its result.
uint32_t RunLightingSite(int index, uint32_t value);

struct SetColourCall {
  uint32_t value;
  uint32_t colour;  // the pointer it was handed
  float rgba[4];    // what it read there
};
const std::vector<SetColourCall>& SetColourCalls();
// What HostSetColour returns for a value.
uint32_t SetColourResult(uint32_t value);

}  // namespace sim
