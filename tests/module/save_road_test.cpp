// The road of one save, driven the way a player drives it: the editor
// switched on by the pad, paged to "SAVE FILE", the action button pressed,
// and in that same frame the saved message, the highlighted page and the
// preview box drawn over the host's picture, with the file on disk.
#include <windows.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "front/session.h"
#include "host_fixture.h"
#include "model/input.h"
#include "model/text_routines.h"
#include "overlay_look.h"
#include "scratch_folder.h"
#include "test_environment.h"

namespace {

namespace look = overlay_look;

// The host's loader and the writer use the relative path DATA\timecyc.dat,
// so the test runs in a game folder of its own.
class RoadOfOneSave : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    ASSERT_TRUE(game.Enter());
    LoadModuleIn(1, ProductModule());
  }
  // The highlighted row of the page list the last frame drew; "" with no overlay.
  std::string PageShown() { return sim::SummariseDrawing(sim::LastFrameDrawing()).page; }
  uint32_t SavedFileSize() {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExA("DATA\\timecyc.dat", GetFileExInfoStandard, &data)) return 0;
    return data.nFileSizeLow;
  }

  GameFolder game{"sundial-road-of-one-save"};
};

TEST_F(RoadOfOneSave, SwitchOnPageToSaveFileSaveAndSeeItDrawnInTheSameFrame) {
  sim::HoldPad(sim::Pad(sim::PAD_SWITCH.held));
  sim::PressPad(sim::Pad(sim::PAD_SWITCH.pressed));
  sim::RunFrame();
  sim::ReleasePad(sim::Pad(sim::PAD_SWITCH.held));
  ASSERT_EQ(PageShown(), "HOUR");

  // Back from page 1 to 24, then to 23: one press each, with a frame
  // between so that the second is new again.
  sim::PressPad(sim::Pad("page-back"));
  sim::RunFrames(2);
  sim::PressPad(sim::Pad("page-back"));
  sim::RunFrame();
  ASSERT_EQ(PageShown(), "SAVE FILE");
  ASSERT_EQ(SavedFileSize(), 0u);

  sim::PressPad(sim::Pad("action"));
  sim::RunFrame();
  EXPECT_GT(SavedFileSize(), 0u);
  const sim::FrameDrawing& saved = sim::LastFrameDrawing();
  ASSERT_EQ(saved.texts.size(), look::PRINTS_PER_FRAME);
  EXPECT_EQ(saved.texts[look::STATUS_PRINT - 1].text, "TIMECYC.DAT  SAVED");  // the shadow
  EXPECT_EQ(saved.texts[look::STATUS_PRINT].text, "TIMECYC.DAT  SAVED");
  const sim::DrawnText& currentRow = saved.texts[look::CURRENT_TITLE_PRINT];
  EXPECT_EQ(currentRow.text, "SAVE FILE");
  EXPECT_EQ(sim::ColourText(currentRow.colour), sim::ColourText(look::CURRENT_TITLE_COLOUR));
  ASSERT_EQ(saved.rects.size(), 1u);
  EXPECT_EQ(saved.rects[0].left, float(look::PREVIEW_LEFT));
  EXPECT_EQ(saved.rects[0].bottom, float(look::PREVIEW_BOTTOM));
  EXPECT_EQ(sim::ColourText(saved.rects[0].colour), "0 0 0 0");  // no colour on the save page

  // The message stands for that one frame.
  sim::RunFrame();
  ASSERT_EQ(sim::LastFrameDrawing().texts.size(), look::PRINTS_PER_FRAME);
  EXPECT_EQ(sim::LastFrameDrawing().texts[look::STATUS_PRINT].text, "");
  EXPECT_EQ(sim::LastFrameDrawing().texts[look::CURRENT_TITLE_PRINT].text, "SAVE FILE");
}

}  // namespace
