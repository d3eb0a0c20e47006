#include "patch/patch.h"

#include <cstring>

#include "patch/unprotect.h"

namespace {

#pragma pack(push, 1)
// Packed so that rel32 directly follows the opcode; default alignment would move it to offset 4.
struct RelativeBranch {
  uint8_t opcode;
  int32_t displacement;
};
#pragma pack(pop)
static_assert(sizeof(RelativeBranch) == RELATIVE_BRANCH_SIZE);

// Two's-complement difference: a target below the site wraps to a negative rel32.
int32_t Displacement(uint32_t site, uint32_t target) {
  // A branch at 0x1000 to 0xF00 gives 0xF00 - 0x1005 = -0x105.
  return static_cast<int32_t>(target - (site + sizeof(RelativeBranch)));
}

}  // namespace

uint32_t BranchTarget(uint32_t site) {
  int32_t displacement;
  std::memcpy(&displacement, HostPointer(site + 1), sizeof displacement);
  return site + RELATIVE_BRANCH_SIZE + static_cast<uint32_t>(displacement);
}

Patch HookPatch(uint32_t site, uint32_t target, HookKind kind) {
  // A retarget also gets the E9 opcode here, but only the displacement survives below.
  const RelativeBranch branch = {kind == HOOK_CALL ? OPCODE_CALL_REL32 : OPCODE_JMP_REL32, Displacement(site, target)};
  Patch patch = {site, sizeof branch, {}};
  std::memcpy(patch.bytes, &branch, sizeof branch);
  if (kind == HOOK_RETARGET) {
    // The host's own opcode byte at the site stays; only rel32 changes.
    patch.address = site + 1;
    patch.size = sizeof branch.displacement;
    std::memcpy(patch.bytes, &branch.displacement, sizeof branch.displacement);
  }
  return patch;
}

// Negative values keep their two's-complement byte: -2 is written as 0xFE.
Patch BytePatch(uint32_t site, int value) { return {site, 1, {static_cast<uint8_t>(value & 0xFF)}}; }

PatchStatus WritePatch(const Patch& patch, Patch* previous) {
  ScopedUnprotect unprotect(patch.address, patch.size);
  if (!unprotect.lifted()) return PATCH_NOT_LIFTED;
  if (previous) {
    *previous = {patch.address, patch.size, {}};
    std::memcpy(previous->bytes, HostPointer(patch.address), patch.size);
  }
  std::memcpy(HostPointer(patch.address), patch.bytes, patch.size);
  return unprotect.Restore() ? PATCH_OK : PATCH_NOT_RESTORED;
}

PatchStatus ApplyPatches(const Patch* patches, Patch* originals, uint32_t count) {
  for (uint32_t i = 0; i < count; ++i) {
    const PatchStatus status = WritePatch(patches[i], &originals[i]);
    if (status == PATCH_OK) continue;
    // A patch that was written but kept its page writable is put back too.
    for (uint32_t undo = status == PATCH_NOT_LIFTED ? i : i + 1; undo-- > 0;) {
      // PATCH_NOT_RESTORED does not end the rollback, because the old bytes are already back by
      // then.
      if (WritePatch(originals[undo], nullptr) == PATCH_NOT_LIFTED) return PATCH_NOT_ROLLED_BACK;
    }
    return status;
  }
  return PATCH_OK;
}

// The plain primitives have no result: a caller that must know whether the
// bytes were written calls WritePatch.
void InjectHook(uint32_t site, uint32_t target, HookKind kind) {
  (void)WritePatch(HookPatch(site, target, kind), nullptr);
}

void PatchByte(uint32_t site, int value) { (void)WritePatch(BytePatch(site, value), nullptr); }
