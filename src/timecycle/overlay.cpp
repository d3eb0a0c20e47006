#include "timecycle/overlay.h"

#include <cstdio>

#include "host/host_binding.h"
#include "host/records.h"
#include "timecycle/editor_state.h"
#include "timecycle/pages.h"

const uint32_t overlayHostStep = host_address::DRAW_PATH_SKIPPED;
const uint32_t overlayHostResume = host_address::DRAW_PATH_RESUME;

namespace {

// The overlay is laid out on a virtual 640 x 448 screen and scaled to the
// host's real one.
constexpr float VIRTUAL_WIDTH = 640.0f;
constexpr float VIRTUAL_HEIGHT = 448.0f;
constexpr float TEXT_SCALE = 0.7f;
constexpr int SHADOW_OFFSET = 2;

constexpr int STATUS_X = 320;
constexpr int STATUS_Y = 400;

// Nine titles around the current page, which stands in the fifth row.
constexpr int LIST_ROWS = 9;
constexpr int LIST_ROWS_BEFORE_CURRENT = 4;
constexpr int LIST_X = 620;
constexpr int LIST_Y = 20;
constexpr int LIST_ROW_SPACING = 16;

constexpr float PREVIEW_LEFT = 580.0f;
constexpr float PREVIEW_TOP = 388.0f;
constexpr float PREVIEW_RIGHT = 620.0f;
constexpr float PREVIEW_BOTTOM = 428.0f;

// The palette: the status line, the current page's title and the others',
// each over its shadow.
constexpr Rgba STATUS_COLOUR(255, 255, 255, 255);
constexpr Rgba CURRENT_TITLE_COLOUR(156, 91, 40, 255);
constexpr Rgba TITLE_COLOUR(193, 164, 120, 255);
constexpr Rgba SHADOW_COLOUR(0, 0, 0, 255);

// The host's integer text state: one value for the status line, one for
// the page list.
constexpr int TEXT_STATE_STATUS = 2;
constexpr int TEXT_STATE_LIST = 0;

// Read in place at every call: the host may change its screen size at any frame.
int32_t ScreenField(uint32_t offset) { return HostField<int32_t>(hostScreenRecord, offset); }

// The shadow first, two units down and right, then the text over it. The
// host is handed copies on the stack, never the module's read-only palette.
void PrintWithShadow(int x, int y, Rgba colour, const uint16_t* text, float xScale, float yScale) {
  const Rgba shadow = SHADOW_COLOUR;
  HostTextColour(&shadow);
  HostTextPrint(static_cast<float>(x + SHADOW_OFFSET) * xScale, static_cast<float>(y + SHADOW_OFFSET) * yScale, text);
  HostTextColour(&colour);
  HostTextPrint(static_cast<float>(x) * xScale, static_cast<float>(y) * yScale, text);
}

// One correction each way brings currentPage - 4 .. currentPage + 4 back into 1..24.
int ListedPage(int row) {
  int page = currentPage + row - LIST_ROWS_BEFORE_CURRENT;
  if (page > PAGES) page -= PAGES;
  if (page <= 0) page += PAGES;
  return page;
}

}  // namespace

void EditorOverlayDraw() {
  const float xScale = static_cast<float>(ScreenField(SCREEN_WIDTH_OFFSET)) / VIRTUAL_WIDTH;
  const float yScale = static_cast<float>(ScreenField(SCREEN_HEIGHT_OFFSET)) / VIRTUAL_HEIGHT;
  // Room for the whole status text; a title is cut to the same size.
  char buf[STATUS_TEXT_SIZE];
  uint16_t unibuf[STATUS_TEXT_SIZE];

  HostTextStateA();
  HostTextScale(TEXT_SCALE * xScale, TEXT_SCALE * yScale);
  HostTextStateFloat(0.0f);
  HostTextStateB();
  HostTextFromAscii(statusText, unibuf);
  HostTextStateC();
  HostTextStateD();
  HostTextStateE();
  HostTextStateInt(TEXT_STATE_STATUS);
  PrintWithShadow(STATUS_X, STATUS_Y, STATUS_COLOUR, unibuf, xScale, yScale);
  HostTextStateF();
  HostTextStateG();
  HostTextStateInt(TEXT_STATE_LIST);
  HostTextStateH();

  HostTextScale(TEXT_SCALE * xScale, TEXT_SCALE * yScale);
  int y = LIST_Y;
  for (int row = 0; row < LIST_ROWS; ++row) {
    const int page = ListedPage(row);
    std::snprintf(buf, sizeof buf, "%s", pageNames[page]);
    HostTextFromAscii(buf, unibuf);
    const Rgba colour = page == currentPage ? CURRENT_TITLE_COLOUR : TITLE_COLOUR;
    PrintWithShadow(LIST_X, y, colour, unibuf, xScale, yScale);
    y += LIST_ROW_SPACING;
  }

  const Rect preview(PREVIEW_LEFT * xScale, PREVIEW_TOP * yScale, PREVIEW_RIGHT * xScale, PREVIEW_BOTTOM * yScale);
  HostDrawRect(&preview, &previewColour);
}
