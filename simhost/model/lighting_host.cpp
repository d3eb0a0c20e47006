/*
 * Lays nine short pieces of host code that push a value from one shared memory cell, call a
 * routine and return its result. Running a site fills that cell first and then enters at the push,
 * so whatever the call leads to by then receives the value. Calls to the colour routine are kept
 * in a list until the next reset.
 */
#include "model/lighting_host.h"

#include <cstring>

#include "base/hex_text.h"
#include "model/call_log.h"
#include "model/components.h"
#include "model/host_addresses.h"
#include "model/host_memory.h"
#include "model/routines.h"

namespace sim {

namespace {

std::vector<SetColourCall> setColourCalls;

uint32_t SIM_CDECL LightingCall(uint32_t value) {
  LogCall("HostLightingCall", Hex(value));
  return value + 1;
}

uint32_t SIM_CDECL SetColour(uint32_t value, const float* rgba) {
  SetColourCall call{value, AddressOf(rgba), {}};
  // Copies the four floats now, since the caller's array may be gone when a test looks at the
  // list.
  std::memcpy(call.rgba, rgba, sizeof call.rgba);
  setColourCalls.push_back(call);
  std::string args = Hex(value);
  for (float f : call.rgba) args += " " + FormatFloat(f);
  LogCall("HostSetColour", args);
  return SetColourResult(value);
}

// push dword [value] is six bytes before the call.
constexpr uint32_t PUSH_BYTES = 6;

void LaySites() {
  const uint32_t v = addr::LIGHTING_VALUE;
  // Each piece takes 6 + 5 + 4 = 15 bytes; the closest sites, such as 0x526e45 and 0x526e57, are
  // 18 apart, so none overlap.
  for (uint32_t site : addr::LIGHTING_CALL_SITES) {
    LayBytes(site - PUSH_BYTES, {0xFF, 0x35, uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)});
    LayCall(site, AddressOf(reinterpret_cast<const void*>(&LightingCall)));
    LayBytes(site + 5, {0x83, 0xC4, 0x04, 0xC3});  // add esp, 4; ret
  }
}

void Reset() {
  setColourCalls.clear();
  LaySites();
  Route(addr::SET_COLOUR, &SetColour);
}

}  // namespace

uint32_t RunLightingSite(int index, uint32_t value) {
  At<uint32_t>(addr::LIGHTING_VALUE) = value;
  // The index must be 0 to 8; it is not checked.
  const uint32_t entry = addr::LIGHTING_CALL_SITES[index] - PUSH_BYTES;
  return reinterpret_cast<uint32_t(SIM_CDECL*)()>(static_cast<uintptr_t>(entry))();
}

const std::vector<SetColourCall>& SetColourCalls() { return setColourCalls; }

// Can equal neither the value nor the value plus one, so a passed-on result is told apart from
// LightingCall's: 0 gives 0xa183feff.
uint32_t SetColourResult(uint32_t value) { return ~value ^ 0x5E7C0100u; }

SIM_HOST_COMPONENT(lightingCode, "lighting code", &Reset, nullptr, nullptr);

}  // namespace sim
