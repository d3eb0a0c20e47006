// The editor's per-frame routine, reached from the host's per-frame call.
#pragma once

void EditorFrameUpdate();
