// The module entry: the only call the module receives from the system.
#include <windows.h>

#include "host/build.h"
#include "patch/editor_hooks.h"

// Patches stay for the life of the process: nothing is undone at detach, and
// threads coming and going are of no concern to the module. Once installed,
// the host's code (and any plug-in that took over the frame call after us)
// leads into the module, so it must never be unloaded.
extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
  (void)instance;
  (void)reserved;
  if (reason != DLL_PROCESS_ATTACH) return TRUE;
  SelectByBuild(0, 0, 0, 0, 0, 0);  // makes sure detection has run
  if (BuildId == EDITOR_HOOKS_BUILD) InstallEditorHooks();
  // An unknown or other build, or sites the install finds not as expected,
  // leave the module inert, but never fail the host's load.
  return TRUE;
}
