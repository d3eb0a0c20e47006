// The module's own two records, laid out as the host's routines take them.
#pragma once

#include <cstdint>

// Red, green, blue, alpha; each constructor argument keeps its low byte.
struct Rgba {
  uint8_t r, g, b, a;
  constexpr Rgba() : r(0), g(0), b(0), a(0) {}
  constexpr Rgba(int red, int green, int blue, int alpha)
      : r(static_cast<uint8_t>(red)),
        g(static_cast<uint8_t>(green)),
        b(static_cast<uint8_t>(blue)),
        a(static_cast<uint8_t>(alpha)) {}
};
static_assert(sizeof(Rgba) == 4);

// Left, top, right, bottom in screen pixels.
struct Rect {
  float left, top, right, bottom;
  constexpr Rect(float l, float t, float r, float b) : left(l), top(t), right(r), bottom(b) {}
};
static_assert(sizeof(Rect) == 16);
