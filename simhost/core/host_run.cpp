#include "core/host_run.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "base/wide_text.h"
#include "core/counted.h"
#include "model/builds.h"
#include "model/components.h"
#include "model/frame.h"
#include "model/input.h"
#include "model/module.h"
#include "model/text_routines.h"
#include "model/timecycle_host.h"
#include "model/timecycle_loader.h"

namespace sim {

namespace {

// A folder written with backslashes, as Windows and its users write one,
// ends in a backslash, any other in a slash.
std::string WithSlash(std::string folder) {
  if (!folder.empty() && folder.back() != '/' && folder.back() != '\\')
    folder += folder.find('\\') == std::string::npos ? '/' : '\\';
  return folder;
}

// FOLDER (ending in its separator) and a path under it, joined with the
// folder's own separator: "C:\Sundial\" and "DATA/timecyc.dat" give
// "C:\Sundial\DATA\timecyc.dat", never a path of mixed separators.
std::string Under(const std::string& folder, std::string path) {
  if (!folder.empty() && folder.back() == '\\') std::replace(path.begin(), path.end(), '/', '\\');
  return folder + path;
}

// "game/DATA/timecyc.dat" gives "game/": the folder a game's own
// time-cycle file stands in. False for a file of any other name or place.
bool GameFolderOf(const std::string& table, std::string& folder) {
  const size_t data = GameDataFolderAt(table);
  if (data == std::string::npos) return false;
  folder = data == 0 ? "./" : table.substr(0, data);
  return true;
}

bool FileLines(const std::string& path, int& lines) {
  std::ifstream file(std::filesystem::path(WideFromUtf8(path)), std::ios::binary);
  if (!file) return false;
  lines = 0;
  std::string line;
  while (std::getline(file, line)) ++lines;
  return true;
}

// A file standing where the path needs a folder: "out is a file", or "".
std::string FileInTheWay(const std::string& folder) {
  for (std::filesystem::path p(WideFromUtf8(folder)); !p.empty() && p != p.parent_path(); p = p.parent_path()) {
    std::error_code ignored;
    if (std::filesystem::exists(p, ignored) && !std::filesystem::is_directory(p, ignored))
      return Utf8FromWide(p.wstring()) + " is a file";
  }
  return "";
}

}  // namespace

size_t GameDataFolderAt(const std::string& table) {
  const size_t slash = table.find_last_of("/\\");
  if (slash == std::string::npos || _stricmp(table.c_str() + slash + 1, "timecyc.dat") != 0) return std::string::npos;
  const size_t up = table.find_last_of("/\\", slash == 0 ? std::string::npos : slash - 1);
  const size_t data = up == std::string::npos ? 0 : up + 1;
  if (slash - data != 4 || _strnicmp(table.c_str() + data, "DATA", 4) != 0) return std::string::npos;
  return data;
}

const int HOST_HOURS = TIMECYCLE_HOURS, HOST_WEATHERS = TIMECYCLE_WEATHERS;

const char* HourName(int hour) { return TIMECYCLE_HOUR_NAMES[hour]; }

const char* WeatherName(int weather) { return WEATHER_NAMES[weather]; }

const int HostInput::PAD_SLOTS = sim::PAD_SLOTS;

void HostInput::HoldPad(int slot) { sim::HoldPad(slot); }
void HostInput::ReleasePad(int slot) { sim::ReleasePad(slot); }
void HostInput::PressPad(int slot) { sim::PressPad(slot); }
void HostInput::HoldKey(int key) { sim::HoldKey(key); }
void HostInput::ReleaseKey(int key) { sim::ReleaseKey(key); }
void HostInput::PressKey(int key) { sim::PressKey(key); }
void HostInput::ReleaseAll() { ReleaseAllInput(); }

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
  TakeShownFrame();
  lastWritten_ = TimecycleBytes();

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
  return EnterFolder(error);
}

