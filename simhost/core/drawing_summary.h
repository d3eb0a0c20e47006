// What a frame's drawing shows, read from what the host's text and rectangle
// routines recorded: the words, their colours, the alignment each was printed
// under and the order of the prints. It knows no colour or place of the
// module's own, and reads nothing from where on the screen a text stands.
#pragma once

#include <string>

#include "model/text_routines.h"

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
// and is not read. The texts left fall into runs, each printed under one
// alignment. A list is a run of three texts or more; its current row is the
// one row in a colour that no other row has, the others sharing one. The
// status is the text of the first run of one text. The preview is the last
// rectangle that is not clear.
SnapshotSummary SummariseDrawing(const FrameDrawing& drawing);

}  // namespace sim
