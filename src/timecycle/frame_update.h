// The editor's per-frame routine, reached from the host's per-frame call.
#pragma once

// Calls the host routine that stood at the call site, then runs the editor:
// the switch on and off, and while it is on paging, editing, loading and
// saving, and the status text and preview colour for the overlay.
void EditorFrameUpdate();