int HostRun::EnterFolder(std::string& error) {
  inGameFolder_ = options_.worksOnTable && !options_.outGiven && GameFolderOf(options_.table, out_);
  if (options_.outFolder.empty() && !inGameFolder_) return RUN_DONE;
  watches_ = true;

  const std::string working = Under(out_, "DATA/timecyc.dat");
  backup_ = StateOf(working + ".bak");
  known_ = StateOf(working);
  const std::string inTheWay = FileInTheWay(Under(out_, "DATA"));
  if (!inTheWay.empty()) {
    error = "cannot make the folder " + Under(out_, "DATA") + ": " + inTheWay;
    return RUN_FAILED;
  }
  std::error_code same;
  if (options_.worksOnTable && !options_.table.empty() && !inGameFolder_ &&
      !std::filesystem::equivalent(WideFromUtf8(options_.table), WideFromUtf8(working), same)) {
    // The copy is the run's working file from the start, and its own to
    // save over, whatever the original's attributes.
    std::error_code made;
    std::filesystem::create_directories(WideFromUtf8(Under(out_, "DATA")), made);
    if (made) {
      error = "cannot make the folder " + Under(out_, "DATA") + ": " + made.message();
      return RUN_FAILED;
    }
    if (!CopyFileW(WideFromUtf8(options_.table).c_str(), WideFromUtf8(working).c_str(), FALSE) ||
        !SetFileAttributesW(WideFromUtf8(working).c_str(), FILE_ATTRIBUTE_NORMAL)) {
      error = "cannot copy the table " + options_.table + " to " + working + " (error " +
              std::to_string(GetLastError()) + ")";
      return RUN_FAILED;
    }
    worksOnCopy_ = true;
    known_ = StateOf(working);
    followsOriginal_ = options_.follows;
    original_ = StateOf(options_.table);
    return Enter(error) ? RUN_DONE : RUN_FAILED;
  }
  // Otherwise nothing is made until something is written there: the run
  // stands in its folder if it is there, and a save makes what is missing.
  std::error_code ignored;
  if (std::filesystem::is_directory(WideFromUtf8(out_), ignored)) {
    if (!Enter(error)) return RUN_FAILED;
  } else {
    // Entering it later must not fail for its length: the module's save
    // would land in the folder the run started in.
    wchar_t full[MAX_PATH];
    const DWORD length = GetFullPathNameW(WideFromUtf8(out_).c_str(), MAX_PATH, full, nullptr);
    if (length == 0 || length >= MAX_PATH - 1) {
      error = "cannot make " + out_ + " the current folder (error " + std::to_string(ERROR_FILENAME_EXCED_RANGE) + ")";
      return RUN_FAILED;
    }
  }
  SetHostFolderHooks({[this] { return previousFolder_.empty() ? out_ : std::string(); },
                      [this] {
                        std::string unused;  // a save that then finds no folder says NOT SAVED
                        MakeOutFolder(unused);
                      }});
  return RUN_DONE;
}

bool HostRun::MakeOutFolder(std::string& error) {
  if (!watches_) return true;
  // Once the run stands in its folder, its DATA is found from there.
  const std::string data = previousFolder_.empty() ? Under(out_, "DATA") : "DATA";
  std::error_code made;
  std::filesystem::create_directories(WideFromUtf8(data), made);
  if (made) {
    const std::string inTheWay = FileInTheWay(data);
    error = "cannot make the folder " + Under(out_, "DATA") + ": " + (inTheWay.empty() ? made.message() : inTheWay);
    return false;
  }
  return !previousFolder_.empty() || Enter(error);
}

bool HostRun::Enter(std::string& error) {
  wchar_t previous[MAX_PATH];
  const DWORD length = GetCurrentDirectoryW(MAX_PATH, previous);
  if (length == 0 || length >= MAX_PATH) {
    error = "cannot read the current folder (error " + std::to_string(GetLastError()) + ")";
    return false;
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
    return false;
  }
  previousFolder_ = Utf8FromWide(previous);
  return true;
}

void HostRun::Stop() {
  SetHostFolderHooks({});
  // The folder the run started in stood a moment ago; should it be gone, the
  // run's report still names its files by the paths it was given.
  if (!previousFolder_.empty()) SetCurrentDirectoryW(WideFromUtf8(previousFolder_).c_str());
  previousFolder_.clear();
  if (moduleLoaded_) UnloadModule();
  moduleLoaded_ = false;
}

void HostRun::RunShownFrames(int count) {
  // A modder edits the file while the window runs; a script's frames run in
  // moments, and a look before each of its commands would cost it dearly
  // (a missing file takes Wine a search of the folder). Its report still
  // looks once at the end.
  if (options_.worksOnTable) {
    LookForOutsideChange();
    if (options_.follows) Follow();
  }
  for (int i = 0; i < count; ++i) {
    const int setUps = TimecycleFileSetups();
    const size_t loads = TimecycleLoadHistory().size();
    RunFrame();
    ++frames_;
    ObserveFrame(setUps, loads);
  }
  TakeShownFrame();
}

void HostRun::TakeShownFrame() {
  width_ = ScreenWidth();
  height_ = ScreenHeight();
  hour_ = HostHour();
  weather_ = HostWeather();
  shownMinute_ = minute_;
  scene_ = minute_ == 0 ? CurrentScene()
                        : SceneAtMinute(std::clamp<int>(hour_, 0, TIMECYCLE_HOURS - 1), minute_,
                                        std::clamp<int>(weather_, 0, TIMECYCLE_WEATHERS - 1));
}

