#include "windows_protect.h"

#include <windows.h>

#include <cstdio>
#include <string>

#include "components.h"
#include "host_memory.h"
#include "module.h"

namespace sim {

namespace {

bool recording = false;
std::vector<ProtectionChange> changes;
struct Range {
  uint32_t begin, end;
};
std::vector<Range> refused;

BOOL WINAPI ModelVirtualProtect(LPVOID address, SIZE_T size, DWORD protect, PDWORD old) {
  const uint32_t at = AddressOf(address);
  if (recording) changes.push_back({at, uint32_t(size), protect, ReadBytes(at, size < 16 ? uint32_t(size) : 16)});
  for (const Range& r : refused) {
    if (at < r.end && r.begin < at + size) {
      SetLastError(ERROR_ACCESS_DENIED);
      return FALSE;
    }
  }
  return VirtualProtect(address, size, protect, old);
}

const ImportOverrideRegistrar protectOverride{
    {"kernel32.dll", "VirtualProtect", reinterpret_cast<const void*>(&ModelVirtualProtect)}};

void Reset() {
  recording = false;
  changes.clear();
  refused.clear();
}

}  // namespace

void RecordProtectionChanges(bool on) { recording = on; }
void RefuseProtectionChanges(uint32_t address, uint32_t size) { refused.push_back({address, address + size}); }
const std::vector<ProtectionChange>& ProtectionChanges() { return changes; }

std::string ProtectionLine(uint32_t address, const std::vector<uint8_t>& bytes) {
  char text[24];
  std::snprintf(text, sizeof text, "%#x+%u:", address, unsigned(bytes.size()));
  std::string line = text;
  for (uint8_t b : bytes) {
    std::snprintf(text, sizeof text, " %02x", b);
    line += text;
  }
  return line;
}

std::vector<std::string> ProtectionLines() {
  std::vector<std::string> lines;
  for (const ProtectionChange& c : changes) lines.push_back(ProtectionLine(c.address, c.bytes));
  return lines;
}

SIM_HOST_COMPONENT(windowsProtect, "Windows page protection", &Reset, nullptr, nullptr);

}  // namespace sim
