#include "tweaks/lighting.h"

#include "host/host_binding.h"
#include "patch/patch.h"

// The host reads the colour through the pointer it is handed; these records
// are never written, so every call sees the same four values at the same place.
const float thirdGreyColour[4] = {1.0f / 3.0f, 1.0f / 3.0f, 1.0f / 3.0f, 0.0f};
const float whiteColour[4] = {1.0f, 1.0f, 1.0f, 1.0f};

namespace {

using ColourHook = uint32_t HOST_CDECL(uint32_t);

struct LightingPatch {
  uint32_t site;
  ColourHook* hook;
};

const LightingPatch LIGHTING_PATCHES[] = {
    {host_address::SITE_LIGHTING_CALLS[0], &ApplyThirdGreyColour},
    {host_address::SITE_LIGHTING_CALLS[1], &ApplyWhiteColour},
    {host_address::SITE_LIGHTING_CALLS[2], &ApplyThirdGreyColour},
    {host_address::SITE_LIGHTING_CALLS[3], &ApplyWhiteColour},
    {host_address::SITE_LIGHTING_CALLS[4], &ApplyThirdGreyColour},
    {host_address::SITE_LIGHTING_CALLS[5], &ApplyWhiteColour},
    {host_address::SITE_LIGHTING_CALLS[6], &ApplyThirdGreyColour},
    {host_address::SITE_LIGHTING_CALLS[7], &ApplyThirdGreyColour},
    {host_address::SITE_LIGHTING_CALLS[8], &ApplyThirdGreyColour},
};

}  // namespace

void InstallLightingHooks() {
  constexpr uint32_t COUNT = sizeof LIGHTING_PATCHES / sizeof LIGHTING_PATCHES[0];
  Patch lightingHooks[COUNT];
  for (uint32_t i = 0; i < COUNT; ++i)
    lightingHooks[i] = HookPatch(LIGHTING_PATCHES[i].site, RoutineAddress(LIGHTING_PATCHES[i].hook), HOOK_RETARGET);
  (void)ApplyPatchSet(lightingHooks);  // no result: nothing in the module installs the set
}

// The colour routine's own result is not what the host's code after the
// call expects: that is the value the call was given.
uint32_t HOST_CDECL ApplyThirdGreyColour(uint32_t target) {
  HostSetColour(target, thirdGreyColour);
  return target;
}

uint32_t HOST_CDECL ApplyWhiteColour(uint32_t target) {
  HostSetColour(target, whiteColour);
  return target;
}
