// The module's VirtualProtect and VirtualQuery calls as the simulated host
// sees them.
//
// After every load the module's imports of both are pointed here; each call
// goes on to Windows unchanged unless a test made its range refuse or go
// missing, and while a test records, each VirtualProtect call is noted with
// the range and protection asked for. A patch primitive lifts
// the protection of the bytes it writes and puts it back, so the notes show
// which bytes were written, in which order.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sim {

struct ProtectionChange {
  uint32_t address;
  uint32_t size;
  uint32_t protect;
  std::vector<uint8_t> bytes;  // the range's bytes at the moment of the call (at most 16)
};

// Off after every reset.
void RecordProtectionChanges(bool on);
const std::vector<ProtectionChange>& ProtectionChanges();

// One line a call, as "0x4879b3+4: e8 12 34 56": a patch shows as two
// lines for its range, the old bytes at the lift and the new ones when the
// protection is put back.
std::vector<std::string> ProtectionLines();
// One such line for a range and its bytes.
std::string ProtectionLine(uint32_t address, const std::vector<uint8_t>& bytes);

// Until the next reset, the module's calls whose range meets these bytes
// fail with ERROR_ACCESS_DENIED and change nothing, as on a system that
// lets no code page become writable. The first `passing` such calls still
// go through: 1 lets a lift succeed and its put-back fail, 2 a whole write
// and then the lift of a second one (a rollback's).
void RefuseProtectionChanges(uint32_t address, uint32_t size, int passing = 0);

// Until the next reset, these bytes are not there for the module: its
// VirtualQuery of any of them answers with the state given (MEM_RESERVE, a
// page reserved but never committed, or MEM_FREE), and its VirtualProtect
// calls whose range meets them fail with ERROR_INVALID_ADDRESS, as Windows
// answers for such pages. The range need not fill a page, so that one site
// among several on a page can go missing.
void ReportNotThere(uint32_t address, uint32_t size, uint32_t state);

}  // namespace sim
