/*
 * Works byte by byte, so a multi-byte UTF-8 letter is kept or escaped one byte at a time.
 */
#include "base/escaped.h"

#include <cstdio>

namespace sim {

std::string Escaped(std::string_view text, Escape escape) {
  std::string shown;
  for (const unsigned char b : text) {
    if (b >= 0x20 && b != 0x7f && (b < 0x80 || escape == Escape::CONTROLS)) {
      shown += char(b);
    } else {
      // Room for four characters, such as \x1b, and the NUL.
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02x", b);
      shown += hex;
    }
  }
  return shown;
}

}  // namespace sim
