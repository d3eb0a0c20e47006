#include "level/level_list.h"

#include "host/host_binding.h"
#include "patch/patch.h"

namespace {

// Relative to DATA\MAPS\, in the order the host is to read them.
const char* const IDE_NAMES[] = {
    "INDUSTNE\\INDUSTNE.ide", "INDUSTNW\\INDUSTNW.ide", "INDUSTSE\\INDUSTSE.ide", "INDUSTSW\\INDUSTSW.ide",
    "MAKING\\MAKING.ide",     "TEMPPART\\TEMPPART.ide", "INDROADS\\INDROADS.ide", "COMNtop\\COMNtop.ide",
    "COMNbtm\\COMNbtm.ide",   "COMSE\\COMSE.ide",       "COMSW\\COMSW.ide",       "COMROAD\\COMROAD.ide",
    "LANDne\\LANDne.ide",     "LANDsw\\LANDsw.ide",     "SUBROADS\\SUBROADS.ide",
};

// The same names by full path.
const char* const IDE_PATHS[] = {
    "DATA\\MAPS\\INDUSTNE\\INDUSTNE.ide", "DATA\\MAPS\\INDUSTNW\\INDUSTNW.ide", "DATA\\MAPS\\INDUSTSE\\INDUSTSE.ide",
    "DATA\\MAPS\\INDUSTSW\\INDUSTSW.ide", "DATA\\MAPS\\MAKING\\MAKING.ide",     "DATA\\MAPS\\TEMPPART\\TEMPPART.ide",
    "DATA\\MAPS\\INDROADS\\INDROADS.ide", "DATA\\MAPS\\COMNtop\\COMNtop.ide",   "DATA\\MAPS\\COMNbtm\\COMNbtm.ide",
    "DATA\\MAPS\\COMSE\\COMSE.ide",       "DATA\\MAPS\\COMSW\\COMSW.ide",       "DATA\\MAPS\\COMROAD\\COMROAD.ide",
    "DATA\\MAPS\\LANDne\\LANDne.ide",     "DATA\\MAPS\\LANDsw\\LANDsw.ide",     "DATA\\MAPS\\SUBROADS\\SUBROADS.ide",
};
static_assert(sizeof IDE_NAMES == sizeof IDE_PATHS);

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
  InjectHook(host_address::SITE_LEVEL_FILES_CALL, RoutineAddress(&LoadFixedLevelFiles), HOOK_RETARGET);
  InjectHook(host_address::SITE_IDE_NAMES_CALL, RoutineAddress(&ListFixedIdeNames), HOOK_RETARGET);
}

void ListFixedIdeNames() {
  for (const char* name : IDE_NAMES) HostLevelIdeName(name);
}

// Every call is made whatever the earlier ones did: the host's loaders deal
// with a missing file themselves.
void LoadFixedLevelFiles() {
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
