// The simulated host as its front ends drive it: their one door. The script
// runner, the live window and the listing of changed bytes each run the
// host through one HostRun, with the module loaded (PRODUCT_MODULE unless
// told otherwise); the poster, the chart and the comparison's poster run it
// on a table alone (TableOnlyRun); the check and the comparison of tables
// read them without a run. A run starts in its
// constructor and stops in its destructor; it takes the input, the hour and
// the weather, runs the frames, gives the frame last run (its picture, its
// hour and weather, what it drew) and writes the summary of what the run did.
#pragma once

#include <string>
#include <vector>

#include "core/drawing_summary.h"
#include "model/host_memory.h"
#include "model/module.h"
#include "model/text_routines.h"
#include "pictures/render.h"

namespace sim {

constexpr int MAX_SCREEN = 4096;  // the largest host screen side, in pixels

// What every front end exits with.
constexpr int RUN_DONE = 0;
constexpr int RUN_FAILED = 1;   // the machine's trouble: no module, no font, a folder that cannot be made
constexpr int RUN_REFUSED = 2;  // the user's input: a bad option, script or table; nothing ran or was written
// A file the user named cannot be written (the poster's): the user's path is
// at fault, so it exits as a refusal does, and nothing is left of the file.
constexpr int RUN_CANNOT_WRITE = 2;

struct HostRunOptions {
  std::string module;     // a path, or a file name beside the simulated host; empty for none (the poster)
  int build = 1;          // the build presented, 0..6
  std::string outFolder;  // the host's current folder: DATA\timecyc.dat is saved there; empty to keep the current one
  bool outGiven = false;  // the user chose outFolder (--out) rather than taking the default
  std::string table;      // a time-cycle file the host's loader reads before the first frame; empty for none
  // The run works on its table, as the window does: when `table` is a game
  // folder's own DATA/timecyc.dat and no output folder was chosen, the run
  // stands in that game folder, so LOAD FILE rereads the file and SAVE FILE
  // writes it; any other table is copied into the output folder's DATA.
  // Without it (a script) the table is only read, never written.
  bool worksOnTable = false;
  // The run follows its table, as a window beside a text editor does
  // (--follow): when the file named changes (the game folder's own file, or
  // the one a copy was made from; without a table, the working file) and
  // nothing is unsaved, it is taken in (into the copy) and loaded; while
  // values are unsaved the change waits. Only with worksOnTable.
  bool follows = false;
  int screenWidth = DEFAULT_SCREEN_WIDTH, screenHeight = DEFAULT_SCREEN_HEIGHT;
  bool keepLoadChanges = false;  // compare the host's range before and after the load (LoadChanges)
};

// The host's hours and weathers, as a run takes and shows them: how many,
// and each by the name the time-cycle file's headings and the scripts give
// it ("Midday" for hour 12, "RAINY" for weather 2).
extern const int HOST_HOURS, HOST_WEATHERS;
const char* HourName(int hour);        // 0..HOST_HOURS - 1
const char* WeatherName(int weather);  // 0..HOST_WEATHERS - 1

// The host's pad and keyboard for the frames to come (model/input.h): a held
// slot or key stays down until released, a pressed one is down for the next
// frame only. A front end reaches them through its run (HostRun::Input()).
class HostInput {
 public:
  static const int PAD_SLOTS;  // 0..PAD_SLOTS - 1
  void HoldPad(int slot);
  void ReleasePad(int slot);
  void PressPad(int slot);
  void HoldKey(int key);  // a host key code
  void ReleaseKey(int key);
  void PressKey(int key);
  void ReleaseAll();
};

// One run of the host, from start to stop. Only one stands at a time: the
// host it drives is the one host of the process.
class HostRun {
 public:
  // Starts a run: a fresh host presenting the build at the screen size, the
  // table file read into it by the host's loader, the module loaded, the
  // output folder made the current folder if it stands.
  // Status() is RUN_DONE when it started; RUN_REFUSED with "FILE:LINE:
  // reason" when the loader cannot read the table (nothing written);
  // RUN_FAILED otherwise. A run that did not start holds no module.
  explicit HostRun(const HostRunOptions& options);
  // Stop().
  ~HostRun();
  HostRun(const HostRun&) = delete;
  HostRun& operator=(const HostRun&) = delete;

