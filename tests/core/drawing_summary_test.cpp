// What the summary of a frame's drawing takes for the status, the current
// page and the preview box.
#include "core/drawing_summary.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string Preview(bool shown, const sim::DrawColour& c) {
  if (!shown) return "no preview";
  return "preview " + sim::ColourText(c);
}

// The preview is the last rectangle that is not clear: a page without a
// colour draws its box clear, and shows no preview.
TEST(DrawingSummary, PreviewIsTheLastRectangleThatIsNotClear) {
  const sim::DrawColour red{200, 30, 30, 255}, blue{30, 30, 200, 128}, clear{0, 0, 0, 0}, clearRed{200, 30, 30, 0};
  struct Case {
    const char* name;
    std::vector<sim::DrawColour> rects;
    bool shown;
    sim::DrawColour preview;
  };
  const Case cases[] = {
      {"a clear box", {clear}, false, {}},
      {"a clear box with a colour in it", {clearRed}, false, {}},
      {"a clear box after a coloured one", {red, clear}, true, red},
      {"a coloured box after a clear one", {clear, red}, true, red},
      {"a half-clear box", {blue}, true, blue},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sim::FrameDrawing d;
    d.texts.push_back({320, 400, 0.7f, 0.7f, {255, 255, 255, 255}, "12"});
    for (const sim::DrawColour& colour : c.rects) d.rects.push_back({580, 388, 620, 428, colour});
    const sim::SnapshotSummary s = sim::SummariseDrawing(d);
    EXPECT_TRUE(s.overlayDrawn);
    EXPECT_EQ(Preview(s.previewShown, s.preview), Preview(c.shown, c.preview));
  }
}

// The summary reads what the host was asked to draw, not the module's look:
// the same overlay in other colours, its current row anywhere in the list,
// reads the same.
TEST(DrawingSummary, ReadsThePageAndStatusWhateverTheColours) {
  struct Case {
    sim::DrawColour status, row, current;
    int currentRow;
    const char* statusText;
  };
  const Case cases[] = {
      {{0, 200, 0, 255}, {10, 10, 200, 255}, {200, 10, 10, 255}, 4, "  >40  110  200"},
      {{255, 255, 255, 255}, {193, 164, 120, 255}, {20, 20, 20, 255}, 0, "14"},
      {{90, 90, 90, 255}, {250, 250, 0, 255}, {0, 250, 250, 255}, 8, ""},
  };
  const char* const rows[] = {"A", "B", "C", "D", "E", "F", "G", "H", "I"};
  const sim::DrawColour shadow{0, 0, 0, 255};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.currentRow);
    sim::FrameDrawing d;
    auto print = [&](float x, float y, const sim::DrawColour& colour, const std::string& text, sim::TextAlign align) {
      d.texts.push_back({x + 2, y + 2, 0.7f, 0.7f, shadow, text, align});
      d.texts.push_back({x, y, 0.7f, 0.7f, colour, text, align});
    };
    print(320, 400, c.status, c.statusText, sim::TextAlign::CENTRE);
    for (int r = 0; r < 9; ++r)
      print(620, 20.0f + 16 * r, r == c.currentRow ? c.current : c.row, rows[r], sim::TextAlign::RIGHT);
    d.rects.push_back({580, 388, 620, 428, {40, 110, 200, 255}});
    const sim::SnapshotSummary summary = sim::SummariseDrawing(d);
    EXPECT_TRUE(summary.overlayDrawn);
    EXPECT_EQ(summary.page, rows[c.currentRow]);
    EXPECT_EQ(summary.status, c.statusText);
    EXPECT_TRUE(summary.previewShown);
  }
}

// A status line and a list of five rows, each text printed over its shadow,
// the third row in a colour of its own: printed under the alignments and at
// the places the case gives.
struct Printed {
  sim::TextAlign statusAlign;
  float statusX;
  sim::TextAlign listAlign;
  float listX, listStep;  // the x of row i is listX + i * listStep
  bool statusFirst;
  int rows = 5;
  bool highlight = true;
};

sim::FrameDrawing DrawingOf(const Printed& p) {
  const sim::DrawColour black{0, 0, 0, 255}, white{255, 255, 255, 255};
  const sim::DrawColour plain{90, 200, 90, 255}, lit{240, 200, 20, 255};
  const char* const titles[] = {"SKY TOP", "SKY BOTTOM", "SUN CORE", "SUN CORONA", "SUN SIZE"};
  sim::FrameDrawing d;
  auto print = [&](float x, float y, sim::DrawColour colour, const char* text, sim::TextAlign align) {
    d.texts.push_back({x + 2, y + 2, 0.7f, 0.7f, black, text, align});
    d.texts.push_back({x, y, 0.7f, 0.7f, colour, text, align});
  };
  auto status = [&] { print(p.statusX, 400, white, "  >30   60  200", p.statusAlign); };
  if (p.statusFirst) status();
  for (int i = 0; i < p.rows; ++i)
    print(p.listX + i * p.listStep, 20.0f + 16 * i, p.highlight && i == 2 ? lit : plain, titles[i], p.listAlign);
  if (!p.statusFirst) status();
  return d;
}

// Read from the alignment each text was printed under and the order of the
// prints, wherever the texts stand.
TEST(DrawingSummary, StatusAndPageAreReadFromThePrintsWhereverTheyStand) {
  using A = sim::TextAlign;
  struct Case {
    const char* name;
    Printed printed;
    const char* status;
    const char* page;
  };
  const Case cases[] = {
      {"centred status, right-aligned list", {A::CENTRE, 320, A::RIGHT, 620, 0, true}, "  >30   60  200", "SUN CORE"},
      {"the list at the status's x", {A::CENTRE, 320, A::LEFT, 320, 0, true}, "  >30   60  200", "SUN CORE"},
      {"the list's rows at x of their own", {A::LEFT, 20, A::RIGHT, 600, 5, true}, "  >30   60  200", "SUN CORE"},
      {"the status after the list", {A::RIGHT, 620, A::CENTRE, 320, 0, false}, "  >30   60  200", "SUN CORE"},
      {"a list of two rows", {A::CENTRE, 320, A::RIGHT, 620, 0, true, 2, true}, "  >30   60  200", ""},
      {"no row stands out", {A::CENTRE, 320, A::RIGHT, 620, 0, true, 5, false}, "  >30   60  200", ""},
      {"status and list under one alignment", {A::RIGHT, 620, A::RIGHT, 620, 0, true}, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const sim::SnapshotSummary s = sim::SummariseDrawing(DrawingOf(c.printed));
    EXPECT_EQ(s.status, c.status);
    EXPECT_EQ(s.page, c.page);
  }
}

}  // namespace
