/*
 * Hands an implementation's 32-bit address to LayJump at the host address.
 */
#include "model/routines.h"

#include "model/host_memory.h"

namespace sim {

void RouteRoutine(uint32_t hostAddress, const void* implementation) { LayJump(hostAddress, AddressOf(implementation)); }

}  // namespace sim
