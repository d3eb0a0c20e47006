// Internals of the time-cycle editor: its routines and its state.
#include "testaccess/test_access.h"
#include "timecycle/decimal.h"
#include "timecycle/frame_update.h"
#include "timecycle/editor_state.h"
#include "timecycle/nearest_sum.h"
#include "timecycle/writer.h"

// SaveTimecycleFile, selectedComponent, componentCount, blurShadow, WriteTenths, WriteInteger and
// NearestSum stand in no other access list here; the other five names are repeated in
// access_overlay.cpp.
SUNDIAL_INTERNALS(INTERNAL(EditorFrameUpdate), INTERNAL(SaveTimecycleFile), INTERNAL(editorActive),
                  INTERNAL(currentPage), INTERNAL(selectedComponent), INTERNAL(componentCount), INTERNAL(statusText),
                  INTERNAL(previewColour), INTERNAL(blurShadow), INTERNAL(WriteTenths),
                  INTERNAL(WriteInteger), INTERNAL(NearestSum))
