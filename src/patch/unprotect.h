// Lifting the protection of a few host bytes for a write, and putting it back.
#pragma once

#include <windows.h>

#include <cstdint>

inline void* HostPointer(uint32_t address) { return reinterpret_cast<void*>(static_cast<uintptr_t>(address)); }

// Makes exactly the bytes to be written writable (or, asked, only readable),
// and puts each page's own protection back. The range is lifted page by
// page: one call for a range across two pages would report only the first
// page's old protection, and putting that back would give it to both. An
// empty range lifts nothing and counts as lifted.
class ScopedUnprotect {
 public:
  ScopedUnprotect(uint32_t address, uint32_t size, DWORD protect = PAGE_EXECUTE_READWRITE);
  ~ScopedUnprotect() { Restore(); }
  ScopedUnprotect(const ScopedUnprotect&) = delete;
  ScopedUnprotect& operator=(const ScopedUnprotect&) = delete;

  bool lifted() const { return lifted_; }

  // Whether every page got its own protection back; each is tried.
  bool Restore();

 private:
  static constexpr uint32_t HOST_PAGE_SIZE = 0x1000;  // x86 pages
  static constexpr uint32_t MAX_PIECES = 2;

  // The part of the range on one page, and the protection it had.
  struct Piece {
    uint32_t address;
    uint32_t size;
    DWORD dwProtect[2];
  };
  Piece pieces_[MAX_PIECES] = {};
  uint32_t pieceCount_ = 0;
  bool lifted_ = false;
};
