// The time-cycle editor's hook set: the host's per-frame call reaches the
// editor's frame update, and the host's drawing path runs through the overlay.
#pragma once

#include <cstdint>

#include "patch/patch.h"

// The editor's sites and host addresses are those of this one build; in any
// other build's code they would overwrite unrelated instructions.
constexpr int32_t EDITOR_HOOKS_BUILD = 1;

// The drawing branch is EB rel8 at 0x48e416: its displacement counts from
// the byte after it. The host's own leads to its drawing step; the editor's
// to the jump site. Numbers here, as the tests' view of the internals takes
// this header and nothing of the host binding; editor_hooks.cpp checks them
// against the binding's addresses.
constexpr uint32_t DRAW_BRANCH_TO_STEP = 0x08;
constexpr uint32_t DRAW_BRANCH_TO_JUMP = 0x4C;

// Writes the three patches, in order, whole or not at all, and says how it
// went. Nothing is written (PATCH_NOT_EXPECTED) when a site cannot be read,
// when the per-frame call is no longer a call or leads to this copy's frame
// update already, when the drawing branch no longer leads where the host
// has it lead (another copy of the module has the set in place, or
// something else re-aimed it), or when another plug-in's call or jump
// stands at the jump site. A site on an execute-only page is made readable
// for the look, and its protection put back after the writes. When a patch
// cannot be written, the ones before it are put back as one patch set; a
// put-back that fails too (PATCH_NOT_ROLLED_BACK) leaves the editor off,
// though a jump may still lead into the module. The routine the per-frame
// call led to is kept in frameCallTarget, so that the editor's frame update
// goes on to it.
[[nodiscard]] PatchStatus InstallEditorHooks();
