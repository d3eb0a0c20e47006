// Internals of the editor's hook set and overlay.
#include "patch/editor_hooks.h"
#include "testaccess/test_access.h"
#include "timecycle/frame_update.h"
#include "timecycle/overlay.h"
#include "timecycle/editor_state.h"

// EditorFrameUpdate, editorActive, currentPage, statusText and previewColour are also listed in
// access_timecycle.cpp, so renaming one of them means changing both lists.
SUNDIAL_INTERNALS(INTERNAL(InstallEditorHooks), INTERNAL(EditorFrameUpdate), INTERNAL(OverlayTrampoline),
                  INTERNAL(EditorOverlayDraw), INTERNAL(editorActive), INTERNAL(currentPage), INTERNAL(statusText),
                  INTERNAL(previewColour))
