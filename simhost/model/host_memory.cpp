/*
 * Reads, writes and compares host memory in place, through pointers made from plain 32-bit
 * addresses. Calls and jumps are laid as an opcode plus a displacement worked out from site and
 * target. A comparison needs a snapshot taken beforehand, which is then held against the live
 * bytes. The remaining functions change page protection or hand out pages on which a write or
 * protection change fails.
 */
#include "model/host_memory.h"

#include <windows.h>

#include <cstring>

#include "base/hex_text.h"
#include "model/host_addresses.h"

namespace sim {

void LayBytes(uint32_t address, std::initializer_list<uint8_t> bytes) {
  std::memcpy(&At<uint8_t>(address), bytes.begin(), bytes.size());
}

void LayBytes(uint32_t address, const std::vector<uint8_t>& bytes) {
  std::memcpy(&At<uint8_t>(address), bytes.data(), bytes.size());
}

void LayFill(uint32_t address, uint32_t size, uint8_t value) { std::memset(&At<uint8_t>(address), value, size); }

std::vector<uint8_t> Rel32Bytes(uint32_t site, uint32_t target) {
  // The displacement counts from the end of the five-byte instruction, and unsigned wrap-around
  // covers backward targets: from 0x48e49b to 0x48c850 it is 0x48c850 - 0x48e4a0 = 0xffffe3b0,
  // stored low byte first as b0 e3 ff ff.
  const uint32_t rel = target - (site + 5);
  return {uint8_t(rel), uint8_t(rel >> 8), uint8_t(rel >> 16), uint8_t(rel >> 24)};
}

uint32_t Rel32Target(uint32_t site) { return site + 5 + At<uint32_t>(site + 1); }

static void LayBranch(uint8_t opcode, uint32_t site, uint32_t target) {
  At<uint8_t>(site) = opcode;
  LayBytes(site + 1, Rel32Bytes(site, target));
}

void LayCall(uint32_t site, uint32_t target) { LayBranch(0xE8, site, target); }
void LayJump(uint32_t site, uint32_t target) { LayBranch(0xE9, site, target); }

std::vector<uint8_t> ReadBytes(uint32_t address, uint32_t size) {
  const uint8_t* p = &At<uint8_t>(address);
  return std::vector<uint8_t>(p, p + size);
}

void ClearHostRange() {
  DWORD old;
  // Must come before the memset, which would fault on a page left without write access.
  VirtualProtect(&At<uint8_t>(addr::RANGE_BEGIN), addr::RANGE_END - addr::RANGE_BEGIN, PAGE_EXECUTE_READWRITE, &old);
  std::memset(&At<uint8_t>(addr::RANGE_BEGIN), 0, addr::RANGE_END - addr::RANGE_BEGIN);
}

HostSnapshot Snapshot() { return ReadBytes(addr::RANGE_BEGIN, addr::RANGE_END - addr::RANGE_BEGIN); }

std::vector<ByteChange> Diff(const HostSnapshot& before) {
  std::vector<ByteChange> changes;
  const uint8_t* now = &At<uint8_t>(addr::RANGE_BEGIN);
  // Index i is the offset from RANGE_BEGIN, so the snapshot has to start there and be no longer
  // than the range.
  for (uint32_t i = 0; i < before.size(); ++i) {
    if (now[i] != before[i]) changes.push_back({addr::RANGE_BEGIN + i, before[i], now[i]});
  }
  return changes;
}

std::string Describe(const ByteChange& change) {
  return "  " + Hex(change.address, 6) + ": " + HexDigits(change.before, 2) + " -> " + HexDigits(change.after, 2);
}

std::string Describe(const std::vector<ByteChange>& changes) {
  std::string text;
  for (const ByteChange& c : changes) text += Describe(c) + "\n";
  return text;
}

bool SetPageProtection(uint32_t address, uint32_t protect) {
  DWORD old;
  // Rounds down to the 4 KB page, so 0x48e49c changes all of 0x48e000 to 0x48efff, neighbouring
  // sites included.
  return VirtualProtect(&At<uint8_t>(address & ~0xFFFu), 0x1000, protect, &old) != 0;
}

void MakeNoAccess(uint32_t address) { SetPageProtection(address, PAGE_NOACCESS); }

uint32_t ProtectionOf(uint32_t address) {
  MEMORY_BASIC_INFORMATION info{};
  VirtualQuery(&At<uint8_t>(address), &info, sizeof info);
  return info.Protect;
}

uint32_t ReservedUncommittedPage() {
  // Reserved once; later calls return the same address.
  static void* page = VirtualAlloc(nullptr, 0x10000, MEM_RESERVE, PAGE_NOACCESS);
  return AddressOf(page);
}

}  // namespace sim

namespace sim {
uint32_t ReadOnlyPageBeforeReserved() {
  static uint8_t* pages = [] {
    auto* p = static_cast<uint8_t*>(VirtualAlloc(nullptr, 0x10000, MEM_RESERVE, PAGE_NOACCESS));
    VirtualAlloc(p, 0x1000, MEM_COMMIT, PAGE_READWRITE);
    return p;
  }();
  DWORD old;
  // Writable again on each call, so the refill with ret bytes (0xC3) undoes whatever an earlier
  // caller wrote there.
  VirtualProtect(pages, 0x1000, PAGE_READWRITE, &old);
  std::memset(pages, 0xC3, 0x1000);
  VirtualProtect(pages, 0x1000, PAGE_EXECUTE_READ, &old);
  return AddressOf(pages);
}
}  // namespace sim
