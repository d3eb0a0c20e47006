// Every value page's range and steps, page by page, as the editor's facts
// state them: the module takes each page's bound and steps from its row, so
// a wrong row shows only on its page.
#include <algorithm>

#include "editor_fixture.h"
#include "model/timecycle_host.h"

namespace {

using sim::Pad;

class ValuePageRanges : public EditorTest {
 protected:
  // The page's value after one frame from `from` with these pad slots down,
  // the first component selected.
  double After(int page, double from, const std::vector<int>& pads) {
    const int column = sim::EDITOR_PAGES[page].columns[0];
    EditorOnAt(page);
    selectedComponent() = 0;
    sim::SetTimecycleValue(column, 12, 0, from);
    RunFrameWith({pads});
    return sim::TimecycleValue(column, 12, 0);
  }
};

TEST_F(ValuePageRanges, EachValuePageStepsByItsModifiersAndStaysWithinItsRange) {
  for (int page = 1; page <= sim::EDITOR_PAGE_COUNT; ++page) {
    const sim::PageFacts& p = sim::EDITOR_PAGES[page];
    if (!p.HasValue()) continue;
    SCOPED_TRACE(testing::Message() << "page " << page << " (" << sim::addr::COLUMNS[p.columns[0]].name << ")");
    // The smallest step below the top that a value can stand at.
    const double unit = p.Whole() ? 1 : 0.25;
    const struct {
      const char* held;
      std::vector<int> pads;
      double step;
    } modifiers[] = {
        {"none", {}, p.steps.plain},
        {"coarse", {Pad("coarse")}, p.steps.coarse},
        {"fine", {Pad("fine")}, p.steps.fine},
        {"coarse and fine", {Pad("coarse"), Pad("fine")}, p.steps.coarseAndFine},
    };
    for (const auto& m : modifiers) {
      SCOPED_TRACE(testing::Message() << "modifiers held: " << m.held);
      std::vector<int> increase = m.pads, decrease = m.pads;
      increase.push_back(Pad("increase"));
      decrease.push_back(Pad("decrease"));
      EXPECT_FLOAT_EQ(float(After(page, 0, increase)), float(std::min(m.step, p.top))) << "increase from 0";
      EXPECT_FLOAT_EQ(float(After(page, p.top, decrease)), float(std::max(p.top - m.step, 0.0)))
          << "decrease from the top";
      EXPECT_FLOAT_EQ(float(After(page, p.top - unit, increase)), float(std::min(p.top - unit + m.step, p.top)))
          << "increase from just below the top";
    }
  }
}

}  // namespace
