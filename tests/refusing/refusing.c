/* A plug-in whose start-up fails: its DllMain refuses the process attach,
   so the system's loader fails the load with ERROR_DLL_INIT_FAILED. */
#include <windows.h>

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
  (void)instance;
  (void)reserved;
  return reason != DLL_PROCESS_ATTACH;
}
