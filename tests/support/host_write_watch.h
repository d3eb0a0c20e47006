// Every byte of the host's address range watched across frames, exactly and
// cheaply enough to check after each of many thousand frames.
//
// A shadow copy holds the range as it stood at the last check. A few pages
// stay writable ("open") and are compared in full with the shadow at every
// check. Every other page is made read-only: a write to it faults, a vectored
// exception handler records the address and the writing instruction, opens
// the page and lets the write go on, and the next check compares that page
// in full too. So every byte that changed since the last check is seen, on
// whichever page, and so is every write to a read-only page even when it
// stored the value already there.
//
// Code that lifts a page's protection itself before writing (as patching
// does) is not trapped; a full comparison of the whole range (CheckWholeRange)
// catches what it changed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/host_memory.h"

// A run of host bytes that may change, with what it is, for the report.
struct AllowedBytes {
  uint32_t begin;
  uint32_t end;  // one past the last byte
  std::string what;
};
using AllowedSet = std::vector<AllowedBytes>;

bool IsAllowed(const AllowedSet& allowed, uint32_t address);

// A changed byte, or a trapped write, outside the allowed set.
struct StrayWrite : sim::ByteChange {
  std::string writer;  // the writing instruction and its module, when trapped
};
std::string Describe(const std::vector<StrayWrite>& strays);

class HostWriteWatch {
 public:
  // Takes the shadow and traps every page of the range but the open ones.
  HostWriteWatch();
  // Every page writable again, the handler gone.
  ~HostWriteWatch();
  HostWriteWatch(const HostWriteWatch&) = delete;
  HostWriteWatch& operator=(const HostWriteWatch&) = delete;

  // Keeps the pages holding these bytes writable and compared at every check.
  void Open(uint32_t address, uint32_t size);

  // What the range held at the last check.
  uint8_t Before(uint32_t address) const { return shadow_[address - base_]; }
  template <typename T>
  T BeforeAs(uint32_t address) const {
    T value;
    for (uint32_t i = 0; i < sizeof(T); ++i) reinterpret_cast<uint8_t*>(&value)[i] = Before(address + i);
    return value;
  }

  // Every change since the last check, and every trapped write, outside the
  // allowed set; the shadow then takes the range as it stands. Pages opened
  // by a trapped write stay open while they are in the allowed set, and are
  // read-only again once they are not.
  std::vector<StrayWrite> Check(const AllowedSet& allowed);

  // The whole range compared with the shadow.
  std::vector<StrayWrite> CheckWholeRange(const AllowedSet& allowed);

  // Takes the range as it stands as the new shadow: for the test's own
  // writes between frames.
  void Accept();

  // Writes trapped since the watch began.
  long TrappedWrites() const;

 private:
  void CompareRange(uint32_t from, uint32_t to, const AllowedSet& allowed, std::vector<StrayWrite>& strays);
  void SetTrapped(uint32_t page, bool trapped);

  uint32_t base_;
  std::vector<uint8_t> shadow_;
  std::vector<uint8_t> pinned_;  // per page: opened by Open, never trapped
};
