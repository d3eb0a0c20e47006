/*
 * Paints a frame's texts and rectangles in software over the scene's sketch, in either pixel
 * layout. The frame painters first get the one shared font from LoadFont, then lay down the
 * sketch, the texts and the rectangles; each text or rectangle pixel goes through Blend, which
 * clips and mixes it. MeasureText uses the same Layout as PaintText, so a measured box agrees with
 * where the text is drawn. Fill, Frame and Blit overwrite pixels without blending.
 */
#include "pictures/render.h"

#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "base/letters.h"
#include "base/wide_text.h"
#include "model/module.h"

namespace sim {

namespace {

// The info keeps pointing into bytes, so bytes must not change or move while the font is in use.
// Ascent and descent are in font units, the descent normally negative.
struct Font {
  std::vector<unsigned char> bytes;
  stbtt_fontinfo info{};
  int ascent = 0, descent = 0;
  bool loaded = false;
};

// Hands out the one font of the process, read on the first call. A failure leaves loaded false, so
// the next call tries the file again.
bool LoadFont(Font*& font, std::string& error) {
  static Font f;
  font = &f;
  if (f.loaded) return true;
  // Beside the program, wherever it was copied to: no path of the machine
  // it was built on.
  const std::string path = ModuleFolder() + std::string(SIM_FONT_NAME);
  FILE* file = OpenFile(path, "rb");
  if (!file) {
    error = "cannot read the font " + path + " (it belongs beside the program)";
    return false;
  }
  std::vector<unsigned char> bytes;
  unsigned char chunk[65536];
  size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, file)) > 0) bytes.insert(bytes.end(), chunk, chunk + n);
  std::fclose(file);
  f.bytes = std::move(bytes);
  if (!stbtt_InitFont(&f.info, f.bytes.data(), stbtt_GetFontOffsetForIndex(f.bytes.data(), 0))) {
    error = "not a font file: " + path;
    return false;
  }
  int lineGap = 0;
  stbtt_GetFontVMetrics(&f.info, &f.ascent, &f.descent, &lineGap);
  f.loaded = true;
  return true;
}

// A colour's bytes in the order a picture's layout holds them.
struct Ink {
  uint8_t channel[3];
};
// Blend and Fill write these channels in order and need not ask for the layout again.
Ink InkOf(const Picture& p, const DrawColour& c) {
  return p.layout == PixelLayout::RGB ? Ink{{c.r, c.g, c.b}} : Ink{{c.b, c.g, c.r}};
}

void Blend(Picture& p, int x, int y, const Ink& ink, int alpha, int coverage) {
  if (x < 0 || y < 0 || x >= p.width || y >= p.height) return;
  // Half opaque ink, alpha 128 at full coverage, gives a = 128; a channel of 255 over 0 then
  // becomes (255 * 128 + 127) / 255 = 128. The 127 rounds to the nearest value.
  const int a = alpha * coverage / 255;
  if (a == 0) return;
  uint8_t* px = &p.bytes[(static_cast<size_t>(y) * p.width + x) * p.PixelBytes()];
  for (int i = 0; i < 3; ++i) px[i] = static_cast<uint8_t>((ink.channel[i] * a + px[i] * (255 - a) + 127) / 255);
}

// Where a text's line starts and ends, its scales and its width.
struct TextLayout {
  float scaleX = 0, scaleY = 0;  // font units to pixels
  float left = 0, width = 0;
  int baseline = 0;
  std::vector<int> letters;  // the text's letters, as FontLetters gives them
};

// The letters of a text (base/letters.h) as the font draws them: a letter
// the font lacks stands as its replacement mark, so that a name in any
// script still draws.
std::vector<int> FontLetters(const Font& font, const std::string& text) {
  // Glyph index 0 means that the font lacks the letter. Chosen once, which holds because LoadFont
  // only ever hands out one font.
  static const int standIn = stbtt_FindGlyphIndex(&font.info, 0xFFFD) ? 0xFFFD : '?';
  std::vector<int> letters = Letters(text);
  for (int& letter : letters) {
    if (!stbtt_FindGlyphIndex(&font.info, letter)) letter = standIn;
  }
  return letters;
}

// Adds up advances and kerning exactly as PaintText moves its pen; if the two differed, centred
// and right-aligned texts would be off their point.
float TextWidth(const Font& font, const std::vector<int>& letters, float scaleX) {
  float width = 0;
  for (size_t i = 0; i < letters.size(); ++i) {
    int advance = 0, bearing = 0;
    stbtt_GetCodepointHMetrics(&font.info, letters[i], &advance, &bearing);
    width += advance * scaleX;
    if (i + 1 < letters.size()) width += scaleX * stbtt_GetCodepointKernAdvance(&font.info, letters[i], letters[i + 1]);
  }
  return width;
}

