// Internals of the host binding and the patch primitives.
#include <windows.h>

#include "host/build.h"
#include "patch/patch.h"
#include "testaccess/test_access.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID);

SUNDIAL_INTERNALS(INTERNAL(BuildId), INTERNAL(SelectByBuild), INTERNAL(DetectBuild), INTERNAL(InjectHook),
                  INTERNAL(PatchByte), INTERNAL(WritePatch), INTERNAL(ApplyPatches), INTERNAL(DllMain))

// BuildId as the earliest static initialiser of this build sees it: the
// value must already be the constant one.
int32_t buildIdAtFirstInitialiser = 0;
namespace {
struct FirstInitialiser {
  FirstInitialiser() { buildIdAtFirstInitialiser = BuildId; }
};
__attribute__((init_priority(101))) FirstInitialiser firstInitialiser;
}  // namespace
SUNDIAL_INTERNALS(INTERNAL(buildIdAtFirstInitialiser))
