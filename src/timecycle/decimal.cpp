#include "timecycle/decimal.h"

#include <cstdio>

#include "timecycle/float_bits.h"

namespace {

// How many decimal digits the text starts with.
size_t Digits(const char* text) {
  size_t n = 0;
  while (text[n] >= '0' && text[n] <= '9') ++n;
  return n;
}

char* WriteUnsigned(char* out, uint32_t value) {
  char digits[10];
  int n = 0;
  do digits[n++] = char('0' + value % 10);
  while ((value /= 10) != 0);
  while (n > 0) *out++ = digits[--n];
  return out;
}

// A whole number of up to 128 bits, as four 32-bit limbs, most significant
// first: the largest float is a 128-bit number with 39 digits.
char* WriteWide(char* out, uint32_t limbs[4]) {
  uint32_t groups[5];  // nine digits each, least significant first
  int n = 0;
  for (bool more = true; more; ++n) {
    uint64_t rest = 0;
    more = false;
    for (int i = 0; i < 4; ++i) {
      const uint64_t part = (rest << 32) | limbs[i];
      limbs[i] = uint32_t(part / 1000000000u);
      rest = part % 1000000000u;
      more = more || limbs[i] != 0;
    }
    groups[n] = uint32_t(rest);
  }
  out = WriteUnsigned(out, groups[--n]);
  while (n > 0) {
    char* end = out + 9;
    for (uint32_t g = groups[--n]; end != out; g /= 10) *--end = char('0' + g % 10);
    out += 9;
  }
  return out;
}

// The text without its terminator; returns the end.
char* CopyText(char* out, const char* text) {
  while (*text != '\0') *out++ = *text++;
  return out;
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

char* WriteInteger(char* out, int32_t value) {
  if (value < 0) *out++ = '-';
  return WriteUnsigned(out, value < 0 ? 0u - uint32_t(value) : uint32_t(value));
}

// The runtime rounds the float's exact binary value to the nearest tenth,
// a tie (a value ending in .25 or .75) to the even tenth. It writes "nan"
// for every NaN, whatever its sign, and keeps the sign of zero.
char* WriteTenths(char* out, float value) {
  const uint32_t bits = FloatBits(value);
  if ((bits & FLOAT_MAGNITUDE) > FLOAT_EXPONENT) return CopyText(out, "nan");
  if ((bits & FLOAT_SIGN) != 0) *out++ = '-';
  if ((bits & FLOAT_EXPONENT) == FLOAT_EXPONENT) return CopyText(out, "inf");
  const FloatParts parts = Parts(bits);
  const uint32_t mantissa = parts.significand;
  // |value| = mantissa * 2^exponent
  const int exponent = parts.exponent - FLOAT_BIAS - FLOAT_FRACTION_BITS;
  if (exponent >= 0) {
    // A whole number: mantissa shifted left, across the limbs.
    uint32_t limbs[4] = {};
    const int word = exponent / 32, bit = exponent % 32;
    limbs[3 - word] = mantissa << bit;
    if (bit != 0 && word < 3) limbs[2 - word] = mantissa >> (32 - bit);
    return CopyText(WriteWide(out, limbs), ".0");
  }
  uint32_t whole = 0, tenths = 0;
  // Below 2^-37 the value rounds to 0.0; above, the fraction times ten fits
  // in 64 bits.
  if (exponent >= -60) {
    const int shift = -exponent;
    const uint64_t one = uint64_t(1) << shift;
    const uint64_t scaled = (mantissa & (one - 1)) * 10;
    whole = uint32_t(uint64_t(mantissa) >> shift);
    tenths = uint32_t(scaled >> shift);
    const uint64_t rest = scaled & (one - 1), half = one >> 1;
    if (rest > half || (rest == half && (tenths & 1) != 0)) ++tenths;
    if (tenths == 10) ++whole, tenths = 0;
  }
  out = WriteUnsigned(out, whole);
  *out++ = '.';
  *out++ = char('0' + tenths);
  return out;
}
