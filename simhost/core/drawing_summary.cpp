#include "drawing_summary.h"

#include <map>
#include <vector>

namespace sim {

namespace {

uint32_t Key(const DrawColour& c) { return uint32_t(c.r) << 24 | uint32_t(c.g) << 16 | uint32_t(c.b) << 8 | c.a; }

// The texts a viewer sees: each text but a shadow printed just before it.
std::vector<const DrawnText*> Visible(const std::vector<DrawnText>& texts) {
  std::vector<const DrawnText*> seen;
  for (size_t i = 0; i < texts.size(); ++i) {
    if (i + 1 < texts.size() && texts[i + 1].text == texts[i].text) continue;
    seen.push_back(&texts[i]);
  }
  return seen;
}

}  // namespace

SnapshotSummary SummariseDrawing(const FrameDrawing& drawing) {
  SnapshotSummary s;
  s.overlayDrawn = !drawing.texts.empty() || !drawing.rects.empty();
  const std::vector<const DrawnText*> seen = Visible(drawing.texts);
  std::map<float, std::vector<const DrawnText*>> columns;
  for (const DrawnText* t : seen) columns[t->x].push_back(t);

  bool statusFound = false;
  for (const DrawnText* t : seen) {
    if (columns[t->x].size() > 1 || statusFound) continue;
    s.status = t->text;
    statusFound = true;
  }
  for (const auto& column : columns) {
    const std::vector<const DrawnText*>& rows = column.second;
    if (rows.size() < 3) continue;  // two rows cannot tell which of them stands out
    std::map<uint32_t, int> colours;
    for (const DrawnText* t : rows) ++colours[Key(t->colour)];
    if (colours.size() != 2) continue;
    for (const DrawnText* t : rows) {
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
