// A seeded sweep of floats through the module's one-decimal formatter, each
// text held against the C runtime's own "%.1f" of the same value. Shared by
// the formatter's test and the benchmark that reports the sweep.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>

#include "timecycle/decimal.h"

namespace sim {

// The module's formatter, as it declares it.
using WriteTenthsFn = decltype(::WriteTenths);

struct TenthsCase {
  float value;
  const char* text;
};

// Texts the runtime writes, where a formatter of one's own would slip.
inline const TenthsCase TENTHS_CASES[] = {
    // halfway cases go to the even tenth; decimal texts that look halfway are not
    {0.25f, "0.2"},
    {0.75f, "0.8"},
    {2.25f, "2.2"},
    {-1.25f, "-1.2"},
    {4194303.75f, "4194303.8"},
    {0.35f, "0.3"},
    {0.05f, "0.1"},
    {0.15f, "0.2"},
    {0.95f, "0.9"},
    // a carry into the whole digits
    {0.96f, "1.0"},
    {9.96f, "10.0"},
    {-99.97f, "-100.0"},
    // zeroes and the smallest values keep their sign
    {0.0f, "0.0"},
    {-0.0f, "-0.0"},
    {-0.04f, "-0.0"},
    {std::bit_cast<float>(1u), "0.0"},
    {std::bit_cast<float>(0x80000001u), "-0.0"},
    {123456.7f, "123456.7"},
    {100000.0f, "100000.0"},
    {8388607.5f, "8388607.5"},
    {16777218.0f, "16777218.0"},
    {1e10f, "10000000000.0"},
    {4294967296.0f, "4294967296.0"},
    {3.4028234663852886e38f, "340282346638528859811704183484516925440.0"},
    {-3.4028234663852886e38f, "-340282346638528859811704183484516925440.0"},
    {INFINITY, "inf"},
    {-INFINITY, "-inf"},
    {NAN, "nan"},
    {std::bit_cast<float>(0xffc00001u), "nan"},
};

constexpr uint32_t TENTHS_SWEEP_SEED = 20;

inline std::string ModuleTenths(WriteTenthsFn* writeTenths, float value) {
  char text[64];
  return std::string(text, writeTenths(text, value));
}

inline std::string RuntimeTenths(float value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.1f", double(value));
  return text;
}

struct TenthsSweepResult {
  long values = 0;
  long mismatches = 0;
  std::string first;  // the first mismatch, described
};

// Thirds of the sweep: any bit pattern (every exponent, subnormals, NaNs
// and infinities), a halfway case of one decimal (a whole number and a
// quarter or three quarters, exactly), and a halfway case's neighbour.
inline TenthsSweepResult TenthsSweep(WriteTenthsFn* writeTenths, uint32_t seed, long count) {
  std::mt19937 random(seed);
  TenthsSweepResult r;
  for (; r.values < count; ++r.values) {
    float value = 0;
    const uint32_t bits = random();
    const float halfway = float(bits >> 9 | 1) / 4.0f * (bits & 1 ? -1.0f : 1.0f);
    switch (r.values % 3) {
      case 0:
        value = std::bit_cast<float>(bits);
        break;
      case 1:
        value = halfway;
        break;
      default:
        value = std::nextafter(halfway, bits & 2 ? INFINITY : -INFINITY);
    }
    const std::string module = ModuleTenths(writeTenths, value), runtime = RuntimeTenths(value);
    if (module != runtime && r.mismatches++ == 0) {
      char hex[16];
      std::snprintf(hex, sizeof hex, "%08x", unsigned(std::bit_cast<uint32_t>(value)));
      r.first = "float 0x" + std::string(hex) + ": module \"" + module + "\", runtime \"" + runtime + "\"";
    }
  }
  return r;
}

}  // namespace sim
