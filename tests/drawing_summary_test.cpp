// What the summary of a frame's drawing takes for the preview box.
#include "drawing_summary.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string Preview(bool shown, const sim::DrawColour& c) {
  if (!shown) return "no preview";
  return "preview " + std::to_string(c.r) + " " + std::to_string(c.g) + " " + std::to_string(c.b) + " " +
         std::to_string(c.a);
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

}  // namespace
