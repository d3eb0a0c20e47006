// The editor's overlay, drawn through the host's patched drawing path: the
// trampoline's two ways on, and what the overlay asks the host to draw.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "editor_fixture.h"
#include "model/text_routines.h"
#include "overlay_look.h"

namespace {

namespace look = overlay_look;

bool IsDrawingCall(const sim::HostCall& call) {
  return call.routine.rfind("HostText", 0) == 0 || call.routine == "HostDrawRect";
}

int DrawingCalls() {
  int n = 0;
  for (const sim::HostCall& c : sim::CallLog()) n += IsDrawingCall(c);
  return n;
}

class Overlay : public EditorTest {
 protected:
  // The status line as the frame update would leave it for the overlay.
  static void SetStatus(const char* text) {
    std::snprintf(internals::statusText(), sizeof internals::statusText(), "%s", text);
  }
};

TEST_F(Overlay, TrampolineDrawsOnlyWhileTheEditorIsOnAndKeepsTheMachineState) {
  // Frames alternate two register and flag patterns, so each way on is seen
  // with the arithmetic flags both set and clear.
  struct Frame {
    uint8_t active;
    bool draws;
  };
  const Frame frames[] = {{0, false}, {0, false}, {1, true}, {1, true}, {0, false}, {0x80, true}, {0x80, true}};
  for (const Frame& f : frames) {
    SCOPED_TRACE("frame " + std::to_string(sim::FrameNumber()) + ", editorActive " + std::to_string(f.active));
    editorActive() = f.active;
    sim::ClearCallLog();
    sim::RunFrame();

    const sim::DrawPathResult& path = sim::LastDrawPath();
    EXPECT_TRUE(path.stateKept) << path.difference;
    // Editor off: the host's own step at 0x48e420 ran. On: the path went on
    // at 0x48e425, past it.
    EXPECT_EQ(path.hostDrawStepRan, !f.draws);
    EXPECT_EQ(sim::At<uint8_t>(sim::addr::STRAY_STEP_MARK), 0);  // the replaced bytes never run
    if (f.draws) {
      EXPECT_EQ(sim::CallsOf("HostTextStateA").size(), 1u);
      EXPECT_EQ(sim::CallsOf("HostDrawRect").size(), 1u);
      EXPECT_EQ(sim::CallsOf("HostTextPrint").size(), look::PRINTS_PER_FRAME);
    } else {
      EXPECT_EQ(DrawingCalls(), 0) << testing::PrintToString(sim::CallLines());
    }
  }
}

std::string Colour(const sim::DrawColour& c) { return "HostTextColour(" + sim::ColourText(c) + ")"; }

// One frame of the overlay as the host's call log must show it, for factors
// that make every coordinate a whole number.
std::vector<std::string> ExpectedOverlay(int fx, int fy, const std::string& textScale, const std::string& status,
                                         const std::vector<std::string>& titles, const std::string& preview) {
  auto at = [&](int x, int y) { return std::to_string(x * fx) + " " + std::to_string(y * fy); };
  const std::string shadow = Colour(look::SHADOW_COLOUR);
  constexpr int S = look::SHADOW_OFFSET;
  std::vector<std::string> calls = {
      "HostTextStateA()",
      "HostTextScale(" + textScale + ")",
      "HostTextStateFloat(0)",
      "HostTextStateB()",
      "HostTextFromAscii(\"" + status + "\")",
      "HostTextStateC()",
      "HostTextStateD()",
      "HostTextStateE()",
      "HostTextStateInt(2)",
      shadow,
      "HostTextPrint(" + at(look::STATUS_X + S, look::STATUS_Y + S) + " \"" + status + "\")",
      Colour(look::STATUS_COLOUR),
      "HostTextPrint(" + at(look::STATUS_X, look::STATUS_Y) + " \"" + status + "\")",
      "HostTextStateF()",
      "HostTextStateG()",
      "HostTextStateInt(0)",
      "HostTextStateH()",
      "HostTextScale(" + textScale + ")",
  };
  for (int row = 0; row < look::LIST_ROWS; ++row) {
    const std::string title = "\"" + titles[row] + "\"";
    const int y = look::RowY(row);
    calls.push_back("HostTextFromAscii(" + title + ")");
    calls.push_back(shadow);
    calls.push_back("HostTextPrint(" + at(look::LIST_X + S, y + S) + " " + title + ")");
    calls.push_back(Colour(row == look::CURRENT_ROW ? look::CURRENT_TITLE_COLOUR : look::TITLE_COLOUR));
    calls.push_back("HostTextPrint(" + at(look::LIST_X, y) + " " + title + ")");
  }
  calls.push_back("HostDrawRect(" + at(look::PREVIEW_LEFT, look::PREVIEW_TOP) + " " +
                  at(look::PREVIEW_RIGHT, look::PREVIEW_BOTTOM) + ", " + preview + ")");
  return calls;
}

const std::vector<std::string> TITLES_AROUND_PAGE_1 = {"BLUR",    "LOAD FILE", "SAVE FILE",   "",       "HOUR",
                                                       "WEATHER", "AMBIENT",   "DIRECTIONAL", "SKY TOP"};

TEST_F(Overlay, FullCallSequenceScalesWithTheScreenReadAtEveryDraw) {
  struct Case {
    int width, height;
    int fx, fy;
    const char* textScale;
  };
  // The module stays loaded while the screen changes: the factors are read
  // afresh at every draw. The last case tells width from height.
  const Case cases[] = {
      {640, 448, 1, 1, "0.7 0.7"},
      {1280, 896, 2, 2, "1.4 1.4"},
      {1280, 448, 2, 1, "1.4 0.7"},
  };
  editorActive() = 1;
  currentPage() = 1;
  SetStatus("   12  >34   56");
  previewColour() = {12, 34, 56, 255};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    sim::SetScreenSize(c.width, c.height);
    sim::ClearCallLog();
    sim::RunDrawingPath();
    EXPECT_EQ(sim::CallLines(),
              ExpectedOverlay(c.fx, c.fy, c.textScale, "   12  >34   56", TITLES_AROUND_PAGE_1, "12 34 56 255"));
  }
}

