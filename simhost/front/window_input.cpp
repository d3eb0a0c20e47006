/*
 * Turns physical keys into host controls through one table, which also supplies the text of the
 * strip's key items. Receive filters window events into a queue, and TakeForFrame plays them to
 * the host, at most one press per call. receivedDown_ changes as events arrive and hostHasDown_ as
 * they are taken, so the two differ by what is still queued.
 */
#include "front/window_input.h"

#include <windows.h>

#include "facts/editor_facts.h"

namespace sim {

// Space holds both keys of the host's switch pair, so one press switches
// the editor; Ctrl holds the second fine key, which is no part of the pair.
// The keypad's + and - need no Shift, which the main row's + does.
const WindowKey WINDOW_KEYS[] = {
    {VK_SPACE, "Space", {"switch", "fine"}, "editor on/off"},
    {VK_UP, "Up", {"page-back"}, "page back"},
    {VK_DOWN, "Down", {"page-forward"}, "page forward"},
    {VK_LEFT, "Left", {"left"}, "hour, weather, component - 1"},
    {VK_RIGHT, "Right", {"right"}, "hour, weather, component + 1"},
    {VK_PRIOR, "Page Up", {"increase"}, "increase"},
    {VK_ADD, "keypad +", {"increase"}, "increase"},
    {VK_NEXT, "Page Down", {"decrease"}, "decrease"},
    {VK_SUBTRACT, "keypad -", {"decrease"}, "decrease"},
    {VK_SHIFT, "Shift", {"coarse"}, "coarse"},
    {VK_CONTROL, "Ctrl", {"fine-2"}, "fine"},
    {VK_TAB, "Tab", {"once"}, "once per press"},
    {VK_RETURN, "Enter", {"action"}, "load/save"},
};
const int WINDOW_KEY_COUNT = sizeof WINDOW_KEYS / sizeof WINDOW_KEYS[0];

std::vector<int> HostKeysOf(int virtualKey) {
  std::vector<int> hostKeys;
  for (const WindowKey& k : WINDOW_KEYS) {
    if (k.virtualKey != virtualKey) continue;
    for (const char* name : k.controls) {
      // A null second control and a name FindControl does not know are both skipped.
      const ControlName* c = name ? FindControl(name) : nullptr;
      if (c) hostKeys.push_back(c->keyCode);
    }
  }
  return hostKeys;
}

std::vector<std::string> WindowKeyItems(bool editorInstalled) {
  std::vector<std::string> items;
  for (int i = 0; i < WINDOW_KEY_COUNT; ++i) {
    const WindowKey& k = WINDOW_KEYS[i];
    if (!editorInstalled && k.virtualKey == VK_SPACE) {
      items.push_back(EDITOR_NOT_INSTALLED);
      continue;
    }
    // Only the row before is compared, so rows sharing a request must stand together in the table.
    // "Page Up increase" becomes "Page Up or keypad + increase".
    if (i > 0 && std::string(k.request) == WINDOW_KEYS[i - 1].request) {
      items.back().insert(items.back().find(' ' + std::string(k.request)), std::string(" or ") + k.keyName);
      continue;
    }
    items.push_back(std::string(k.keyName) + " " + k.request);
  }
  items.push_back("Esc quit");
  return items;
}

void WindowKeyQueue::Receive(int virtualKey, bool down) {
  if (virtualKey != VK_ESCAPE && HostKeysOf(virtualKey).empty()) return;
  // insert reports false for a key already down, erase returns 0 for one that is not; neither is
  // queued or counted.
  if (down ? !receivedDown_.insert(virtualKey).second : !receivedDown_.erase(virtualKey)) return;
  presses_ += down;
  events_.push_back({virtualKey, down});
}

void WindowKeyQueue::LoseFocus() {
  // A copy, since Receive erases from receivedDown_ during the loop.
  const std::set<int> down = receivedDown_;
  for (int virtualKey : down) Receive(virtualKey, false);
}

bool WindowKeyQueue::TakeForFrame(HostInput& input) {
  std::set<int> releasedNow;  // host keys
  while (!events_.empty()) {
    const KeyEvent e = events_.front();
    if (e.virtualKey == VK_ESCAPE) {
      events_.clear();
      return false;
    }
    const std::vector<int> hostKeys = HostKeysOf(e.virtualKey);
    if (e.down) {
      for (int hostKey : hostKeys) {
        // The press stays queued. Up pressed, released and pressed again takes three calls: press,
        // release, press.
        if (releasedNow.count(hostKey)) return true;
      }
      events_.pop_front();
      hostHasDown_.insert(e.virtualKey);
      for (int hostKey : hostKeys) input.HoldKey(hostKey);
      return true;
    }
    events_.pop_front();
    // Taken out before the search below, or the key would find itself still held. With Page Up and
    // keypad + both down, letting go of Page Up releases nothing.
    hostHasDown_.erase(e.virtualKey);
    for (int hostKey : hostKeys) {
      bool stillHeld = false;  // by another physical key on the same host key
      for (int other : hostHasDown_) {
        for (int otherHostKey : HostKeysOf(other)) stillHeld = stillHeld || otherHostKey == hostKey;
      }
      if (!stillHeld) {
        input.ReleaseKey(hostKey);
        releasedNow.insert(hostKey);
      }
    }
  }
  return true;
}

}  // namespace sim
