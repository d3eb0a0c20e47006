// Writing host code: one primitive that says whether it wrote, the patch
// set that applies several writes whole or not at all, and over them the
// two plain primitives, a five-byte relative call or jump (or the re-aimed
// displacement of one that is there) and a single byte.
#pragma once

#include <cstdint>

enum HookKind : int {
  HOOK_CALL = 0,      // E8 rel32 at the site
  HOOK_JUMP = 1,      // E9 rel32 at the site
  HOOK_RETARGET = 2,  // rel32 only; the host's own E8 or E9 stays
};

constexpr uint8_t OPCODE_CALL_REL32 = 0xE8;  // E8 rel32: call site+5+rel32
constexpr uint8_t OPCODE_JMP_REL32 = 0xE9;   // E9 rel32: jmp site+5+rel32
constexpr uint32_t RELATIVE_BRANCH_SIZE = 5;

// Whether a write of host code happened, and why not. A caller that drops
// it says so. (The format tool takes an enum with an attribute for a braced
// list and would lay it out as one.)
// clang-format off
enum [[nodiscard]] PatchStatus : int {
  PATCH_OK = 0,
  PATCH_NOT_LIFTED = 1,       // a page's protection could not be lifted; nothing was written
  PATCH_NOT_RESTORED = 2,     // written, but a page's protection could not be put back
  PATCH_NOT_ROLLED_BACK = 3,  // a set failed, and the patches before the failure stay in part
  PATCH_NOT_EXPECTED = 4,     // the sites do not hold what the set was made for; nothing was written
};
// clang-format on

// One write of host code: the bytes that go to the address.
struct Patch {
  uint32_t address;
  uint32_t size;
  uint8_t bytes[RELATIVE_BRANCH_SIZE];
};

Patch HookPatch(uint32_t site, uint32_t target, HookKind kind);
Patch BytePatch(uint32_t site, int value);

// Lifts the protection of exactly the patch's bytes, copies what they held
// to `previous` (when given), writes them, and puts each page's protection back.
PatchStatus WritePatch(const Patch& patch, Patch* previous);

// Applies the patches in order. On the first failure the ones already
// written are put back, last first, and the failure's reason returned. A
// put-back that cannot be written ends the rollback there, so the host then
// holds the first patches of the list and never a later one without them.
PatchStatus ApplyPatches(const Patch* patches, Patch* originals, uint32_t count);
template <uint32_t N>
PatchStatus ApplyPatchSet(const Patch (&patches)[N]) {
  Patch originals[N];
  return ApplyPatches(patches, originals, N);
}

void InjectHook(uint32_t site, uint32_t target, HookKind kind);
void PatchByte(uint32_t site, int value);

// Where the five-byte call or jump at the site leads, by its rel32.
uint32_t BranchTarget(uint32_t site);

// Convenience for module routines given as function addresses.
template <typename Fn>
inline uint32_t RoutineAddress(Fn* routine) {
  return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(routine));
}