TEST_F(Overlay, PageListWrapsAroundTheCurrentPageInTheFifthRow) {
  struct Case {
    int page;
    std::vector<std::string> titles;
  };
  const Case cases[] = {
      {1, TITLES_AROUND_PAGE_1},
      {3, {"SAVE FILE", "", "HOUR", "WEATHER", "AMBIENT", "DIRECTIONAL", "SKY TOP", "SKY BOTTOM", "SUN CORE"}},
      // Page 24's empty title is the highlighted row, still printed twice.
      {24, {"BOTTOM CLOUD", "BLUR", "LOAD FILE", "SAVE FILE", "", "HOUR", "WEATHER", "AMBIENT", "DIRECTIONAL"}},
  };
  editorActive() = 1;
  SetStatus("x");
  previewColour() = {0, 0, 0, 0};
  for (const Case& c : cases) {
    SCOPED_TRACE("page " + std::to_string(c.page));
    currentPage() = c.page;
    sim::ClearCallLog();
    sim::RunDrawingPath();
    EXPECT_EQ(sim::CallLines(), ExpectedOverlay(1, 1, "0.7 0.7", "x", c.titles, "0 0 0 0"));
  }
}

TEST_F(Overlay, EmptyStatusLineIsStillPrintedWithItsShadow) {
  editorActive() = 1;
  SetStatus("");
  sim::RunDrawingPath();
  const std::vector<sim::HostCall> prints = sim::CallsOf("HostTextPrint");
  ASSERT_GE(prints.size(), 2u);
  EXPECT_EQ(prints[0].args, "322 402 \"\"");
  EXPECT_EQ(prints[1].args, "320 400 \"\"");
  EXPECT_EQ(sim::CallsOf("HostTextFromAscii")[0].args, "\"\"");
}

TEST_F(Overlay, FrameDrawingKeepsPositionsScaleAndColourOfEveryPrint) {
  editorActive() = 1;
  currentPage() = 5;
  sim::SetScreenSize(1280, 896);
  sim::RunFrame();

  const sim::FrameDrawing& drawing = sim::LastFrameDrawing();
  ASSERT_EQ(drawing.texts.size(), look::PRINTS_PER_FRAME);
  ASSERT_EQ(drawing.rects.size(), 1u);
  const sim::DrawnText& current = drawing.texts[look::CURRENT_TITLE_PRINT];
  EXPECT_EQ(current.text, "SKY TOP");
  EXPECT_EQ(current.x, 1240.0f);
  EXPECT_EQ(current.y, 168.0f);
  EXPECT_FLOAT_EQ(current.scaleX, 1.4f);
  EXPECT_FLOAT_EQ(current.scaleY, 1.4f);
  const sim::DrawColour lit = look::CURRENT_TITLE_COLOUR;
  EXPECT_EQ((std::vector<int>{current.colour.r, current.colour.g, current.colour.b, current.colour.a}),
            (std::vector<int>{lit.r, lit.g, lit.b, lit.a}));
  const sim::DrawnText& shadow = drawing.texts[look::CURRENT_TITLE_PRINT - 1];
  EXPECT_EQ(shadow.text, "SKY TOP");
  EXPECT_EQ(shadow.colour.a, 255);
  EXPECT_EQ(shadow.colour.r + shadow.colour.g + shadow.colour.b, 0);

  const sim::DrawnRect& box = drawing.rects[0];
  EXPECT_EQ((std::vector<float>{box.left, box.top, box.right, box.bottom}), (std::vector<float>{1160, 776, 1240, 856}));
  const Rgba preview = previewColour();
  EXPECT_EQ((std::vector<int>{box.colour.r, box.colour.g, box.colour.b, box.colour.a}),
            (std::vector<int>{preview.r, preview.g, preview.b, preview.a}));

  // Nothing is left over for the next frame with the editor off.
  editorActive() = 0;
  sim::RunFrame();
  EXPECT_TRUE(sim::LastFrameDrawing().texts.empty());
  EXPECT_TRUE(sim::LastFrameDrawing().rects.empty());
}

TEST_F(Overlay, DrawingAllocatesNothing) {
  editorActive() = 1;
  sim::ModuleAllocations() = sim::AllocationCounts{};
  for (int i = 0; i < 100; ++i) sim::RunDrawingPath();
  EXPECT_EQ(sim::CallsOf("HostDrawRect").size(), 100u);
  EXPECT_EQ(sim::ModuleAllocations().total(), 0);
}

}  // namespace
