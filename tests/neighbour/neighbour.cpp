// A neighbour: another plug-in of the host game, knowing nothing of Sundial.
// On attach it takes over the host's per-frame call the way plug-ins do: it
// reads where the call leads now, re-aims the call at its own routine, and
// that routine does its own work and then calls what stood there before.
//
// Its own work is counting: its calls, and those that came with a receiver
// other than the host's. A watcher, when one is set, hears of every call.
#include <windows.h>

#include <cstdint>
#include <cstring>

#define NEIGHBOUR_EXPORT extern "C" __declspec(dllexport)

namespace {

// The host's per-frame call: mov ecx, flag object; call rel32.
constexpr uint32_t FRAME_CALL_SITE = 0x48e49b;
constexpr uint32_t FLAG_OBJECT = 0x95cd7c;
constexpr uint8_t OPCODE_CALL = 0xE8;

using FrameCall = void(__attribute__((thiscall)) *)(void* receiver);
using Watcher = void (*)(void* tag);

FrameCall previous = nullptr;
long calls = 0;
long strangeReceivers = 0;
Watcher watcher = nullptr;
void* watcherTag = nullptr;

void __attribute__((thiscall)) NeighbourFrameCall(void* receiver) {
  ++calls;
  if (reinterpret_cast<uintptr_t>(receiver) != FLAG_OBJECT) ++strangeReceivers;
  if (watcher) watcher(watcherTag);
  previous(receiver);
}

void TakeOverFrameCall() {
  auto* site = reinterpret_cast<uint8_t*>(FRAME_CALL_SITE);
  if (site[0] != OPCODE_CALL) return;  // not a call: nothing to follow on to
  int32_t rel;
  std::memcpy(&rel, site + 1, sizeof rel);
  previous = reinterpret_cast<FrameCall>(FRAME_CALL_SITE + 5 + uint32_t(rel));
  rel = int32_t(uint32_t(reinterpret_cast<uintptr_t>(&NeighbourFrameCall)) - (FRAME_CALL_SITE + 5));
  DWORD old;
  if (!VirtualProtect(site + 1, sizeof rel, PAGE_EXECUTE_READWRITE, &old)) return;
  std::memcpy(site + 1, &rel, sizeof rel);
  VirtualProtect(site + 1, sizeof rel, old, &old);
  FlushInstructionCache(GetCurrentProcess(), site + 1, sizeof rel);
}

}  // namespace

NEIGHBOUR_EXPORT long NeighbourCalls() { return calls; }
NEIGHBOUR_EXPORT long NeighbourStrangeReceivers() { return strangeReceivers; }
// The routine the neighbour goes on to; null when it did not take over the call.
NEIGHBOUR_EXPORT void* NeighbourPrevious() { return reinterpret_cast<void*>(previous); }
NEIGHBOUR_EXPORT void* NeighbourRoutine() { return reinterpret_cast<void*>(&NeighbourFrameCall); }
NEIGHBOUR_EXPORT void NeighbourWatch(Watcher w, void* tag) {
  watcher = w;
  watcherTag = tag;
}

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) TakeOverFrameCall();
  return TRUE;
}
