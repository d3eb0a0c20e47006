#include "timecycle/frame_update.h"

#include <cstdint>
#include <cstdio>

#include "host/host_binding.h"
#include "timecycle/decimal.h"
#include "timecycle/editor_state.h"
#include "timecycle/nearest_sum.h"
#include "timecycle/pages.h"
#include "timecycle/writer.h"

namespace {

// The pad record: 21 slots of this frame, then the same 21 of the previous one.
constexpr int PAD_NUMBER = 1;
constexpr int PAD_PREVIOUS = 21;

// Pad buttons. 14 and 16 serve twice: increase and action, decrease and toggle.
constexpr int BUTTON_COARSE = 4;
constexpr int BUTTON_FINE = 5;
constexpr int BUTTON_ONCE = 6;  // held: increase and decrease act once per press
constexpr int BUTTON_PAGE_BACK = 8;
constexpr int BUTTON_PAGE_FORWARD = 9;
constexpr int BUTTON_LEFT = 10;
constexpr int BUTTON_RIGHT = 11;
constexpr int BUTTON_INCREASE = 14;
constexpr int BUTTON_TOGGLE = 15;
constexpr int BUTTON_DECREASE = 16;

// Host key numbers. 1049 serves twice: toggle and fine modifier.
constexpr int KEY_ONCE = 32;  // held: increase and decrease act once per press
constexpr int KEY_INCREASE = 1017;
constexpr int KEY_DECREASE = 1018;
constexpr int KEY_PAGE_BACK = 1019;
constexpr int KEY_PAGE_FORWARD = 1020;
constexpr int KEY_LEFT = 1021;
constexpr int KEY_RIGHT = 1022;
constexpr int KEY_TOGGLE = 1043;
constexpr int KEY_ACTION = 1045;
constexpr int KEY_COARSE_A = 1046;
constexpr int KEY_COARSE_B = 1047;
constexpr int KEY_FINE_A = 1049;
constexpr int KEY_FINE_B = 1050;

constexpr uint8_t EDITOR_BIT = 0x02;

bool Held(const int16_t* pad, int button) { return pad[button] != 0; }
bool NewlyPressed(const int16_t* pad, int button) { return pad[button] != 0 && pad[PAD_PREVIOUS + button] == 0; }

// Each request is the "or" of its alternatives, pad first, taken in this order.
bool ToggleRequested(const int16_t* pad) {
  return (NewlyPressed(pad, BUTTON_TOGGLE) && Held(pad, BUTTON_DECREASE)) ||
         (NewlyPressed(pad, BUTTON_DECREASE) && Held(pad, BUTTON_TOGGLE)) ||
         (HostKeyJustDown(KEY_FINE_A) && HostKeyDown(KEY_TOGGLE)) ||
         (HostKeyJustDown(KEY_TOGGLE) && HostKeyDown(KEY_FINE_A));
}

// Page back and forward, left, right and the action: once per press.
bool Pressed(const int16_t* pad, int button, int key) { return NewlyPressed(pad, button) || HostKeyJustDown(key); }

// Increase and decrease repeat in every frame they are held, unless the
// pad's or the keyboard's own once-per-press modifier is held as well.
bool Repeating(const int16_t* pad, int button, int key) {
  return (Held(pad, button) && (!Held(pad, BUTTON_ONCE) || NewlyPressed(pad, button))) || HostKeyJustDown(key) ||
         (HostKeyDown(key) && !HostKeyDown(KEY_ONCE));
}

bool Coarse(const int16_t* pad) {
  return Held(pad, BUTTON_COARSE) || HostKeyDown(KEY_COARSE_A) || HostKeyDown(KEY_COARSE_B);
}
bool Fine(const int16_t* pad) { return Held(pad, BUTTON_FINE) || HostKeyDown(KEY_FINE_A) || HostKeyDown(KEY_FINE_B); }

// The page's step for the modifiers held. A page without a fine step does
// not ask for the fine modifier. Kept out of line: each page kind's editor
// would otherwise carry a copy, and the module has little room to spare.
[[gnu::noinline]] float Step(const int16_t* pad, const PageSteps& steps) {
  const bool coarse = Coarse(pad);
  const bool fine = steps.fine != NO_STEP && Fine(pad);
  if (coarse && fine) return steps.coarseAndFine;
  return coarse ? steps.coarse : fine ? steps.fine : steps.plain;
}

// An increase clamps only at the top and a decrease only at 0, so a value the
// host holds out of range stays until it is changed. Computed wide: the host
// may hold any int32 or int16, and the step must not overflow it.
int32_t Raised(int64_t value, int step, int32_t top) { return value + step > top ? top : int32_t(value + step); }
int32_t Lowered(int64_t value, int step) { return value - step < 0 ? 0 : int32_t(value - step); }

// Left then right, each a step of one that wraps within 0..count - 1.
template <typename T>
void StepWrapping(const int16_t* pad, T* value, int count) {
  if (Pressed(pad, BUTTON_LEFT, KEY_LEFT)) {
    *value = static_cast<T>(*value - 1);
    if (*value < 0) *value = static_cast<T>(count - 1);
  }
  if (Pressed(pad, BUTTON_RIGHT, KEY_RIGHT)) {
    *value = static_cast<T>(*value + 1);
    if (*value >= count) *value = 0;
  }
}

void EditHour(const int16_t* pad) {
  StepWrapping(pad, hostHour, HOURS);
  std::snprintf(statusText, sizeof statusText, "%d", *hostHour);
}

void EditWeather(const int16_t* pad) {
  StepWrapping(pad, hostWeather, WEATHERS);
  *hostSecondWeather = *hostWeather;
  std::snprintf(statusText, sizeof statusText, "%s", weatherNames[*hostWeather]);
}

// The components of a colour page, or the working copies of the Blur page.
void EditComponents(const int16_t* pad, const EditorPage& page, int32_t* const pcolor[4]) {
  if (selectedComponent >= componentCount) selectedComponent = componentCount - 1;
  if (Pressed(pad, BUTTON_LEFT, KEY_LEFT) && --selectedComponent < 0) selectedComponent = componentCount - 1;
  if (Pressed(pad, BUTTON_RIGHT, KEY_RIGHT) && ++selectedComponent >= componentCount) selectedComponent = 0;

  const int step = static_cast<int>(Step(pad, page.steps));
  int32_t& value = *pcolor[selectedComponent];
  if (Repeating(pad, BUTTON_INCREASE, KEY_INCREASE)) value = Raised(value, step, static_cast<int32_t>(page.upperBound));
  if (Repeating(pad, BUTTON_DECREASE, KEY_DECREASE)) value = Lowered(value, step);

  int length = 0;
  for (int i = 0; i < componentCount; ++i) {
    // The marker, eight characters of the number and the terminator fit. A
    // longer number (nine digits or more, or eight and a sign: only values
    // far out of range) is cut after its first eight characters.
    char tmp[10];
    if (i == selectedComponent) {
      std::snprintf(tmp, sizeof tmp, ">%d", *pcolor[i]);
    } else {
      std::snprintf(tmp, sizeof tmp, " %d", *pcolor[i]);
    }
    // Four fields of at most nine characters each stay far inside statusText.
    length += std::snprintf(statusText + length, sizeof statusText - length, "%5s", tmp);
  }
  previewColour = Rgba(*pcolor[0], *pcolor[1], *pcolor[2], 255);
}

void EditColour(const int16_t* pad, const EditorPage& page, int h, int w) {
  int32_t* pcolor[4] = {};
  for (int k = 0; k < page.columnCount; ++k) pcolor[k] = TimecycleElement<int32_t>(page.columns[k], h, w);
  componentCount = page.columnCount;
  EditComponents(pad, page, pcolor);
}

void EditBlur(const int16_t* pad, const EditorPage& page, int h, int w) {
  int32_t* pcolor[4] = {};
  for (int k = 0; k < page.columnCount; ++k) {
    blurShadow[k][h][w] = WholeNumber(*TimecycleElement<float>(page.columns[k], h, w));
    pcolor[k] = &blurShadow[k][h][w];
  }
  componentCount = page.columnCount;
  EditComponents(pad, page, pcolor);
}

// The preview shows the blur colour as its alpha would lay it over the
// picture; the whole-number working copies then go back into the host.
void FinishBlur(const EditorPage& page, int h, int w) {
  const int64_t alpha = blurShadow[3][h][w];
  previewColour = Rgba(int(previewColour.r * alpha / 255), int(previewColour.g * alpha / 255),
                       int(previewColour.b * alpha / 255), 255);
  for (int k = 0; k < page.columnCount; ++k) {
    *TimecycleElement<float>(page.columns[k], h, w) = static_cast<float>(blurShadow[k][h][w]);
  }
}

void EditFloat(const int16_t* pad, const EditorPage& page, int h, int w) {
  float* value = TimecycleElement<float>(page.columns[0], h, w);
  const float step = Step(pad, page.steps);
  // Written as "not within the bound" so that a NaN the host holds, which
  // compares false both ways and stays NaN through any step, is clamped too.
  if (Repeating(pad, BUTTON_INCREASE, KEY_INCREASE)) {
    const float raised = NearestSum(*value, step);
    *value = !(raised <= page.upperBound) ? page.upperBound : raised;
  }
  if (Repeating(pad, BUTTON_DECREASE, KEY_DECREASE)) {
    const float lowered = NearestSum(*value, -step);
    *value = !(lowered >= 0.0f) ? 0.0f : lowered;
  }
  FormatDecimal(statusText, sizeof statusText, *value, 4);
}

void EditShort(const int16_t* pad, const EditorPage& page, int h, int w) {
  int16_t* value = TimecycleElement<int16_t>(page.columns[0], h, w);
  const int step = static_cast<int>(Step(pad, page.steps));
  if (Repeating(pad, BUTTON_INCREASE, KEY_INCREASE)) {
    *value = static_cast<int16_t>(Raised(*value, step, static_cast<int32_t>(page.upperBound)));
  }
  if (Repeating(pad, BUTTON_DECREASE, KEY_DECREASE)) *value = static_cast<int16_t>(Lowered(*value, step));
  std::snprintf(statusText, sizeof statusText, "%d", *value);
}

void LoadPage(const int16_t* pad) {
  if (!Pressed(pad, BUTTON_INCREASE, KEY_ACTION)) return;
  HostLoadTimecycle();
  std::snprintf(statusText, sizeof statusText, "TIMECYC.DAT LOADED");
}

void SavePage(const int16_t* pad) {
  if (!Pressed(pad, BUTTON_INCREASE, KEY_ACTION)) return;
  const bool saved = SaveTimecycleFile();
  std::snprintf(statusText, sizeof statusText, "TIMECYC.DAT %s SAVED", saved ? "" : "NOT");
}

}  // namespace

