// The editor's cost per frame in the simulated host, with host routines that
// only return:
// - one EditorFrameUpdate: the host's own per-frame call, retargeted to the
//   editor, run a few million times; the module's calls of the allocation
//   routines are counted over all those frames;
// - the overlay: the host's drawing path through the editor's jump, with the
//   editor on;
// - one save: the frame in which the action on "SAVE FILE" runs, beside the
//   floor of writing the same bytes to a new file and renaming it over the
//   old one; the save's target is at most SAVE_TARGET times that floor;
// - where a save's time went: the table's 3,840 values through the C
//   runtime's formatted print, one call a value, against the module's own
//   formatter, which must write the same text for every value (its table of
//   cases and a seeded sweep, against the runtime's "%.1f").
// The overlay has no target.
#include <windows.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "bench.h"
#include "facts/editor_facts.h"
#include "model/builds.h"
#include "model/components.h"
#include "model/frame.h"
#include "model/host_addresses.h"
#include "model/host_memory.h"
#include "model/module.h"
#include "model/routines.h"
#include "model/timecycle_host.h"
#include "module_internals.h"
#include "scratch_folder.h"
#include "tenths_sweep.h"

namespace {

constexpr int FRAMES = 2000000;
constexpr int WARM_UP = 20000;
constexpr int DRAWN_FRAMES = 200000;
constexpr int SAVE_ROUNDS = 51;
constexpr double OFF_TARGET_NS = 50;
constexpr double ON_TARGET_NS = 2000;
constexpr double SAVE_TARGET = 1.30;
constexpr int FORMAT_ROUNDS = 21;
constexpr long SWEEP_VALUES = 1000000;

int16_t padRecord[42];

// Host routines that only return.
void SIM_THISCALL HookedRoutine(void*) {}
const int16_t* SIM_CDECL GetPad(int) { return padRecord; }
uint8_t SIM_THISCALL NoKey(void*, int) { return 0; }
void SIM_CDECL Nothing() {}
void SIM_CDECL FileSetup(const char*) {}

void RouteReturningRoutines() {
  for (uint32_t routine :
       {sim::addr::TEXT_STATE_A, sim::addr::TEXT_STATE_B, sim::addr::TEXT_STATE_C, sim::addr::TEXT_STATE_D,
        sim::addr::TEXT_STATE_E, sim::addr::TEXT_STATE_F, sim::addr::TEXT_STATE_G, sim::addr::TEXT_STATE_H,
        sim::addr::TEXT_STATE_INT, sim::addr::TEXT_STATE_FLOAT, sim::addr::TEXT_SCALE, sim::addr::TEXT_COLOUR,
        sim::addr::TEXT_FROM_ASCII, sim::addr::TEXT_PRINT, sim::addr::DRAW_RECT}) {
    // cdecl: the caller takes its arguments off the stack again.
    sim::Route(routine, &Nothing);
  }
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

void HostFrameCall() { reinterpret_cast<void(SIM_CDECL*)()>(uintptr_t(sim::addr::UPDATE_PATH))(); }

template <typename Step>
double NanosecondsPer(int count, Step step) {
  for (int i = 0; i < WARM_UP; ++i) step();
  const double start = bench::Seconds();
  for (int i = 0; i < count; ++i) step();
  return (bench::Seconds() - start) * 1e9 / count;
}

double NanosecondsPerFrame() { return NanosecondsPer(FRAMES, &HostFrameCall); }

// The host's drawing path, editor off and on: the overlay's cost is the difference.
bool OverlayBench() {
  auto& editorActive = internals::editorActive();
  auto& currentPage = internals::currentPage();
  editorActive = 0;
  const double pathAlone = NanosecondsPer(DRAWN_FRAMES, &sim::RunDrawingPath);
  editorActive = 1;
  currentPage = 5;
  PadDown({});
  HostFrameCall();  // the value line and the preview of "SKY TOP"
  const double drawn = NanosecondsPer(DRAWN_FRAMES, &sim::RunDrawingPath);
  editorActive = 0;
  std::printf("the overlay's drawing, %d frames each, host text and rectangle routines only return\n", DRAWN_FRAMES);
  std::printf("  %-46s %8.1f ns  (the host's drawing path without the editor)\n", "host drawing path alone", pathAlone);
  std::printf("  %-46s %8.1f ns  overlay alone %.1f ns\n", "editor on, page 5, overlay drawn", drawn,
              drawn - pathAlone);
  return true;
}

// Saves replacing a file whose backup is already made: every save after the
// first. Files go to a game folder of the bench's own, made the current
// folder for the time, since the save's path is relative to it.
bool SaveBench() {
  auto& editorActive = internals::editorActive();
  auto& currentPage = internals::currentPage();
  GameFolder game{"sundial-bench-save"};
  if (!game.Enter()) {
    std::printf("cannot make %s the place of the save\n", game.data().string().c_str());
    bench::Missed("the save's folder could not be made");
    return false;
  }
  const char* file = "DATA\\timecyc.dat";
  const char* temporary = "DATA\\timecyc.dat.new";

  editorActive = 1;
  currentPage = 23;
  PadDown({sim::Pad("action")});  // newly pressed in every frame
  HostFrameCall();                // the first save: no file stood there
  HostFrameCall();                // the second makes the backup
  const auto& statusText = internals::statusText();
  const bool saved = std::string(statusText) == "TIMECYC.DAT  SAVED";
  const std::string bytes = FileText(file);

  const std::vector<double> ms = bench::MedianMs(
      SAVE_ROUNDS, {
                       {[] {}, &HostFrameCall},
                       {[] {},
                        [&] {
                          HANDLE h = CreateFileA(temporary, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                                 FILE_ATTRIBUTE_NORMAL, nullptr);
                          DWORD written = 0;
                          WriteFile(h, bytes.data(), DWORD(bytes.size()), &written, nullptr);
                          CloseHandle(h);
                          MoveFileExA(temporary, file, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
                        }},
                   });
  const bool stillSaved = std::string(statusText) == "TIMECYC.DAT  SAVED";
  editorActive = 0;
  PadDown({});

  std::printf("one save: the frame with the action on \"SAVE FILE\", median of %d, %zu bytes, file in %s\n",
              SAVE_ROUNDS, bytes.size(), game.path().string().c_str());
  std::printf("  %-46s %8.1f us\n", "save frame (backup already made)", ms[0] * 1e3);
  const bool fast = ms[0] <= SAVE_TARGET * ms[1];
  std::printf("  %-46s %8.1f us  save/floor %.2f (target <= %.2f) %s\n",
              "floor: same bytes to a new file, renamed over", ms[1] * 1e3, ms[0] / ms[1], SAVE_TARGET,
              fast ? "ok" : "MISSED");
  if (!fast) bench::Missed("the save's frame: above its target against the floor");
  if (!saved || !stillSaved) {
    std::printf("  the save failed: \"%s\"\n", statusText);
    bench::Missed("the save in the save benchmark failed");
    return false;
  }
  return fast;
}

// Every value of the host's table as the file writes it: one text a value,
// into one buffer, either way.
template <typename Float, typename Whole>
void FormatTable(Float tenths, Whole whole) {
  static char text[64];
  for (int h = 0; h < 24; ++h) {
    for (int w = 0; w < 4; ++w) {
      for (int c = 0; c < sim::TIMECYCLE_COLUMNS; ++c) {
        switch (sim::addr::COLUMNS[c].type) {
          case sim::addr::ColumnType::INT32:
            whole(text, sim::TimecycleInt(c, h, w));
            break;
          case sim::addr::ColumnType::INT16:
            whole(text, sim::TimecycleShort(c, h, w));
            break;
          case sim::addr::ColumnType::FLOAT:
            if (c >= sim::col::BLUR_R)
              whole(text, int32_t(sim::TimecycleFloat(c, h, w)));
            else
              tenths(text, sim::TimecycleFloat(c, h, w));
        }
      }
    }
  }
}

bool FormatterBench() {
  auto* const writeTenths = &internals::WriteTenths();
  auto* const writeInteger = &internals::WriteInteger();
  const std::vector<double> ms = bench::MedianMs(
      FORMAT_ROUNDS, {
                         {[] {},
                          [] {
                            FormatTable([](char* t, float v) { std::snprintf(t, 64, "%.1f", double(v)); },
                                        [](char* t, int32_t v) { std::snprintf(t, 64, "%d", v); });
                          }},
                         {[] {}, [&] { FormatTable(writeTenths, writeInteger); }},
                     });
  std::printf("where a save's time goes: the host's day cycle, 3840 values, one call a value, median of %d\n",
              FORMAT_ROUNDS);
  std::printf("  %-46s %8.1f us\n", "the C runtime's snprintf, \"%d\" and \"%.1f\"", ms[0] * 1e3);
  std::printf("  %-46s %8.1f us\n", "the module's formatter", ms[1] * 1e3);

  long failed = 0;
  for (const sim::TenthsCase& c : sim::TENTHS_CASES) {
    const std::string module = sim::ModuleTenths(writeTenths, c.value), runtime = sim::RuntimeTenths(c.value);
    const bool same = module == c.text && runtime == c.text;
    failed += !same;
    std::printf("  float %08x  %-44s %s", unsigned(std::bit_cast<uint32_t>(c.value)), c.text, same ? "ok\n" : "");
    if (!same) std::printf("DIFFERENT: module %s, runtime %s\n", module.c_str(), runtime.c_str());
  }
  const sim::TenthsSweepResult r = sim::TenthsSweep(writeTenths, sim::TENTHS_SWEEP_SEED, SWEEP_VALUES);
  std::printf(
      "the formatter against the runtime's \"%%.1f\": %zu cases, %ld different; sweep of %ld floats (seed %u), "
      "%ld different%s%s\n",
      std::size(sim::TENTHS_CASES), failed, r.values, unsigned(sim::TENTHS_SWEEP_SEED), r.mismatches,
      r.mismatches ? ", first: " : "", r.first.c_str());
  if (failed != 0 || r.mismatches != 0) bench::Missed("the formatter writes a text the runtime does not");
  return failed == 0 && r.mismatches == 0;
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

  if (!sim::LoadModule(TEST_ACCESS_MODULE)) {
    std::printf("cannot load %s%s\n", sim::ModuleFolder(), TEST_ACCESS_MODULE);
    return false;
  }
  internals::InjectHook()(sim::addr::FRAME_CALL_SITE, internals::AddressOf(internals::EditorFrameUpdate()),
                          HOOK_RETARGET);
  auto& editorActive = internals::editorActive();
  auto& currentPage = internals::currentPage();

  const Case cases[] = {
      {"editor off", false, 1, {}},
      {"page 1, hour", true, 1, {}},
      {"page 1, hour, right pressed", true, 1, {sim::Pad("right")}},
      {"page 2, weather", true, 2, {}},
      {"page 2, weather, left pressed", true, 2, {sim::Pad("left")}},
      {"page 3, colour", true, 3, {}},
      {"page 3, colour, increase coarse", true, 3, {sim::Pad("increase"), sim::Pad("coarse")}},
      {"page 21, blur", true, 21, {}},
      {"page 21, blur, increase", true, 21, {sim::Pad("increase")}},
      {"page 9, float", true, 9, {}},
      {"page 9, float, increase both modifiers", true, 9, {sim::Pad("increase"), sim::Pad("coarse"), sim::Pad("fine")}},
      {"page 12, 16-bit", true, 12, {}},
      {"page 12, 16-bit, decrease", true, 12, {sim::Pad("decrease")}},
      {"page 22, load", true, 22, {}},
      {"page 22, load, action (host loader returns)", true, 22, {sim::Pad("action")}},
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
    if (!ok) bench::Missed(std::string("EditorFrameUpdate, ") + c.name + ": above its target");
  }
  const sim::AllocationCounts& a = sim::ModuleAllocations();
  std::printf("allocation calls by the module in %ld frames: %ld (malloc %ld, calloc %ld, realloc %ld, free %ld)\n",
              frames, a.total(), a.malloc, a.calloc, a.realloc, a.free);
  const bool allocatedNothing = a.total() == 0;
  if (!allocatedNothing) bench::Missed("EditorFrameUpdate: the module allocated");
  const bool drawn = OverlayBench();
  const bool saved = SaveBench();
  const bool formatted = FormatterBench();
  sim::UnloadModule();
  return met && allocatedNothing && drawn && saved && formatted;
}

namespace {
// The editor's figures come first.
const bench::Registrar registrar(1, &FrameUpdateBench);
}  // namespace
