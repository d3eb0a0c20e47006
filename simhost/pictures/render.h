// Pictures of a host frame: what the host's text and rectangle routines
// were asked to draw, painted over a sketch of the current hour's and
// weather's time-cycle values (sketch.h), so that a person can look at a
// frame and see an edit at once.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/text_routines.h"
#include "pictures/sketch.h"

namespace sim {

// How a picture's bytes hold its pixels: RGB for files and tests; BGRX as a
// 32-bit DIB holds them (blue, green, red, a byte unused), so that a window
// hands its picture to the screen without a pass over it.
enum class PixelLayout { RGB, BGRX };

// Pixels from left to right and from top to bottom, the right and bottom
// edges not included.
struct PixelBox {
  int left = 0, top = 0, right = 0, bottom = 0;
};

struct Picture {
  int width = 0, height = 0;
  PixelLayout layout = PixelLayout::RGB;
  std::vector<uint8_t> bytes;  // rows top to bottom, unpadded, PixelBytes() a pixel

  int PixelBytes() const { return layout == PixelLayout::RGB ? 3 : 4; }
  DrawColour At(int x, int y) const;

  // The picture made width x height in its layout, its pixels to be painted.
  void SetSize(int w, int h);
  // Every pixel, or those of the box that lie in the picture, set to the
  // colour (its alpha is not used).
  void Fill(const DrawColour& colour);
  void Fill(const PixelBox& box, const DrawColour& colour);
  // The pixels of the box within `thickness` of its edges, as Fill sets them.
  void Frame(const PixelBox& box, int thickness, const DrawColour& colour);
  // The picture `from` copied with its top left pixel at (x, y); what falls
  // outside this picture is left out, and nothing is copied from a picture
  // of another layout.
  void Blit(const Picture& from, int x, int y);
};

// How high a line of text stands at text scale 1.0, in screen pixels.
constexpr float TEXT_LINE_HEIGHT = 20.0f;

// Paints the frame at the host's screen size, in the picture's layout: the
// sketch of the scene, then every text in print order (a shadow is the black
// print before its text), then the rectangles, all alpha-blended. False,
// with a reason, when the font cannot be read.
bool RenderFrame(const FrameDrawing& drawing, const Scene& scene, int width, int height, Picture& picture,
                 std::string& error);
// The same frame for a host screen of screenWidth x screenHeight, drawn at
// the picture's own size (set by the caller): the sketch painted at that
// size, each text's place and scale and each rectangle scaled with it. A
// window smaller than the host's screen shows this rather than the full
// picture shrunk, which costs more than a frame has.
bool RenderScaledFrame(const FrameDrawing& drawing, const Scene& scene, int screenWidth, int screenHeight,
                       Picture& picture, std::string& error);

// Paints the texts and then the rectangles of a drawing over the picture as
// it stands, each text laid around its point as its alignment says.
bool PaintDrawing(const FrameDrawing& drawing, Picture& picture, std::string& error);

// The pixels a text covers once laid out, for tests and summaries.
struct TextBox {
  float left = 0, top = 0, right = 0, bottom = 0;
};
bool MeasureText(const DrawnText& text, TextBox& box, std::string& error);

// Whether pictures can be painted on this machine (the font is there).
bool CanPaint(std::string& error);

}  // namespace sim
