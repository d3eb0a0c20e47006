/* A plug-in loader of the tests' own, working as the game scene's loaders
   do: on process attach, from its DllMain and so under the system's loader
   lock, it loads every .asi file of one folder in name order, with the
   current directory set to that folder, and puts the current directory
   back afterwards. The environment variable SUNDIAL_TEST_PLUGIN_FOLDER
   names the folder. */
#include <stdlib.h>
#include <string.h>
#include <windows.h>

#define MAX_PLUGINS 16

static char names[MAX_PLUGINS][MAX_PATH];
static int loaded = 0;

static int CompareNames(const void* a, const void* b) { return strcmp((const char*)a, (const char*)b); }

static void LoadPlugins(void) {
  char folder[MAX_PATH], previous[MAX_PATH];
  WIN32_FIND_DATAA found;
  HANDLE search;
  int count = 0;
  int i;
  DWORD length = GetEnvironmentVariableA("SUNDIAL_TEST_PLUGIN_FOLDER", folder, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return;
  if (!GetCurrentDirectoryA(MAX_PATH, previous) || !SetCurrentDirectoryA(folder)) return;

  search = FindFirstFileA("*.asi", &found);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 && count < MAX_PLUGINS) {
        memcpy(names[count++], found.cFileName, MAX_PATH);
      }
    } while (FindNextFileA(search, &found));
    FindClose(search);
  }
  /* The file system gives no order; the loaders sort by name. */
  qsort(names, (size_t)count, MAX_PATH, CompareNames);
  for (i = 0; i < count; ++i) {
    char path[MAX_PATH + 2] = ".\\"; /* relative to the current directory, the plug-in folder */
    memcpy(path + 2, names[i], MAX_PATH);
    if (LoadLibraryA(path)) ++loaded;
  }
  SetCurrentDirectoryA(previous);
}

/* How many plug-ins loaded. */
__declspec(dllexport) int LoadedPlugins(void) { return loaded; }

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
  (void)instance;
  (void)reserved;
  if (reason == DLL_PROCESS_ATTACH) LoadPlugins();
  return TRUE;
}