void HostRun::SetHour(int hour) { HostHour() = static_cast<int8_t>(hour); }

void HostRun::SetWeather(int weather) { HostWeather() = static_cast<int16_t>(weather); }

void HostRun::SetScreenSize(int width, int height) { sim::SetScreenSize(width, height); }

void HostRun::SetShownMinute(int minute) { minute_ = std::clamp(minute, 0, 59); }

std::string HostRun::PresentedBuild() const { return BuildName(options_.build); }

uint8_t HostRun::CodeByte(uint32_t address) const { return At<uint8_t>(address); }

uint32_t HostRun::Rel32TargetAt(uint32_t site) const { return Rel32Target(site); }

bool HostRun::InModule(uint32_t address) const { return InLoadedModule(address); }

const FrameDrawing& HostRun::ShownDrawing() const { return LastFrameDrawing(); }

SnapshotSummary HostRun::ShownSummary() const {
  SnapshotSummary s = SummariseDrawing(ShownDrawing());
  s.hour = hour_;
  s.weather = weather_;
  return s;
}

bool HostRun::PictureOfShownFrame(Picture& picture, std::string& error) const {
  return RenderFrame(ShownDrawing(), scene_, width_, height_, picture, error);
}

bool HostRun::ScaledPictureOfShownFrame(Picture& picture, std::string& error) const {
  return RenderScaledFrame(ShownDrawing(), scene_, width_, height_, picture, error);
}

std::string HostRun::WorkingFile() const {
  // Inside the run's folder the host's own relative name finds the file.
  return previousFolder_.empty() ? Under(out_, "DATA/timecyc.dat") : "DATA/timecyc.dat";
}

std::string HostRun::WorkingTable() const { return inGameFolder_ ? options_.table : Under(out_, "DATA/timecyc.dat"); }

std::string HostRun::WorkingTableLine() const {
  if (!options_.follows) return WorkingTableWords();
  return WorkingTableWords() + "; following " + (followsOriginal_ ? options_.table : WorkingTable()) +
         ": a change made outside is loaded when nothing is unsaved";
}

std::string HostRun::WorkingTableWords() const {
  if (worksOnCopy_) {
    const std::string& table = options_.table;
    return "working on a copy of " + table + ": " + WorkingTable() +
           " (LOAD FILE reads the copy, SAVE FILE writes it; " + table + " is not written)";
  }
  if (inGameFolder_)
    return "working on " + WorkingTable() + " in its game folder: LOAD FILE rereads it, SAVE FILE writes it";
  return "working on " + WorkingTable() + ": LOAD FILE reads it, SAVE FILE writes it" +
         (known_.exists ? "" : " (there is none yet)");
}

int HostRun::UnsavedValues() const {
  const std::vector<uint8_t> now = TimecycleBytes();
  if (now.size() != lastWritten_.size()) return 0;
  int differ = 0;
  size_t at = 0;
  for (int c = 0; c < TIMECYCLE_COLUMNS; ++c) {
    const uint32_t size = TimecycleElementSize(c);
    for (int e = 0; e < TIMECYCLE_HOURS * TIMECYCLE_WEATHERS; ++e, at += size)
      differ += std::memcmp(&now[at], &lastWritten_[at], size) != 0;
  }
  return differ;
}

const char* HostRun::UnsavedAgainst(const std::vector<FileEvent>& events) {
  const bool written = std::any_of(events.begin(), events.end(), [](const FileEvent& e) {
    return e.kind == FileEvent::Kind::LOADED || e.kind == FileEvent::Kind::SAVED || e.kind == FileEvent::Kind::FOLLOWED;
  });
  return written ? "what the last load or save wrote" : "the table the run started with";
}

void HostRun::AddEvent(FileEvent::Kind kind, std::string text) { events_.push_back({kind, frames_, std::move(text)}); }

void HostRun::LookForOutsideChange() {
  if (!watches_) return;
  LookAt(WorkingFile(), WorkingTable(), known_, FileEvent::Kind::CHANGED_OUTSIDE);
  if (followsOriginal_) LookAt(options_.table, options_.table, original_, FileEvent::Kind::ORIGINAL_CHANGED);
}

bool HostRun::LookAt(const std::string& path, const std::string& name, FileState& known, FileEvent::Kind kind) {
  const FileState now = StateOf(path);
  if (!Changed(known, now)) return false;
  if (pending_ != NONE) Answer("changed again after frame " + std::to_string(frames_));
  AddEvent(kind, name + (now.exists ? " changed outside the run" : " removed outside the run"));
  known = now;
  pending_ = events_.size() - 1;
  pendingRemoved_ = !now.exists;
  waitedWith_ = 0;
  return true;
}

