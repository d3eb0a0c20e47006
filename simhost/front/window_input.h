// The live window's keyboard: which physical key holds which control, and
// the queue that hands the keys to the host one frame at a time.
#pragma once

#include <deque>
#include <set>
#include <string>
#include <vector>

#include "core/host_run.h"

namespace sim {

// One physical key and the controls (editor_facts.h) it holds down. The
// simulated host's own mapping, not the game's: the game reads its keys
// through its own settings. No key is a modifier of another: each acts
// alone on every layout, so Shift or Ctrl held never changes which key
// another one is.
struct WindowKey {
  int virtualKey;           // Windows virtual-key code
  const char* keyName;      // as docs/modding.md, the strip and --help name it
  const char* controls[2];  // the controls' names, as scripts write them; the second may be null
  const char* request;      // what it does, in a few words
};
extern const WindowKey WINDOW_KEYS[];
extern const int WINDOW_KEY_COUNT;

// The host key codes of the controls a physical key holds down; none for a
// key the window does not use.
std::vector<int> HostKeysOf(int virtualKey);

// The keys as the strip lists them: one "Key request" item per request,
// keys sharing it joined with " or ", ending with Escape. Without the editor
// the switch key's item says that it is not installed.
std::vector<std::string> WindowKeyItems(bool editorInstalled);
constexpr const char* EDITOR_NOT_INSTALLED = "editor not installed";

// The keys as the window received them, handed to the host frame by frame.
class WindowKeyQueue {
 public:
  // A key going down or up. Auto-repeat (a key down again while down) and
  // the release of a key the window never saw go down are dropped.
  void Receive(int virtualKey, bool down);
  // Keys let go while another window has the keyboard would stay held:
  // every key down goes up, after what is queued.
  void LoseFocus();
  // Hands the host the queued key events for one frame: every release up to
  // the first key going down, and that key. So each press acts in a frame of
  // its own, however many arrived between two frames, and a key let go
  // before the frame that saw it go down still acts in that frame, as if
  // held. A key that goes down again after a release in this frame waits for
  // the next, so that the host sees it up in between. A host key stays down
  // while any physical key on it is down. False when Escape's turn came,
  // after the keys before it: the run ends.
  bool TakeForFrame(HostInput& input);
  // Whether every key received has been handed to the host.
  bool Empty() const { return events_.empty(); }
  // How many keys went down since the queue was made, Escape included.
  int Presses() const { return presses_; }

 private:
  struct KeyEvent {
    int virtualKey;
    bool down;
  };
  std::deque<KeyEvent> events_;  // received, not yet taken by a frame
  std::set<int> receivedDown_;   // virtual keys, as the queue leaves them
  std::set<int> hostHasDown_;    // virtual keys, as the host has them
  int presses_ = 0;
};

}  // namespace sim
