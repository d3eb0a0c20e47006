#include "level/level_list.h"

#include "host/host_binding.h"
#include "patch/patch.h"

namespace {

// Each area's .ide file in its own folder; the full paths are the same
// names below DATA\MAPS\, so both lists come from one.
#define IDE_FILE(area) area "\\" area ".ide"
#define IDE_AREAS(ide)                                                                                                 \
  ide("INDUSTNE"), ide("INDUSTNW"), ide("INDUSTSE"), ide("INDUSTSW"), ide("MAKING"), ide("TEMPPART"), ide("INDROADS"), \
      ide("COMNtop"), ide("COMNbtm"), ide("COMSE"), ide("COMSW"), ide("COMROAD"), ide("LANDne"), ide("LANDsw"),        \
      ide("SUBROADS")
#define IDE_PATH(area) "DATA\\MAPS\\" IDE_FILE(area)

// Relative to DATA\MAPS\, in the order the host is to read them.
const char* const IDE_NAMES[] = {IDE_AREAS(IDE_FILE)};
// The same files by full path.
const char* const IDE_PATHS[] = {IDE_AREAS(IDE_PATH)};
#undef IDE_PATH
#undef IDE_AREAS
#undef IDE_FILE

// Not every area has placements of its own; three files sit at the top.
const char* const IPL_PATHS[] = {
    "DATA\\MAPS\\COMNtop\\COMNtop.IPL",
    "DATA\\MAPS\\COMNbtm\\COMNbtm.IPL",
    "DATA\\MAPS\\COMSE\\COMSE.IPL",
    "DATA\\MAPS\\COMSW\\COMSW.IPL",
    "DATA\\MAPS\\CULL.IPL",
    "DATA\\MAPS\\INDUSTNE\\INDUSTNE.IPL",
    "DATA\\MAPS\\INDUSTNW\\INDUSTNW.IPL",
    "DATA\\MAPS\\INDUSTSE\\INDUSTSE.IPL",
    "DATA\\MAPS\\INDUSTSW\\INDUSTSW.IPL",
    "DATA\\MAPS\\LANDne\\LANDne.IPL",
    "DATA\\MAPS\\LANDsw\\LANDsw.IPL",
    "DATA\\MAPS\\overview.IPL",
    "DATA\\MAPS\\props.IPL",
};

}  // namespace

void InstallLevelListHooks() {
  const Patch levelListHooks[] = {
      HookPatch(host_address::SITE_LEVEL_FILES_CALL, RoutineAddress(&LoadFixedLevelFiles), HOOK_RETARGET),
      HookPatch(host_address::SITE_IDE_NAMES_CALL, RoutineAddress(&ListFixedIdeNames), HOOK_RETARGET),
  };
  (void)ApplyPatchSet(levelListHooks);  // no result: nothing in the module installs the set
}

void HOST_CDECL ListFixedIdeNames() {
  for (const char* name : IDE_NAMES) HostLevelIdeName(name);
}

// Every call is made whatever the earlier ones did: the host's loaders deal
// with a missing file themselves.
void HOST_CDECL LoadFixedLevelFiles() {
  HostLevelBeforeA();
  HostLevelBeforeB();
  HostLevelBeforeC();
  HostLevelBeforeD();
  for (const char* path : IDE_PATHS) HostLevelLoadIde(path);
  for (const char* path : IPL_PATHS) HostLevelLoadIpl(path);
  HostLevelAfterA();
  HostLevelAfterB();
  HostLevelAfterC();
  HostLevelAfterD();
  HostLevelAfterE();
  HostLevelAfterF();
  HostLevelAfterG();
  HostLevelAfterH();
  HostLevelAfterI();
}
