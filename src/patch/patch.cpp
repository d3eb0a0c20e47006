#include "patch/patch.h"

#include <windows.h>

#include <cstring>

namespace {

constexpr uint8_t OPCODE_CALL_REL32 = 0xE8;  // E8 rel32: call site+5+rel32
constexpr uint8_t OPCODE_JMP_REL32 = 0xE9;   // E9 rel32: jmp site+5+rel32

#pragma pack(push, 1)
struct RelativeBranch {
  uint8_t opcode;
  int32_t displacement;
};
#pragma pack(pop)
static_assert(sizeof(RelativeBranch) == 5);

// Two's-complement difference: a target below the site wraps to a negative rel32.
int32_t Displacement(uint32_t site, uint32_t target) {
  return static_cast<int32_t>(target - (site + sizeof(RelativeBranch)));
}

void* HostPointer(uint32_t address) { return reinterpret_cast<void*>(static_cast<uintptr_t>(address)); }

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

}  // namespace

void InjectHook(uint32_t site, uint32_t target, HookKind kind) {
  const int32_t displacement = Displacement(site, target);
  if (kind == HOOK_RETARGET) {
    // The host's own opcode byte at the site stays; only rel32 changes.
    ScopedUnprotect unprotect(site + 1, sizeof(displacement));
    if (!unprotect.lifted()) return;
    std::memcpy(HostPointer(site + 1), &displacement, sizeof displacement);
    return;
  }
  ScopedUnprotect unprotect(site, sizeof(RelativeBranch));
  if (!unprotect.lifted()) return;
  const uint8_t opcode = kind == HOOK_CALL ? OPCODE_CALL_REL32 : OPCODE_JMP_REL32;
  std::memcpy(HostPointer(site), &opcode, sizeof opcode);
  std::memcpy(HostPointer(site + 1), &displacement, sizeof displacement);
}

void PatchByte(uint32_t site, int value) {
  ScopedUnprotect unprotect(site, 1);
  if (!unprotect.lifted()) return;
  const uint8_t low = static_cast<uint8_t>(value & 0xFF);
  std::memcpy(HostPointer(site), &low, sizeof low);
}
