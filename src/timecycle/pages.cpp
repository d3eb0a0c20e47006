/*
 * Holds the fixed table that says what each editor page changes, how far and by which steps, and
 * derives the overlay's title list from it. Everything is constant and worked out by the compiler,
 * so no start-up order matters. The titles are taken from the finished table and cannot drift from
 * it, and a compile-time check then goes over the rows whose numbers are used as ints. The header
 * must stay included here: its extern declarations give these constants external linkage, which
 * constexpr alone would not.
 */
#include "timecycle/pages.h"

namespace {
constexpr float NO_BOUND = 0.0f;
constexpr float COMPONENT_MAX = 255.0f;
// The 16-bit pages stop where the colour components do, not at the type's limit.
constexpr float SHORT_PAGE_MAX = 255.0f;
// Even close to this limit floats lie 1/128 apart, so the smallest step of 0.1 still changes the
// value.
constexpr float FLOAT_LIMIT = 100000.0f;

// The four values go by position: plain, coarse, fine, then both modifiers together.
constexpr PageSteps NO_STEPS = {NO_STEP, NO_STEP, NO_STEP, NO_STEP};
constexpr PageSteps WHOLE_STEPS = {1.0f, 2.0f, NO_STEP, NO_STEP};
// Coarse is the smaller step here: plain adds 1.0, coarse 0.5, fine 0.1, and both modifiers
// together 10.0.
constexpr PageSteps FLOAT_STEPS = {1.0f, 0.5f, 0.1f, 10.0f};

// Taking the array by reference keeps its length in the type, so a table of another size does not
// compile. A row left out of the table would still compile, zero-filled: a null title and kind 0,
// which is PAGE_HOUR.
constexpr std::array<const char*, PAGES + 1> TitlesOf(const EditorPage (&pages)[PAGES + 1]) {
  std::array<const char*, PAGES + 1> titles{};
  // Runs through PAGES itself, so rows 0 and 24 get their titles too; only the pointers are
  // copied.
  for (int page = 0; page <= PAGES; ++page) titles[page] = pages[page].title;
  return titles;
}
}  // namespace