TextLayout Layout(const Font& font, const DrawnText& t) {
  TextLayout l;
  // The descent lies below the baseline, so subtracting it adds its depth. With 1900 and -500 the
  // height is 2400 units, and a text scale of 1.0 gives 20 / 2400 pixels a unit.
  const float unitHeight = static_cast<float>(font.ascent - font.descent);
  l.scaleX = std::max(t.scaleX, 0.0f) * TEXT_LINE_HEIGHT / unitHeight;
  l.scaleY = std::max(t.scaleY, 0.0f) * TEXT_LINE_HEIGHT / unitHeight;
  l.letters = FontLetters(font, t.text);
  l.width = TextWidth(font, l.letters, l.scaleX);
  switch (t.align) {
    case TextAlign::LEFT:
      l.left = t.x;
      break;
    case TextAlign::CENTRE:
      l.left = t.x - l.width / 2;
      break;
    case TextAlign::RIGHT:
      l.left = t.x - l.width;
      break;
  }
  // The text's y is the top of its line. The baseline is rounded to a whole row because the glyphs
  // are drawn with no vertical subpixel shift.
  l.baseline = static_cast<int>(std::lround(t.y + font.ascent * l.scaleY));
  return l;
}

void PaintText(Picture& p, const Font& font, const DrawnText& t) {
  if (t.scaleX <= 0 || t.scaleY <= 0) return;
  const TextLayout l = Layout(font, t);
  const Ink ink = InkOf(p, t.colour);
  std::vector<unsigned char> glyph;
  const std::vector<int>& letters = l.letters;
  float pen = l.left;
  for (size_t i = 0; i < letters.size(); ++i) {
    const int cp = letters[i];
    // The pen keeps its fraction, and the glyph is rasterised at that shift, so rounding does not
    // add up along the line: 12.75 gives origin 12 and shift 0.75. Floor keeps the shift in 0..1
    // left of the picture too, -0.25 giving -1 and 0.75.
    const float origin = std::floor(pen);
    const float shift = pen - origin;
    int x0, y0, x1, y1;
    stbtt_GetCodepointBitmapBoxSubpixel(&font.info, cp, l.scaleX, l.scaleY, shift, 0, &x0, &y0, &x1, &y1);
    const int w = x1 - x0, h = y1 - y0;
    // A letter without ink, such as a space, has an empty box but still moves the pen below.
    if (w > 0 && h > 0) {
      glyph.assign(static_cast<size_t>(w) * h, 0);
      stbtt_MakeCodepointBitmapSubpixel(&font.info, glyph.data(), w, h, w, l.scaleX, l.scaleY, shift, 0, cp);
      for (int gy = 0; gy < h; ++gy) {
        for (int gx = 0; gx < w; ++gx) {
          const int coverage = glyph[static_cast<size_t>(gy) * w + gx];
          if (coverage) Blend(p, static_cast<int>(origin) + x0 + gx, l.baseline + y0 + gy, ink, t.colour.a, coverage);
        }
      }
    }
    int advance = 0, bearing = 0;
    stbtt_GetCodepointHMetrics(&font.info, cp, &advance, &bearing);
    pen += advance * l.scaleX;
    if (i + 1 < letters.size()) pen += l.scaleX * stbtt_GetCodepointKernAdvance(&font.info, cp, letters[i + 1]);
  }
}

// A pixel belongs to the rectangle when its centre lies inside it.
void PaintRect(Picture& p, const DrawnRect& r) {
  // From 10.5 to 12.5 this takes pixels 10 and 11: a centre on the left edge counts, one on the
  // right does not, so rectangles that share an edge never blend a pixel twice.
  const int x0 = std::max(0, static_cast<int>(std::ceil(r.left - 0.5f)));
  const int x1 = std::min(p.width, static_cast<int>(std::ceil(r.right - 0.5f)));
  const int y0 = std::max(0, static_cast<int>(std::ceil(r.top - 0.5f)));
  const int y1 = std::min(p.height, static_cast<int>(std::ceil(r.bottom - 0.5f)));
  const Ink ink = InkOf(p, r.colour);
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) Blend(p, x, y, ink, r.colour.a, 255);
  }
}

// The drawing as it stands on a picture kx and ky times the host's screen.
FrameDrawing Scaled(const FrameDrawing& drawing, float kx, float ky) {
  // Works on a copy, so the caller's drawing stays in screen units.
  FrameDrawing d = drawing;
  for (DrawnText& t : d.texts) {
    t.x *= kx;
    t.y *= ky;
    t.scaleX *= kx;
    t.scaleY *= ky;
  }
  for (DrawnRect& r : d.rects) {
    r.left *= kx;
    r.right *= kx;
    r.top *= ky;
    r.bottom *= ky;
  }
  return d;
}

}  // namespace

// Does no bounds check: x and y must lie inside the picture.
DrawColour Picture::At(int x, int y) const {
  const uint8_t* px = &bytes[(static_cast<size_t>(y) * width + x) * PixelBytes()];
  return layout == PixelLayout::RGB ? DrawColour{px[0], px[1], px[2], 255} : DrawColour{px[2], px[1], px[0], 255};
}

// The layout must be set before this, as it decides the bytes a pixel takes. Old bytes are not
// cleared.
void Picture::SetSize(int w, int h) {
  width = w;
  height = h;
  bytes.resize(size_t(w) * h * PixelBytes());
}

