/*
 * Puts logging methods behind two host routine addresses and keeps the tweak floats in simulated
 * host memory. Reset, run through the component registered at the end, routes both addresses and
 * puts back the selector and target start values. The accessors hold no state of their own, so a
 * test reads what the module or these methods last wrote.
 */
#include "model/tweak_host.h"

#include <cstring>
#include <string>

#include "base/hex_text.h"
#include "model/call_log.h"
#include "model/components.h"
#include "model/host_addresses.h"
#include "model/host_memory.h"
#include "model/routines.h"

namespace sim {

namespace {

std::string MethodArgs(const void* self, uint32_t a, std::initializer_list<float> floats) {
  std::string args = "this=" + Hex(AddressOf(self)) + " " + std::to_string(a);
  for (float f : floats) args += " " + FormatFloat(f);
  return args;
}

void* SIM_THISCALL Construct(void* self, uint32_t a, float b, float c, float d) {
  LogCall("HostTweakConstruct", MethodArgs(self, a, {b, c, d}));
  SetHostFloat(AddressOf(self) + addr::TWEAK_FIELD, CONSTRUCTED_FIELD);
  // A thiscall constructor hands its object back to the caller.
  return self;
}

void SIM_THISCALL Update(void* self, uint32_t a, float b, float c) {
  LogCall("HostTweakUpdate", MethodArgs(self, a, {b, c}));
  SetHostFloat(AddressOf(self) + addr::TWEAK_FIELD, UPDATED_FIELD);
}

// The object's own float is not set here, only the selector and the targets.
void Reset() {
  Route(addr::TWEAK_CONSTRUCT, &Construct);
  Route(addr::TWEAK_UPDATE, &Update);
  SetTweakSelector(1.0f);
  for (int i = 0; i < 3; ++i) {
    SetHostFloat(addr::TWEAK_TARGETS_A[i], TWEAK_TARGETS_A_START[i]);
    SetHostFloat(addr::TWEAK_TARGETS_B[i], TWEAK_TARGETS_B_START[i]);
  }
}

}  // namespace

float HostFloat(uint32_t address) {
  float value;
  // A float read through a pointer would need an aligned address; copying bytes does not.
  std::memcpy(&value, &At<uint8_t>(address), sizeof value);
  return value;
}
void SetHostFloat(uint32_t address, float value) { std::memcpy(&At<uint8_t>(address), &value, sizeof value); }

// The index runs from 0 to 2, as in the start tables.
float TweakTargetA(int index) { return HostFloat(addr::TWEAK_TARGETS_A[index]); }
float TweakTargetB(int index) { return HostFloat(addr::TWEAK_TARGETS_B[index]); }
void SetTweakSelector(float value) { SetHostFloat(addr::TWEAK_SELECTOR, value); }
uint32_t TweakObject() { return addr::TWEAK_OBJECT; }
float TweakObjectField() { return HostFloat(addr::TWEAK_OBJECT + addr::TWEAK_FIELD); }

SIM_HOST_COMPONENT(tweakedObject, "tweaked object", &Reset, nullptr, nullptr);

}  // namespace sim
