// Two stand-ins for host methods of the tweaked object that let a developer
// move host values with left Alt and the digit keys while the host runs.
// Nothing in the module places them in the host's code.
#pragma once

#include <cstdint>

#include "host/calling_convention.h"

// Starts at 85.0; every object built or updated through the hooks gets it.
extern float tweakValue;
// The host's selector: which of the three target pairs the keys move.
extern const float* const selectorValue;
extern float* const tweakTargetsA[3];
extern float* const tweakTargetsB[3];

// Stand-in for the host constructor: builds the object, then gives it
// tweakValue. Returns the object.
void* HOST_THISCALL TweakConstructHook(void* object, uint32_t a, float b, float c, float d);

// Stand-in for the host update method: updates the object, then applies the
// held Alt+digit keys and prints the selected values.
void HOST_THISCALL TweakUpdateHook(void* object, uint32_t a, float b, float c);
