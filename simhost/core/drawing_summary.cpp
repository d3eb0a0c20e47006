#include "core/drawing_summary.h"

#include <map>
#include <vector>

namespace sim {

namespace {

uint32_t Key(const DrawColour& c) { return uint32_t(c.r) << 24 | uint32_t(c.g) << 16 | uint32_t(c.b) << 8 | c.a; }

// The texts a viewer sees, in print order: each text but a shadow printed
// just before it.
std::vector<const DrawnText*> Visible(const std::vector<DrawnText>& texts) {
  std::vector<const DrawnText*> seen;
  for (size_t i = 0; i < texts.size(); ++i) {
    if (i + 1 < texts.size() && texts[i + 1].text == texts[i].text) continue;
    seen.push_back(&texts[i]);
  }
  return seen;
}

// The seen texts cut where the alignment in force changes.
std::vector<std::vector<const DrawnText*>> Runs(const std::vector<const DrawnText*>& seen) {
  std::vector<std::vector<const DrawnText*>> runs;
  for (const DrawnText* t : seen) {
    if (runs.empty() || runs.back().back()->align != t->align) runs.emplace_back();
    runs.back().push_back(t);
  }
  return runs;
}

}  // namespace

SnapshotSummary SummariseDrawing(const FrameDrawing& drawing) {
  SnapshotSummary s;
  s.overlayDrawn = !drawing.texts.empty() || !drawing.rects.empty();
  bool statusFound = false;
  for (const std::vector<const DrawnText*>& run : Runs(Visible(drawing.texts))) {
    if (run.size() == 1 && !statusFound) {
      s.status = run[0]->text;
      statusFound = true;
    }
    if (run.size() < 3) continue;  // two rows cannot tell which of them stands out
    std::map<uint32_t, int> colours;
    for (const DrawnText* t : run) ++colours[Key(t->colour)];
    if (colours.size() != 2) continue;
    for (const DrawnText* t : run) {
      if (colours[Key(t->colour)] == 1) s.page = t->text;
    }
  }
  for (const DrawnRect& r : drawing.rects) {
    if (r.colour.a == 0) continue;
    s.previewShown = true;
    s.preview = r.colour;
  }
  return s;
}

}  // namespace sim
