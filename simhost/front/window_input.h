// The live window's keyboard: which physical key holds which control, and
// the queue that hands the keys to the host one frame at a time.
#pragma once

#include <deque>
#include <set>

namespace sim {

// One physical key and the control (controls.h) it holds down. The
// simulated host's own mapping, not the game's: the game reads its keys
// through its own settings.
struct WindowKey {
  int virtualKey;       // Windows virtual-key code
  const char* keyName;  // as the README and the strip name it
  const char* control;  // the control's name, as scripts write it
};
extern const WindowKey WINDOW_KEYS[];
extern const int WINDOW_KEY_COUNT;

// The host key code of the control a physical key holds down; -1 for a key
// the window does not use.
int HostKeyOf(int virtualKey);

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
  bool TakeForFrame();

 private:
  struct KeyEvent {
    int virtualKey;
    bool down;
  };
  std::deque<KeyEvent> events_;  // received, not yet taken by a frame
  std::set<int> receivedDown_;   // virtual keys, as the queue leaves them
  std::set<int> hostHasDown_;    // virtual keys, as the host has them
};

}  // namespace sim
