// The host's time-cycle table: its 40 column arrays, their element types and
// addressing, how the file writes each, and the names of its weathers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>

constexpr int HOURS = 24;
constexpr int WEATHERS = 4;
constexpr int COLUMNS = 40;
// Column numbers (0-based) in the order of one row of the time-cycle file.
// clang-format off
enum Column : int {
  AMB_R, AMB_G, AMB_B,
  DIR_R, DIR_G, DIR_B,
  SKY_TOP_R, SKY_TOP_G, SKY_TOP_B,
  SKY_BOT_R, SKY_BOT_G, SKY_BOT_B,
  SUN_CORE_R, SUN_CORE_G, SUN_CORE_B,
  SUN_CORONA_R, SUN_CORONA_G, SUN_CORONA_B,
  SUN_SZ, SPR_SZ, SPR_BGHT,
  SHDW, LIGHT_SHD, TREE_SHD,
  FAR_CLP, FOG_ST, LIGHT_ON_GROUND,
  LOW_CLOUDS_R, LOW_CLOUDS_G, LOW_CLOUDS_B,
  TOP_CLOUD_R, TOP_CLOUD_G, TOP_CLOUD_B,
  BOTTOM_CLOUD_R, BOTTOM_CLOUD_G, BOTTOM_CLOUD_B,
  BLUR_R, BLUR_G, BLUR_B, BLUR_A,
};
// clang-format on

enum ElementType : uint8_t { ELEMENT_INT32, ELEMENT_FLOAT, ELEMENT_INT16 };

struct TimecycleColumn {
  const char* name;
  ElementType type;
  bool writtenWhole;  // a float that the file holds as the whole number it truncates to
  char separator;     // what follows the value in a row of the file
  uint32_t address;   // [hour][weather], hour-major
};

// The host's 40 column arrays, in file-row order.
extern const TimecycleColumn TimecycleTable[COLUMNS];

// The most that one row of the file takes: each column's widest value and
// its separator, and the carriage return before the line feed. The table's
// definition proves it.
constexpr size_t ROW_TEXT_MAX = 652;

inline uint32_t ElementSize(ElementType type) { return type == ELEMENT_INT16 ? 2 : 4; }

// The element of a column at (hour, weather), as the host stores it.
template <typename T>
inline T* TimecycleElement(int column, int hour, int weather) {
  const TimecycleColumn& c = TimecycleTable[column];
  const uint32_t offset = static_cast<uint32_t>(hour * WEATHERS + weather) * ElementSize(c.type);
  return reinterpret_cast<T*>(static_cast<uintptr_t>(c.address + offset));
}

// The Blur columns are whole numbers to the editor and to the file: the float
// truncated toward zero. A plain conversion is undefined for NaN and for
// values beyond the int range, which a host may hold: NaN gives 0, the rest
// saturate.
inline int32_t WholeNumber(float value) {
  if (value != value) return 0;
  if (value >= 2147483648.0f) return std::numeric_limits<int32_t>::max();
  if (value < -2147483648.0f) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(value);
}

inline constexpr const char* weatherNames[WEATHERS] = {"SUNNY", "CLOUDY", "RAINY", "FOGGY"};
