// The host's address range as the simulated host owns it.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace sim {

template <typename T>
T& At(uint32_t address) {
  return *reinterpret_cast<T*>(static_cast<uintptr_t>(address));
}

inline uint32_t AddressOf(const void* p) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p)); }

// Host code and data laid byte by byte.
void LayBytes(uint32_t address, std::initializer_list<uint8_t> bytes);
void LayBytes(uint32_t address, const std::vector<uint8_t>& bytes);
void LayFill(uint32_t address, uint32_t size, uint8_t value);
void LayCall(uint32_t site, uint32_t target);  // E8 rel32
void LayJump(uint32_t site, uint32_t target);  // E9 rel32
std::vector<uint8_t> ReadBytes(uint32_t address, uint32_t size);
// The four displacement bytes of a five-byte call or jump at the site to the target.
std::vector<uint8_t> Rel32Bytes(uint32_t site, uint32_t target);
// Where the five-byte call or jump at the site leads (E8/E9 rel32: site+5+rel32).
uint32_t Rel32Target(uint32_t site);

// Zeroes the whole range and gives it back its read-write-execute protection.
void ClearHostRange();

// A copy of the whole range, and the bytes that differ from it now.
struct ByteChange {
  uint32_t address;
  uint8_t before;
  uint8_t after;
};
using HostSnapshot = std::vector<uint8_t>;
HostSnapshot Snapshot();
std::vector<ByteChange> Diff(const HostSnapshot& before);
// "  0x48e49c: 50 -> 7f", one change a line.
std::string Describe(const ByteChange& change);
std::string Describe(const std::vector<ByteChange>& changes);

// Fault injection, on the page holding the address. SetPageProtection
// answers whether Windows made the change.
bool SetPageProtection(uint32_t address, uint32_t protect);
void MakeNoAccess(uint32_t address);
uint32_t ProtectionOf(uint32_t address);
// A page that is reserved but not committed, outside the host range.
uint32_t ReservedUncommittedPage();

}  // namespace sim

namespace sim {
// Two pages outside the host range: the first committed as execute-read,
// the second reserved only. A write to the first without lifting its
// protection faults, and a protection change that reaches into the second
// fails.
uint32_t ReadOnlyPageBeforeReserved();
}  // namespace sim
