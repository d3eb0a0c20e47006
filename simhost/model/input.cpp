/*
 * Plays the host's pad and keyboard. Calls such as HoldPad and PressKey only change pending state;
 * BeginFrame turns that into the record and key sets which the routed query functions answer from
 * for the whole frame. Held state lasts until it is released, while pressed state is used up by
 * one BeginFrame. Reset clears everything and routes the three query addresses to the functions
 * here.
 */
#include "model/input.h"

#include <cstdio>
#include <set>
#include <string>

#include "model/call_log.h"
#include "model/components.h"
#include "model/host_addresses.h"
#include "model/routines.h"

namespace sim {

namespace {

constexpr int CONNECTED_PAD = 1;

// Values 0 to 20 are this frame's slots, 21 to 41 the same slots one frame earlier.
int16_t padRecord[PAD_RECORD_VALUES];
const int16_t idlePadRecord[PAD_RECORD_VALUES] = {};
bool padHeld[PAD_SLOTS];
bool padPressed[PAD_SLOTS];

std::set<int> keysHeld;
std::set<int> keysPressed;
std::set<int> keysDown;        // this frame
std::set<int> keysDownBefore;  // the frame before

bool ValidSlot(int slot) { return slot >= 0 && slot < PAD_SLOTS; }

std::string KeyArgs(const void* receiver, int key) {
  if (!receiver) return std::to_string(key);
  char text[32];
  std::snprintf(text, sizeof text, "this=%p %d", receiver, key);
  return text;
}

const int16_t* SIM_CDECL GetPad(int pad) {
  LogCall("HostGetPad", std::to_string(pad));
  return pad == CONNECTED_PAD ? padRecord : idlePadRecord;
}

uint8_t SIM_THISCALL KeyJustDown(void* receiver, int key) {
  LogCall("HostKeyJustDown", KeyArgs(receiver, key));
  return keysDown.count(key) != 0 && keysDownBefore.count(key) == 0;
}

uint8_t SIM_THISCALL KeyDown(void* receiver, int key) {
  LogCall("HostKeyDown", KeyArgs(receiver, key));
  return keysDown.count(key) != 0;
}

void Reset() {
  for (int16_t& value : padRecord) value = 0;
  // This drops only the pending state. The frame sets are cleared separately, or a key down before
  // the reset would still answer as down.
  ReleaseAllInput();
  keysDown.clear();
  keysDownBefore.clear();
  Route(addr::GET_PAD, &GetPad);
  Route(addr::KEY_JUST_DOWN, &KeyJustDown);
  Route(addr::KEY_DOWN, &KeyDown);
}

// The host reads its devices once, before its frame code runs.
void BeginFrame() {
  for (int k = 0; k < PAD_SLOTS; ++k) {
    // The old value must move to the second half before this frame's value overwrites it.
    padRecord[PAD_SLOTS + k] = padRecord[k];
    padRecord[k] = padHeld[k] || padPressed[k] ? PAD_DOWN : 0;
    padPressed[k] = false;
  }
  // Saved before the new set replaces it, since KeyJustDown compares the two: a key held through
  // frames 1 and 2 is just down in frame 1 only.
  keysDownBefore = keysDown;
  keysDown = keysHeld;
  keysDown.insert(keysPressed.begin(), keysPressed.end());
  keysPressed.clear();
}

}  // namespace

void HoldPad(int slot) {
  // A slot outside 0 to 20 is ignored without notice.
  if (ValidSlot(slot)) padHeld[slot] = true;
}
void ReleasePad(int slot) {
  if (ValidSlot(slot)) padHeld[slot] = false;
}
void PressPad(int slot) {
  if (ValidSlot(slot)) padPressed[slot] = true;
}

void HoldKey(int key) { keysHeld.insert(key); }
void ReleaseKey(int key) { keysHeld.erase(key); }
void PressKey(int key) { keysPressed.insert(key); }

void ReleaseAllInput() {
  for (int k = 0; k < PAD_SLOTS; ++k) padHeld[k] = padPressed[k] = false;
  keysHeld.clear();
  keysPressed.clear();
}

bool KeyHeld(int key) { return keysHeld.count(key) != 0; }

const int16_t* PadRecordNow() { return padRecord; }

SIM_HOST_COMPONENT(input, "input devices", &Reset, &BeginFrame, nullptr);

}  // namespace sim
