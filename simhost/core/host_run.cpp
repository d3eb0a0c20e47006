#include "host_run.h"

#include <windows.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "builds.h"
#include "components.h"
#include "frame.h"
#include "module.h"
#include "text_routines.h"
#include "timecycle_host.h"
#include "wide_text.h"

namespace sim {

namespace {

std::string WithSlash(std::string folder) {
  if (!folder.empty() && folder.back() != '/' && folder.back() != '\\') folder += '/';
  return folder;
}

bool FileLines(const std::string& path, int& lines) {
  std::ifstream file(std::filesystem::path(WideFromUtf8(path)), std::ios::binary);
  if (!file) return false;
  lines = 0;
  std::string line;
  while (std::getline(file, line)) ++lines;
  return true;
}

// Why a folder could not be made: a file standing where the path needs a
// folder, else the system's reason.
std::string WhyNoFolder(const std::string& folder, const std::error_code& code) {
  for (std::filesystem::path p(WideFromUtf8(folder)); !p.empty() && p != p.parent_path(); p = p.parent_path()) {
    std::error_code ignored;
    if (std::filesystem::exists(p, ignored) && !std::filesystem::is_directory(p, ignored))
      return Utf8FromWide(p.wstring()) + " is a file";
  }
  return code.message();
}

}  // namespace

HostRun::HostRun(const HostRunOptions& options) : options_(options), out_(WithSlash(options.outFolder)) {
  status_ = Start(error_);
  if (status_ != RUN_DONE) Stop();
}

HostRun::~HostRun() { Stop(); }

int HostRun::Start(std::string& error) {
  ResetHost();
  PresentBuild(options_.build);
  SetScreenSize(options_.screenWidth, options_.screenHeight);
  // The table is read from where the run was started, before anything is written.
  if (!options_.table.empty()) {
    error = LoadTimecycleFile(options_.table);
    if (!error.empty()) return RUN_REFUSED;
  }
  width_ = ScreenWidth();
  height_ = ScreenHeight();
  scene_ = CurrentScene();

  if (!options_.module.empty()) {
    HostSnapshot before;
    if (options_.keepLoadChanges) before = Snapshot();
    if (!LoadModule(options_.module.c_str())) {
      error = "cannot load the module " + ModuleLoadFailure();
      return RUN_FAILED;
    }
    moduleLoaded_ = true;
    if (options_.keepLoadChanges) loadChanges_ = Diff(before);
  }
  if (options_.outFolder.empty()) return RUN_DONE;

  std::error_code made;
  std::filesystem::create_directories(WideFromUtf8(out_ + "DATA"), made);
  if (made) {
    error = "cannot make the folder " + out_ + "DATA: " + WhyNoFolder(out_ + "DATA", made);
    return RUN_FAILED;
  }
  table_ = StateOf(out_ + "DATA/timecyc.dat");
  backup_ = StateOf(out_ + "DATA/timecyc.dat.bak");
  wchar_t previous[MAX_PATH];
  const DWORD length = GetCurrentDirectoryW(MAX_PATH, previous);
  if (length == 0 || length >= MAX_PATH) {
    error = "cannot read the current folder (error " + std::to_string(GetLastError()) + ")";
    return RUN_FAILED;
  }
  // The host opens its data files relative to its current folder, with
  // paths of MAX_PATH characters at most: a longer folder would lose its saves.
  DWORD code = SetCurrentDirectoryW(WideFromUtf8(out_).c_str()) ? 0 : GetLastError();
  wchar_t now[MAX_PATH];
  if (!code && GetCurrentDirectoryW(MAX_PATH, now) >= MAX_PATH - 1) {
    SetCurrentDirectoryW(previous);
    code = ERROR_FILENAME_EXCED_RANGE;
  }
  if (code) {
    error = "cannot make " + out_ + " the current folder (error " + std::to_string(code) + ")";
    return RUN_FAILED;
  }
  previousFolder_ = Utf8FromWide(previous);
  return RUN_DONE;
}

void HostRun::Stop() {
  // The folder the run started in stood a moment ago; should it be gone, the
  // run's report still names its files by the paths it was given.
  if (!previousFolder_.empty()) SetCurrentDirectoryW(WideFromUtf8(previousFolder_).c_str());
  previousFolder_.clear();
  if (moduleLoaded_) UnloadModule();
  moduleLoaded_ = false;
}

void HostRun::RunShownFrames(int count) {
  RunFrames(count);
  frames_ += count;
  width_ = ScreenWidth();
  height_ = ScreenHeight();
  scene_ = CurrentScene();
}

bool HostRun::PictureOfShownFrame(Picture& picture, std::string& error) const {
  return RenderFrame(LastFrameDrawing(), scene_, width_, height_, picture, error);
}

bool HostRun::ScaledPictureOfShownFrame(Picture& picture, std::string& error) const {
  return RenderScaledFrame(LastFrameDrawing(), scene_, width_, height_, picture, error);
}

std::string HostRun::Report(const std::string& heading, const std::string& details) {
  Stop();
  return heading + "\n" + "outputs in " + out_ + "\n" + details + Outputs();
}

HostRun::FileState HostRun::StateOf(const std::string& path) {
  FileState f;
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExW(WideFromUtf8(path).c_str(), GetFileExInfoStandard, &data)) return f;
  f.exists = true;
  f.size = (uint64_t(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
  f.written = (uint64_t(data.ftLastWriteTime.dwHighDateTime) << 32) | data.ftLastWriteTime.dwLowDateTime;
  return f;
}

// A save puts a new file in place, and a backup is made only where none
// stood: either way the file's size or write time is not what it was.
bool HostRun::Changed(const FileState& before, const FileState& now) {
  return before.exists != now.exists || before.size != now.size || before.written != now.written;
}

std::string HostRun::Outputs() const {
  std::ostringstream r;
  if (!options_.table.empty()) r << "  started from the table " << options_.table << "\n";
  for (const TimecycleLoad& load : TimecycleLoadHistory()) {
    r << "  host loader, frame " << load.frame << ": ";
    if (load.error.empty())
      r << "read DATA\\timecyc.dat\n";
    else
      r << load.error << "; the table stays as it was\n";
  }
  // Files there before the run and left as they were are listed as such,
  // never as this run's.
  const std::string table = out_ + "DATA/timecyc.dat", backup = table + ".bak";
  int lines = 0;
  const bool there = FileLines(table, lines);
  const bool saved = there && Changed(table_, StateOf(table));
  if (there)
    r << "  " << table << ": " << Counted(lines, "line")
      << (saved ? "\n" : ", there before the run and not saved in it\n");
  else
    r << "  no DATA/timecyc.dat saved\n";
  const bool backedUp = Changed(backup_, StateOf(backup));
  if (FileLines(backup, lines))
    r << "  " << backup << ": " << Counted(lines, "line")
      << (backedUp ? ", the file as it was before the first save\n" : ", there before the run and kept\n");
  else if (saved)
    r << "  no DATA/timecyc.dat.bak: no file stood there before the first save\n";
  return r.str();
}

bool IsWindowsDeviceName(const std::string& path) {
  const size_t slash = path.find_last_of("/\\:");
  std::string stem = path.substr(slash == std::string::npos ? 0 : slash + 1);
  stem = stem.substr(0, stem.find('.'));
  // Windows drops the spaces that end a name's first part: "nul .txt" is NUL too.
  while (!stem.empty() && stem.back() == ' ') stem.pop_back();
  static const char* const DEVICES[] = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};
  for (const char* d : DEVICES) {
    if (_stricmp(stem.c_str(), d) == 0) return true;
  }
  return stem.size() == 4 && (_strnicmp(stem.c_str(), "COM", 3) == 0 || _strnicmp(stem.c_str(), "LPT", 3) == 0) &&
         stem[3] >= '1' && stem[3] <= '9';
}

bool CanPaint(std::string& error) {
  Picture probe;
  return RenderFrame(FrameDrawing{}, Scene{}, 1, 1, probe, error);
}

std::string Counted(int count, const char* noun) {
  return std::to_string(count) + " " + noun + (count == 1 ? "" : "s");
}

}  // namespace sim
