// The editor's data: the host's time-cycle table, the fixed name tables,
// the editor's pages and its own state.
#pragma once

#include <cstdint>
#include <limits>

#include "host/host_binding.h"
#include "host/records.h"

constexpr int HOURS = 24;
constexpr int WEATHERS = 4;
constexpr int COLUMNS = 40;
constexpr int PAGES = 24;

// Column numbers (0-based) in the order of one row of the time-cycle file.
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

enum ElementType : uint8_t { ELEMENT_INT32, ELEMENT_FLOAT, ELEMENT_INT16 };

struct TimecycleColumn {
  const char* name;
  ElementType type;
  uint32_t address;  // [hour][weather], hour-major
};

// The host's 40 column arrays, in file-row order.
extern const TimecycleColumn TimecycleTable[COLUMNS];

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

extern const char* const weatherNames[WEATHERS];
extern const char* const hourNames[HOURS];
// The column header comment line of the time-cycle file, line feed included.
extern const char* const fileHeaderComment;

// What a page edits and how.
enum PageKind : uint8_t {
  PAGE_HOUR,     // hostHour, wraps 0..23
  PAGE_WEATHER,  // hostWeather, wraps 0..3
  PAGE_COLOUR,   // three int32 components, 0..255
  PAGE_BLUR,     // the four Blur columns through blurShadow, 0..255
  PAGE_FLOAT,    // one float column, 0.0..upperBound
  PAGE_SHORT,    // one int16 column, 0..255
  PAGE_LOAD,     // reload through the host's loader
  PAGE_SAVE,     // write the time-cycle file
  PAGE_EMPTY,
};

struct EditorPage {
  const char* title;
  PageKind kind;
  int columnCount;
  int columns[4];
  float upperBound;  // float pages
};

// Indexed by page number 1..24; row 0 is never shown.
extern const EditorPage editorPages[PAGES + 1];
// The page titles alone, indexed the same way: 0 "ignored", 24 "".
extern const char* const pageNames[PAGES + 1];

// The editor's state. Only the frame update writes it.
constexpr int STATUS_TEXT_SIZE = 200;
extern uint8_t editorActive;
extern int32_t currentPage;
extern int32_t selectedComponent;
extern int32_t componentCount;
extern char statusText[STATUS_TEXT_SIZE];
extern Rgba previewColour;
// Whole-number working copies of the Blur columns, R, G, B, A.
extern int32_t blurShadow[4][HOURS][WEATHERS];
