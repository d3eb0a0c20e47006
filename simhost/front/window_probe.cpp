/*
 * Reports the window's state as printed lines and its picture as a PNG file, both only when a
 * picture path was given. BeforeFrame must run before the frame takes its keys and KeysTaken
 * after, since the second relies on what the first noted.
 */
#include "front/window_probe.h"

#include <cstdio>
#include <utility>

#include "base/wide_text.h"
#include "core/host_run.h"
#include "front/terminal_output.h"
#include "front/window_input.h"
#include "pictures/png_file.h"

namespace sim {

void WindowProbe::StripLaidOut(const std::vector<std::string>& lines) {
  if (Silent()) return;
  for (const std::string& line : lines) {
    if (!line.empty()) PrintOut("strip: " + line + "\n");
  }
}

void WindowProbe::StripChanged(const std::string& line) {
  if (!Silent()) PrintOut("strip: " + line + "\n");
}

void WindowProbe::Placed(HWND window, int shownWidth, int shownHeight) {
  if (Silent()) return;
  POINT origin{0, 0};
  ClientToScreen(window, &origin);
  // A client rectangle starts at 0, 0, so right and bottom are its width and height.
  RECT client{};
  GetClientRect(window, &client);
  char where[128];
  std::snprintf(where, sizeof where, "window client area at %ld %ld, %ld x %ld, the picture shown at %d x %d\n",
                origin.x, origin.y, client.right, client.bottom, shownWidth, shownHeight);
  PrintOut(where);
}

void WindowProbe::Focus(bool gained) {
  if (!Silent()) PrintOut(gained ? "focus: gained\n" : "focus: lost\n");
}

void WindowProbe::Drawn(const FrameDrawing& drawing) {
  if (Silent()) return;
  std::set<std::string> now;
  for (const DrawnText& t : drawing.texts) {
    // A text drawn twice in one frame prints once; one that skips a frame prints again on its
    // return.
    if (now.insert(t.text).second && !drawnBefore_.count(t.text)) PrintOut("drawn: " + t.text + "\n");
  }
  drawnBefore_ = std::move(now);
}

void WindowProbe::BeforeFrame(const WindowKeyQueue& keys) { keysWaited_ = !keys.Empty(); }

void WindowProbe::KeysTaken(const WindowKeyQueue& keys, int frame) {
  // Without keysWaited_, each idle frame would print the line again, its queue being empty too.
  // The number printed is the queue's running total, not this frame's presses.
  if (Silent() || !keysWaited_ || !keys.Empty()) return;
  PrintOut("keys: " + std::to_string(keys.Presses()) + " pressed, all taken by frame " + std::to_string(frame) + "\n");
}

bool WindowProbe::PictureShown(const HostRun& run, std::string& error) {
  if (Silent()) return true;
  Picture p;
  if (!run.PictureOfShownFrame(p, error)) return false;
  // The width counts too: equal bytes can form rows of another length.
  if (p.bytes == lastWritten_.bytes && p.width == lastWritten_.width) return true;
  // Written aside and moved into place, so a reader never sees half a file.
  const std::string aside = picture_ + ".new";
  if (!WritePng(p, FRAME_PNG, aside) || !MoveFileExW(WideFromUtf8(aside).c_str(), WideFromUtf8(picture_).c_str(),
                                                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    error = "cannot write " + picture_;
    return false;
  }
  // Remembered only after the move succeeds, so a failed picture does not pass for written.
  lastWritten_ = std::move(p);
  return true;
}

}  // namespace sim
