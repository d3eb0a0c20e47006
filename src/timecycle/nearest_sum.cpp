#include "timecycle/nearest_sum.h"

#include <cstdint>
#include <utility>

#include "timecycle/float_bits.h"

namespace {

// Bits kept below the last place while adding: far more than the two that
// rounding needs, so a sticky bit for the rest can never reach the result.
constexpr int GUARD = 32;

}  // namespace

float NearestSum(float a, float b) {
  uint32_t x = FloatBits(a), y = FloatBits(b);
  // Infinities and NaNs give the same result in every mode.
  if ((x & FLOAT_EXPONENT) == FLOAT_EXPONENT || (y & FLOAT_EXPONENT) == FLOAT_EXPONENT) return a + b;
  if ((x & FLOAT_MAGNITUDE) < (y & FLOAT_MAGNITUDE)) std::swap(x, y);  // x the larger
  // -0 only from -0 + -0
  if ((y & FLOAT_MAGNITUDE) == 0) return FloatFromBits((x & FLOAT_MAGNITUDE) != 0 ? x : x & y);

  const FloatParts px = Parts(x), py = Parts(y);
  int ex = px.exponent;
  const int ey = py.exponent;
  uint64_t mx = uint64_t(px.significand) << GUARD;
  uint64_t my = uint64_t(py.significand) << GUARD;
  // The smaller one's bits shifted out below the guard bits count only as
  // being there or not: one sticky bit.
  const int d = ex - ey;
  if (d >= 63) {
    my = my != 0;
  } else if (d > 0) {
    my = (my >> d) | ((my & ((uint64_t(1) << d) - 1)) != 0);
  }
  uint64_t m = (x ^ y) & FLOAT_SIGN ? mx - my : mx + my;
  if (m == 0) return 0.0f;  // x - x is +0 when rounding to nearest

  // The leading 1 back in its place, or a denormal at the smallest exponent.
  const uint64_t top = uint64_t(FLOAT_HIDDEN) << GUARD;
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
  if (kept >= uint64_t(FLOAT_HIDDEN) << 1) {
    kept >>= 1;
    ++ex;
  }
  if (ex >= FLOAT_EXPONENT_MAX) return FloatFromBits((x & FLOAT_SIGN) | FLOAT_EXPONENT);
  const uint32_t exponent = (kept & FLOAT_HIDDEN) != 0 ? uint32_t(ex) << FLOAT_FRACTION_BITS : 0;
  return FloatFromBits((x & FLOAT_SIGN) | exponent | (uint32_t(kept) & FLOAT_FRACTION));
}
