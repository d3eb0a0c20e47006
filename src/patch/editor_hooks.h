// The time-cycle editor's hook set: the host's per-frame call reaches the
// editor's frame update, and the host's drawing path runs through the overlay.
#pragma once

#include <cstdint>

// The editor's sites and host addresses are those of this one build; in any
// other build's code they would overwrite unrelated instructions.
constexpr int32_t EDITOR_HOOKS_BUILD = 1;

// Writes the three patches, in order. Checks nothing at the sites.
void InstallEditorHooks();
