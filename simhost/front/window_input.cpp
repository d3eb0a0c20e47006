#include "window_input.h"

#include <windows.h>

#include "controls.h"
#include "input.h"

namespace sim {

// Control and Space together switch the editor (fine and switch, one held
// while the other goes down).
const WindowKey WINDOW_KEYS[] = {
    {VK_LEFT, "Left", "left"},         {VK_RIGHT, "Right", "right"},       {VK_UP, "Up", "page-back"},
    {VK_DOWN, "Down", "page-forward"}, {VK_PRIOR, "Page Up", "increase"},  {VK_ADD, "+", "increase"},
    {VK_OEM_PLUS, "+", "increase"},    {VK_NEXT, "Page Down", "decrease"}, {VK_SUBTRACT, "-", "decrease"},
    {VK_OEM_MINUS, "-", "decrease"},   {VK_RETURN, "Enter", "action"},     {VK_SHIFT, "Shift", "coarse"},
    {VK_CONTROL, "Ctrl", "fine"},      {VK_SPACE, "Space", "switch"},      {VK_TAB, "Tab", "once"},
};
const int WINDOW_KEY_COUNT = sizeof WINDOW_KEYS / sizeof WINDOW_KEYS[0];

int HostKeyOf(int virtualKey) {
  for (const WindowKey& k : WINDOW_KEYS) {
    if (k.virtualKey != virtualKey) continue;
    const ControlName* c = FindControl(k.control);
    return c ? c->keyCode : -1;
  }
  return -1;
}

void WindowKeyQueue::Receive(int virtualKey, bool down) {
  if (virtualKey != VK_ESCAPE && HostKeyOf(virtualKey) < 0) return;
  if (down ? !receivedDown_.insert(virtualKey).second : !receivedDown_.erase(virtualKey)) return;
  events_.push_back({virtualKey, down});
}

void WindowKeyQueue::LoseFocus() {
  const std::set<int> down = receivedDown_;
  for (int virtualKey : down) Receive(virtualKey, false);
}

bool WindowKeyQueue::TakeForFrame() {
  std::set<int> releasedNow;  // host keys
  while (!events_.empty()) {
    const KeyEvent e = events_.front();
    if (e.virtualKey == VK_ESCAPE) {
      events_.clear();
      return false;
    }
    const int hostKey = HostKeyOf(e.virtualKey);
    if (e.down && releasedNow.count(hostKey)) return true;
    events_.pop_front();
    if (e.down) {
      hostHasDown_.insert(e.virtualKey);
      HoldKey(hostKey);
      return true;
    }
    hostHasDown_.erase(e.virtualKey);
    bool stillHeld = false;  // by another key of the same host key
    for (int other : hostHasDown_) stillHeld = stillHeld || HostKeyOf(other) == hostKey;
    if (!stillHeld) {
      ReleaseKey(hostKey);
      releasedNow.insert(hostKey);
    }
  }
  return true;
}

}  // namespace sim
