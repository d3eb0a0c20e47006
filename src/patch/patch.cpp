#include "patch/patch.h"

#include <cstring>

#include "patch/unprotect.h"

namespace {

#pragma pack(push, 1)
struct RelativeBranch {
  uint8_t opcode;
  int32_t displacement;
};
#pragma pack(pop)
static_assert(sizeof(RelativeBranch) == RELATIVE_BRANCH_SIZE);

// Two's-complement difference: a target below the site wraps to a negative rel32.
int32_t Displacement(uint32_t site, uint32_t target) {
  return static_cast<int32_t>(target - (site + sizeof(RelativeBranch)));
}

}  // namespace

uint32_t BranchTarget(uint32_t site) {
  int32_t displacement;
  std::memcpy(&displacement, HostPointer(site + 1), sizeof displacement);
  return site + RELATIVE_BRANCH_SIZE + static_cast<uint32_t>(displacement);
}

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
