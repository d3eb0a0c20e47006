#include "host_run.h"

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

// The short jump's displacement byte once the module has re-aimed it: from
// the byte after it to the drawing path's jump site.
constexpr uint8_t DRAW_BRANCH_TO_JUMP = addr::DRAW_JUMP_SITE - (addr::DRAW_BRANCH_DISPLACEMENT + 1);
static_assert(DRAW_BRANCH_TO_JUMP == 0x4C);

// What a file in the output folder was like, to tell whether the run wrote it.
struct FileState {
  bool exists = false;
  uint64_t size = 0;
  FILETIME written{};
};

FileState StateOf(const std::string& path) {
  FileState f;
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) return f;
  f.exists = true;
  f.size = (uint64_t(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
  f.written = data.ftLastWriteTime;
  return f;
}

// A save puts a new file in place, and a backup is made only where none
// stood: either way the file's size or write time is not what it was.
bool Changed(const FileState& before, const FileState& now) {
  return before.exists != now.exists || before.size != now.size || CompareFileTime(&before.written, &now.written) != 0;
}

struct Run {
  HostRunOptions options;
  std::string previousFolder;
  std::string out;  // the output folder, ending in a slash
  bool editorInstalled = false;
  int frames = 0;
  // The frame last run as a picture shows it.
  int width = DEFAULT_SCREEN_WIDTH, height = DEFAULT_SCREEN_HEIGHT;
  Scene scene;
  // DATA/timecyc.dat and its backup as they stood before the run.
  FileState table, backup;
};
Run run;

std::string WithSlash(std::string folder) {
  if (!folder.empty() && folder.back() != '/' && folder.back() != '\\') folder += '/';
  return folder;
}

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
  run.editorInstalled = EditorHooksInPlace();
  std::error_code made;
  std::filesystem::create_directories(run.out + "DATA", made);
  if (made) {
    error = "cannot make the folder " + run.out + "DATA";
    UnloadModule();
    return RUN_FAILED;
  }
  run.table = StateOf(run.out + "DATA/timecyc.dat");
  run.backup = StateOf(run.out + "DATA/timecyc.dat.bak");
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

bool CanPaint(std::string& error) {
  Picture probe;
  return RenderFrame(FrameDrawing{}, Scene{}, 1, 1, probe, error);
}

const std::string& OutFolder() { return run.out; }

bool EditorHooksInPlace() {
  return At<uint8_t>(addr::FRAME_CALL_SITE) == 0xE8 && InLoadedModule(Rel32Target(addr::FRAME_CALL_SITE)) &&
         At<uint8_t>(addr::DRAW_BRANCH_DISPLACEMENT) == DRAW_BRANCH_TO_JUMP &&
         At<uint8_t>(addr::DRAW_JUMP_SITE) == 0xE9 && InLoadedModule(Rel32Target(addr::DRAW_JUMP_SITE));
}

std::string BuildAndEditor() {
  const int b = run.options.build;
  return (b >= 1 && b <= 6 ? "build " + std::to_string(b) : std::string("no known build")) +
         (run.editorInstalled ? ", editor installed" : ", editor not installed");
}

std::string Counted(int count, const char* noun) {
  return std::to_string(count) + " " + noun + (count == 1 ? "" : "s");
}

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
  // Files there before the run and left as they were are listed as such,
  // never as this run's.
  const std::string table = run.out + "DATA/timecyc.dat", backup = table + ".bak";
  int lines = 0;
  const bool there = FileLines(table, lines);
  const bool saved = there && Changed(run.table, StateOf(table));
  if (there)
    r << "  " << table << ": " << Counted(lines, "line")
      << (saved ? "\n" : ", there before the run and not saved in it\n");
  else
    r << "  no DATA/timecyc.dat saved\n";
  const bool backedUp = Changed(run.backup, StateOf(backup));
  if (FileLines(backup, lines))
    r << "  " << backup << ": " << Counted(lines, "line")
      << (backedUp ? ", the file as it was before the first save\n" : ", there before the run and kept\n");
  else if (saved)
    r << "  no DATA/timecyc.dat.bak: no file stood there before the first save\n";
  return r.str();
}

}  // namespace sim
