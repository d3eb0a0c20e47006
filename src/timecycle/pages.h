// The editor's 24 pages: what each edits, in which range, under which title.
#pragma once

#include <cstdint>

#include "timecycle/columns.h"

constexpr int PAGES = 24;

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
