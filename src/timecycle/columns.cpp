#include "timecycle/columns.h"

#include "host/host_binding.h"

namespace {
constexpr uint32_t Col(int column) { return host_address::TIMECYCLE_COLUMNS[column]; }
}  // namespace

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

const char* const hourNames[HOURS] = {"Midnight", "1AM", "2AM",    "3AM", "4AM", "5AM", "6AM",  "7AM",
                                      "8AM",      "9AM", "10AM",   "11AM", "Midday", "1PM", "2PM", "3PM",
                                      "4PM",      "5PM", "6PM",    "7PM", "8PM", "9PM", "10PM", "11PM"};

const char* const fileHeaderComment =
    "// Amb     Dir          Sky top\t\t\tSky bot\t\tSunCore \t\tSunCorona   SunSz  SprSz\tSprBght Shdw "
    "LightShd  TreeShd FarClp  FogSt\tLightOnGround LowCloudsRGB TopCloudRGB BottomCloudRGB\n";
