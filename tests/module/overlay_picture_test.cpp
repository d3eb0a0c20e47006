// The editor's overlay as the module draws it, painted by the renderer: its
// preview box, page list and value line where the overlay puts them, and
// nothing of it once the editor is off.
#include <string>

#include "core/drawing_summary.h"
#include "current_sky.h"
#include "editor_fixture.h"
#include "overlay_look.h"
#include "picture_ink.h"
#include "pictures/render.h"

namespace {

namespace look = overlay_look;

// A frame of the editor as the module draws it, painted.
class OverlayPicture : public ShippedEditorTest {
 protected:
  // The editor switched on and paged to "SKY TOP", at a noon whose sky top
  // is the colour of the value line and the preview.
  void ShowSkyTopPage() {
    SetSky(12, 0, SKY_TOP, {200, 120, 40, 255});
    EditorOnAt(5);
  }
  static constexpr sim::DrawColour SKY_TOP{30, 60, 200, 255};
};

TEST_F(OverlayPicture, PreviewBoxPageListAndValueLineStandWhereTheOverlayDrawsThem) {
  struct Case {
    int width, height;
  };
  for (const Case& c : {Case{640, 448}, Case{1280, 896}}) {
    SCOPED_TRACE(c.width);
    sim::UnloadModule();
    sim::ResetHost();
    sim::SetScreenSize(c.width, c.height);
    LoadShippedModule();
    ShowSkyTopPage();
    sim::RunFrame();
    const sim::FrameDrawing& drawing = sim::LastFrameDrawing();
    sim::Picture p;
    std::string error;
    ASSERT_TRUE(sim::RenderFrame(drawing, sim::CurrentScene(), c.width, c.height, p, error)) << error;
    const int k = c.width / 640;

    // The preview box: 40 x 40 units at 580, 388, in the preview colour.
    const Ink box = InkIn(p, SKY_TOP, 560 * k, 380 * k, c.width, 440 * k);
    EXPECT_EQ(box.count,
              (look::PREVIEW_RIGHT - look::PREVIEW_LEFT) * k * (look::PREVIEW_BOTTOM - look::PREVIEW_TOP) * k);
    EXPECT_EQ(box.left, look::PREVIEW_LEFT * k);
    EXPECT_EQ(box.top, look::PREVIEW_TOP * k);
    const int middle = (look::PREVIEW_TOP + look::PREVIEW_BOTTOM) / 2 * k;
    EXPECT_EQ(sim::RgbText(p.At((look::PREVIEW_LEFT + look::PREVIEW_RIGHT) / 2 * k, middle)), sim::RgbText(SKY_TOP));
    EXPECT_FALSE(SameRgb(p.At(look::PREVIEW_LEFT * k - 1, middle), SKY_TOP));
    EXPECT_FALSE(SameRgb(p.At(look::PREVIEW_RIGHT * k, middle), SKY_TOP));

    // The page list: nine rows ending at x 620, 16 units apart, the fifth
    // (the current page) in the highlight colour.
    for (int row = 0; row < look::LIST_ROWS; ++row) {
      SCOPED_TRACE(row);
      const sim::DrawColour colour = row == look::CURRENT_ROW ? look::CURRENT_TITLE_COLOUR : look::TITLE_COLOUR;
      const int top = look::RowY(row) * k;
      const Ink ink = InkIn(p, colour, 0, top, c.width, top + 14 * k);
      ASSERT_GT(ink.count, 20 * k * k);
      EXPECT_LE(ink.right, look::LIST_X * k);
      EXPECT_GE(ink.right, (look::LIST_X - 10) * k);
      EXPECT_GT(ink.left, 480 * k);
    }
    const Ink highlight = InkIn(p, look::CURRENT_TITLE_COLOUR, 0, 0, c.width, c.height);
    EXPECT_GE(highlight.top, 84 * k);
    EXPECT_LT(highlight.bottom, 100 * k);

    // The value line, white, centred on 320 above its shadow.
    const Ink status = InkIn(p, look::STATUS_COLOUR, 0, 0, c.width, c.height);
    ASSERT_GT(status.count, 20 * k * k);
    EXPECT_GE(status.top, look::STATUS_Y * k);
    EXPECT_LE(status.bottom, (look::STATUS_Y + 16) * k);
    EXPECT_NEAR((status.left + status.right) / 2.0, look::STATUS_X * k, 20.0 * k);

    const sim::SnapshotSummary summary = sim::SummariseDrawing(drawing);
    EXPECT_TRUE(summary.overlayDrawn);
    EXPECT_EQ(summary.page, "SKY TOP");
    EXPECT_EQ(summary.status, "  >30   60  200");
    EXPECT_TRUE(summary.previewShown);
    EXPECT_EQ(sim::RgbText(summary.preview), sim::RgbText(SKY_TOP));
  }
}

TEST_F(OverlayPicture, EditorOffLeavesTheSketchAlone) {
  ShowSkyTopPage();
  ASSERT_TRUE(Shown().overlayDrawn);
  SwitchEditor();
  sim::RunFrame();
  sim::Picture p, sketch;
  std::string error;
  ASSERT_TRUE(sim::RenderFrame(sim::LastFrameDrawing(), sim::CurrentScene(), 640, 448, p, error)) << error;
  ASSERT_TRUE(sim::RenderFrame({}, sim::CurrentScene(), 640, 448, sketch, error)) << error;
  EXPECT_TRUE(p.bytes == sketch.bytes);
  EXPECT_FALSE(sim::SummariseDrawing(sim::LastFrameDrawing()).overlayDrawn);
}

}  // namespace
