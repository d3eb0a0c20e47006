// Internals of the editor's hook set and overlay; the editor's state stands
// with the time-cycle editor's internals.
#include "patch/editor_hooks.h"
#include "testaccess/test_access.h"
#include "timecycle/overlay.h"

SUNDIAL_INTERNALS(INTERNAL(InstallEditorHooks), INTERNAL(OverlayTrampoline), INTERNAL(EditorOverlayDraw))
