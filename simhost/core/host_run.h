// The simulated host as its front ends drive it. The script runner
// (session.h) and the live window (simhost --window) run the host through
// this one core: a run's start and end, its frames, the picture of the frame
// last run, and the summary of what the run did. Input goes straight to the
// host's devices (input.h).
#pragma once

#include <string>

#include "render.h"

namespace sim {

constexpr int DEFAULT_SCREEN_WIDTH = 640;
constexpr int DEFAULT_SCREEN_HEIGHT = 448;
constexpr int MAX_SCREEN = 4096;  // the largest host screen side, in pixels

// What every front end exits with.
constexpr int RUN_DONE = 0;
constexpr int RUN_FAILED = 1;   // the machine's trouble: no module, no font, a folder that cannot be made
constexpr int RUN_REFUSED = 2;  // the user's input: a bad option, script or table; nothing ran or was written

struct HostRunOptions {
  std::string module;     // a path, or a file name beside the simulated host
  int build = 1;          // the build presented, 0..6
  std::string outFolder;  // the host's current folder: DATA\timecyc.dat is saved there
  std::string table;      // a time-cycle file the host's loader reads before the first frame; empty for none
  int screenWidth = DEFAULT_SCREEN_WIDTH, screenHeight = DEFAULT_SCREEN_HEIGHT;
};

// Starts a run: a fresh host presenting the build at the screen size, the
// table file read into it by the host's loader, the module loaded, the
// output folder made (with DATA inside) and made the current folder.
// RUN_DONE when it started; RUN_REFUSED with "FILE:LINE: reason" when the
// loader cannot read the table (nothing written); RUN_FAILED otherwise.
int StartHostRun(const HostRunOptions& options, std::string& error);
// Back to the folder the run started in, the module unloaded.
void StopHostRun();

// Runs host frames; the picture then shows the last of them as it was, at
// its screen size and with its sky.
void RunShownFrames(int count);
int ShownFrames();  // since the run started
bool PictureOfShownFrame(Picture& picture, std::string& error);
// Whether pictures can be painted on this machine (the font is there).
bool CanPaint(std::string& error);

// The run's output folder, ending in a slash.
const std::string& OutFolder();
// Whether the editor's three patches stand in the host now: the per-frame
// call leads into the loaded module, the drawing path's short jump leads to
// 0x48e464 (its displacement 0x4C), and the jump there leads into the module.
bool EditorHooksInPlace();
// "build 1, editor installed", "no known build, editor not installed"...:
// whether the editor's patches stood in the host once the module was loaded.
std::string BuildAndEditor();
// "1 frame", "57 frames".
std::string Counted(int count, const char* noun);
// The lines of a summary that every front end ends with: the table it
// started from, what the host's loader said each time it ran, and the
// time-cycle file and its backup, saved in this run or there before it.
// Call it after StopHostRun.
std::string RunOutputs();

}  // namespace sim
