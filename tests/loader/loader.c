/* A plug-in loader of the tests' own, working as the game scene's loaders
   do: on process attach, from its DllMain and so under the system's loader
   lock, it loads every .asi file of one folder in name order, with the
   current directory set to that folder, and puts the current directory
   back afterwards. The environment variable SUNDIAL_TEST_PLUGIN_FOLDER
   names the folder. */
#include <stdlib.h>
#include <string.h>
#include <wchar.h>
#include <windows.h>

#define MAX_PLUGINS 16

static wchar_t names[MAX_PLUGINS][MAX_PATH];
static int loaded = 0;

static int CompareNames(const void* a, const void* b) { return wcscmp((const wchar_t*)a, (const wchar_t*)b); }

static void LoadPlugins(void) {
  wchar_t folder[MAX_PATH], previous[MAX_PATH];
  WIN32_FIND_DATAW found;
  HANDLE search;
  int count = 0;
  int i;
  DWORD length = GetEnvironmentVariableW(L"SUNDIAL_TEST_PLUGIN_FOLDER", folder, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return;
  length = GetCurrentDirectoryW(MAX_PATH, previous);
  if (length == 0 || length >= MAX_PATH || !SetCurrentDirectoryW(folder)) return;

  search = FindFirstFileW(L"*.asi", &found);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 && count < MAX_PLUGINS) {
        memcpy(names[count++], found.cFileName, sizeof names[0]);
      }
    } while (FindNextFileW(search, &found));
    FindClose(search);
  }
  /* The file system gives no order; the loaders sort by name. */
  qsort(names, (size_t)count, sizeof names[0], CompareNames);
  for (i = 0; i < count; ++i) {
    /* By the full path of the file found: a relative name is searched for
       in the program's folder first, where a file of the same name would
       be loaded instead. */
    wchar_t path[MAX_PATH];
    length = GetFullPathNameW(names[i], MAX_PATH, path, NULL);
    if (length != 0 && length < MAX_PATH && LoadLibraryW(path)) ++loaded;
  }
  SetCurrentDirectoryW(previous);
}

/* How many plug-ins loaded. */
__declspec(dllexport) int LoadedPlugins(void) { return loaded; }

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
  (void)instance;
  (void)reserved;
  if (reason == DLL_PROCESS_ATTACH) LoadPlugins();
  return TRUE;
}
