/*
 * Drives one run of the module in the simulated host and keeps its data in a single file-level
 * object. StartHostRun comes first: it resets the host, reads the table, loads the module and
 * makes the output folder current. RunShownFrames then advances the host and stores the size and
 * scene that PictureOfShownFrame paints with. StopHostRun restores the folder and unloads the
 * module but keeps the run's data, so RunOutputs can still report on it.
 */
#include "host_core.h"

#include <windows.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "builds.h"
#include "components.h"
#include "frame.h"
#include "host_addresses.h"
#include "host_memory.h"
#include "module.h"
#include "text_routines.h"
#include "timecycle_host.h"

namespace sim {

namespace {

struct Run {
  HostRunOptions options;
  // Empty until the current folder has been changed; StopHostRun goes back only when it is set.
  std::string previousFolder;
  std::string out;  // the output folder, ending in a slash
  bool editorInstalled = false;
  int frames = 0;
  // The frame last run as a picture shows it.
  int width = DEFAULT_SCREEN_WIDTH, height = DEFAULT_SCREEN_HEIGHT;
  Scene scene;
};
Run run;

std::string WithSlash(std::string folder) {
  if (!folder.empty() && folder.back() != '/' && folder.back() != '\\') folder += '/';
  return folder;
}

// The host's per-frame call leads somewhere other than the host's own routine.
bool FrameCallRetargeted() {
  const uint32_t site = addr::FRAME_CALL_SITE;
  if (At<uint8_t>(site) != 0xE8) return true;
  // The unsigned sum wraps for a backward call: 0x48e49b + 5 + 0xffffe3b0 gives 0x48c850, the
  // host's own routine.
  const uint32_t target = site + 5 + At<uint32_t>(site + 1);  // E8 rel32: call site+5+rel32
  return target != addr::HOOKED_ROUTINE;
}

// Counts a last line without a newline too: "a\nb" gives 2, "a\n" gives 1. If the file does not
// open, `lines` keeps its old value.
bool FileLines(const std::string& path, int& lines) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return false;
  lines = 0;
  std::string line;
  while (std::getline(file, line)) ++lines;
  return true;
}

}  // namespace

int StartHostRun(const HostRunOptions& options, std::string& error) {
  run = Run{};
  run.options = options;
  run.out = WithSlash(options.outFolder);
  // The reset zeroes the host range, so the build signature has to be placed after it.
  ResetHost();
  PresentBuild(options.build);
  SetScreenSize(options.screenWidth, options.screenHeight);
  // The table is read from where the run was started, before anything is written.
  if (!options.table.empty()) {
    error = LoadTimecycleFile(options.table);
    if (!error.empty()) return RUN_REFUSED;
  }
  run.width = ScreenWidth();
  run.height = ScreenHeight();
  run.scene = CurrentScene();

  if (!LoadModule(options.module.c_str())) {
    error = "cannot load the module " + options.module;
    return RUN_FAILED;
  }
  // The reset laid this call to the host's own routine, so a different target here means that
  // loading the module changed it.
  run.editorInstalled = FrameCallRetargeted();
  std::error_code made;
  std::filesystem::create_directories(run.out + "DATA", made);
  if (made) {
    error = "cannot make the folder " + run.out + "DATA";
    UnloadModule();
    return RUN_FAILED;
  }
  char previous[MAX_PATH];
  GetCurrentDirectoryA(MAX_PATH, previous);
  run.previousFolder = previous;
  // The host opens its data files relative to its current folder.
  SetCurrentDirectoryA(run.out.c_str());
  return RUN_DONE;
}

void StopHostRun() {
  if (!run.previousFolder.empty()) SetCurrentDirectoryA(run.previousFolder.c_str());
  run.previousFolder.clear();
  UnloadModule();
}

void RunShownFrames(int count) {
  RunFrames(count);
  run.frames += count;
  run.width = ScreenWidth();
  run.height = ScreenHeight();
  run.scene = CurrentScene();
}

int ShownFrames() { return run.frames; }

bool PictureOfShownFrame(Picture& picture, std::string& error) {
  return RenderFrame(LastFrameDrawing(), run.scene, run.width, run.height, picture, error);
}

// Tries the renderer on an empty one-pixel frame, so it needs no run and leaves the stored frame
// alone.
bool CanPaint(std::string& error) {
  Picture probe;
  return RenderFrame(FrameDrawing{}, Scene{}, 1, 1, probe, error);
}

const std::string& OutFolder() { return run.out; }

std::string BuildAndEditor() {
  const int b = run.options.build;
  return (b >= 1 && b <= 6 ? "build " + std::to_string(b) : std::string("no known build")) +
         (run.editorInstalled ? ", editor installed" : ", editor not installed");
}

std::string Counted(int count, const char* noun) {
  return std::to_string(count) + " " + noun + (count == 1 ? "" : "s");
}

// A relative output folder resolves from the starting folder only, so with one this must be called
// after StopHostRun.
std::string RunOutputs() {
  std::ostringstream r;
  if (!run.options.table.empty()) r << "  started from the table " << run.options.table << "\n";
  for (const TimecycleLoad& load : TimecycleLoadHistory()) {
    r << "  host loader, frame " << load.frame << ": ";
    if (load.error.empty())
      r << "read DATA\\timecyc.dat\n";
    else
      r << load.error << "; the table stays as it was\n";
  }
  int lines = 0;
  const bool saved = FileLines(run.out + "DATA/timecyc.dat", lines);
  if (saved)
    r << "  " << run.out << "DATA/timecyc.dat: " << lines << " lines\n";
  else
    r << "  no DATA/timecyc.dat saved\n";
  if (FileLines(run.out + "DATA/timecyc.dat.bak", lines))
    r << "  " << run.out << "DATA/timecyc.dat.bak: " << lines << " lines, the file as it was before the first save\n";
  else if (saved)
    r << "  no DATA/timecyc.dat.bak: no file stood there before the first save\n";
  return r.str();
}

}  // namespace sim
