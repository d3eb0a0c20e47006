#include "patch/editor_hooks.h"

#include <windows.h>

#include "host/host_binding.h"
#include "host/readable.h"
#include "patch/patch.h"
#include "patch/unprotect.h"
#include "timecycle/frame_update.h"
#include "timecycle/overlay.h"

namespace {

// EB rel8 at 0x48e416: the displacement counts from the byte after it. The
// host's own leads to its drawing step; the editor's to the jump site.
constexpr uint32_t DRAW_BRANCH_TO_STEP = host_address::DRAW_PATH_SKIPPED - (host_address::SITE_DRAW_BRANCH + 1);
constexpr uint32_t DRAW_BRANCH_TO_JUMP = host_address::SITE_DRAW_JUMP - (host_address::SITE_DRAW_BRANCH + 1);
static_assert(DRAW_BRANCH_TO_STEP == 0x08);
static_assert(DRAW_BRANCH_TO_JUMP == 0x4C);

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

}  // namespace

void InstallEditorHooks() {
  using namespace host_address;
  const uint32_t frameUpdate = RoutineAddress(&EditorFrameUpdate);
  const uint32_t trampoline = RoutineAddress(&OverlayTrampoline);

  // The sites are read before any protection is lifted.
  if (!HostReadable(SITE_FRAME_CALL, RELATIVE_BRANCH_SIZE) || !HostReadable(SITE_DRAW_BRANCH, 1) ||
      !HostReadable(SITE_DRAW_JUMP, RELATIVE_BRANCH_SIZE))
    return;
  // Only a call can be followed on to what it reached before.
  if (HostByte(SITE_FRAME_CALL) != OPCODE_CALL_REL32) return;
  // The branch no longer leads to the host's drawing step: 0x4C with the jump
  // in place is another copy's editor, which a second would double on every
  // press; anything else has re-aimed it at code that is not ours to replace.
  if (HostByte(SITE_DRAW_BRANCH) != DRAW_BRANCH_TO_STEP) return;
  if (ForeignBranch(SITE_DRAW_JUMP)) return;  // the jump would overwrite that hook
  const uint32_t chained = BranchTarget(SITE_FRAME_CALL);
  if (chained == frameUpdate) return;  // would call itself forever

  // Set before the call is re-aimed: the frame update may run at once.
  frameCallTarget = chained;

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
  // The entry has no one to tell of a failure: the sites as the host sees them show it.
  ApplyPatchSet(editorHooks);
}
