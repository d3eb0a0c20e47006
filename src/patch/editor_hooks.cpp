#include "patch/editor_hooks.h"

#include "host/host_binding.h"
#include "patch/patch.h"
#include "timecycle/frame_update.h"
#include "timecycle/overlay.h"

namespace {

// EB rel8 at 0x48e416: the displacement counts from the byte after it, and
// now leads to the jump site instead of the host's drawing step.
constexpr uint32_t DRAW_BRANCH_TO_JUMP = host_address::SITE_DRAW_JUMP - (host_address::SITE_DRAW_BRANCH + 1);
static_assert(DRAW_BRANCH_TO_JUMP == 0x4C);

}  // namespace

void InstallEditorHooks() {
  InjectHook(host_address::SITE_FRAME_CALL, RoutineAddress(&EditorFrameUpdate), HOOK_RETARGET);
  PatchByte(host_address::SITE_DRAW_BRANCH, DRAW_BRANCH_TO_JUMP);
  InjectHook(host_address::SITE_DRAW_JUMP, RoutineAddress(&OverlayTrampoline), HOOK_JUMP);
}
