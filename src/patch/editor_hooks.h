// The time-cycle editor's hook set: the host's per-frame call reaches the
// editor's frame update, and the host's drawing path runs through the overlay.
#pragma once

#include <cstdint>

// The editor's sites and host addresses are those of this one build; in any
// other build's code they would overwrite unrelated instructions.
constexpr int32_t EDITOR_HOOKS_BUILD = 1;

// Writes the three patches, in order, whole or not at all. Nothing is
// written when a site cannot be read, when the per-frame call is no longer
// a call or leads to this copy's frame update already, when the drawing
// branch no longer leads where the host has it lead (another copy of the
// module has the set in place, or something else re-aimed it), or when
// another plug-in's call or jump stands at the jump site; when a patch
// cannot be written, the ones before it are put back as one patch set (and
// should a put-back fail too, what stays leaves the editor off). The
// routine the per-frame call led to is kept in frameCallTarget, so that
// the editor's frame update goes on to it.
void InstallEditorHooks();
