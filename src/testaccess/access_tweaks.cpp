// Internals of the debug tweaks: the lighting colour hooks and the value tweak keys.
#include "testaccess/test_access.h"
#include "tweaks/lighting.h"
#include "tweaks/tweak_keys.h"

// The module's constant records and pointer tables, by their own addresses;
// the tests only read them.
// clang-format off
#define INTERNAL_CONST(symbol) InternalSymbol{#symbol, const_cast<void*>(static_cast<const void*>(&symbol))}
// clang-format on

SUNDIAL_INTERNALS(INTERNAL(InstallLightingHooks), INTERNAL(ApplyThirdGreyColour), INTERNAL(ApplyWhiteColour),
                  INTERNAL_CONST(thirdGreyColour), INTERNAL_CONST(whiteColour), INTERNAL(TweakConstructHook),
                  INTERNAL(TweakUpdateHook), INTERNAL(tweakValue), INTERNAL_CONST(selectorValue),
                  INTERNAL_CONST(tweakTargetsA), INTERNAL_CONST(tweakTargetsB))
