/*
 * Writes the signature bytes at a single probe address and erases none, so an earlier build's
 * signature stays until the host range is cleared.
 */
#include "model/builds.h"

#include "model/host_addresses.h"
#include "model/host_memory.h"

namespace sim {

void PlaceSignature(uint32_t address) {
  const uint8_t* s = addr::SIGNATURE_BYTES;
  LayBytes(address, {s[0], s[1], s[2], s[3]});
}

void PresentBuild(int build) {
  if (build >= 1 && build <= 6) PlaceSignature(addr::PROBES[build - 1]);
}

std::string BuildName(int build) {
  return build >= 1 && build <= 6 ? "build " + std::to_string(build) : "no known build";
}

}  // namespace sim
