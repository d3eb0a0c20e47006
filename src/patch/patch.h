// The two primitives that write host code: a five-byte relative call or
// jump, the re-aimed displacement of one that is there, and a single byte.
#pragma once

#include <cstdint>

enum HookKind : int {
  HOOK_CALL = 0,      // E8 rel32 at the site
  HOOK_JUMP = 1,      // E9 rel32 at the site
  HOOK_RETARGET = 2,  // rel32 only; the host's own E8 or E9 stays
};

void InjectHook(uint32_t site, uint32_t target, HookKind kind);
void PatchByte(uint32_t site, int value);

// Convenience for module routines given as function addresses.
template <typename Fn>
inline uint32_t RoutineAddress(Fn* routine) {
  return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(routine));
}
