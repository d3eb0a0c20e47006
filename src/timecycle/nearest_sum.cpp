#include "timecycle/nearest_sum.h"

#include <cstdint>
#include <cstring>
#include <utility>

namespace {

constexpr uint32_t SIGN = 0x80000000u;
constexpr uint32_t MAGNITUDE = 0x7fffffffu;
constexpr uint32_t EXPONENT = 0x7f800000u;
constexpr uint32_t FRACTION = 0x007fffffu;
constexpr uint32_t HIDDEN = 0x00800000u;  // the leading 1 a normal float leaves out
constexpr int EXPONENT_SHIFT = 23;
constexpr int EXPONENT_MAX = 0xff;
// Bits kept below the last place while adding: far more than the two that
// rounding needs, so a sticky bit for the rest can never reach the result.
constexpr int GUARD = 32;

uint32_t Bits(float f) {
  uint32_t u;
  std::memcpy(&u, &f, sizeof u);
  return u;
}

float FromBits(uint32_t u) {
  float f;
  std::memcpy(&f, &u, sizeof f);
  return f;
}

}  // namespace

float NearestSum(float a, float b) {
  uint32_t x = Bits(a), y = Bits(b);
  // Infinities and NaNs give the same result in every mode.
  if ((x & EXPONENT) == EXPONENT || (y & EXPONENT) == EXPONENT) return a + b;
  if ((x & MAGNITUDE) < (y & MAGNITUDE)) std::swap(x, y);                       // x the larger
  if ((y & MAGNITUDE) == 0) return FromBits((x & MAGNITUDE) != 0 ? x : x & y);  // -0 only from -0 + -0

  // A denormal has no leading 1 and the exponent of the smallest normal.
  int ex = int(x >> EXPONENT_SHIFT & EXPONENT_MAX);
  int ey = int(y >> EXPONENT_SHIFT & EXPONENT_MAX);
  uint64_t mx = x & FRACTION, my = y & FRACTION;
  if (ex != 0)
    mx |= HIDDEN;
  else
    ex = 1;
  if (ey != 0)
    my |= HIDDEN;
  else
    ey = 1;
  mx <<= GUARD;
  my <<= GUARD;
  // The smaller one's bits shifted out below the guard bits count only as
  // being there or not: one sticky bit.
  const int d = ex - ey;
  if (d >= 63) {
    my = my != 0;
  } else if (d > 0) {
    my = (my >> d) | ((my & ((uint64_t(1) << d) - 1)) != 0);
  }
  uint64_t m = (x ^ y) & SIGN ? mx - my : mx + my;
  if (m == 0) return 0.0f;  // x - x is +0 when rounding to nearest

  // The leading 1 back in its place, or a denormal at the smallest exponent.
  const uint64_t top = uint64_t(HIDDEN) << GUARD;
  if (m >= top << 1) {
    m = (m >> 1) | (m & 1);
    ++ex;
  }
  while (m < top && ex > 1) {
    m <<= 1;
    --ex;
  }
  uint64_t kept = m >> GUARD;
  const uint64_t rest = m & ((uint64_t(1) << GUARD) - 1);
  const uint64_t half = uint64_t(1) << (GUARD - 1);
  if (rest > half || (rest == half && (kept & 1) != 0)) ++kept;
  if (kept >= uint64_t(HIDDEN) << 1) {
    kept >>= 1;
    ++ex;
  }
  if (ex >= EXPONENT_MAX) return FromBits((x & SIGN) | EXPONENT);
  const uint32_t exponent = (kept & HIDDEN) != 0 ? uint32_t(ex) << EXPONENT_SHIFT : 0;
  return FromBits((x & SIGN) | exponent | (uint32_t(kept) & FRACTION));
}
