// A float's bits and their fields, as the processor lays out a 32-bit float:
// sign, biased exponent, fraction.
#pragma once

#include <bit>
#include <cstdint>

constexpr uint32_t FLOAT_SIGN = 0x80000000u;
constexpr uint32_t FLOAT_MAGNITUDE = 0x7fffffffu;
constexpr uint32_t FLOAT_EXPONENT = 0x7f800000u;  // all ones: an infinity or a NaN
constexpr uint32_t FLOAT_FRACTION = 0x007fffffu;
constexpr uint32_t FLOAT_HIDDEN = 0x00800000u;  // the leading 1 a normal float leaves out
constexpr int FLOAT_FRACTION_BITS = 23;
constexpr int FLOAT_EXPONENT_MAX = 0xff;
constexpr int FLOAT_BIAS = 127;

inline uint32_t FloatBits(float f) { return std::bit_cast<uint32_t>(f); }
inline float FloatFromBits(uint32_t u) { return std::bit_cast<float>(u); }

// The magnitude of a finite float as a whole significand and its biased
// exponent: |value| = significand * 2^(exponent - FLOAT_BIAS - FLOAT_FRACTION_BITS).
// A denormal has no leading 1 and the exponent of the smallest normal.
struct FloatParts {
  uint32_t significand;
  int exponent;
};
inline FloatParts Parts(uint32_t bits) {
  const int biased = int(bits >> FLOAT_FRACTION_BITS & FLOAT_EXPONENT_MAX);
  const uint32_t fraction = bits & FLOAT_FRACTION;
  return biased != 0 ? FloatParts{fraction | FLOAT_HIDDEN, biased} : FloatParts{fraction, 1};
}
