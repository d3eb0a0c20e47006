// A fixed list of level files handed to the host's loaders in place of the
// list the host builds itself. Nothing in the module installs it: its sites
// and routines belong to one host build, which the set does not record.
#pragma once

#include "host/calling_convention.h"

// Retargets the host's two calls: the level file loading first, then the
// .ide name list. Checks nothing, consults no build.
void InstallLevelListHooks();

// Reached through the host's call at the .ide name list site: hands the
// host the 15 .ide names, relative to DATA\MAPS\.
void HOST_CDECL ListFixedIdeNames();

// Reached through the host's call at the level loading site: the host's
// steps before, the 15 .ide and 13 .IPL files by full path, the steps after.
void HOST_CDECL LoadFixedLevelFiles();