// clang-format off
constexpr EditorPage editorPages[PAGES + 1] = {
    {"ignored",      PAGE_EMPTY,   0, {},                                               NO_BOUND,       NO_STEPS},
    {"HOUR",         PAGE_HOUR,    0, {},                                               NO_BOUND,       NO_STEPS},
    {"WEATHER",      PAGE_WEATHER, 0, {},                                               NO_BOUND,       NO_STEPS},
    {"AMBIENT",      PAGE_COLOUR,  3, {AMB_R, AMB_G, AMB_B},                            COMPONENT_MAX,  WHOLE_STEPS},
    {"DIRECTIONAL",  PAGE_COLOUR,  3, {DIR_R, DIR_G, DIR_B},                            COMPONENT_MAX,  WHOLE_STEPS},
    {"SKY TOP",      PAGE_COLOUR,  3, {SKY_TOP_R, SKY_TOP_G, SKY_TOP_B},                COMPONENT_MAX,  WHOLE_STEPS},
    {"SKY BOTTOM",   PAGE_COLOUR,  3, {SKY_BOT_R, SKY_BOT_G, SKY_BOT_B},                COMPONENT_MAX,  WHOLE_STEPS},
    {"SUN CORE",     PAGE_COLOUR,  3, {SUN_CORE_R, SUN_CORE_G, SUN_CORE_B},             COMPONENT_MAX,  WHOLE_STEPS},
    {"SUN CORONA",   PAGE_COLOUR,  3, {SUN_CORONA_R, SUN_CORONA_G, SUN_CORONA_B},       COMPONENT_MAX,  WHOLE_STEPS},
    {"SUN SIZE",     PAGE_FLOAT,   1, {SUN_SZ},                                         FLOAT_LIMIT,    FLOAT_STEPS},
    {"SPRITE SIZE",  PAGE_FLOAT,   1, {SPR_SZ},                                         FLOAT_LIMIT,    FLOAT_STEPS},
    {"SPRITE BGHT",  PAGE_FLOAT,   1, {SPR_BGHT},                                       1.0f,           FLOAT_STEPS},
    {"SHADOW",       PAGE_SHORT,   1, {SHDW},                                           SHORT_PAGE_MAX, WHOLE_STEPS},
    {"LIGHT SHD",    PAGE_SHORT,   1, {LIGHT_SHD},                                      SHORT_PAGE_MAX, WHOLE_STEPS},
    {"TREE SHD",     PAGE_SHORT,   1, {TREE_SHD},                                       SHORT_PAGE_MAX, WHOLE_STEPS},
    {"FAR CLIP",     PAGE_FLOAT,   1, {FAR_CLP},                                        FLOAT_LIMIT,    FLOAT_STEPS},
    {"FOG START",    PAGE_FLOAT,   1, {FOG_ST},                                         FLOAT_LIMIT,    FLOAT_STEPS},
    {"LIGHT GROUND", PAGE_FLOAT,   1, {LIGHT_ON_GROUND},                                FLOAT_LIMIT,    FLOAT_STEPS},
    {"LOW CLOUDS",   PAGE_COLOUR,  3, {LOW_CLOUDS_R, LOW_CLOUDS_G, LOW_CLOUDS_B},       COMPONENT_MAX,  WHOLE_STEPS},
    {"TOP CLOUD",    PAGE_COLOUR,  3, {TOP_CLOUD_R, TOP_CLOUD_G, TOP_CLOUD_B},          COMPONENT_MAX,  WHOLE_STEPS},
    {"BOTTOM CLOUD", PAGE_COLOUR,  3, {BOTTOM_CLOUD_R, BOTTOM_CLOUD_G, BOTTOM_CLOUD_B}, COMPONENT_MAX,  WHOLE_STEPS},
    {"BLUR",         PAGE_BLUR,    4, {BLUR_R, BLUR_G, BLUR_B, BLUR_A},                 COMPONENT_MAX,  WHOLE_STEPS},
    {"LOAD FILE",    PAGE_LOAD,    0, {},                                               NO_BOUND,       NO_STEPS},
    {"SAVE FILE",    PAGE_SAVE,    0, {},                                               NO_BOUND,       NO_STEPS},
    {"",             PAGE_EMPTY,   0, {},                                               NO_BOUND,       NO_STEPS},
};
// clang-format on

// The overlay lists the titles by this name, the frame update goes by editorPages.
constexpr std::array<const char*, PAGES + 1> pageNames = TitlesOf(editorPages);

namespace {
// The frame update takes a whole-number page's bound and steps as ints, and
// a 16-bit page's bound must stand within its type.
constexpr bool IsWhole(float value) { return value == static_cast<float>(static_cast<int32_t>(value)); }
constexpr bool WholePagesAreWhole() {
  for (const EditorPage& page : editorPages) {
    // Float pages must be skipped, as their steps of 0.5 and 0.1 would fail; pages without columns
    // have nothing to check.
    if (page.kind != PAGE_COLOUR && page.kind != PAGE_BLUR && page.kind != PAGE_SHORT) continue;
    const PageSteps& s = page.steps;
    // A step of 0.5 would become 0 as an int and fail here, while NO_STEP is 0 and passes.
    if (!IsWhole(page.upperBound) || !IsWhole(s.plain) || !IsWhole(s.coarse) || !IsWhole(s.fine) ||
        !IsWhole(s.coarseAndFine))
      return false;
    // 32767 is the largest int16_t, and is itself still allowed.
    if (page.kind == PAGE_SHORT && page.upperBound > 32767.0f) return false;
  }
  return true;
}
// Has to stand below the table, whose values it reads; a row that breaks the rule stops the build.
static_assert(WholePagesAreWhole());
}  // namespace
