#include "patch/editor_hooks.h"

#include <windows.h>

#include "host/host_binding.h"
#include "host/readable.h"
#include "patch/patch.h"
#include "patch/unprotect.h"
#include "timecycle/frame_update.h"
#include "timecycle/overlay.h"

namespace {

// The header's displacements are the ones the host's addresses give.
static_assert(DRAW_BRANCH_TO_STEP == host_address::DRAW_PATH_SKIPPED - (host_address::SITE_DRAW_BRANCH + 1));
static_assert(DRAW_BRANCH_TO_JUMP == host_address::SITE_DRAW_JUMP - (host_address::SITE_DRAW_BRANCH + 1));

uint8_t HostByte(uint32_t address) { return *static_cast<const uint8_t*>(HostPointer(address)); }

// Whether the address lies in the host's executable image, as its PE headers
// give the image's extent.
bool InHostImage(uint32_t address) {
  const auto* base = reinterpret_cast<const uint8_t*>(GetModuleHandleA(nullptr));
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS32*>(base + dos->e_lfanew);
  return address - static_cast<uint32_t>(reinterpret_cast<uintptr_t>(base)) < nt->OptionalHeader.SizeOfImage;
}

// A call or jump that leads out of the host's image: the host's own code
// never does that, so another plug-in has hooked the site.
bool ForeignBranch(uint32_t site) {
  const uint8_t opcode = HostByte(site);
  return (opcode == OPCODE_CALL_REL32 || opcode == OPCODE_JMP_REL32) && !InHostImage(BranchTarget(site));
}

// Whether the sites hold what the set was made for; the frame call's
// target is what the frame update is to go on to.
bool SitesAsMadeFor(uint32_t frameUpdate) {
  using namespace host_address;
  // Only a call can be followed on to what it reached before.
  if (HostByte(SITE_FRAME_CALL) != OPCODE_CALL_REL32) return false;
  // The branch no longer leads to the host's drawing step: 0x4C with the jump
  // in place is another copy's editor, which a second would double on every
  // press; anything else has re-aimed it at code that is not ours to replace.
  if (HostByte(SITE_DRAW_BRANCH) != DRAW_BRANCH_TO_STEP) return false;
  if (ForeignBranch(SITE_DRAW_JUMP)) return false;      // the jump would overwrite that hook
  return BranchTarget(SITE_FRAME_CALL) != frameUpdate;  // else it would call itself forever
}

}  // namespace

PatchStatus InstallEditorHooks() {
  using namespace host_address;
  const uint32_t frameUpdate = RoutineAddress(&EditorFrameUpdate);
  const uint32_t trampoline = RoutineAddress(&OverlayTrampoline);

  // The system is asked about each site before any byte of it is read.
  const HostAccess frameCall = HostRangeAccess(SITE_FRAME_CALL, RELATIVE_BRANCH_SIZE);
  const HostAccess drawBranch = HostRangeAccess(SITE_DRAW_BRANCH, 1);
  const HostAccess drawJump = HostRangeAccess(SITE_DRAW_JUMP, RELATIVE_BRANCH_SIZE);
  if (frameCall == HOST_UNREADABLE || drawBranch == HOST_UNREADABLE || drawJump == HOST_UNREADABLE)
    return PATCH_NOT_EXPECTED;
  // A site on an execute-only page is made readable before it is looked at,
  // and its page's protection put back only once the set is written (each
  // write lifts and puts back its own bytes within that). Readable sites
  // are lifted not at all: the guards' ranges are then empty.
  const auto liftedFor = [](HostAccess access, uint32_t size) { return access == HOST_EXECUTE_ONLY ? size : 0; };
  const ScopedUnprotect readFrameCall(SITE_FRAME_CALL, liftedFor(frameCall, RELATIVE_BRANCH_SIZE), PAGE_EXECUTE_READ);
  const ScopedUnprotect readDrawBranch(SITE_DRAW_BRANCH, liftedFor(drawBranch, 1), PAGE_EXECUTE_READ);
  const ScopedUnprotect readDrawJump(SITE_DRAW_JUMP, liftedFor(drawJump, RELATIVE_BRANCH_SIZE), PAGE_EXECUTE_READ);
  if (!readFrameCall.lifted() || !readDrawBranch.lifted() || !readDrawJump.lifted()) return PATCH_NOT_LIFTED;
  if (!SitesAsMadeFor(frameUpdate)) return PATCH_NOT_EXPECTED;

  // Set before the call is re-aimed: the frame update may run at once.
  frameCallTarget = BranchTarget(SITE_FRAME_CALL);

  // Whatever fails, the host holds the first patches of this list, and each
  // such start is safe: the jump alone is reached by nothing; the branch
  // then leads through the trampoline, which goes on with the host's own
  // step while the editor is off, and it stays off until the frame call,
  // last, reaches the frame update. In the other order a failure could leave
  // an editor that reacts to input but never draws, or the branch leading
  // into the host bytes the jump was to replace.
  const Patch editorHooks[] = {
      HookPatch(SITE_DRAW_JUMP, trampoline, HOOK_JUMP),
      BytePatch(SITE_DRAW_BRANCH, DRAW_BRANCH_TO_JUMP),
      HookPatch(SITE_FRAME_CALL, frameUpdate, HOOK_RETARGET),
  };
  return ApplyPatchSet(editorHooks);
}
