// The renderer's letters: a text is UTF-8 where its bytes form it, any
// other byte a Latin-1 letter of the host's 8-bit texts, and a letter the
// font lacks draws as a stand-in, so that a name in any script draws.
#include <string>
#include <vector>

#include "base/letters.h"
#include "host_fixture.h"
#include "pictures/render.h"

namespace {

sim::Picture Painted(const std::string& text) {
  sim::Picture p;
  p.SetSize(160, 24);
  p.Fill({0, 0, 0, 255});
  sim::FrameDrawing d;
  d.texts.push_back({2, 2, 1, 1, {255, 255, 255, 255}, text});
  std::string error;
  EXPECT_TRUE(sim::PaintDrawing(d, p, error)) << error;
  return p;
}

int Ink(const sim::Picture& p) {
  int ink = 0;
  for (uint8_t b : p.bytes) ink += b != 0;
  return ink;
}

TEST(RenderLetters, TextsDrawAsUtf8WithAStandInForALetterTheFontLacks) {
  const std::string standIn = "\xef\xbf\xbd";  // U+FFFD, the replacement mark
  struct Case {
    const char* what;
    std::string text, drawnAs;
  };
  const Case cases[] = {
      // Cyrillic and Latin-1 letters the font has: each its own letter.
      {"Cyrillic", "\xd0\x96", ""},
      {"Latin-1 in UTF-8", "\xc3\xa9", ""},
      // A byte that starts no UTF-8 letter is the host's Latin-1 letter.
      {"a lone 8-bit byte", "\xe9", "\xc3\xa9"},
      // CJK and a letter beyond 16 bits: not in the font.
      {"CJK", "\xe5\xa4\x9c", standIn},
      {"beyond 16 bits", "\xf0\x9f\x8c\x85", standIn},
  };
  const sim::Picture mark = Painted(standIn);
  ASSERT_GT(Ink(mark), 20);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const sim::Picture drawn = Painted(c.text);
    EXPECT_GT(Ink(drawn), 20);
    if (c.drawnAs.empty()) {
      EXPECT_FALSE(drawn.bytes == mark.bytes);
      // Not its bytes drawn one by one, as Latin-1 letters.
      std::string asBytes;
      for (unsigned char b : c.text) asBytes += std::string(b < 0xC0 ? "\xc2" : "\xc3") + char(0x80 | (b & 0x3F));
      EXPECT_FALSE(drawn.bytes == Painted(asBytes).bytes);
    } else {
      EXPECT_TRUE(drawn.bytes == Painted(c.drawnAs).bytes);
    }
  }
}

TEST(Letters, BytesAreUtf8WhereTheyFormItAndLatin1LettersElse) {
  struct Case {
    const char* what;
    std::string text;
    std::vector<int> letters;
  };
  const Case cases[] = {
      {"plain and the longest of each length", "a\xdf\xbf\xef\xbf\xbf\xf4\x8f\xbf\xbf", {'a', 0x7FF, 0xFFFF, 0x10FFFF}},
      {"a lone continuation byte", "\x80", {0x80}},
      {"overlong forms",
       "\xc1\xbf\xe0\x9f\xbf\xf0\x8f\xbf\xbf",
       {0xC1, 0xBF, 0xE0, 0x9F, 0xBF, 0xF0, 0x8F, 0xBF, 0xBF}},
      {"a surrogate", "\xed\xa0\x80", {0xED, 0xA0, 0x80}},
      {"past U+10FFFF", "\xf4\x90\x80\x80\xf5", {0xF4, 0x90, 0x80, 0x80, 0xF5}},
      {"cut short, then a letter", "\xe2\x82Z\xe2\x82", {0xE2, 0x82, 'Z', 0xE2, 0x82}},
  };
  for (const Case& c : cases) EXPECT_EQ(sim::Letters(c.text), c.letters) << c.what;
}

}  // namespace