bool HostRun::PendingChange(OutsideChange& change) const {
  if (pending_ == NONE) return false;
  const FileEvent& e = events_[pending_];
  const bool original = e.kind == FileEvent::Kind::ORIGINAL_CHANGED;
  change.file = original ? options_.table : WorkingTable();
  change.removed = pendingRemoved_;
  change.followed = options_.follows && (original || !followsOriginal_);
  change.intoCopy = original;
  return true;
}

void HostRun::Answer(const std::string& fate) {
  if (pending_ == NONE) return;
  FileEvent& e = events_[pending_];
  e.fate = (waitedWith_ > 0
                ? "waited while " + Counted(waitedWith_, "value") + (waitedWith_ == 1 ? " was" : " were") + " unsaved; "
                : "") +
           fate;
  pending_ = NONE;
  waitedWith_ = 0;
}

// A followed change is taken in once nothing is unsaved: a change made
// while values are unsaved would otherwise throw them away.
void HostRun::Follow() {
  OutsideChange change;
  if (!PendingChange(change) || !change.followed || change.removed) return;
  const int unsaved = UnsavedValues();
  if (unsaved > 0) {
    if (waitedWith_ == 0) waitedWith_ = unsaved;
    return;
  }
  TakeIn();
}

void HostRun::TakeIn() {
  const std::string working = WorkingFile();
  const std::string followed = followsOriginal_ ? options_.table : WorkingTable();
  if (followsOriginal_) {
    // An editor may hold the original a moment as it writes it: the change
    // stays pending, and the copy is tried again before the next frame.
    const bool copied = CopyFileW(WideFromUtf8(options_.table).c_str(), WideFromUtf8(working).c_str(), FALSE) &&
                        SetFileAttributesW(WideFromUtf8(working).c_str(), FILE_ATTRIBUTE_NORMAL);
    known_ = StateOf(working);
    if (!copied) return;
  }
  std::string error = LoadTimecycleFile(working);
  if (!error.empty()) {
    // Named as the modder knows the file: a copy's lines are its original's.
    if (error.rfind(working, 0) == 0) error.replace(0, working.size(), followed);
    AddEvent(FileEvent::Kind::FOLLOW_REFUSED, error);
    Answer("followed: the host's loader refused it: " + error + "; the table stays as it was");
    return;
  }
  lastWritten_ = TimecycleBytes();
  AddEvent(FileEvent::Kind::FOLLOWED,
           "followed " + followed + ": loaded " + (followsOriginal_ ? "it into the copy " + WorkingTable() : "it"));
  Answer(followsOriginal_ ? "followed: taken into the copy and loaded" : "followed: loaded");
}

void HostRun::ObserveFrame(int setUpsBefore, size_t loadsBefore) {
  const std::vector<TimecycleLoad>& loads = TimecycleLoadHistory();
  for (size_t i = loadsBefore; i < loads.size(); ++i) {
    // LOAD FILE answers a change of the file it reads, not of a copy's original.
    const bool answers = pending_ != NONE && events_[pending_].kind == FileEvent::Kind::CHANGED_OUTSIDE;
    const std::string frame = " in frame " + std::to_string(frames_);
    if (!loads[i].error.empty()) {
      AddEvent(FileEvent::Kind::LOAD_REFUSED, loads[i].error);
      if (answers) Answer("LOAD FILE" + frame + ": the host's loader refused it");
      continue;
    }
    AddEvent(FileEvent::Kind::LOADED, "loaded " + WorkingTable());
    lastWritten_ = TimecycleBytes();
    if (answers) Answer("LOAD FILE read it" + frame);
  }
  if (!watches_) return;
  if (TimecycleFileSetups() == setUpsBefore) return;
  // The module saves by putting a new file in place: after the set-up call,
  // a file that is not the one that stood before the frame is its save.
  const FileState now = StateOf(WorkingFile());
  if (now.exists && Changed(known_, now)) {
    AddEvent(FileEvent::Kind::SAVED, "saved " + WorkingTable());
    lastWritten_ = TimecycleBytes();
    const std::string frame = " in frame " + std::to_string(frames_);
    if (pending_ != NONE)
      Answer(events_[pending_].kind == FileEvent::Kind::ORIGINAL_CHANGED
                 ? "not taken in: SAVE FILE kept the edits in the copy" + frame
                 : "SAVE FILE wrote over it" + frame);
  } else {
    AddEvent(FileEvent::Kind::NOT_SAVED, "NOT SAVED: " + WorkingTable() +
                                             (now.exists ? " is as it was" : " was not made") +
                                             (now.readOnly ? " (the file is read-only)" : ""));
  }
  known_ = now;
}

