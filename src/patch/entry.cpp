// The module entry: the only call the module receives from the system.
#include <windows.h>

#include "host/build.h"
#include "patch/editor_hooks.h"
#include "patch/patch.h"

namespace {

// Whether the host's code may lead into the module after the install: the
// whole set stands, or a put-back failed and a jump may still lead here.
bool LeadsIntoModule(PatchStatus install) { return install == PATCH_OK || install == PATCH_NOT_ROLLED_BACK; }

// Pinned, the module stays mapped until the process ends: a FreeLibrary by
// anyone (a mod manager unloading its plug-ins) leaves it in place, and a
// later LoadLibrary of the same file gets this instance back, with no second
// attach. Unpinned, the next frame would run code that is no longer there.
void StayMapped() {
  HMODULE self;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_PIN | GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS,
                     reinterpret_cast<LPCWSTR>(&StayMapped), &self);
}

}  // namespace

// Patches stay for the life of the process: nothing is undone at detach, and
// threads coming and going are of no concern to the module. Once installed,
// the host's code (and any plug-in that took over the frame call after us)
// leads into the module, so it pins itself: it is never unloaded.
extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
  (void)instance;
  (void)reserved;
  if (reason != DLL_PROCESS_ATTACH) return TRUE;
  SelectByBuild(0, 0, 0, 0, 0, 0);  // makes sure detection has run
  if (BuildId == EDITOR_HOOKS_BUILD && LeadsIntoModule(InstallEditorHooks())) StayMapped();
  // An unknown or other build, or sites the install finds not as expected,
  // leave the module inert and free to go, but never fail the host's load.
  return TRUE;
}
