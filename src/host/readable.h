// Whether host memory can be read, asked of the system before the module
// looks at bytes that may not be there: a probe in a process that is not the
// host, or a patch site that something else has taken away.
#pragma once

#include <cstdint>

enum HostAccess : int {
  HOST_UNREADABLE = 0,    // not committed, no access, or a guard page
  HOST_READABLE = 1,      // every page grants reading as it stands
  HOST_EXECUTE_ONLY = 2,  // a page grants execution but no reading: lifting its protection makes it readable
};

// How the bytes of the range can be read. An execute-only page grants no
// reading, though an x86 processor reads it; its protection can be lifted,
// where a guard or no-access page is not the module's to open.
HostAccess HostRangeAccess(uint32_t address, uint32_t size);

// Whether every byte of the range lies in committed memory whose protection
// grants reading and that is no guard page.
inline bool HostReadable(uint32_t address, uint32_t size) { return HostRangeAccess(address, size) == HOST_READABLE; }
