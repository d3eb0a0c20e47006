// Where a colour stands in a rendered picture: the box around the pixels that
// hold it exactly, as a text drawn at full coverage or a solid rectangle does.
#pragma once

#include <algorithm>
#include <string>

#include "pictures/render.h"

inline bool SameRgb(const sim::DrawColour& a, const sim::DrawColour& b) {
  return a.r == b.r && a.g == b.g && a.b == b.b;
}

struct Ink {
  int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1, count = 0;
};

// The pixels of the colour within x0..x1-1, y0..y1-1.
inline Ink InkIn(const sim::Picture& p, const sim::DrawColour& colour, int x0, int y0, int x1, int y1) {
  Ink ink;
  for (int y = std::max(0, y0); y < std::min(p.height, y1); ++y) {
    for (int x = std::max(0, x0); x < std::min(p.width, x1); ++x) {
      if (!SameRgb(p.At(x, y), colour)) continue;
      ++ink.count;
      ink.left = std::min(ink.left, x);
      ink.right = std::max(ink.right, x);
      ink.top = std::min(ink.top, y);
      ink.bottom = std::max(ink.bottom, y);
    }
  }
  return ink;
}
