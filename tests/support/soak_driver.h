// Frames driven by seeded random pad and key input through the host's code,
// each checked afterwards: the editor's state within its bounds, every host
// byte that changed one the editor may write in that frame, an edited value
// within its page's range, and no host routine called but the editor's own.
//
// The seed comes from SUNDIAL_SOAK_SEED when it is set, so that a failing run
// can be replayed; the frame count from SUNDIAL_SOAK_FRAMES (both strictly
// read: test_environment.h).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <string>

#include "host_write_watch.h"

uint32_t SoakSeed();
long SoakFrames(long frames);

// Every host byte the editor may write in some frame: its host variables
// and the whole table; and the host's own drawing step.
AllowedSet EditorWritableBytes();

// Which module is loaded: only the test-access build shows its internals.
enum class ModuleView { TEST_ACCESS, PRODUCT };

class SoakDriver {
 public:
  // Watches the host from now on. editorHooked says whether the module's
  // entry installed the editor (build 1), so whether its frames run at all.
  // The editor counts as on from the start if the last frame drew its overlay.
  SoakDriver(uint32_t seed, ModuleView view, bool editorHooked);

  // Every table element anywhere in its type's range, out-of-range colours,
  // NaN, infinities and huge floats among them; an hour and a weather within
  // the host's own ranges.
  void ScrambleTable();

  // Runs frames with random input, each checked. Returns the first fault
  // found, or "". Every interval frames, the whole range is compared too.
  std::string RunFrames(long count, long wholeRangeInterval = 1000);

  // One frame with exactly these pad slots and keys down, and the test's own
  // action between the frame's end and its check (a write the checks must
  // catch, say).
  std::string RunFrameWith(const std::set<int>& pads, const std::set<int>& keys,
                           const std::function<void()>& afterFrame = nullptr);
  std::string RunQuietFrame(const std::function<void()>& afterFrame = nullptr) {
    return RunFrameWith({}, {}, afterFrame);
  }

  HostWriteWatch& watch() { return watch_; }

  // What the run covered. The pages by number and the increases and
  // decreases checked only with the internals shown; the rest as the host
  // sees it.
  std::set<int> pagesVisited;
  std::set<std::string> pagesShown;  // the highlighted titles
  long framesOn = 0;
  long switchedOn = 0;
  long switchedOff = 0;
  long edits = 0;         // frames that changed a value of the table at the hour and weather shown
  long editsChecked = 0;  // frames with an increase or a decrease on a value page, checked against its bounds
  long loads = 0;
  long saves = 0;
  std::map<std::string, long> calls;  // host routine calls by name

 private:
  struct Requests {
    bool increase = false, decrease = false, coarse = false, fine = false;
  };
  void ChooseInput();
  Requests RequestsOfThisFrame() const;
  std::string RunCheckedFrame(const std::function<void()>& afterFrame);
  std::string CheckEditorState() const;
  std::string CheckCallLog();
  std::string CheckEditedValue(const Requests& requests);
  bool ValueChangedAt(int hour, int weather) const;
  AllowedSet AllowedThisFrame(bool activeBefore, bool activeAfter, bool loadRan) const;

  std::mt19937 random_;
  ModuleView view_;
  bool editorHooked_;
  bool overlayShown_;  // in the last frame
  HostWriteWatch watch_;
  long frame_ = 0;
  // The input as the host will read it in the next frame, and as it read it
  // in the last: pad slots and host key numbers.
  std::set<int> padHeld_, padNow_, padBefore_;
  std::set<int> keysHeld_, keysNow_, keysBefore_;
};
