#include "host/build.h"

#include <cstring>

#include "host/host_binding.h"
#include "host/readable.h"

// Constant-initialised: the per-build table's static initialisers make the
// first selection, so -1 must already stand here before any of them runs.
constinit int32_t BuildId = -1;

namespace {

// Loaded into a process that is not the host, a probe address may be
// unmapped: that counts as no match instead of a fault.
bool SignatureAt(uint32_t address) {
  if (!HostReadable(address, sizeof(uint32_t))) return false;
  uint32_t value;
  std::memcpy(&value, reinterpret_cast<const void*>(static_cast<uintptr_t>(address)), sizeof value);
  return value == BUILD_SIGNATURE;
}

}  // namespace

void DetectBuild() {
  for (int32_t build = 1; build <= 6; ++build) {
    if (SignatureAt(host_address::BUILD_PROBES[build - 1])) {
      BuildId = build;
      return;
    }
  }
  BuildId = 0;
}

uint32_t SelectByBuild(uint32_t v1, uint32_t v2, uint32_t v3, uint32_t v4, uint32_t v5, uint32_t v6) {
  if (BuildId == -1) DetectBuild();
  // clang-format off
  switch (BuildId) {
    case 1: return v1;
    case 2: return v2;
    case 3: return v3;
    case 4: return v4;
    case 5: return v5;
    case 6: return v6;
    default: return 0;
      // clang-format on
  }
}
