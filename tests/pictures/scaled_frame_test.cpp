// A frame drawn at the size a window shows it, in a 32-bit DIB's layout:
// the same picture as the full frame shrunk, its overlay's texts and
// rectangles where and as large as the full frame has them; at full size,
// the full frame's own bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "host_fixture.h"
#include "overlay_look.h"
#include "pictures/render.h"
#include "pictures/sketch.h"

namespace {

// The overlay's kinds of drawing on a 640 x 448 screen: a page list row
// ending at its point, a value line with its shadow centred on theirs, a note
// starting at its point, and the preview box.
sim::FrameDrawing OverlayOn(int width, int height) {
  sim::FrameDrawing d = overlay_look::SkyTopDrawing(width, height, 1);
  const float kx = float(width) / overlay_look::LAYOUT_WIDTH, ky = float(height) / overlay_look::LAYOUT_HEIGHT;
  d.texts.push_back({20 * kx, 300 * ky, 1.0f * kx, 1.0f * ky, {250, 40, 10, 255}, "NOT SAVED", sim::TextAlign::LEFT});
  return d;
}

// A BGRX picture's pixel read from its bytes as a DIB holds them.
sim::DrawColour DibPixel(const sim::Picture& p, int x, int y) {
  const uint8_t* px = &p.bytes[(size_t(y) * p.width + x) * 4];
  return sim::DrawColour{px[2], px[1], px[0], 255};
}

// The mean of a channel's difference between the shown picture and the
// full one shrunk by box averages of k x k pixels, over shown pixels
// x0..x1-1, y0..y1-1.
double MeanDifference(const sim::Picture& shown, const sim::Picture& full, int k, int x0, int y0, int x1, int y1) {
  double sum = 0;
  int n = 0;
  for (int y = std::max(0, y0); y < std::min(shown.height, y1); ++y) {
    for (int x = std::max(0, x0); x < std::min(shown.width, x1); ++x) {
      int r = 0, g = 0, b = 0;
      for (int dy = 0; dy < k; ++dy) {
        for (int dx = 0; dx < k; ++dx) {
          const sim::DrawColour c = full.At(x * k + dx, y * k + dy);
          r += c.r, g += c.g, b += c.b;
        }
      }
      const sim::DrawColour s = DibPixel(shown, x, y);
      const double kk = k * k;
      sum += std::abs(s.r - r / kk) + std::abs(s.g - g / kk) + std::abs(s.b - b / kk);
      n += 3;
    }
  }
  return n ? sum / n : 0;
}

class ScaledFrame : public HostTest {};

TEST_F(ScaledFrame, IsTheFullFrameShrunkWithItsOverlayInPlace) {
  struct Case {
    int width, height, k;  // the host's screen, shown at 1/k of it
  };
  for (const Case c : {Case{640, 448, 1}, Case{1920, 1080, 2}, Case{3840, 2160, 3}}) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    const sim::FrameDrawing drawing = OverlayOn(c.width, c.height);
    std::string error;
    sim::Picture full, shown;
    ASSERT_TRUE(sim::RenderFrame(drawing, sim::CurrentScene(), c.width, c.height, full, error)) << error;
    shown.width = c.width / c.k;
    shown.height = c.height / c.k;
    shown.layout = sim::PixelLayout::BGRX;
    ASSERT_TRUE(sim::RenderScaledFrame(drawing, sim::CurrentScene(), c.width, c.height, shown, error)) << error;
    ASSERT_EQ(shown.bytes.size(), size_t(shown.width) * shown.height * 4);

    if (c.k == 1) {
      // At full size, what the window shows is the full frame's bytes.
      for (size_t i = 0; i < size_t(full.width) * full.height; ++i) {
        ASSERT_EQ(shown.bytes[i * 4], full.bytes[i * 3 + 2]) << "pixel " << i;
        ASSERT_EQ(shown.bytes[i * 4 + 1], full.bytes[i * 3 + 1]) << "pixel " << i;
        ASSERT_EQ(shown.bytes[i * 4 + 2], full.bytes[i * 3]) << "pixel " << i;
      }
      continue;
    }
    EXPECT_LT(MeanDifference(shown, full, c.k, 0, 0, shown.width, shown.height), 1.5) << "the whole picture";
    // Each text's box and the preview box, as the full frame lays them out, in shown pixels.
    for (const sim::DrawnText& t : drawing.texts) {
      sim::TextBox box;
      ASSERT_TRUE(sim::MeasureText(t, box, error)) << error;
      EXPECT_LT(MeanDifference(shown, full, c.k, int(box.left) / c.k, int(box.top) / c.k, int(box.right) / c.k + 1,
                               int(box.bottom) / c.k + 1),
                12.0)
          << "the text \"" << t.text << "\"";
    }
    const sim::DrawnRect& r = drawing.rects[0];
    const int midX = int(r.left + r.right) / 2 / c.k, midY = int(r.top + r.bottom) / 2 / c.k;
    const sim::DrawColour inside = DibPixel(shown, midX, midY);
    EXPECT_EQ(sim::RgbText(inside), "40 110 200");
    EXPECT_LT(MeanDifference(shown, full, c.k, int(r.left) / c.k - 2, int(r.top) / c.k - 2, int(r.right) / c.k + 2,
                             int(r.bottom) / c.k + 2),
              6.0)
        << "the preview box";
  }
}

}  // namespace
