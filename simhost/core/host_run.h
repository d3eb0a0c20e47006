// The simulated host as its front ends drive it. The script runner, the
// live window, the poster and the listing of changed bytes each run the host
// through one HostRun: it starts in its constructor and stops in its
// destructor, runs the frames, paints the frame last run, and writes the
// summary of what the run did. Input goes straight to the host's devices
// (input.h).
#pragma once

#include <string>
#include <vector>

#include "host_memory.h"
#include "render.h"

namespace sim {

constexpr int DEFAULT_SCREEN_WIDTH = 640;
constexpr int DEFAULT_SCREEN_HEIGHT = 448;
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
  std::string table;      // a time-cycle file the host's loader reads before the first frame; empty for none
  int screenWidth = DEFAULT_SCREEN_WIDTH, screenHeight = DEFAULT_SCREEN_HEIGHT;
  bool screenFixed = false;  // the size was chosen for the run (--screen): a script's screen lines do not change it
  bool keepLoadChanges = false;  // compare the host's range before and after the load (LoadChanges)
};

// One run of the host, from start to stop. Only one stands at a time: the
// host it drives is the one host of the process.
class HostRun {
 public:
  // Starts a run: a fresh host presenting the build at the screen size, the
  // table file read into it by the host's loader, the module loaded, the
  // output folder made (with DATA inside) and made the current folder.
  // Status() is RUN_DONE when it started; RUN_REFUSED with "FILE:LINE:
  // reason" when the loader cannot read the table (nothing written);
  // RUN_FAILED otherwise. A run that did not start holds no module.
  explicit HostRun(const HostRunOptions& options);
  // Stop().
  ~HostRun();
  HostRun(const HostRun&) = delete;
  HostRun& operator=(const HostRun&) = delete;

  int Status() const { return status_; }
  bool ScreenFixed() const { return options_.screenFixed; }
  const std::string& Error() const { return error_; }

  // Runs host frames; the picture then shows the last of them as it was,
  // at its screen size and with its sky.
  void RunShownFrames(int count);
  int ShownFrames() const { return frames_; }  // since the run started
  bool PictureOfShownFrame(Picture& picture, std::string& error) const;
  // The same drawn at the picture's own size (RenderScaledFrame), as a window smaller than the screen shows it.
  bool ScaledPictureOfShownFrame(Picture& picture, std::string& error) const;

  // The run's output folder, ending in a slash.
  const std::string& OutFolder() const { return out_; }
  // The host bytes that loading the module changed, with keepLoadChanges.
  const std::vector<ByteChange>& LoadChanges() const { return loadChanges_; }

  // Back to the folder the run started in, the module unloaded; once.
  void Stop();
  // Stops the run and writes its summary: the front end's `heading` line,
  // "outputs in FOLDER", the front end's `details` lines, then the lines
  // every run ends with: the table it started from, what the host's loader
  // said each time it ran, and the time-cycle file and its backup, saved in
  // this run or there before it.
  std::string Report(const std::string& heading, const std::string& details);

 private:
  // What a file in the output folder was like, to tell whether the run wrote it.
  struct FileState {
    bool exists = false;
    uint64_t size = 0;
    uint64_t written = 0;
  };
  static FileState StateOf(const std::string& path);
  static bool Changed(const FileState& before, const FileState& now);
  int Start(std::string& error);
  std::string Outputs() const;

  HostRunOptions options_;
  int status_ = RUN_FAILED;
  std::string error_;
  bool moduleLoaded_ = false;
  std::string previousFolder_;  // empty when the run kept the current folder
  std::string out_;
  std::vector<ByteChange> loadChanges_;
  int frames_ = 0;
  // The frame last run as a picture shows it.
  int width_ = DEFAULT_SCREEN_WIDTH, height_ = DEFAULT_SCREEN_HEIGHT;
  Scene scene_;
  // DATA/timecyc.dat and its backup as they stood before the run.
  FileState table_, backup_;
};

// Whether a file name (the last part of a path) is one Windows keeps for a
// device: "CON", "nul.session" and "Com1.x.png" all open a device, not a file.
bool IsWindowsDeviceName(const std::string& path);
// Whether pictures can be painted on this machine (the font is there).
bool CanPaint(std::string& error);
// "1 frame", "57 frames".
std::string Counted(int count, const char* noun);

}  // namespace sim
