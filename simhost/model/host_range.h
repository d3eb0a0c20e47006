/* The part of the host's address space that the simulated host makes its
 * own: the stub's image covers it and makes it writable and executable, and
 * the model clears, snapshots and compares it (host_memory.h). Plain C, since
 * the stub includes it too. */
#pragma once

#define SIM_HOST_RANGE_BEGIN 0x420000u
#define SIM_HOST_RANGE_END 0xa20000u