  int Status() const { return status_; }
  const std::string& Error() const { return error_; }

  // What the frames to come take: the pad and the keys, the host's hour
  // (0..23) and weather (0..3), and its screen size in pixels.
  HostInput& Input() { return input_; }
  void SetHour(int hour);
  void SetWeather(int weather);
  void SetScreenSize(int width, int height);
  // The minute (0..59) past the host's hour that the sketch of the frames to
  // come shows: the hour blended with the next, the simulated host's blend
  // and not the game's (sketch.h). The host itself knows whole hours only;
  // 0, as a run starts, shows the hour alone.
  void SetShownMinute(int minute);

  // Runs host frames. The frame last run is then shown: each of its parts
  // below is as it stood when that frame ended, whatever is set after it.
  void RunShownFrames(int count);
  int ShownFrames() const { return frames_; }  // since the run started
  // The host's hour and weather as the frame left them (before any frame,
  // as the run started), unclamped as the host holds them.
  int ShownHour() const { return hour_; }
  int ShownWeather() const { return weather_; }
  int ShownMinute() const { return shownMinute_; }
  // What the host's routines were asked to draw in it.
  const FrameDrawing& ShownDrawing() const;
  // That drawing summarised (drawing_summary.h), with the shown hour and
  // weather; the file and the frame are the front end's to fill.
  SnapshotSummary ShownSummary() const;
  // Its picture, at its screen size and with its sky.
  bool PictureOfShownFrame(Picture& picture, std::string& error) const;
  // The same drawn at the picture's own size (RenderScaledFrame), as a window smaller than the screen shows it.
  bool ScaledPictureOfShownFrame(Picture& picture, std::string& error) const;

  // The run's output folder, ending in a slash. It is made (with DATA
  // inside) only when something is to be written there: a save, a picture,
  // the copy of a table worked on. MakeOutFolder makes it now and makes it
  // the current folder; false with the reason when it cannot.
  const std::string& OutFolder() const { return out_; }
  bool MakeOutFolder(std::string& error);
  // The build the host presents: "build 1", or "no known build".
  std::string PresentedBuild() const;
  // The host bytes that loading the module changed, with keepLoadChanges.
  const std::vector<ByteChange>& LoadChanges() const { return loadChanges_; }
  // The host's code as it stands now: a byte of it, where the five-byte call
  // (E8) or jump (E9) at a site leads (site+5+rel32), and whether an address
  // lies in the loaded module.
  uint8_t CodeByte(uint32_t address) const;
  uint32_t Rel32TargetAt(uint32_t site) const;
  bool InModule(uint32_t address) const;

  // What the host's loader and the module's save did to DATA\timecyc.dat,
  // as the run saw it happen in a frame: a save is the host's file set-up
  // call and the file put in place in that same frame.
  struct FileEvent {
    enum class Kind {
      LOADED,            // the host's loader read the file
      LOAD_REFUSED,      // it refused it; the table stays as it was
      SAVED,             // the set-up call came and a new file stood in place after the frame
      NOT_SAVED,         // the set-up call came and the file was left as it was
      CHANGED_OUTSIDE,   // another program wrote the file while no frame ran (looked for before each
                         // frame of a run that works on its table, and when the run ends)
      ORIGINAL_CHANGED,  // the table a copy was made from changed, and the run follows it
      FOLLOWED,          // the run took a change from outside in, and the host's loader read it
      FOLLOW_REFUSED,    // it took one in and the loader refused it; the table stays as it was
    };
    Kind kind;
    int frame;         // the frame it happened in, counting from 1; between frames the last frame run before
    std::string text;  // one line for a person: the loader's message for LOAD_REFUSED and FOLLOW_REFUSED
    // For a change from outside, what became of it, once the run has seen
    // that: "SAVE FILE wrote over it in frame 12".
    std::string fate = {};
  };
  const std::vector<FileEvent>& FileEvents() const { return events_; }  // in order since the run started
  // How many values (of the 24 x 4 x 40) of the live table differ from what
  // the last load or save wrote, or from the table the run started with.
  int UnsavedValues() const;
  // What those values differ from after the events: "what the last load or
  // save wrote" once a load (a followed one too) or a save put the table and the file alike,
  // else "the table the run started with".
  static const char* UnsavedAgainst(const std::vector<FileEvent>& events);
  // The file LOAD FILE reads and SAVE FILE writes, DATA/timecyc.dat in the
  // run's folder, as the user can read it; and whether it is a copy of the
  // table given (the game folder's own file is worked on in place).
  std::string WorkingTable() const;
  bool WorksOnCopy() const { return worksOnCopy_; }
  // The line a run that works on its table starts with: which file it
  // reads and writes, whether that is a copy, and which file it follows.
  std::string WorkingTableLine() const;

