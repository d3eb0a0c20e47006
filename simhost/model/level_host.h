// The host's level loading: one routine of host code holding the two calls
// the level file list retargets, the host's own targets of those calls, and
// the sixteen routines a fixed list calls.
//
// Every routine logs its call: the .ide name routine as
// HostLevelIdeName("COMSE\COMSE.ide"), the two loaders likewise with the
// path, the member routines with their receiver (this=0x8f6754), the
// others with no argument. The host's own targets log as HostIdeNameList
// and HostLevelFileLoad.
#pragma once

namespace sim {

// Runs the host routine holding both calls: the .ide name list first, then
// the level file loading.
void RunLevelLoading();

// How often the instruction between the two calls ran since the reset.
int LevelCodeBetweenCallsRuns();

}  // namespace sim
