// The editor's facts as the simulated host's side states them: its
// controls, its pages' kinds, bounds and steps, and where its sites lead
// once it is installed. The front ends and the tests use them by name
// (Pad("decrease"), Key("fine"), EDITOR_PAGES[9].top).
//
// This is the host's side's own statement, written apart from the module's
// tables and reading none of them: a wrong key or bound in the module then
// fails a test, where a shared table would check the module against itself.
#pragma once

#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>

#include "model/host_addresses.h"
#include "model/timecycle_host.h"

namespace sim {

// --- The controls ------------------------------------------------------------

// A control by the name that scripts write and that the window's keys hold
// down, with its pad slot and host key code; -1 where it has none.
struct ControlName {
  const char* name;
  int padSlot;
  int keyCode;
};
// "action" shares pad slot 14 with "increase": the load and save pages
// read it as the action, the value pages as the increase.
// clang-format off
inline constexpr ControlName CONTROL_NAMES[] = {
    {"switch",       15, 1043},
    {"page-back",     8, 1019},
    {"page-forward",  9, 1020},
    {"left",         10, 1021},
    {"right",        11, 1022},
    {"increase",     14, 1017},
    {"decrease",     16, 1018},
    {"action",       14, 1045},
    {"coarse",        4, 1046},
    {"coarse-2",     -1, 1047},
    {"fine",          5, 1049},
    {"fine-2",       -1, 1050},
    {"once",          6,   32},  // a held increase or decrease acts once per press
};
// clang-format on
inline constexpr int CONTROL_NAME_COUNT = int(std::size(CONTROL_NAMES));

// The editor switches on and off with one control pressed while another is
// held (in either order): on the pad "switch" with "decrease" held, on the
// keys "fine" with "switch" held.
struct ControlPair {
  const char* held;
  const char* pressed;
};
inline constexpr ControlPair PAD_SWITCH = {"decrease", "switch"};
inline constexpr ControlPair KEY_SWITCH = {"switch", "fine"};

// The control of that name, in any case; null for none.
const ControlName* FindControl(const std::string& name);

// Never defined: Pad and Key reach them only for a name that has no pad slot
// or no key, and a call of a function that is not constexpr fails the build.
int NoPadSlotHasThisControlName();
int NoHostKeyHasThisControlName();

// The pad slot and the host key of a control, by its exact name, found as
// the program is built: a misspelt name does not build.
consteval int Pad(std::string_view name) {
  for (const ControlName& c : CONTROL_NAMES) {
    if (name == c.name && c.padSlot >= 0) return c.padSlot;
  }
  return NoPadSlotHasThisControlName();
}
consteval int Key(std::string_view name) {
  for (const ControlName& c : CONTROL_NAMES) {
    if (name == c.name && c.keyCode >= 0) return c.keyCode;
  }
  return NoHostKeyHasThisControlName();
}

// --- The pages ---------------------------------------------------------------

constexpr int EDITOR_PAGE_COUNT = 24;

enum class PageKind {
  EMPTY,    // nothing to edit
  HOUR,     // the host's hour, wrapping 0..23
  WEATHER,  // the host's weather, wrapping 0..3
  COLOUR,   // three 32-bit whole-number columns, one selected
  BLUR,     // the four float Blur columns, edited as whole numbers, one selected
  FLOAT,    // one float column
  SHORT,    // one 16-bit column
  LOAD,     // the action reloads the table through the host's loader
  SAVE,     // the action writes the time-cycle file
};

// What one increase or decrease adds, by the modifiers held. A whole-number
// page ignores the fine modifier.
struct PageSteps {
  double plain, coarse, fine, coarseAndFine;
};
inline constexpr PageSteps NO_STEPS = {0, 0, 0, 0};
inline constexpr PageSteps WHOLE_STEPS = {1, 2, 1, 2};
inline constexpr PageSteps FLOAT_STEPS = {1, 0.5, 0.1, 10};

// A page: what it edits, and on a value page the top of its range (the
// bottom is 0 on every page) and its steps. Its columns in component order
// (R, G, B and A); none on a page without a value.
struct PageFacts {
  PageKind kind;
  int columnCount;
  col::Column columns[4];
  double top;
  PageSteps steps;

  bool HasValue() const { return columnCount > 0; }
  bool Whole() const { return kind == PageKind::COLOUR || kind == PageKind::BLUR || kind == PageKind::SHORT; }
};

// By page number 1..24; row 0 stands for no page.
extern const PageFacts EDITOR_PAGES[EDITOR_PAGE_COUNT + 1];

// The page that edits a time-cycle column; 0 for none.
int PageOfColumn(int column);

// --- The editor installed ----------------------------------------------------

// Where the editor's sites lead once it is installed: the host's per-frame
// call (E8 rel32) into the module; the drawing path's short jump, its
// displacement re-aimed from the host's drawing step to the jump site
// (0x4C: from the byte after the displacement to 0x48e464); and the jump
// there (E9 rel32) into the module.
inline constexpr uint8_t DRAW_BRANCH_TO_JUMP = addr::DRAW_JUMP_SITE - (addr::DRAW_BRANCH_DISPLACEMENT + 1);
static_assert(DRAW_BRANCH_TO_JUMP == 0x4C);

// Whether the editor's three patches stand in the host now, each leading as
// above into the loaded module: what "editor installed" means.
bool EditorInstalled();
// "build 1, editor installed", "no known build, editor not installed": the
// build presented and whether the editor stood once the module was loaded,
// as the front ends' reports begin.
std::string BuildAndEditorText(int build, bool installed);

}  // namespace sim
