/*
 * Holds the table of what each editor page edits, and answers questions about the controls, the
 * pages and the installed patches. The two lookups scan constant tables in order and return the
 * first match, with null or 0 when there is none. The installed check instead reads the host's
 * memory at the moment of the call, so its answer changes as a module is loaded or unloaded. The
 * report text takes that answer as an argument and reads no patch itself.
 */
#include "facts/editor_facts.h"

#include <cstring>

#include "model/builds.h"
#include "model/host_memory.h"
#include "model/module.h"

namespace sim {

const ControlName* FindControl(const std::string& name) {
  // The loop variable has to be a reference: its address is returned, and a copy would leave the
  // caller with a dangling pointer. The table has static storage, so the result stays valid and is
  // not freed.
  for (const ControlName& c : CONTROL_NAMES) {
    // Matching goes by name alone, so "action" and "increase" stay distinct although both have pad
    // slot 14.
    if (_stricmp(name.c_str(), c.name) == 0) return &c;
  }
  return nullptr;
}

namespace {
using enum col::Column;
// Shared by the colour, blur and 16-bit pages, so a change here moves the top of all of them.
constexpr double COMPONENT_TOP = 255;
// The float pages use this except SPR_BGHT, page 11, whose top is 1.
constexpr double FLOAT_TOP = 100000;
}  // namespace

// clang-format off
const PageFacts EDITOR_PAGES[EDITOR_PAGE_COUNT + 1] = {
    {PageKind::EMPTY,   0, {},                                               0,             NO_STEPS},
    {PageKind::HOUR,    0, {},                                               0,             NO_STEPS},
    {PageKind::WEATHER, 0, {},                                               0,             NO_STEPS},
    {PageKind::COLOUR,  3, {AMB_R, AMB_G, AMB_B},                            COMPONENT_TOP, WHOLE_STEPS},
    {PageKind::COLOUR,  3, {DIR_R, DIR_G, DIR_B},                            COMPONENT_TOP, WHOLE_STEPS},
    {PageKind::COLOUR,  3, {SKY_TOP_R, SKY_TOP_G, SKY_TOP_B},                COMPONENT_TOP, WHOLE_STEPS},
    {PageKind::COLOUR,  3, {SKY_BOT_R, SKY_BOT_G, SKY_BOT_B},                COMPONENT_TOP, WHOLE_STEPS},
    {PageKind::COLOUR,  3, {SUN_CORE_R, SUN_CORE_G, SUN_CORE_B},             COMPONENT_TOP, WHOLE_STEPS},
    {PageKind::COLOUR,  3, {SUN_CORONA_R, SUN_CORONA_G, SUN_CORONA_B},       COMPONENT_TOP, WHOLE_STEPS},
    {PageKind::FLOAT,   1, {SUN_SZ},                                         FLOAT_TOP,     FLOAT_STEPS},
    {PageKind::FLOAT,   1, {SPR_SZ},                                         FLOAT_TOP,     FLOAT_STEPS},
    {PageKind::FLOAT,   1, {SPR_BGHT},                                       1,             FLOAT_STEPS},
    // The 16-bit pages stop where the colour components do, not at the type's limit.
    {PageKind::SHORT,   1, {SHDW},                                           COMPONENT_TOP, WHOLE_STEPS},
    {PageKind::SHORT,   1, {LIGHT_SHD},                                      COMPONENT_TOP, WHOLE_STEPS},
    {PageKind::SHORT,   1, {TREE_SHD},                                       COMPONENT_TOP, WHOLE_STEPS},
    {PageKind::FLOAT,   1, {FAR_CLP},                                        FLOAT_TOP,     FLOAT_STEPS},
    {PageKind::FLOAT,   1, {FOG_ST},                                         FLOAT_TOP,     FLOAT_STEPS},
    {PageKind::FLOAT,   1, {LIGHT_ON_GROUND},                                FLOAT_TOP,     FLOAT_STEPS},
    {PageKind::COLOUR,  3, {LOW_CLOUDS_R, LOW_CLOUDS_G, LOW_CLOUDS_B},       COMPONENT_TOP, WHOLE_STEPS},
    {PageKind::COLOUR,  3, {TOP_CLOUD_R, TOP_CLOUD_G, TOP_CLOUD_B},          COMPONENT_TOP, WHOLE_STEPS},
    {PageKind::COLOUR,  3, {BOTTOM_CLOUD_R, BOTTOM_CLOUD_G, BOTTOM_CLOUD_B}, COMPONENT_TOP, WHOLE_STEPS},
    {PageKind::BLUR,    4, {BLUR_R, BLUR_G, BLUR_B, BLUR_A},                 COMPONENT_TOP, WHOLE_STEPS},
    {PageKind::LOAD,    0, {},                                               0,             NO_STEPS},
    {PageKind::SAVE,    0, {},                                               0,             NO_STEPS},
    {PageKind::EMPTY,   0, {},                                               0,             NO_STEPS},
};
// clang-format on

int PageOfColumn(int column) {
  // Starts at 1 because 0 is the answer for no page; the array has one row more than the page
  // count, so the last page is in bounds.
  for (int page = 1; page <= EDITOR_PAGE_COUNT; ++page) {
    const PageFacts& p = EDITOR_PAGES[page];
    // Stops at columnCount because the unused places in a row are zero and would otherwise match a
    // column numbered 0. BLUR_A, for example, is found on page 21 at i = 3.
    for (int i = 0; i < p.columnCount; ++i) {
      if (p.columns[i] == column) return page;
    }
  }
  return 0;
}

// All three patches must stand, so a partly patched host counts as not installed. Each opcode byte
// is tested before its target is worked out, since the four bytes after it are a displacement only
// behind E8 or E9. The short jump needs just its displacement compared: 0x48e418 + 0x4C =
// 0x48e464.
bool EditorInstalled() {
  // E8 rel32 and E9 rel32: a call and a jump, each leading to site+5+rel32.
  return At<uint8_t>(addr::FRAME_CALL_SITE) == 0xE8 && InLoadedModule(Rel32Target(addr::FRAME_CALL_SITE)) &&
         At<uint8_t>(addr::DRAW_BRANCH_DISPLACEMENT) == DRAW_BRANCH_TO_JUMP &&
         At<uint8_t>(addr::DRAW_JUMP_SITE) == 0xE9 && InLoadedModule(Rel32Target(addr::DRAW_JUMP_SITE));
}

std::string BuildAndEditorText(int build, bool installed) {
  // The parentheses are needed because + binds tighter than ?:.
  return BuildName(build) + (installed ? ", editor installed" : ", editor not installed");
}

}  // namespace sim
