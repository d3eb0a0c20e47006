// Lifting the protection of a few host bytes for a write, and putting it back.
#pragma once

#include <windows.h>

#include <cstdint>

inline void* HostPointer(uint32_t address) { return reinterpret_cast<void*>(static_cast<uintptr_t>(address)); }

// Makes exactly the bytes to be written writable, and puts each page's own
// protection back. The range is lifted page by page: one call for a range
// across two pages would report only the first page's old protection, and
// putting that back would give it to both.
class ScopedUnprotect {
 public:
  ScopedUnprotect(uint32_t address, uint32_t size) {
    for (uint32_t at = address; at < address + size;) {
      const uint32_t pageEnd = (at & ~(HOST_PAGE_SIZE - 1)) + HOST_PAGE_SIZE;
      const uint32_t end = pageEnd < address + size ? pageEnd : address + size;
      // A write of host code never spans more than two pages.
      if (pieceCount_ == MAX_PIECES) return;
      Piece& piece = pieces_[pieceCount_];
      piece = {at, end - at, {0, 0}};
      if (!VirtualProtect(HostPointer(at), piece.size, PAGE_EXECUTE_READWRITE, &piece.dwProtect[0])) {
        Restore();  // a failed lift leaves the pages before it as they were
        return;
      }
      ++pieceCount_;
      at = end;
    }
    lifted_ = true;
  }
  ~ScopedUnprotect() { Restore(); }
  ScopedUnprotect(const ScopedUnprotect&) = delete;
  ScopedUnprotect& operator=(const ScopedUnprotect&) = delete;

  bool lifted() const { return lifted_; }

  // Whether every page got its own protection back; each is tried.
  bool Restore() {
    bool restored = true;
    for (uint32_t i = 0; i < pieceCount_; ++i) {
      Piece& piece = pieces_[i];
      // The host's processor may hold the old instruction bytes.
      FlushInstructionCache(GetCurrentProcess(), HostPointer(piece.address), piece.size);
      if (!VirtualProtect(HostPointer(piece.address), piece.size, piece.dwProtect[0], &piece.dwProtect[1]))
        restored = false;
    }
    pieceCount_ = 0;
    return restored;
  }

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
