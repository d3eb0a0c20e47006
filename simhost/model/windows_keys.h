// The Windows keyboard as the module sees it through GetAsyncKeyState.
//
// Under Wine the real call reads a keyboard that is not there, so after every
// load the module's import of GetAsyncKeyState is pointed here. A held key
// reads 0x8000; the low bit (pressed since the last query) is set on the
// first query after a press, as Windows does, so a test can show that a
// routine ignores it. Every query is logged as GetAsyncKeyState(0x2C).
#pragma once

namespace sim {

void HoldVirtualKey(int vk);  // down until released
void ReleaseVirtualKey(int vk);
void ReleaseAllVirtualKeys();
bool VirtualKeyHeld(int vk);

// Queries made by the module since the last reset.
int VirtualKeyQueries();

}  // namespace sim