  // The last change from outside that no load or save has answered yet:
  // its file as the user named it, whether it was removed, and whether the
  // run follows it (it is then taken in once nothing is unsaved).
  struct OutsideChange {
    std::string file;
    bool removed = false;
    bool followed = false;
    bool intoCopy = false;  // a followed original, which is taken into the copy
  };
  bool PendingChange(OutsideChange& change) const;

  // Back to the folder the run started in, the module unloaded; once.
  void Stop();
  // Stops the run and writes its summary: the front end's `heading` line,
  // "outputs in FOLDER", the front end's `details` lines, then the lines
  // every run ends with: the table it started from, the file events in
  // order, the time-cycle file and its backup as this run left them, and
  // the values left unsaved.
  std::string Report(const std::string& heading, const std::string& details);

 private:
  // What a file in the output folder was like, to tell whether it was written.
  struct FileState {
    bool exists = false;
    bool readOnly = false;
    uint64_t size = 0;
    uint64_t written = 0;
  };
  static FileState StateOf(const std::string& path);
  static bool Changed(const FileState& before, const FileState& now);
  int Start(std::string& error);
  int EnterFolder(std::string& error);
  bool Enter(std::string& error);
  // Notes a change made between frames, then what the frame just run did.
  void LookForOutsideChange();
  bool LookAt(const std::string& path, const std::string& name, FileState& known, FileEvent::Kind kind);
  void Follow();
  void TakeIn();
  // The pending change answered: its fate, and nothing pending.
  void Answer(const std::string& fate);
  void ObserveFrame(int setUpsBefore, size_t loadsBefore);
  void AddEvent(FileEvent::Kind kind, std::string text);
  void TakeShownFrame();
  std::string WorkingFile() const;
  std::string WorkingTableWords() const;  // WorkingTableLine() without following
  std::string Outputs() const;

  HostRunOptions options_;
  HostInput input_;
  int status_ = RUN_FAILED;
  std::string error_;
  bool moduleLoaded_ = false;
  std::string previousFolder_;  // empty when the run kept the current folder
  std::string out_;
  std::vector<ByteChange> loadChanges_;
  int frames_ = 0;
  // The frame last run as it ended.
  int width_ = DEFAULT_SCREEN_WIDTH, height_ = DEFAULT_SCREEN_HEIGHT;
  int hour_ = 0, weather_ = 0;
  int minute_ = 0, shownMinute_ = 0;  // as set, and as the frame last run showed it
  Scene scene_;
  // DATA/timecyc.dat's backup as it stood before the run.
  FileState backup_;
  bool watches_ = false;       // the run stands in a folder of its own, whose DATA\timecyc.dat it watches
  bool inGameFolder_ = false;  // the run stands in the game folder of its table
  bool worksOnCopy_ = false;
  int unsaved_ = 0;  // UnsavedValues() when the run stopped
  // The working file as the run last saw it, and the table as the last load
  // or save left it.
  FileState known_;
  std::vector<uint8_t> lastWritten_;
  std::vector<FileEvent> events_;
  // Following: the original of a copy as last seen, the pending change's
  // event (NONE for none), and how many values were unsaved when it first waited.
  static constexpr size_t NONE = size_t(-1);
  bool followsOriginal_ = false;
  FileState original_;
  size_t pending_ = NONE;
  bool pendingRemoved_ = false;
  int waitedWith_ = 0;
};

// Where a game folder's own time-cycle file, DATA/timecyc.dat in any
// letters, has its DATA folder: "my game/DATA/timecyc.dat" gives 8,
// "DATA/timecyc.dat" 0; npos for a file of any other name or place. A run
// that works on such a file stands in its game folder.
size_t GameDataFolderAt(const std::string& table);

// A run of the host on a table alone, as the front ends that only read it
// start one: no module, no output folder, the table (if any) read first.
HostRunOptions TableOnlyRun(const std::string& table);

}  // namespace sim