void Picture::Fill(const DrawColour& colour) { Fill(PixelBox{0, 0, width, height}, colour); }

void Picture::Fill(const PixelBox& box, const DrawColour& colour) {
  const int x0 = std::max(box.left, 0), x1 = std::min(box.right, width);
  const int y0 = std::max(box.top, 0), y1 = std::min(box.bottom, height);
  // Only the width needs this test; a box with no rows ends the loop below by itself.
  if (x0 >= x1) return;
  const Ink ink = InkOf(*this, colour);
  const uint8_t one[4] = {ink.channel[0], ink.channel[1], ink.channel[2], 0};
  const int step = PixelBytes();
  for (int y = y0; y < y1; ++y) {
    uint8_t* px = &bytes[(size_t(y) * width + x0) * step];
    // Copies of a fixed size, which the compiler turns into plain stores.
    if (step == 4) {
      for (int x = x0; x < x1; ++x, px += 4) std::copy_n(one, 4, px);
    } else {
      for (int x = x0; x < x1; ++x, px += 3) std::copy_n(one, 3, px);
    }
  }
}

// Four strips that do not overlap: a 10 x 10 box of thickness 2 gets rows 0..1 and 8..9 whole, and
// the sides only in rows 2..7. The limits keep a thickness larger than the box from painting
// outside it.
void Picture::Frame(const PixelBox& box, int thickness, const DrawColour& colour) {
  const int inTop = std::min(box.top + thickness, box.bottom), inBottom = std::max(box.bottom - thickness, inTop);
  Fill(PixelBox{box.left, box.top, box.right, inTop}, colour);
  Fill(PixelBox{box.left, inBottom, box.right, box.bottom}, colour);
  Fill(PixelBox{box.left, inTop, std::min(box.left + thickness, box.right), inBottom}, colour);
  Fill(PixelBox{std::max(box.right - thickness, box.left), inTop, box.right, inBottom}, colour);
}

void Picture::Blit(const Picture& from, int x, int y) {
  const int step = PixelBytes();
  const int x0 = std::max(x, 0), x1 = std::min(x + from.width, width);
  if (x0 >= x1 || from.layout != layout) return;
  for (int row = std::max(y, 0); row < std::min(y + from.height, height); ++row) {
    // When x is negative the copy starts inside the source: x = -3 gives x0 = 0 and source column
    // 3.
    const uint8_t* src = &from.bytes[(size_t(row - y) * from.width + (x0 - x)) * step];
    std::copy(src, src + size_t(x1 - x0) * step, &bytes[(size_t(row) * width + x0) * step]);
  }
}

bool RenderFrame(const FrameDrawing& drawing, const Scene& scene, int width, int height, Picture& picture,
                 std::string& error) {
  Font* font = nullptr;
  // Loaded before the picture is touched, so that without a font it keeps its size and pixels.
  if (!LoadFont(font, error)) return false;
  picture.SetSize(width, height);
  PaintSketch(scene, picture);
  return PaintDrawing(drawing, picture, error);
}

bool RenderScaledFrame(const FrameDrawing& drawing, const Scene& scene, int screenWidth, int screenHeight,
                       Picture& picture, std::string& error) {
  if (picture.width == screenWidth && picture.height == screenHeight)
    return RenderFrame(drawing, scene, screenWidth, screenHeight, picture, error);
  Font* font = nullptr;
  if (!LoadFont(font, error)) return false;
  PaintSketch(scene, picture);
  // A screen of 640 shown 320 wide gives 0.5; the lower bound of 1 keeps a screen size of zero
  // from dividing by zero.
  const float kx = float(picture.width) / float(std::max(screenWidth, 1));
  const float ky = float(picture.height) / float(std::max(screenHeight, 1));
  return PaintDrawing(Scaled(drawing, kx, ky), picture, error);
}

// Asks for the font even when the drawing holds only rectangles, so it fails without one in any
// case.
bool PaintDrawing(const FrameDrawing& drawing, Picture& picture, std::string& error) {
  Font* font = nullptr;
  if (!LoadFont(font, error)) return false;
  for (const DrawnText& t : drawing.texts) PaintText(picture, *font, t);
  for (const DrawnRect& r : drawing.rects) PaintRect(picture, r);
  return true;
}

bool MeasureText(const DrawnText& text, TextBox& box, std::string& error) {
  Font* font = nullptr;
  if (!LoadFont(font, error)) return false;
  const TextLayout l = Layout(*font, text);
  // The box spans the advance width and the full line height, not the inked pixels alone.
  box = TextBox{l.left, text.y, l.left + l.width, text.y + TEXT_LINE_HEIGHT * text.scaleY};
  return true;
}

// Renders an empty one-pixel frame, so the answer comes from the same path as a real one, and a
// font found here stays loaded for later frames.
bool CanPaint(std::string& error) {
  Picture probe;
  return RenderFrame(FrameDrawing{}, Scene{}, 1, 1, probe, error);
}

}  // namespace sim
