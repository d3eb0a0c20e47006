#include "timecycle/decimal.h"

#include <cstdio>

namespace {

// How many decimal digits the text starts with.
size_t Digits(const char* text) {
  size_t n = 0;
  while (text[n] >= '0' && text[n] <= '9') ++n;
  return n;
}

}  // namespace

// The runtime's own formatting, so the digits and their rounding stay as
// they are; only the separator it takes from the locale is put back as a
// point. The locale is not asked which separator that is (another thread
// may change it meanwhile): it is whatever stands between the whole digits
// and the last `decimals` characters. Texts without one (inf, nan) stay.
int FormatDecimal(char* buf, size_t size, double value, int decimals) {
  char text[64];
  const int length = std::snprintf(text, sizeof text, "%.*f", decimals, value);
  if (length < 0) return std::snprintf(buf, size, "%s", "");
  const size_t n = size_t(length) < sizeof text ? size_t(length) : sizeof text - 1;
  const size_t sign = text[0] == '-' ? 1 : 0;
  const size_t whole = sign + Digits(text + sign);
  const size_t fraction = n >= size_t(decimals) ? n - size_t(decimals) : 0;
  const bool separated = whole > sign && fraction > whole && Digits(text + fraction) == size_t(decimals);
  if (!separated) return std::snprintf(buf, size, "%s", text);
  return std::snprintf(buf, size, "%.*s.%s", int(whole), text, text + fraction);
}
