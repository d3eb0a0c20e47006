// Fixed lighting colours: nine host calls that take one value are turned into
// calls that hand the host's colour routine a fixed colour with that value.
// Nothing in the module installs the set.
#pragma once

#include <cstdint>

#include "host/calling_convention.h"

// Red, green, blue, alpha as the host's colour routine reads them.
extern const float thirdGreyColour[4];
extern const float whiteColour[4];

// Retargets the nine calls in their fixed order. Checks nothing, consults no build.
void InstallLightingHooks();

// Each takes the first argument of the host call it replaces and gives it
// back, as the host's code after the call expects.
uint32_t HOST_CDECL ApplyThirdGreyColour(uint32_t target);
uint32_t HOST_CDECL ApplyWhiteColour(uint32_t target);
