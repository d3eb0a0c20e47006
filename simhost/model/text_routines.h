// The host's text and rectangle routines, and the host screen record. Every
// call is logged (call_log.h); what a frame drew is also kept as records
// that a renderer can paint.
//
// The host's text state, as this host gives it meaning: HostTextStateA
// begins a frame's text and sets the alignment back to LEFT;
// HostTextStateInt(n) sets it, 0 RIGHT, 1 LEFT, 2 CENTRE, and leaves it as it
// stands for any other n. The other state calls (B to H, Float) select
// nothing that a picture shows; they are logged. The state lasts across
// frames until a call changes it, and a host reset sets it back.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sim {

struct DrawColour {
  uint8_t r = 0, g = 0, b = 0, a = 0;
};
// A colour as the call log, the listings and the tests write it: "r g b a",
// or "r g b" where its alpha is not shown.
std::string ColourText(const DrawColour& c);
std::string RgbText(const DrawColour& c);

// Where a line of text stands around its print point, which is the top of
// the line at its start, its middle or its end.
enum class TextAlign { LEFT, CENTRE, RIGHT };

struct DrawnText {
  float x = 0, y = 0;                 // the print routine's reference point, screen pixels
  float scaleX = 1, scaleY = 1;       // the text scale in force
  DrawColour colour;                  // the text colour in force
  std::string text;                   // the printed 16-bit text, back in 8 bits
  TextAlign align = TextAlign::LEFT;  // the alignment in force
};

struct DrawnRect {
  float left = 0, top = 0, right = 0, bottom = 0;
  DrawColour colour;
};

struct FrameDrawing {
  std::vector<DrawnText> texts;  // in print order
  std::vector<DrawnRect> rects;
};

// What the text and rectangle routines were asked to draw during the last
// completed frame (RunFrame), and during the frame running now.
const FrameDrawing& LastFrameDrawing();
const FrameDrawing& CurrentFrameDrawing();

// The host screen record; DEFAULT_SCREEN_WIDTH x DEFAULT_SCREEN_HEIGHT after a reset.
constexpr int DEFAULT_SCREEN_WIDTH = 640;
constexpr int DEFAULT_SCREEN_HEIGHT = 448;
void SetScreenSize(int width, int height);
int ScreenWidth();
int ScreenHeight();

}  // namespace sim
