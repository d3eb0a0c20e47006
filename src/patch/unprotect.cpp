#include "patch/unprotect.h"

ScopedUnprotect::ScopedUnprotect(uint32_t address, uint32_t size, DWORD protect) {
  for (uint32_t at = address; at < address + size;) {
    const uint32_t pageEnd = (at & ~(HOST_PAGE_SIZE - 1)) + HOST_PAGE_SIZE;
    const uint32_t end = pageEnd < address + size ? pageEnd : address + size;
    // A write of host code never spans more than two pages.
    if (pieceCount_ == MAX_PIECES) return;
    Piece& piece = pieces_[pieceCount_];
    piece = {at, end - at, {0, 0}};
    if (!VirtualProtect(HostPointer(at), piece.size, protect, &piece.dwProtect[0])) {
      Restore();  // a failed lift leaves the pages before it as they were
      return;
    }
    ++pieceCount_;
    at = end;
  }
  lifted_ = true;
}

bool ScopedUnprotect::Restore() {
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
