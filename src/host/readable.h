// Whether host memory can be read, asked of the system before the module
// looks at bytes that may not be there: a probe in a process that is not the
// host, or a patch site that something else has taken away.
#pragma once

#include <cstdint>

// Whether every byte of the range lies in committed memory whose protection
// grants reading and that is no guard page. An execute-only page grants no
// reading, though an x86 processor reads it: it counts as unreadable.
bool HostReadable(uint32_t address, uint32_t size);
