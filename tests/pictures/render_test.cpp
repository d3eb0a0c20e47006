// The renderer's picture of a host frame: the current sky, rectangles and
// texts where and as the host was asked to draw them, and the PNG it writes.
#include "pictures/render.h"

#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "current_sky.h"
#include "host_fixture.h"
#include "picture_ink.h"
#include "pictures/png_file.h"

namespace {

class Render : public HostTest {
 protected:
  sim::Picture Paint(const sim::FrameDrawing& drawing, int width = 640, int height = 448) {
    sim::Picture picture;
    std::string error;
    EXPECT_TRUE(sim::RenderFrame(drawing, sim::CurrentScene(), width, height, picture, error)) << error;
    return picture;
  }
};

TEST_F(Render, SkyRunsFromTheCurrentSkyTopToItsBottomAtTheHorizon) {
  SetSky(7, 0, {1, 2, 3, 255}, {4, 5, 6, 255});  // another hour's sky, not shown
  SetSky(5, 2, {10, 20, 30, 255}, {210, 160, 110, 255});
  sim::TimecycleFloat(sim::col::BLUR_A, 5, 2) = 0;  // no tint over the sketch
  const sim::Scene sky = sim::CurrentScene();
  EXPECT_EQ(sim::RgbText(sky.skyTop), "10 20 30");
  EXPECT_EQ(sim::RgbText(sky.skyBottom), "210 160 110");

  // Rows clear of the clouds, with the sun below the horizon at 5AM.
  const sim::Picture p = Paint({});
  ASSERT_EQ(p.width, 640);
  ASSERT_EQ(p.height, 448);
  const int horizon = static_cast<int>(sim::HORIZON * 448);
  EXPECT_EQ(sim::RgbText(p.At(0, 0)), "10 20 30");
  const sim::DrawColour low = p.At(639, horizon - 1);
  EXPECT_NEAR(low.r, 210, 1);
  EXPECT_NEAR(low.g, 160, 1);
  EXPECT_NEAR(low.b, 110, 1);
  const sim::DrawColour middle = p.At(320, horizon / 2);
  EXPECT_NEAR(middle.r, 110, 1);
  EXPECT_NEAR(middle.b, 70, 1);
}

TEST_F(Render, SkyComponentsOutsideTheByteRangeAreClamped) {
  SetSky(0, 0, {0, 0, 0, 255}, {0, 0, 0, 255});
  sim::TimecycleInt(sim::col::SKY_TOP_R, 0, 0) = 300;
  sim::TimecycleInt(sim::col::SKY_TOP_G, 0, 0) = -5;
  EXPECT_EQ(sim::RgbText(sim::CurrentScene().skyTop), "255 0 0");
}

TEST_F(Render, RectangleCoversThePixelsWhoseCentresLieInside) {
  SetSky(0, 0, {0, 0, 0, 255}, {0, 0, 0, 255});
  sim::FrameDrawing d;
  d.rects.push_back({580, 388, 620, 428, {12, 200, 34, 255}});
  d.rects.push_back({10, 10, 20, 20, {200, 100, 0, 128}});  // half over black
  d.rects.push_back({30, 10, 40, 20, {255, 255, 255, 0}});  // invisible
  const sim::Picture p = Paint(d);
  const sim::Picture under = Paint({});
  const Ink box = InkIn(p, {12, 200, 34, 255}, 0, 0, 640, 448);
  EXPECT_EQ(box.count, 40 * 40);
  EXPECT_EQ(box.left, 580);
  EXPECT_EQ(box.right, 619);
  EXPECT_EQ(box.top, 388);
  EXPECT_EQ(box.bottom, 427);
  // Half of the colour over the sketch under it; the invisible one leaves it.
  auto half = [](int over, int was) { return std::to_string((over * 128 + was * 127 + 127) / 255); };
  const sim::DrawColour was = under.At(15, 15);
  EXPECT_EQ(sim::RgbText(p.At(15, 15)), half(200, was.r) + " " + half(100, was.g) + " " + half(0, was.b));
  EXPECT_EQ(sim::RgbText(p.At(35, 15)), sim::RgbText(under.At(35, 15)));
}

// Each text where its place alone would suggest another alignment: the
// right-aligned one near the left edge, the centred and the left-aligned one
// in the right quarter.
TEST_F(Render, TextIsLaidRightCentredOrLeftOfItsPointAsItsAlignmentSays) {
  SetSky(0, 0, {0, 0, 80, 255}, {0, 0, 80, 255});
  const sim::DrawColour red{255, 0, 0, 255}, green{0, 255, 0, 255}, blue{0, 0, 255, 255};
  sim::FrameDrawing d;
  d.texts.push_back({100, 84, 0.7f, 0.7f, red, "SKY TOP", sim::TextAlign::RIGHT});
  d.texts.push_back({560, 400, 0.7f, 0.7f, green, "  >120", sim::TextAlign::CENTRE});
  d.texts.push_back({500, 200, 1.0f, 1.0f, blue, "LEFT", sim::TextAlign::LEFT});
  const sim::Picture p = Paint(d);

  const int lineHeight = static_cast<int>(sim::TEXT_LINE_HEIGHT * 0.7f) + 1;
  const Ink right = InkIn(p, red, 0, 0, 640, 448);
  ASSERT_GT(right.count, 20);
  EXPECT_LE(right.right, 100);
  EXPECT_GE(right.right, 92);
  EXPECT_GE(right.top, 84);
  EXPECT_LE(right.bottom, 84 + lineHeight);

  const Ink centre = InkIn(p, green, 0, 0, 640, 448);
  ASSERT_GT(centre.count, 20);
  sim::TextBox box;
  std::string error;
  ASSERT_TRUE(sim::MeasureText(d.texts[1], box, error)) << error;
  EXPECT_NEAR((box.left + box.right) / 2, 560.0f, 0.5f);
  EXPECT_GE(centre.left, box.left - 1);
  EXPECT_LE(centre.right, box.right + 1);

  const Ink left = InkIn(p, blue, 0, 0, 640, 448);
  ASSERT_GT(left.count, 20);
  EXPECT_GE(left.left, 500);
  EXPECT_LE(left.left, 502);
  EXPECT_GT(left.bottom - left.top, static_cast<int>(0.5f * sim::TEXT_LINE_HEIGHT));  // scale 1.0 is taller
}

TEST_F(Render, ShadowPrintedBeforeItsTextStaysVisibleBesideIt) {
  SetSky(0, 0, {90, 90, 90, 255}, {90, 90, 90, 255});
  sim::FrameDrawing d;
  d.texts.push_back({12, 102, 1.0f, 1.0f, {0, 0, 0, 255}, "I"});
  d.texts.push_back({10, 100, 1.0f, 1.0f, {255, 255, 255, 255}, "I"});
  const sim::Picture p = Paint(d);
  const Ink text = InkIn(p, {255, 255, 255, 255}, 0, 0, 640, 448);
  const Ink shadow = InkIn(p, {0, 0, 0, 255}, 0, 0, 640, 448);
  ASSERT_GT(text.count, 10);
  ASSERT_GT(shadow.count, 10);
  EXPECT_EQ(shadow.right - text.right, 2);
  EXPECT_EQ(shadow.bottom - text.bottom, 2);
}

TEST_F(Render, PictureHasTheScreenSizeAndReadsBackFromItsPng) {
  SetSky(12, 0, {10, 20, 30, 255}, {250, 200, 150, 255});
  const sim::Picture p = Paint({}, 1280, 896);
  EXPECT_EQ(p.width, 1280);
  EXPECT_EQ(p.bytes.size(), size_t{1280} * 896 * 3);
  char folder[MAX_PATH];
  GetTempPathA(MAX_PATH, folder);
  const std::string path = std::string(folder) + "sundial-render-test.png";
  ASSERT_TRUE(sim::WritePng(p, sim::FRAME_PNG, path));
  sim::Picture back;
  ASSERT_TRUE(sim::ReadPng(path, back));
  std::remove(path.c_str());
  EXPECT_EQ(back.width, 1280);
  EXPECT_EQ(back.height, 896);
  EXPECT_EQ(back.bytes, p.bytes);
  EXPECT_FALSE(sim::WritePng(p, sim::FRAME_PNG, std::string(folder) + "no-such-folder\\x.png"));
}

// A picture's pixels as rows of letters: '.' for the paper, 'a' and 'b' for
// the two inks of the cases below, '?' for anything else.
constexpr sim::DrawColour PAPER{1, 2, 3, 255}, INK_A{200, 10, 20, 255}, INK_B{30, 40, 250, 255};

std::vector<std::string> Letters(const sim::Picture& p) {
  std::vector<std::string> rows;
  for (int y = 0; y < p.height; ++y) {
    std::string row;
    for (int x = 0; x < p.width; ++x) {
      const sim::DrawColour c = p.At(x, y);
      row += SameRgb(c, PAPER) ? '.' : SameRgb(c, INK_A) ? 'a' : SameRgb(c, INK_B) ? 'b' : '?';
    }
    rows.push_back(row);
  }
  return rows;
}

sim::Picture Paper(int width, int height, sim::PixelLayout layout) {
  sim::Picture p;
  p.layout = layout;
  p.SetSize(width, height);
  p.Fill(PAPER);
  return p;
}

TEST(Picture, FillAndFrameSetTheBoxesPixelsThatLieInThePictureInEitherLayout) {
  for (const sim::PixelLayout layout : {sim::PixelLayout::RGB, sim::PixelLayout::BGRX}) {
    SCOPED_TRACE(layout == sim::PixelLayout::RGB ? "RGB" : "BGRX");
    sim::Picture p = Paper(8, 6, layout);
    p.Fill({-2, 4, 3, 9}, INK_A);                // over the left and bottom edges
    p.Fill({5, 1, 5, 3}, INK_A);                 // empty
    p.Frame({4, 0, 9, 5}, 1, INK_B);             // its right side outside
    p.Frame({0, 0, 3, 3}, 4, {30, 40, 250, 7});  // thicker than the box: the box, alpha unused
    EXPECT_EQ(Letters(p), (std::vector<std::string>{
                              "bbb.bbbb",
                              "bbb.b...",
                              "bbb.b...",
                              "....b...",
                              "aaa.bbbb",
                              "aaa.....",
                          }));
    // The channels stand where the layout puts them; a BGRX pixel's unused
    // byte is 0.
    const uint8_t* px = &p.bytes[size_t(5 * 8) * p.PixelBytes()];
    if (layout == sim::PixelLayout::RGB) {
      EXPECT_EQ((std::vector<int>{px[0], px[1], px[2]}), (std::vector<int>{200, 10, 20}));
    } else {
      EXPECT_EQ((std::vector<int>{px[0], px[1], px[2], px[3]}), (std::vector<int>{20, 10, 200, 0}));
    }
  }
}

TEST(Picture, BlitCopiesWhatFallsInThePictureAndNothingFromAnotherLayout) {
  sim::Picture from = Paper(3, 2, sim::PixelLayout::RGB);
  from.Fill({0, 0, 1, 2}, INK_A);
  from.Fill({2, 1, 3, 2}, INK_B);
  sim::Picture p = Paper(5, 4, sim::PixelLayout::RGB);
  p.Fill(INK_B);
  p.Blit(from, 1, 0);
  p.Blit(from, -1, 3);  // its left column and bottom row cut off
  p.Blit(from, 4, -1);  // only its bottom left pixel in
  EXPECT_EQ(Letters(p), (std::vector<std::string>{
                            "ba..a",
                            "ba.bb",
                            "bbbbb",
                            "..bbb",
                        }));
  const sim::Picture before = p;
  sim::Picture other = Paper(3, 2, sim::PixelLayout::BGRX);
  p.Blit(other, 0, 0);
  EXPECT_EQ(p.bytes, before.bytes);
}

}  // namespace
