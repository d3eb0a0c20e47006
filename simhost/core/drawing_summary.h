// What a frame's drawing shows, read as a viewer reads the screen, from what
// the host's text and rectangle routines were asked to draw: the words, their
// places and colours. It knows no colour or place of the module's own.
#pragma once

#include <string>

#include "text_routines.h"

namespace sim {

struct SnapshotSummary {
  std::string file;
  int frame = 0;  // frames run before it
  int hour = 0, weather = 0;
  bool overlayDrawn = false;
  std::string page;    // the row of the page list that stands out
  std::string status;  // the value line
  bool previewShown = false;
  DrawColour preview;  // the preview box's colour
};

// A text printed again at once with the same words is the shadow under it,
// and is not read. A list is a column of texts that start at one x; its
// current row is the one row in a colour that no other row has, the others
// sharing one. The status is the first text that stands in no column. The
// preview is the last rectangle that is not clear.
SnapshotSummary SummariseDrawing(const FrameDrawing& drawing);

}  // namespace sim
