/*
 * Decodes in one pass: the lead byte gives the length, and a sequence that fails any check yields
 * its lead byte alone.
 */
#include "base/letters.h"

namespace sim {

std::vector<int> Letters(const std::string& text) {
  std::vector<int> letters;
  for (size_t i = 0; i < text.size();) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    const int lead = byte(i);
    const int length = lead >= 0xF5 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 1;
    // Keeps the lead's payload bits: C3 A9 gives 0xC3 & 0x1F = 3, then 3 << 6 | 0x29 = 0xE9.
    int cp = lead & (0x7F >> length);
    bool utf8 = length > 1 && i + length <= text.size();
    for (int k = 1; utf8 && k < length; ++k) {
      utf8 = (byte(i + k) & 0xC0) == 0x80;
      cp = cp << 6 | (byte(i + k) & 0x3F);
    }
    // Overlong forms, surrogates and letters past U+10FFFF are no UTF-8.
    utf8 = utf8 &&
           cp >= (length == 3   ? 0x800
                  : length == 4 ? 0x10000
                                : 0x80) &&
           cp <= 0x10FFFF && (cp < 0xD800 || cp > 0xDFFF);
    if (!utf8) cp = lead;
    // After a failure only the lead is consumed, so the next byte is tried as a lead itself.
    i += utf8 ? length : 1;
    letters.push_back(cp);
  }
  return letters;
}

}  // namespace sim
