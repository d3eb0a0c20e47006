/*
 * Defines the fixed tables that describe the host's time-cycle data and the editor's pages, and
 * gives the editor's state its starting values. The tables are joined by number: a page row holds
 * column numbers, a column number picks a row of the column table, and that row gives the element
 * type and host address from which an element is reached. Row order is therefore part of the data,
 * and moving a row changes what its number means. The page titles stand in two tables, which are
 * compared while compiling.
 */
#include "timecycle/table.h"

namespace {
constexpr uint32_t Col(int column) { return host_address::TIMECYCLE_COLUMNS[column]; }
}  // namespace

// Each row must stand at the position of its Column enumerator, because TimecycleElement uses the
// column number as the index. The type sets the stride as well as the reading: hour 13, weather 2
// is element 13 * 4 + 2 = 54, which lies 108 bytes into an int16 column and 216 into a float one.
const TimecycleColumn TimecycleTable[COLUMNS] = {
    {"Amb R", ELEMENT_INT32, Col(AMB_R)},
    {"Amb G", ELEMENT_INT32, Col(AMB_G)},
    {"Amb B", ELEMENT_INT32, Col(AMB_B)},
    {"Dir R", ELEMENT_INT32, Col(DIR_R)},
    {"Dir G", ELEMENT_INT32, Col(DIR_G)},
    {"Dir B", ELEMENT_INT32, Col(DIR_B)},
    {"SkyTop R", ELEMENT_INT32, Col(SKY_TOP_R)},
    {"SkyTop G", ELEMENT_INT32, Col(SKY_TOP_G)},
    {"SkyTop B", ELEMENT_INT32, Col(SKY_TOP_B)},
    {"SkyBot R", ELEMENT_INT32, Col(SKY_BOT_R)},
    {"SkyBot G", ELEMENT_INT32, Col(SKY_BOT_G)},
    {"SkyBot B", ELEMENT_INT32, Col(SKY_BOT_B)},
    {"SunCore R", ELEMENT_INT32, Col(SUN_CORE_R)},
    {"SunCore G", ELEMENT_INT32, Col(SUN_CORE_G)},
    {"SunCore B", ELEMENT_INT32, Col(SUN_CORE_B)},
    {"SunCorona R", ELEMENT_INT32, Col(SUN_CORONA_R)},
    {"SunCorona G", ELEMENT_INT32, Col(SUN_CORONA_G)},
    {"SunCorona B", ELEMENT_INT32, Col(SUN_CORONA_B)},
    {"SunSz", ELEMENT_FLOAT, Col(SUN_SZ)},
    {"SprSz", ELEMENT_FLOAT, Col(SPR_SZ)},
    {"SprBght", ELEMENT_FLOAT, Col(SPR_BGHT)},
    {"Shdw", ELEMENT_INT16, Col(SHDW)},
    {"LightShd", ELEMENT_INT16, Col(LIGHT_SHD)},
    {"TreeShd", ELEMENT_INT16, Col(TREE_SHD)},
    {"FarClp", ELEMENT_FLOAT, Col(FAR_CLP)},
    {"FogSt", ELEMENT_FLOAT, Col(FOG_ST)},
    {"LightOnGround", ELEMENT_FLOAT, Col(LIGHT_ON_GROUND)},
    {"LowClouds R", ELEMENT_INT32, Col(LOW_CLOUDS_R)},
    {"LowClouds G", ELEMENT_INT32, Col(LOW_CLOUDS_G)},
    {"LowClouds B", ELEMENT_INT32, Col(LOW_CLOUDS_B)},
    {"TopCloud R", ELEMENT_INT32, Col(TOP_CLOUD_R)},
    {"TopCloud G", ELEMENT_INT32, Col(TOP_CLOUD_G)},
    {"TopCloud B", ELEMENT_INT32, Col(TOP_CLOUD_B)},
    {"BottomCloud R", ELEMENT_INT32, Col(BOTTOM_CLOUD_R)},
    {"BottomCloud G", ELEMENT_INT32, Col(BOTTOM_CLOUD_G)},
    {"BottomCloud B", ELEMENT_INT32, Col(BOTTOM_CLOUD_B)},
    {"Blur R", ELEMENT_FLOAT, Col(BLUR_R)},
    {"Blur G", ELEMENT_FLOAT, Col(BLUR_G)},
    {"Blur B", ELEMENT_FLOAT, Col(BLUR_B)},
    {"Blur A", ELEMENT_FLOAT, Col(BLUR_A)},
};

const char* const weatherNames[WEATHERS] = {"SUNNY", "CLOUDY", "RAINY", "FOGGY"};

// The index is the hour itself, so Midnight is 0 and Midday is 12.
const char* const hourNames[HOURS] = {"Midnight", "1AM", "2AM",    "3AM", "4AM", "5AM", "6AM",  "7AM",
                                      "8AM",      "9AM", "10AM",   "11AM", "Midday", "1PM", "2PM", "3PM",
                                      "4PM",      "5PM", "6PM",    "7PM", "8PM", "9PM", "10PM", "11PM"};

// The two literals join into one line; the space ending the first keeps Shdw and LightShd apart.
const char* const fileHeaderComment =
    "// Amb     Dir          Sky top\t\t\tSky bot\t\tSunCore \t\tSunCorona   SunSz  SprSz\tSprBght Shdw "
    "LightShd  TreeShd FarClp  FogSt\tLightOnGround LowCloudsRGB TopCloudRGB BottomCloudRGB\n";

namespace {
// Fills upperBound on pages that are not PAGE_FLOAT. It is no "unlimited" mark: a float page given
// it would have the range 0.0..0.0.
constexpr float NO_BOUND = 0.0f;
constexpr float FLOAT_LIMIT = 100000.0f;
}  // namespace

// Being constexpr lets the title check below read the rows while compiling. Entries of columns
// past columnCount are zero, which is also the number of AMB_R, so only columnCount tells a used
// entry from a filler: SUN SIZE holds {18, 0, 0, 0} and uses just the 18.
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
// Compares characters, since equal literals need not share an address.
constexpr bool SameText(const char* a, const char* b) {
  while (*a != '\0' && *a == *b) ++a, ++b;
  // The loop stops at the first difference or at a shared end, so equality here means both texts
  // ended together: "SUN" against "SUN CORE" compares the terminator with a space and fails.
  return *a == *b;
}
constexpr bool TitlesAgree() {
  // Runs through PAGES itself, as both tables have PAGES + 1 rows, the unshown row 0 included.
  for (int page = 0; page <= PAGES; ++page) {
    if (!SameText(pageNames[page], editorPages[page].title)) return false;
  }
  return true;
}
// A title changed in one table alone stops the build here.
static_assert(TitlesAgree());
}  // namespace

uint8_t editorActive = 0;
// Starts at HOUR, because row 0 is not a page to show.
int32_t currentPage = 1;
int32_t selectedComponent = 0;
int32_t componentCount = 3;
char statusText[STATUS_TEXT_SIZE] = "";
Rgba previewColour(255, 255, 255, 255);
// Starts at zero, not at the host's Blur values, so it must be filled from them before it stands
// for them. The first subscript is the column number minus BLUR_R.
int32_t blurShadow[4][HOURS][WEATHERS] = {};
