// The cost of one EditorFrameUpdate in the simulated host: the host's own
// per-frame call, retargeted to the editor, run a few million times with
// host routines that only return. Also counts the module's calls of the
// allocation routines over all those frames.
#include <windows.h>

#include <cstdint>
#include <cstdio>

#include "bench.h"
#include "builds.h"
#include "components.h"
#include "host_addresses.h"
#include "host_memory.h"
#include "module.h"
#include "routines.h"

namespace {

constexpr int FRAMES = 2000000;
constexpr int WARM_UP = 20000;
constexpr double OFF_TARGET_NS = 50;
constexpr double ON_TARGET_NS = 2000;
constexpr int HOOK_RETARGET = 2;

int16_t padRecord[42];

// Host routines that only return.
void SIM_THISCALL HookedRoutine(void*) {}
const int16_t* SIM_CDECL GetPad(int) { return padRecord; }
uint8_t SIM_THISCALL NoKey(void*, int) { return 0; }
void SIM_CDECL Nothing() {}
void SIM_CDECL FileSetup(const char*) {}

void RouteReturningRoutines() {
  sim::Route(sim::addr::HOOKED_ROUTINE, &HookedRoutine);
  sim::Route(sim::addr::GET_PAD, &GetPad);
  sim::Route(sim::addr::KEY_JUST_DOWN, &NoKey);
  sim::Route(sim::addr::KEY_DOWN, &NoKey);
  sim::Route(sim::addr::LOAD_TIMECYCLE, &Nothing);
  sim::Route(sim::addr::POST_EDIT_A, &Nothing);
  sim::Route(sim::addr::POST_EDIT_B, &Nothing);
  sim::Route(sim::addr::POST_EDIT_C, &Nothing);
  sim::Route(sim::addr::FILE_SETUP, &FileSetup);
}

// Buttons down in every frame and up in the one before, so each counts as
// newly pressed in every frame.
void PadDown(std::initializer_list<int> slots) {
  for (int16_t& v : padRecord) v = 0;
  for (int slot : slots) padRecord[slot] = 255;
}

double NanosecondsPerFrame() {
  const auto hostFrameCall = reinterpret_cast<void(SIM_CDECL*)()>(uintptr_t(sim::addr::UPDATE_PATH));
  for (int i = 0; i < WARM_UP; ++i) hostFrameCall();
  LARGE_INTEGER frequency, start, end;
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&start);
  for (int i = 0; i < FRAMES; ++i) hostFrameCall();
  QueryPerformanceCounter(&end);
  return double(end.QuadPart - start.QuadPart) * 1e9 / double(frequency.QuadPart) / FRAMES;
}

struct Case {
  const char* name;
  bool on;
  int page;
  std::initializer_list<int> pad;
};

}  // namespace

bool FrameUpdateBench() {
  sim::ResetHost();
  sim::PresentBuild(1);
  RouteReturningRoutines();
  PadDown({});
  const double hostAlone = NanosecondsPerFrame();

  if (!sim::LoadModule(sim::TEST_ACCESS_MODULE)) {
    std::printf("cannot load %s%s\n", sim::ModuleFolder(), sim::TEST_ACCESS_MODULE);
    return false;
  }
  const auto injectHook = sim::InternalRoutine<void(uint32_t, uint32_t, int)>("InjectHook");
  injectHook(sim::addr::FRAME_CALL_SITE, sim::AddressOf(sim::InternalAddress("EditorFrameUpdate")), HOOK_RETARGET);
  auto& editorActive = sim::Internal<uint8_t>("editorActive");
  auto& currentPage = sim::Internal<int32_t>("currentPage");

  const Case cases[] = {
      {"editor off", false, 1, {}},
      {"page 1, hour", true, 1, {}},
      {"page 1, hour, right pressed", true, 1, {11}},
      {"page 2, weather", true, 2, {}},
      {"page 2, weather, left pressed", true, 2, {10}},
      {"page 3, colour", true, 3, {}},
      {"page 3, colour, increase coarse", true, 3, {14, 4}},
      {"page 21, blur", true, 21, {}},
      {"page 21, blur, increase", true, 21, {14}},
      {"page 9, float", true, 9, {}},
      {"page 9, float, increase both modifiers", true, 9, {14, 4, 5}},
      {"page 12, 16-bit", true, 12, {}},
      {"page 12, 16-bit, decrease", true, 12, {16}},
      {"page 22, load", true, 22, {}},
      {"page 22, load, action (host loader returns)", true, 22, {14}},
      {"page 23, save", true, 23, {}},
      {"page 24, empty", true, 24, {}},
  };

  std::printf("EditorFrameUpdate through the host's per-frame call, %d frames each, host routines only return\n",
              FRAMES);
  std::printf("  %-46s %8.1f ns  (the host's call site without the editor)\n", "host frame call alone", hostAlone);
  bool met = true;
  sim::ModuleAllocations() = sim::AllocationCounts{};
  long frames = 0;
  for (const Case& c : cases) {
    editorActive = c.on ? 1 : 0;
    currentPage = c.page;
    PadDown(c.pad);
    const double ns = NanosecondsPerFrame();
    frames += FRAMES + WARM_UP;
    const double target = c.on ? ON_TARGET_NS : OFF_TARGET_NS;
    const bool ok = ns <= target;
    met = met && ok;
    std::printf("  %-46s %8.1f ns  (target <= %.0f ns) %s\n", c.name, ns, target, ok ? "ok" : "MISSED");
  }
  const sim::AllocationCounts& a = sim::ModuleAllocations();
  std::printf("allocation calls by the module in %ld frames: %ld (malloc %ld, calloc %ld, realloc %ld, free %ld)\n",
              frames, a.total(), a.malloc, a.calloc, a.realloc, a.free);
  const bool allocatedNothing = a.total() == 0;
  sim::UnloadModule();
  return met && allocatedNothing;
}

namespace {
// The editor's figures come first.
const bench::Registrar registrar(1, &FrameUpdateBench);
}  // namespace
