// Lifting the protection of a few host bytes for a write, and putting it back.
#pragma once

#include <windows.h>

#include <cstdint>

inline void* HostPointer(uint32_t address) { return reinterpret_cast<void*>(static_cast<uintptr_t>(address)); }

// Makes exactly the bytes to be written writable, and puts the protection
// back on leaving. The range is given in bytes, so one that straddles two
// pages lifts both and gets back the protection the first of them had.
class ScopedUnprotect {
 public:
  ScopedUnprotect(uint32_t address, SIZE_T size) : address_(address), size_(size) {
    lifted_ = VirtualProtect(HostPointer(address_), size_, PAGE_EXECUTE_READWRITE, &dwProtect_[0]) != 0;
  }
  ~ScopedUnprotect() {
    if (!lifted_) return;
    // The host's processor may hold the old instruction bytes.
    FlushInstructionCache(GetCurrentProcess(), HostPointer(address_), size_);
    VirtualProtect(HostPointer(address_), size_, dwProtect_[0], &dwProtect_[1]);
  }
  ScopedUnprotect(const ScopedUnprotect&) = delete;
  ScopedUnprotect& operator=(const ScopedUnprotect&) = delete;

  bool lifted() const { return lifted_; }

 private:
  uint32_t address_;
  SIZE_T size_;
  DWORD dwProtect_[2] = {0, 0};
  bool lifted_;
};
