// The editor's overlay: the status line, the page list and the preview box.
#pragma once

#include <cstdint>

// Entered by the host's jump in its drawing path, never called: draws when
// the editor is on, then goes on with the host's code.
extern "C" void OverlayTrampoline();

// Draws the overlay with the host's text and rectangle routines.
extern "C" void EditorOverlayDraw();

// The two host addresses the trampoline jumps on to, as data words for its
// indirect jumps: the host's drawing step, and the code just past it.
extern "C" const uint32_t overlayHostStep;
extern "C" const uint32_t overlayHostResume;
