// Host routines of the simulated host: at each host routine's address a
// five-byte jmp to the model's implementation, which has the host routine's
// own calling convention.
#pragma once

#include <cstdint>

#define SIM_CDECL __attribute__((cdecl))
#define SIM_THISCALL __attribute__((thiscall))

namespace sim {

void RouteRoutine(uint32_t hostAddress, const void* implementation);

template <typename Fn>
void Route(uint32_t hostAddress, Fn* implementation) {
  RouteRoutine(hostAddress, reinterpret_cast<const void*>(implementation));
}

}  // namespace sim