std::string HostRun::Report(const std::string& heading, const std::string& details) {
  const size_t seen = events_.size();
  LookForOutsideChange();
  if (events_.size() > seen) Answer("seen when the run ended");
  unsaved_ = UnsavedValues();
  Stop();
  return heading + "\n" + "outputs in " + out_ + "\n" + details + Outputs();
}

HostRun::FileState HostRun::StateOf(const std::string& path) {
  FileState f;
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExW(WideFromUtf8(path).c_str(), GetFileExInfoStandard, &data)) return f;
  f.exists = true;
  f.readOnly = (data.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0;
  f.size = (uint64_t(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
  f.written = (uint64_t(data.ftLastWriteTime.dwHighDateTime) << 32) | data.ftLastWriteTime.dwLowDateTime;
  return f;
}

// A new file put in place, or a file written over, has another size or
// write time than the one before.
bool HostRun::Changed(const FileState& before, const FileState& now) {
  return before.exists != now.exists || before.size != now.size || before.written != now.written;
}

std::string HostRun::Outputs() const {
  std::ostringstream r;
  if (!options_.table.empty()) {
    r << "  started from the table " << options_.table;
    if (worksOnCopy_)
      r << ", worked on as a copy: " << WorkingTable();
    else if (inGameFolder_)
      r << ", worked on in its game folder";
    r << "\n";
  }
  int saves = 0;
  bool outsideSinceSave = false;  // since the start, or the last save
  for (const FileEvent& e : events_) {
    switch (e.kind) {
      case FileEvent::Kind::LOADED:
        r << "  host loader, frame " << e.frame << ": read DATA\\timecyc.dat\n";
        break;
      case FileEvent::Kind::LOAD_REFUSED:
        r << "  host loader, frame " << e.frame << ": " << e.text << "; the table stays as it was\n";
        break;
      case FileEvent::Kind::SAVED:
      case FileEvent::Kind::NOT_SAVED:
        r << "  frame " << e.frame << ": " << e.text << "\n";
        break;
      case FileEvent::Kind::CHANGED_OUTSIDE:
      case FileEvent::Kind::ORIGINAL_CHANGED:
        r << "  " << (e.frame == 0 ? std::string("before the first frame") : "after frame " + std::to_string(e.frame))
          << ": " << e.text << "; " << (e.fate.empty() ? "not taken in by the end of the run" : e.fate) << "\n";
        break;
      case FileEvent::Kind::FOLLOWED:
      case FileEvent::Kind::FOLLOW_REFUSED:
        break;  // the change's own line says it
    }
    if (e.kind == FileEvent::Kind::SAVED) ++saves;
    outsideSinceSave =
        e.kind == FileEvent::Kind::CHANGED_OUTSIDE || (outsideSinceSave && e.kind != FileEvent::Kind::SAVED);
  }
  // The file is listed as this run left it: saved only when a save was seen.
  const std::string table = WorkingTable(), backup = table + ".bak";
  int lines = 0;
  if (FileLines(table, lines)) {
    r << "  " << table << ": " << Counted(lines, "line");
    if (saves > 0)
      r << (outsideSinceSave ? ", changed outside the run after its last save\n" : ", saved in this run\n");
    else if (outsideSinceSave)
      r << ", changed outside the run and not saved in it\n";
    else if (worksOnCopy_)
      r << ", the copy of the table, not saved in it\n";
    else
      r << ", there before the run and not saved in it\n";
  } else {
    r << (saves > 0 ? "  no DATA/timecyc.dat: removed outside the run after its last save\n"
                    : "  no DATA/timecyc.dat saved\n");
  }
  const bool backedUp = saves > 0 && Changed(backup_, StateOf(backup));
  if (FileLines(backup, lines))
    r << "  " << backup << ": " << Counted(lines, "line")
      << (backedUp ? ", the file as it was before the first save\n" : ", there before the run and kept\n");
  else if (saves > 0)
    r << "  no DATA/timecyc.dat.bak: no file stood there before the first save\n";
  if (unsaved_ > 0)
    r << "  " << Counted(unsaved_, "value") << " not saved: " << (unsaved_ == 1 ? "it differs" : "they differ")
      << " from " << UnsavedAgainst(events_) << "\n";
  return r.str();
}

HostRunOptions TableOnlyRun(const std::string& table) {
  HostRunOptions options;
  options.module.clear();
  options.table = table;
  return options;
}

}  // namespace sim
