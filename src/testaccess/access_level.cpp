// Internals of the fixed level file list.
#include "level/level_list.h"
#include "testaccess/test_access.h"

SUNDIAL_INTERNALS(INTERNAL(InstallLevelListHooks), INTERNAL(ListFixedIdeNames), INTERNAL(LoadFixedLevelFiles))
