/*
 * Stands between the module and Windows for VirtualProtect and VirtualQuery, through two import
 * overrides. Tests add ranges to one shared list, which both functions search before they pass a
 * call on to Windows. Refusing and missing ranges share that list and differ in their error and
 * state. Notes and ranges pile up until Reset clears them.
 */
#include "model/windows_protect.h"

#include <windows.h>

#include <string>

#include "base/hex_text.h"
#include "model/components.h"
#include "model/host_memory.h"
#include "model/module.h"

namespace sim {

namespace {

bool recording = false;
std::vector<ProtectionChange> changes;
// A range [begin, end) that refuses protection changes with its error, and
// for a missing one, the state that VirtualQuery reports for it.
struct Range {
  uint32_t begin, end;
  DWORD error;
  DWORD state;  // 0 while the range is there
  int passing;  // calls still let through before the refusals begin

  // Both ranges are half-open: for [0x1000, 0x1004), a call at 0x1004 misses, while one at 0xFFF
  // of size 2 meets it.
  bool Meets(uint32_t at, SIZE_T size) const { return at < end && begin < at + size; }
};
std::vector<Range> ranges;

constexpr uint32_t PAGE = 0x1000;

BOOL WINAPI ModelVirtualProtect(LPVOID address, SIZE_T size, DWORD protect, PDWORD old) {
  const uint32_t at = AddressOf(address);
  // Noted before the ranges are searched, so a refused call is recorded too, with the bytes as
  // they stood before it.
  if (recording) changes.push_back({at, uint32_t(size), protect, ReadBytes(at, size < 16 ? uint32_t(size) : 16)});
  for (Range& r : ranges) {
    if (r.Meets(at, size)) {
      if (r.passing > 0) {
        --r.passing;
        // The ranges after this one may still refuse the call, or use up a pass of their own.
        continue;
      }
      SetLastError(r.error);
      return FALSE;
    }
  }
  return VirtualProtect(address, size, protect, old);
}

SIZE_T WINAPI ModelVirtualQuery(LPCVOID address, PMEMORY_BASIC_INFORMATION info, SIZE_T size) {
  const uint32_t at = AddressOf(address);
  for (const Range& r : ranges) {
    // State 0 marks a range that only refuses protection changes; queries about it go on to
    // Windows.
    if (!r.state || !r.Meets(at, 1)) continue;
    if (size < sizeof *info) {
      SetLastError(ERROR_BAD_LENGTH);
      return 0;
    }
    // The pages the range lies on, as one region.
    const uint32_t base = r.begin & ~(PAGE - 1);
    *info = MEMORY_BASIC_INFORMATION{};
    info->BaseAddress = reinterpret_cast<void*>(uintptr_t(base));
    // Rounded out to whole pages: 4 bytes at 0x4879b3 give base 0x487000 and size 0x1000.
    info->RegionSize = ((r.end + PAGE - 1) & ~(PAGE - 1)) - base;
    info->State = r.state;
    // Reserved pages belong to an allocation, so its fields are filled in; for free pages they
    // stay zero.
    if (r.state == MEM_RESERVE) {
      info->AllocationBase = info->BaseAddress;
      info->AllocationProtect = PAGE_NOACCESS;
      info->Type = MEM_PRIVATE;
    } else {
      info->Protect = PAGE_NOACCESS;
    }
    return sizeof *info;
  }
  return VirtualQuery(address, info, size);
}

const ImportOverrideRegistrar protectOverride{
    {"kernel32.dll", "VirtualProtect", reinterpret_cast<const void*>(&ModelVirtualProtect)}};
const ImportOverrideRegistrar queryOverride{
    {"kernel32.dll", "VirtualQuery", reinterpret_cast<const void*>(&ModelVirtualQuery)}};

void Reset() {
  recording = false;
  changes.clear();
  ranges.clear();
}

}  // namespace

// Switching recording off keeps the notes made so far.
void RecordProtectionChanges(bool on) { recording = on; }
void RefuseProtectionChanges(uint32_t address, uint32_t size, int passing) {
  ranges.push_back({address, address + size, ERROR_ACCESS_DENIED, 0, passing});
}
void ReportNotThere(uint32_t address, uint32_t size, uint32_t state) {
  ranges.push_back({address, address + size, ERROR_INVALID_ADDRESS, state, 0});
}
const std::vector<ProtectionChange>& ProtectionChanges() { return changes; }

std::string ProtectionLine(uint32_t address, const std::vector<uint8_t>& bytes) {
  std::string line = Hex(address) + "+" + std::to_string(bytes.size()) + ":";
  for (uint8_t b : bytes) line += " " + HexDigits(b, 2);
  return line;
}

std::vector<std::string> ProtectionLines() {
  std::vector<std::string> lines;
  for (const ProtectionChange& c : changes) lines.push_back(ProtectionLine(c.address, c.bytes));
  return lines;
}

SIM_HOST_COMPONENT(windowsProtect, "Windows page protection", &Reset, nullptr, nullptr);

}  // namespace sim
