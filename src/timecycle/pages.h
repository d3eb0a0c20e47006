// The editor's 24 pages: what each edits, in which range and by which
// steps, under which title.
#pragma once

#include <array>
#include <cstdint>

#include "timecycle/columns.h"

constexpr int PAGES = 24;

// What a page edits and how.
enum PageKind : uint8_t {
  PAGE_HOUR,     // hostHour, wraps 0..23
  PAGE_WEATHER,  // hostWeather, wraps 0..3
  PAGE_COLOUR,   // three int32 components
  PAGE_BLUR,     // the four Blur columns through blurShadow
  PAGE_FLOAT,    // one float column
  PAGE_SHORT,    // one int16 column
  PAGE_LOAD,     // reload through the host's loader
  PAGE_SAVE,     // write the time-cycle file
  PAGE_EMPTY,
};

// What an increase or a decrease adds, by the modifiers held. A whole-number
// page has no fine step: it does not ask for the fine modifier, and with the
// coarse one held takes the coarse step.
struct PageSteps {
  float plain, coarse, fine, coarseAndFine;
};
constexpr float NO_STEP = 0.0f;

struct EditorPage {
  const char* title;
  PageKind kind;
  uint8_t columnCount;
  uint8_t columns[4];
  // An increase stops at upperBound and a decrease at 0. A value the host
  // holds out of range is left as it is until changed: an increase from
  // above the bound gives the bound, a decrease from below 0 gives 0, and
  // the other way a change only steps. A whole-number page's bound and steps
  // are whole numbers.
  float upperBound;
  PageSteps steps;
};

// Indexed by page number 1..24; row 0 is never shown.
extern const EditorPage editorPages[PAGES + 1];
// The pages' titles alone, indexed the same way: 0 "ignored", 24 "".
extern const std::array<const char*, PAGES + 1> pageNames;
