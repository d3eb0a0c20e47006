// The host's text state as this host gives it meaning: the alignment that
// HostTextStateInt picks and HostTextStateA sets back, recorded with each
// text printed; the picture and the summary of a frame follow it, wherever
// the texts are printed.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/drawing_summary.h"
#include "host_fixture.h"
#include "model/routines.h"
#include "model/text_routines.h"
#include "picture_ink.h"
#include "pictures/render.h"

namespace {

// The host's text routines called as the module calls them, at their host
// addresses.
template <typename Fn>
Fn HostRoutine(uint32_t address) {
  return reinterpret_cast<Fn>(uintptr_t(address));
}
void StateA() { HostRoutine<void(SIM_CDECL*)()>(sim::addr::TEXT_STATE_A)(); }
void StateInt(int value) { HostRoutine<void(SIM_CDECL*)(int)>(sim::addr::TEXT_STATE_INT)(value); }
void Scale(float x, float y) { HostRoutine<void(SIM_CDECL*)(float, float)>(sim::addr::TEXT_SCALE)(x, y); }
void Colour(const sim::DrawColour& c) {
  const uint8_t rgba[4] = {c.r, c.g, c.b, c.a};
  HostRoutine<void(SIM_CDECL*)(const uint8_t*)>(sim::addr::TEXT_COLOUR)(rgba);
}
void Print(float x, float y, const std::string& text) {
  std::vector<uint16_t> wide(text.begin(), text.end());
  wide.push_back(0);
  HostRoutine<void(SIM_CDECL*)(float, float, const uint16_t*)>(sim::addr::TEXT_PRINT)(x, y, wide.data());
}

class TextState : public HostTest {};

TEST_F(TextState, IntPicksTheAlignmentUntilStateAOrAResetSetsItBackToLeft) {
  using A = sim::TextAlign;
  auto stateB = [] { HostRoutine<void(SIM_CDECL*)()>(sim::addr::TEXT_STATE_B)(); };
  auto stateFloat = [] { HostRoutine<void(SIM_CDECL*)(float)>(sim::addr::TEXT_STATE_FLOAT)(2.0f); };
  struct Step {
    const char* name;
    std::function<void()> call;
    A align;  // of a text printed after the call
  };
  const Step steps[] = {
      {"a fresh host", [] {}, A::LEFT},
      {"Int 0", [] { StateInt(0); }, A::RIGHT},
      {"Int 2", [] { StateInt(2); }, A::CENTRE},
      {"Int 3 leaves it", [] { StateInt(3); }, A::CENTRE},
      {"Int -1 leaves it", [] { StateInt(-1); }, A::CENTRE},
      {"B and Float leave it",
       [&] {
         stateB();
         stateFloat();
       },
       A::CENTRE},
      {"Int 1", [] { StateInt(1); }, A::LEFT},
      {"Int 0 again", [] { StateInt(0); }, A::RIGHT},
      {"a frame leaves it", [] { sim::RunFrame(); }, A::RIGHT},
      {"A", [] { StateA(); }, A::LEFT},
      {"Int 2, then a reset",
       [] {
         StateInt(2);
         sim::ResetHost();
       },
       A::LEFT},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    step.call();
    Print(10, 10, step.name);
    ASSERT_FALSE(sim::CurrentFrameDrawing().texts.empty());
    EXPECT_EQ(sim::CurrentFrameDrawing().texts.back().text, step.name);
    EXPECT_EQ(int(sim::CurrentFrameDrawing().texts.back().align), int(step.align));
  }
}

// An overlay of another layout than the editor's: its value line starting at
// a point past three quarters of the screen, its list centred on a point near
// the left edge. It is drawn where its state calls ask, and read as a status and a
// list all the same.
TEST_F(TextState, AnOverlayThatPrintsItsListElsewhereIsDrawnWhereItAsks) {
  const sim::DrawColour black{0, 0, 0, 255}, white{255, 255, 255, 255};
  const sim::DrawColour plain{90, 200, 90, 255}, lit{240, 200, 20, 255};
  const char* const titles[] = {"FOG START", "FAR CLIP", "LIGHT ON GROUND", "LOW CLOUDS", "TOP CLOUD"};
  auto printWithShadow = [&](float x, float y, const sim::DrawColour& colour, const std::string& text) {
    Colour(black);
    Print(x + 2, y + 2, text);
    Colour(colour);
    Print(x, y, text);
  };
  StateA();
  Scale(0.7f, 0.7f);
  StateInt(1);
  printWithShadow(500, 400, white, "  >30   60  200");
  StateInt(2);
  for (int row = 0; row < 5; ++row) printWithShadow(120, 20.0f + 16 * row, row == 2 ? lit : plain, titles[row]);

  const sim::FrameDrawing& drawing = sim::CurrentFrameDrawing();
  ASSERT_EQ(drawing.texts.size(), 12u);
  sim::Picture p;
  p.width = 640;
  p.height = 448;
  p.bytes.assign(size_t(640) * 448 * 3, 0);
  std::string error;
  ASSERT_TRUE(sim::PaintDrawing(drawing, p, error)) << error;

  sim::TextBox box;
  ASSERT_TRUE(sim::MeasureText(drawing.texts[1], box, error)) << error;
  EXPECT_EQ(box.left, 500.0f);
  const Ink status = InkIn(p, white, 0, 0, 640, 448);
  ASSERT_GT(status.count, 20);
  EXPECT_GE(status.left, 500);
  EXPECT_LE(status.right, box.right + 1);
  EXPECT_GE(status.top, 400);
  for (int row = 0; row < 5; ++row) {
    SCOPED_TRACE(titles[row]);
    const int top = 20 + 16 * row;
    const Ink ink = InkIn(p, row == 2 ? lit : plain, 0, top, 640, top + 14);
    ASSERT_GT(ink.count, 20);
    EXPECT_NEAR((ink.left + ink.right + 1) / 2.0, 120.0, 2.0);
    ASSERT_TRUE(sim::MeasureText(drawing.texts[3 + 2 * row], box, error)) << error;
    EXPECT_GE(ink.left, box.left - 1);
    EXPECT_LE(ink.right, box.right + 1);
  }

  const sim::SnapshotSummary summary = sim::SummariseDrawing(drawing);
  EXPECT_EQ(summary.status, "  >30   60  200");
  EXPECT_EQ(summary.page, "LIGHT ON GROUND");
}

}  // namespace
