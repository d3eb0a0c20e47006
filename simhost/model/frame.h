// The host's frame: its per-frame update code and its drawing path, laid as
// real x86 bytes at the host's sites and run through whatever the module
// has patched there.
#pragma once

#include <cstdint>
#include <string>

namespace sim {

// One host frame: components' begin-frame work, the update path (which
// calls the host routine at the frame call site), the drawing path, then
// the components' end-frame work.
void RunFrame();
void RunFrames(int count);

// The drawing path alone, as a frame runs it after the update path: shows
// what is drawn from a state a test has set, without the update changing it.
void RunDrawingPath();

// Frames run since the last reset.
int FrameNumber();

// The stack the host's code hands the module's hooks. By default it is as
// the test program's own call leaves it; with 4, 8 or 12, esp stands that
// many bytes below a 16-byte boundary at the frame call and at the drawing
// path's jump, as code from a compiler that keeps only 4-byte alignment
// leaves it. A reset puts the default back.
void SetHookStackOffset(int bytes);

// Where esp stood at the last frame call and drawing path's jump.
struct HookStacks {
  uint32_t frameCall = 0;  // at the host's call instruction, before the return address
  uint32_t drawJump = 0;
};
const HookStacks& LastHookStacks();

// What the drawing path saw on its last run.
struct DrawPathResult {
  bool hostDrawStepRan = false;  // the instruction at 0x48e420
  bool stateKept = false;        // registers and flags equal after the path
  std::string difference;        // which of them changed, if any
};
const DrawPathResult& LastDrawPath();

// How often the host's hooked routine ran, how often of those with a
// receiver other than the flag object, and whether the editor bit of its
// receiver was set during its last run.
int HookedRoutineCalls();
int HookedRoutineOtherReceivers();
bool EditorBitSeenByHost();

}  // namespace sim
