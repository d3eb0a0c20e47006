// Every internal the test-access build shows, by its own name, and the
// module headers that declare them. The build registers each under its name
// (test_access.cpp); the tests declare a typed view of each from the same
// declarations (tests/support/module_internals.h), so a renamed internal fails to
// build and a changed type is read as the module declares it.
//
// Only declarations come in here: nothing of host/host_binding.h, whose
// inline globals hold the module's statement of the host's addresses.
#pragma once

#include "host/build.h"
#include "host/function_table.h"
#include "level/level_list.h"
#include "patch/editor_hooks.h"
#include "patch/patch.h"
#include "screenshot/image_writers.h"
#include "screenshot/screenshot.h"
#include "testaccess/test_access.h"
#include "timecycle/decimal.h"
#include "timecycle/editor_state.h"
#include "timecycle/frame_update.h"
#include "timecycle/nearest_sum.h"
#include "timecycle/overlay.h"
#include "timecycle/writer.h"
#include "tweaks/lighting.h"
#include "tweaks/tweak_keys.h"

// X(symbol) for each internal, by subsystem.
// clang-format off
#define SUNDIAL_TEST_INTERNALS(X)                                                                         \
  /* build detection, the module entry and the patch primitives */                                        \
  X(BuildId) X(SelectByBuild) X(DetectBuild) X(buildIdAtFirstInitialiser) X(DllMain)                      \
  X(InjectHook) X(PatchByte) X(WritePatch) X(ApplyPatches)                                                \
  /* the per-build host function table and the wrappers of the rows the module calls */                   \
  X(HostFunctionTable) X(HostMakeImage) X(HostPrepareImagePixels) X(HostCopyRasterToImage)                \
  X(HostFreeImage) X(HostPresentFrame)                                                                    \
  /* the time-cycle editor: its hook set, its routines and its state */                                   \
  X(InstallEditorHooks) X(EditorFrameUpdate) X(OverlayTrampoline) X(EditorOverlayDraw)                    \
  X(SaveTimecycleFile) X(savePiece) X(WriteTenths) X(WriteInteger) X(NearestSum)                         \
  X(editorActive) X(currentPage) X(selectedComponent) X(componentCount) X(statusText) X(previewColour)    \
  X(blurShadow)                                                                                           \
  /* the screenshot feature and its image writers */                                                      \
  X(InstallScreenshotHooks) X(ScreenshotHook) X(TakeScreenshot) X(CaptureFrameBuffer) X(printScreenLatch) \
  X(WriteBmp24) X(WriteTga32) X(avx2Present)                                                              \
  /* the fixed level file list */                                                                         \
  X(InstallLevelListHooks) X(ListFixedIdeNames) X(LoadFixedLevelFiles)                                    \
  /* the debug tweaks: the lighting colour hooks and the value tweak keys */                              \
  X(InstallLightingHooks) X(ApplyThirdGreyColour) X(ApplyWhiteColour) X(thirdGreyColour) X(whiteColour)   \
  X(TweakConstructHook) X(TweakUpdateHook) X(tweakValue) X(selectorValue) X(tweakTargetsA)                \
  X(tweakTargetsB)                                                                                        \
  /* the registry itself */                                                                               \
  X(InternalNameAt)
// clang-format on
