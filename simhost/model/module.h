// Loading the module into the simulated host, as a plug-in loader would.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

namespace sim {

constexpr const char* PRODUCT_MODULE = "sundial.asi";

// Loads the module from the simulated host's own folder, or from a path
// when the name (UTF-8) has a folder part, then applies the registered
// import overrides. A file loaded before in this process is loaded as a
// fresh copy, so its static initialisation and DllMain run against host
// memory as it stands, even when an earlier load of the file pinned itself
// (a module whose hooks lead into it stays mapped until the process ends);
// the first load takes the file itself. Returns null if it cannot load.
HMODULE LoadModule(const char* file);
// Why the last LoadModule failed, naming the file as it was given: "FILE:
// it is a program, not a plug-in", "it is a symbols file...", or the
// system's refusal with its code: "not found (error 126)", "not a DLL",
// "not 32-bit" or "its initialisation failed".
const std::string& ModuleLoadFailure();
// Frees it; a copy that did not pin itself goes with it.
void UnloadModule();
HMODULE LoadedModule();
// Whether an address lies in the loaded module's image (false with none loaded).
bool InLoadedModule(uint32_t address);
// The loaded module's writable sections as they lie in memory (none with
// none loaded): what changes in it as it runs.
struct ModuleSection {
  uint8_t* at;
  uint32_t size;
};
std::vector<ModuleSection> LoadedModuleWritableSections();
// The simulated host's own folder, in UTF-8, ending in a backslash.
const char* ModuleFolder();

// Further modules beside the one above, as a plug-in loader loads every
// plug-in it finds: each load runs that module's static initialisation and
// DllMain against host memory as it stands, then applies the import
// overrides. With a copy name, the file is first copied under that name
// into a folder of its own among the copies, so the same file loads as a
// module of its own (a copy left in a second plug-in folder). Returns null
// if it cannot load.
HMODULE AddModule(const char* file, const char* copyName = nullptr);
// Unloads them, the last loaded first, and removes the copies. A module
// that re-aimed host code must not be unloaded while that code can run, so
// the host's code is laid afresh before any further frame.
void UnloadAddedModules();

// A new empty folder (UTF-8, ending in a backslash) among this process's
// copies, for files a loader of a test's own loads; empty if it cannot be
// made. A copy that a pinned module holds stays until the process ends;
// the first copy a later process makes removes what ended processes left.
std::string NewCopyFolder();
// Where a process keeps (or kept) its copies: a folder under the temporary
// folder named by its id and start time, in UTF-8, ending in a backslash.
std::string CopyFolderOf(HANDLE process);

// Rewrites one entry of a loaded module's import address table. Returns
// false when the module does not import that function.
bool PatchImport(HMODULE module, const char* dll, const char* function, const void* replacement);

// Import entries rewritten after every load: the host's view of Windows
// calls the module makes (keyboard state, allocation).
struct ImportOverride {
  const char* dll;
  const char* function;
  const void* replacement;
};
struct ImportOverrideRegistrar {
  explicit ImportOverrideRegistrar(const ImportOverride& override);
};

// Calls of the allocation routines made by the module since the count was cleared.
struct AllocationCounts {
  long malloc = 0, calloc = 0, realloc = 0, free = 0;
  long total() const { return malloc + calloc + realloc + free; }
};
AllocationCounts& ModuleAllocations();

}  // namespace sim
