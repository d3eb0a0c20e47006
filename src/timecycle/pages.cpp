#include "timecycle/pages.h"

namespace {
constexpr float NO_BOUND = 0.0f;
constexpr float FLOAT_LIMIT = 100000.0f;
}  // namespace

constexpr EditorPage editorPages[PAGES + 1] = {
    {"ignored", PAGE_EMPTY, 0, {}, NO_BOUND},
    {"HOUR", PAGE_HOUR, 0, {}, NO_BOUND},
    {"WEATHER", PAGE_WEATHER, 0, {}, NO_BOUND},
    {"AMBIENT", PAGE_COLOUR, 3, {AMB_R, AMB_G, AMB_B}, NO_BOUND},
    {"DIRECTIONAL", PAGE_COLOUR, 3, {DIR_R, DIR_G, DIR_B}, NO_BOUND},
    {"SKY TOP", PAGE_COLOUR, 3, {SKY_TOP_R, SKY_TOP_G, SKY_TOP_B}, NO_BOUND},
    {"SKY BOTTOM", PAGE_COLOUR, 3, {SKY_BOT_R, SKY_BOT_G, SKY_BOT_B}, NO_BOUND},
    {"SUN CORE", PAGE_COLOUR, 3, {SUN_CORE_R, SUN_CORE_G, SUN_CORE_B}, NO_BOUND},
    {"SUN CORONA", PAGE_COLOUR, 3, {SUN_CORONA_R, SUN_CORONA_G, SUN_CORONA_B}, NO_BOUND},
    {"SUN SIZE", PAGE_FLOAT, 1, {SUN_SZ}, FLOAT_LIMIT},
    {"SPRITE SIZE", PAGE_FLOAT, 1, {SPR_SZ}, FLOAT_LIMIT},
    {"SPRITE BGHT", PAGE_FLOAT, 1, {SPR_BGHT}, 1.0f},
    {"SHADOW", PAGE_SHORT, 1, {SHDW}, NO_BOUND},
    {"LIGHT SHD", PAGE_SHORT, 1, {LIGHT_SHD}, NO_BOUND},
    {"TREE SHD", PAGE_SHORT, 1, {TREE_SHD}, NO_BOUND},
    {"FAR CLIP", PAGE_FLOAT, 1, {FAR_CLP}, FLOAT_LIMIT},
    {"FOG START", PAGE_FLOAT, 1, {FOG_ST}, FLOAT_LIMIT},
    {"LIGHT GROUND", PAGE_FLOAT, 1, {LIGHT_ON_GROUND}, FLOAT_LIMIT},
    {"LOW CLOUDS", PAGE_COLOUR, 3, {LOW_CLOUDS_R, LOW_CLOUDS_G, LOW_CLOUDS_B}, NO_BOUND},
    {"TOP CLOUD", PAGE_COLOUR, 3, {TOP_CLOUD_R, TOP_CLOUD_G, TOP_CLOUD_B}, NO_BOUND},
    {"BOTTOM CLOUD", PAGE_COLOUR, 3, {BOTTOM_CLOUD_R, BOTTOM_CLOUD_G, BOTTOM_CLOUD_B}, NO_BOUND},
    {"BLUR", PAGE_BLUR, 4, {BLUR_R, BLUR_G, BLUR_B, BLUR_A}, NO_BOUND},
    {"LOAD FILE", PAGE_LOAD, 0, {}, NO_BOUND},
    {"SAVE FILE", PAGE_SAVE, 0, {}, NO_BOUND},
    {"", PAGE_EMPTY, 0, {}, NO_BOUND},
};

constexpr const char* pageNames[PAGES + 1] = {
    "ignored",    "HOUR",        "WEATHER",     "AMBIENT",  "DIRECTIONAL", "SKY TOP",      "SKY BOTTOM",
    "SUN CORE",   "SUN CORONA",  "SUN SIZE",    "SPRITE SIZE", "SPRITE BGHT", "SHADOW",    "LIGHT SHD",
    "TREE SHD",   "FAR CLIP",    "FOG START",   "LIGHT GROUND", "LOW CLOUDS", "TOP CLOUD", "BOTTOM CLOUD",
    "BLUR",       "LOAD FILE",   "SAVE FILE",   "",
};

// The overlay lists pageNames while the frame update goes by editorPages:
// the two must name the same pages.
namespace {
constexpr bool SameText(const char* a, const char* b) {
  while (*a != '\0' && *a == *b) ++a, ++b;
  return *a == *b;
}
constexpr bool TitlesAgree() {
  for (int page = 0; page <= PAGES; ++page) {
    if (!SameText(pageNames[page], editorPages[page].title)) return false;
  }
  return true;
}
static_assert(TitlesAgree());
}  // namespace
