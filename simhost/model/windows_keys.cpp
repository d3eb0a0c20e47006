/*
 * Answers the module's GetAsyncKeyState import from two tables, one of keys that are down and one
 * of presses not yet queried. Holding a key sets both, a query clears the second and a release
 * only the first, so a press and release between two queries still reads 1.
 */
#include "model/windows_keys.h"

#include <windows.h>

#include "base/hex_text.h"
#include "model/call_log.h"
#include "model/components.h"
#include "model/module.h"

namespace sim {

namespace {

constexpr int KEY_COUNT = 256;
bool held[KEY_COUNT];
bool pressedSinceQuery[KEY_COUNT];
int queries = 0;

bool ValidKey(int vk) { return vk >= 0 && vk < KEY_COUNT; }

SHORT WINAPI ModelGetAsyncKeyState(int vk) {
  LogCall("GetAsyncKeyState", Hex(vk & 0xFFFF, 2, HexLetters::UPPER));
  ++queries;
  // An invalid key is still logged and counted.
  if (!ValidKey(vk)) return 0;
  const bool pressed = pressedSinceQuery[vk];
  pressedSinceQuery[vk] = false;
  return static_cast<SHORT>((held[vk] ? 0x8000 : 0) | (pressed ? 1 : 0));
}

const ImportOverrideRegistrar keyStateOverride{
    {"user32.dll", "GetAsyncKeyState", reinterpret_cast<const void*>(&ModelGetAsyncKeyState)}};

void Reset() {
  ReleaseAllVirtualKeys();
  queries = 0;
}

}  // namespace

void HoldVirtualKey(int vk) {
  if (!ValidKey(vk)) return;
  // Holding a key that is already down is no new press.
  if (!held[vk]) pressedSinceQuery[vk] = true;
  held[vk] = true;
}
void ReleaseVirtualKey(int vk) {
  if (ValidKey(vk)) held[vk] = false;
}
void ReleaseAllVirtualKeys() {
  for (int k = 0; k < KEY_COUNT; ++k) held[k] = pressedSinceQuery[k] = false;
}
bool VirtualKeyHeld(int vk) { return ValidKey(vk) && held[vk]; }
int VirtualKeyQueries() { return queries; }

SIM_HOST_COMPONENT(windowsKeys, "Windows keyboard", &Reset, nullptr, nullptr);

}  // namespace sim
