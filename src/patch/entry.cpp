// The module entry: the only call the module receives from the system.
#include <windows.h>

#include "host/build.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
  (void)instance;
  (void)reserved;
  if (reason != DLL_PROCESS_ATTACH) return TRUE;
  SelectByBuild(0, 0, 0, 0, 0, 0);  // makes sure detection has run
  return TRUE;
}
