/*
 * Walks an address range region by region through VirtualQuery: unreadable memory ends the walk at
 * once, while execute-only is remembered as the rest is checked.
 */
#include "host/readable.h"

#include <windows.h>

namespace {

constexpr DWORD READABLE = PAGE_READONLY | PAGE_READWRITE | PAGE_WRITECOPY | PAGE_EXECUTE_READ |
                           PAGE_EXECUTE_READWRITE | PAGE_EXECUTE_WRITECOPY;

}  // namespace

HostAccess HostRangeAccess(uint32_t address, uint32_t size) {
  // An empty range skips the loop and counts as readable.
  HostAccess access = HOST_READABLE;
  // Region by region: one range can span pages of different protections.
  const uint64_t end = uint64_t(address) + size;
  for (uint64_t at = address; at < end;) {
    MEMORY_BASIC_INFORMATION info;
    if (VirtualQuery(reinterpret_cast<const void*>(static_cast<uintptr_t>(at)), &info, sizeof info) != sizeof info)
      return HOST_UNREADABLE;
    if (info.State != MEM_COMMIT || (info.Protect & PAGE_GUARD) != 0) return HOST_UNREADABLE;
    if ((info.Protect & READABLE) == 0) {
      if ((info.Protect & PAGE_EXECUTE) == 0) return HOST_UNREADABLE;
      access = HOST_EXECUTE_ONLY;
    }
    // BaseAddress is the queried page's start, not `at`: from 0x401234 with RegionSize 0x2000, the
    // next query is at 0x403000.
    at = uint64_t(reinterpret_cast<uintptr_t>(info.BaseAddress)) + info.RegionSize;
  }
  return access;
}
