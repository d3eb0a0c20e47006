/*
 * Builds the time-cycle column table at compile time and checks it there. Each row ties a label to
 * an element type, a way of writing the value, the separator that follows it and the host address
 * of its data. The two checks below walk the finished table, so a row that breaks the file layout
 * or makes the text too long stops the build instead of failing at run time.
 */
#include "timecycle/columns.h"

#include "host/host_binding.h"
#include "timecycle/decimal.h"

namespace {
// The column constant named in a row picks its address, whatever the row's place in the table. An
// index outside the address list fails to compile, because the table is constexpr.
constexpr uint32_t Col(int column) { return host_address::TIMECYCLE_COLUMNS[column]; }
constexpr bool WHOLE = true;
constexpr bool AS_HELD = false;  // an integer as it is, a float with one decimal
}  // namespace

// A space between the components of one colour, a tab after a group, a
// line feed after the last column.
// clang-format off
constexpr TimecycleColumn TimecycleTable[COLUMNS] = {
    {"Amb R",         ELEMENT_INT32, AS_HELD, ' ',  Col(AMB_R)},
    {"Amb G",         ELEMENT_INT32, AS_HELD, ' ',  Col(AMB_G)},
    {"Amb B",         ELEMENT_INT32, AS_HELD, '\t', Col(AMB_B)},
    {"Dir R",         ELEMENT_INT32, AS_HELD, ' ',  Col(DIR_R)},
    {"Dir G",         ELEMENT_INT32, AS_HELD, ' ',  Col(DIR_G)},
    {"Dir B",         ELEMENT_INT32, AS_HELD, '\t', Col(DIR_B)},
    {"SkyTop R",      ELEMENT_INT32, AS_HELD, ' ',  Col(SKY_TOP_R)},
    {"SkyTop G",      ELEMENT_INT32, AS_HELD, ' ',  Col(SKY_TOP_G)},
    {"SkyTop B",      ELEMENT_INT32, AS_HELD, '\t', Col(SKY_TOP_B)},
    {"SkyBot R",      ELEMENT_INT32, AS_HELD, ' ',  Col(SKY_BOT_R)},
    {"SkyBot G",      ELEMENT_INT32, AS_HELD, ' ',  Col(SKY_BOT_G)},
    {"SkyBot B",      ELEMENT_INT32, AS_HELD, '\t', Col(SKY_BOT_B)},
    {"SunCore R",     ELEMENT_INT32, AS_HELD, ' ',  Col(SUN_CORE_R)},
    {"SunCore G",     ELEMENT_INT32, AS_HELD, ' ',  Col(SUN_CORE_G)},
    {"SunCore B",     ELEMENT_INT32, AS_HELD, '\t', Col(SUN_CORE_B)},
    {"SunCorona R",   ELEMENT_INT32, AS_HELD, ' ',  Col(SUN_CORONA_R)},
    {"SunCorona G",   ELEMENT_INT32, AS_HELD, ' ',  Col(SUN_CORONA_G)},
    {"SunCorona B",   ELEMENT_INT32, AS_HELD, '\t', Col(SUN_CORONA_B)},
    {"SunSz",         ELEMENT_FLOAT, AS_HELD, '\t', Col(SUN_SZ)},
    {"SprSz",         ELEMENT_FLOAT, AS_HELD, '\t', Col(SPR_SZ)},
    {"SprBght",       ELEMENT_FLOAT, AS_HELD, '\t', Col(SPR_BGHT)},
    {"Shdw",          ELEMENT_INT16, AS_HELD, '\t', Col(SHDW)},
    {"LightShd",      ELEMENT_INT16, AS_HELD, '\t', Col(LIGHT_SHD)},
    {"TreeShd",       ELEMENT_INT16, AS_HELD, '\t', Col(TREE_SHD)},
    {"FarClp",        ELEMENT_FLOAT, AS_HELD, '\t', Col(FAR_CLP)},
    {"FogSt",         ELEMENT_FLOAT, AS_HELD, '\t', Col(FOG_ST)},
    {"LightOnGround", ELEMENT_FLOAT, AS_HELD, '\t', Col(LIGHT_ON_GROUND)},
    {"LowClouds R",   ELEMENT_INT32, AS_HELD, ' ',  Col(LOW_CLOUDS_R)},
    {"LowClouds G",   ELEMENT_INT32, AS_HELD, ' ',  Col(LOW_CLOUDS_G)},
    {"LowClouds B",   ELEMENT_INT32, AS_HELD, '\t', Col(LOW_CLOUDS_B)},
    {"TopCloud R",    ELEMENT_INT32, AS_HELD, ' ',  Col(TOP_CLOUD_R)},
    {"TopCloud G",    ELEMENT_INT32, AS_HELD, ' ',  Col(TOP_CLOUD_G)},
    {"TopCloud B",    ELEMENT_INT32, AS_HELD, '\t', Col(TOP_CLOUD_B)},
    {"BottomCloud R", ELEMENT_INT32, AS_HELD, ' ',  Col(BOTTOM_CLOUD_R)},
    {"BottomCloud G", ELEMENT_INT32, AS_HELD, ' ',  Col(BOTTOM_CLOUD_G)},
    {"BottomCloud B", ELEMENT_INT32, AS_HELD, '\t', Col(BOTTOM_CLOUD_B)},
    {"Blur R",        ELEMENT_FLOAT, WHOLE,   ' ',  Col(BLUR_R)},
    {"Blur G",        ELEMENT_FLOAT, WHOLE,   ' ',  Col(BLUR_G)},
    {"Blur B",        ELEMENT_FLOAT, WHOLE,   ' ',  Col(BLUR_B)},
    {"Blur A",        ELEMENT_FLOAT, WHOLE,   '\n', Col(BLUR_A)},
};
// clang-format on

namespace {

// The widest text that the writer gives a column's value.
constexpr size_t ValueTextMax(const TimecycleColumn& c) {
  if (c.type == ELEMENT_INT16) return INT16_TEXT_MAX;
  // A float written whole has no decimal part, so it is given an integer's width; only floats
  // written as held reach the tenths width below.
  if (c.type == ELEMENT_INT32 || c.writtenWhole) return INT32_TEXT_MAX;
  return TENTHS_TEXT_MAX;
}
constexpr size_t RowTextMax() {
  size_t n = 0;
  // Each value is followed by one separator byte, and the line feed column counts one more. The 40
  // rows give 31 INT32_TEXT_MAX (27 integers and 4 whole floats), 3 INT16_TEXT_MAX, 6
  // TENTHS_TEXT_MAX and 41 bytes of separators.
  for (const TimecycleColumn& c : TimecycleTable) n += ValueTextMax(c) + 1 + (c.separator == '\n' ? 1 : 0);
  return n;
}
static_assert(RowTextMax() <= ROW_TEXT_MAX);

// Only floats are written whole, and only the last column ends the row.
constexpr bool FileFieldsHold() {
  for (int c = 0; c < COLUMNS; ++c) {
    const TimecycleColumn& column = TimecycleTable[c];
    if (column.writtenWhole && column.type != ELEMENT_FLOAT) return false;
    const bool last = c == COLUMNS - 1;
    // Comparing the two truth values catches a line feed too early as well as a last column
    // without one. A row left out of the table is caught too: the entry at the end is then zeroed,
    // and its separator of 0 is not a line feed.
    if ((column.separator == '\n') != last || (!last && column.separator != ' ' && column.separator != '\t'))
      return false;
  }
  return true;
}
static_assert(FileFieldsHold());

}  // namespace
