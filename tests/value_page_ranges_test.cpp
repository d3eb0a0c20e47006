// Every value page's range and steps, page by page: the module takes each
// page's bound and steps from its row, so a wrong row shows only on its page.
#include <algorithm>

#include "editor_fixture.h"
#include "timecycle_host.h"

namespace {

using enum sim::col::Column;

// What each modifier adds on a page, and the top of its range (the bottom
// is 0 on every page). A whole-number page ignores the fine modifier.
struct Steps {
  double plain, coarse, fine, coarseAndFine;
};
constexpr Steps WHOLE = {1, 2, 1, 2};
constexpr Steps FLOAT = {1, 0.5, 0.1, 10};

struct ValuePage {
  int page;
  int column;  // the one edited with the first component selected
  double top;
  Steps steps;
  double unit;  // the smallest step below the top that a value can stand at
};
// clang-format off
const ValuePage VALUE_PAGES[] = {
    {3,  AMB_R,           255,    WHOLE, 1},
    {4,  DIR_R,           255,    WHOLE, 1},
    {5,  SKY_TOP_R,       255,    WHOLE, 1},
    {6,  SKY_BOT_R,       255,    WHOLE, 1},
    {7,  SUN_CORE_R,      255,    WHOLE, 1},
    {8,  SUN_CORONA_R,    255,    WHOLE, 1},
    {9,  SUN_SZ,          100000, FLOAT, 0.25},
    {10, SPR_SZ,          100000, FLOAT, 0.25},
    {11, SPR_BGHT,        1,      FLOAT, 0.25},
    {12, SHDW,            255,    WHOLE, 1},
    {13, LIGHT_SHD,       255,    WHOLE, 1},
    {14, TREE_SHD,        255,    WHOLE, 1},
    {15, FAR_CLP,         100000, FLOAT, 0.25},
    {16, FOG_ST,          100000, FLOAT, 0.25},
    {17, LIGHT_ON_GROUND, 100000, FLOAT, 0.25},
    {18, LOW_CLOUDS_R,    255,    WHOLE, 1},
    {19, TOP_CLOUD_R,     255,    WHOLE, 1},
    {20, BOTTOM_CLOUD_R,  255,    WHOLE, 1},
    {21, BLUR_R,          255,    WHOLE, 1},
};
// clang-format on

class ValuePageRanges : public EditorTest {
 protected:
  // The page's value after one frame from `from` with these pad slots down.
  double After(const ValuePage& p, double from, const std::vector<int>& pads) {
    EditorOnAt(p.page);
    selectedComponent() = 0;
    sim::SetTimecycleValue(p.column, 12, 0, from);
    RunFrameWith({pads});
    return sim::TimecycleValue(p.column, 12, 0);
  }
};

TEST_F(ValuePageRanges, EachValuePageStepsByItsModifiersAndStaysWithinItsRange) {
  for (const ValuePage& p : VALUE_PAGES) {
    SCOPED_TRACE(testing::Message() << "page " << p.page << " (" << sim::addr::COLUMNS[p.column].name << ")");
    const struct {
      const char* held;
      std::vector<int> pads;
      double step;
    } modifiers[] = {
        {"none", {}, p.steps.plain},
        {"coarse", {4}, p.steps.coarse},
        {"fine", {5}, p.steps.fine},
        {"coarse and fine", {4, 5}, p.steps.coarseAndFine},
    };
    for (const auto& m : modifiers) {
      SCOPED_TRACE(testing::Message() << "modifiers held: " << m.held);
      std::vector<int> increase = m.pads, decrease = m.pads;
      increase.push_back(14);
      decrease.push_back(16);
      EXPECT_FLOAT_EQ(float(After(p, 0, increase)), float(std::min(m.step, p.top))) << "increase from 0";
      EXPECT_FLOAT_EQ(float(After(p, p.top, decrease)), float(std::max(p.top - m.step, 0.0)))
          << "decrease from the top";
      EXPECT_FLOAT_EQ(float(After(p, p.top - p.unit, increase)), float(std::min(p.top - p.unit + m.step, p.top)))
          << "increase from just below the top";
    }
  }
}

}  // namespace
