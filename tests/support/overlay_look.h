// The editor's overlay as the tests expect to see it drawn: its palette,
// its places on the 640 x 448 screen it is laid out on (scaled to the
// host's), and the order of one frame's prints. Stated here apart from the
// module's overlay, which nothing here reads, and for the tests alone: the
// simulated host knows nothing of the overlay's look.
#pragma once

#include <cstddef>

#include "model/text_routines.h"

namespace overlay_look {

constexpr sim::DrawColour STATUS_COLOUR = {255, 255, 255, 255};
constexpr sim::DrawColour CURRENT_TITLE_COLOUR = {156, 91, 40, 255};  // the current page's title
constexpr sim::DrawColour TITLE_COLOUR = {193, 164, 120, 255};
constexpr sim::DrawColour SHADOW_COLOUR = {0, 0, 0, 255};

constexpr int LAYOUT_WIDTH = 640, LAYOUT_HEIGHT = 448;
constexpr float TEXT_SCALE = 0.7f;
constexpr int SHADOW_OFFSET = 2;  // down and right, under each text

// The status line, centred on its point.
constexpr int STATUS_X = 320, STATUS_Y = 400;
// Nine titles around the current page, which stands in the fifth row,
// each ending at LIST_X.
constexpr int LIST_ROWS = 9;
constexpr int CURRENT_ROW = 4;
constexpr int LIST_X = 620, LIST_Y = 20, LIST_ROW_SPACING = 16;
constexpr int RowY(int row) { return LIST_Y + LIST_ROW_SPACING * row; }
// The preview box.
constexpr int PREVIEW_LEFT = 580, PREVIEW_TOP = 388, PREVIEW_RIGHT = 620, PREVIEW_BOTTOM = 428;

// One frame prints the status line, then each title, every text just after
// its shadow: the indices of the texts (not the shadows) among its prints.
constexpr size_t PRINTS_PER_FRAME = 2 + 2 * LIST_ROWS;
constexpr size_t STATUS_PRINT = 1;
constexpr size_t TitlePrint(int row) { return 2 + 2 * size_t(row) + 1; }
constexpr size_t CURRENT_TITLE_PRINT = TitlePrint(CURRENT_ROW);

// What the overlay draws of "SKY TOP" on a screen of that size, for the
// renderer's tests and benches: `titles` page titles, then the value line
// with its shadow, then the preview box.
inline sim::FrameDrawing SkyTopDrawing(int width, int height, int titles) {
  const float kx = float(width) / LAYOUT_WIDTH, ky = float(height) / LAYOUT_HEIGHT;
  const float sx = TEXT_SCALE * kx, sy = TEXT_SCALE * ky;
  constexpr int S = SHADOW_OFFSET;
  using sim::TextAlign;
  sim::FrameDrawing d;
  for (int row = 0; row < titles; ++row)
    d.texts.push_back({LIST_X * kx, RowY(row) * ky, sx, sy, TITLE_COLOUR, "SKY BOTTOM", TextAlign::RIGHT});
  d.texts.push_back(
      {(STATUS_X + S) * kx, (STATUS_Y + S) * ky, sx, sy, SHADOW_COLOUR, "  >40  110  200", TextAlign::CENTRE});
  d.texts.push_back({STATUS_X * kx, STATUS_Y * ky, sx, sy, STATUS_COLOUR, "  >40  110  200", TextAlign::CENTRE});
  d.rects.push_back(
      {PREVIEW_LEFT * kx, PREVIEW_TOP * ky, PREVIEW_RIGHT * kx, PREVIEW_BOTTOM * ky, {40, 110, 200, 255}});
  return d;
}

}  // namespace overlay_look