void EditorFrameUpdate() {
  // The host routine sees the editor bit while the editor is on; the byte
  // gets its old value back unless the host cleared the bit itself.
  const bool wasActive = editorActive != 0;
  const uint8_t flags = *hostFlagObject;
  if (wasActive) *hostFlagObject = static_cast<uint8_t>(flags | EDITOR_BIT);
  HostHookedRoutine(hostFlagObject);  // directly, or through a plug-in that goes on to it
  if (wasActive && (*hostFlagObject & EDITOR_BIT) != 0) *hostFlagObject = flags;

  const int16_t* pad = HostGetPad(PAD_NUMBER);
  if (ToggleRequested(pad)) {
    editorActive = editorActive ? 0 : 1;
    if (editorActive) {
      *hostSecondWeather = *hostWeather;
      *hostResetFloat = 0.0f;
      *hostResetByte = 0;
      *hostResetShort = 0;
    }
  }
  if (!editorActive) return;

  if (Pressed(pad, BUTTON_PAGE_BACK, KEY_PAGE_BACK) && --currentPage < 1) currentPage = PAGES;
  if (Pressed(pad, BUTTON_PAGE_FORWARD, KEY_PAGE_FORWARD) && ++currentPage > PAGES) currentPage = 1;

  const int h = *hostHour;
  const int w = *hostWeather;
  previewColour = Rgba(0, 0, 0, 0);
  statusText[0] = '\0';

  const EditorPage& page = editorPages[currentPage];
  switch (page.kind) {
    case PAGE_HOUR:
      EditHour(pad);
      break;
    case PAGE_WEATHER:
      EditWeather(pad);
      break;
    case PAGE_COLOUR:
      EditColour(pad, page, h, w);
      break;
    case PAGE_BLUR:
      EditBlur(pad, page, h, w);
      FinishBlur(page, h, w);
      break;
    case PAGE_FLOAT:
      EditFloat(pad, page, h, w);
      break;
    case PAGE_SHORT:
      EditShort(pad, page, h, w);
      break;
    case PAGE_LOAD:
      LoadPage(pad);
      break;
    case PAGE_SAVE:
      SavePage(pad);
      break;
    case PAGE_EMPTY:
      break;
  }

  HostPostEditCallA();
  HostPostEditCallB();
  HostPostEditCallC();
}
