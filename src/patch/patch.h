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

constexpr uint8_t OPCODE_CALL_REL32 = 0xE8;  // E8 rel32: call site+5+rel32
constexpr uint8_t OPCODE_JMP_REL32 = 0xE9;   // E9 rel32: jmp site+5+rel32
constexpr uint32_t RELATIVE_BRANCH_SIZE = 5;

// Where the five-byte call or jump at the site leads, by its rel32.
uint32_t BranchTarget(uint32_t site);

// Convenience for module routines given as function addresses.
template <typename Fn>
inline uint32_t RoutineAddress(Fn* routine) {
  return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(routine));
}
