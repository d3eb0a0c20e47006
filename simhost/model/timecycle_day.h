// The simulated host's own day cycle: the table it holds after a reset,
// made by the host itself. Every float in it has one decimal at most, so the
// file format carries it exactly.
#pragma once

namespace sim {

// Sets the whole table in host memory to the host's day cycle.
void SetDefaultTimecycle();

}  // namespace sim
