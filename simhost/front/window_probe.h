// What the live window tells a test about itself, apart from what it shows a
// user: silent unless a test asks. A test asks by naming the file for the
// window's pictures (--test-picture; the starter names one in the folder
// that SUNDIAL_TEST_PROBE gives). The window then writes there the
// renderer's full picture of the frame it shows, whenever that changes, and
// prints these lines, which the window's test scripts read:
//   strip: LINE      a line of the strip, as laid out (empty ones left out) and as it changes
//   window client area at X Y, W x H, the picture shown at W x H
//   focus: gained    and "focus: lost", as the window gains and loses the keyboard
//   drawn: TEXT      a text the host drew in the frame just run and not in the one before
//   keys: N pressed, all taken by frame F
#pragma once

#include <windows.h>

#include <set>
#include <string>
#include <vector>

#include "pictures/render.h"

namespace sim {

class HostRun;
class WindowKeyQueue;
struct FrameDrawing;

class WindowProbe {
 public:
  // Silent when `picture` is empty.
  explicit WindowProbe(std::string picture) : picture_(std::move(picture)) {}

  // The strip's lines as first laid out, and then each line that changed.
  void StripLaidOut(const std::vector<std::string>& lines);
  void StripChanged(const std::string& line);
  // Where the window's client area stands on screen, and the size of the
  // host's picture in it: a test compares the screen with the picture there.
  void Placed(HWND window, int shownWidth, int shownHeight);
  // Tests type only once the window says it has the keyboard: the X focus
  // alone does not tell where Wine sends the keys.
  void Focus(bool gained);
  // The editor's messages stand one frame: each text drawn that the frame
  // before did not draw.
  void Drawn(const FrameDrawing& drawing);
  // Around a frame: once the keys that were waiting are all handed to the
  // host, a test knows that the picture shows every key it sent.
  void BeforeFrame(const WindowKeyQueue& keys);
  void KeysTaken(const WindowKeyQueue& keys, int frame);
  // The frame just shown, at full size whatever the window shows, written
  // when it differs from the last written. False, with the reason, when it
  // cannot be.
  bool PictureShown(const HostRun& run, std::string& error);

 private:
  bool Silent() const { return picture_.empty(); }

  std::string picture_;
  Picture lastWritten_;
  std::set<std::string> drawnBefore_;
  bool keysWaited_ = false;
};

}  // namespace sim
