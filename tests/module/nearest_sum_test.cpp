// The module's float step against the processor's own sum: a seeded sweep of
// pairs, weighted to where a sum worked out on the bits slips (cancellation,
// ties, denormals, the largest values), each pair summed by the processor in
// round-to-nearest with flush-to-zero and denormals-are-zero off, and by the
// module under a mode the host's code may have left. A fresh seed each run,
// printed; SUNDIAL_SUM_SEED replays one.
#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <random>
#include <string>

#include "base/hex_text.h"
#include "host_fixture.h"
#include "test_environment.h"

namespace {

constexpr uint32_t SIGN = 0x80000000u;
constexpr uint32_t FRACTION = 0x007fffffu;
constexpr int EXPONENT_SHIFT = 23;

// Every exception masked, round to nearest, neither flush-to-zero nor
// denormals-are-zero: the mode the processor starts in.
constexpr uint32_t MXCSR_NEAREST = 0x1f80;
// Each rounding mode, plain and with flush-to-zero and denormals-are-zero.
constexpr uint32_t HOST_MODES[] = {0x1f80, 0x3f80, 0x5f80, 0x7f80, 0x9fc0, 0xbfc0, 0xdfc0, 0xffc0};

uint32_t ReadMxcsr() {
  uint32_t m;
  asm volatile("stmxcsr %0" : "=m"(m)::"memory");
  return m;
}
void WriteMxcsr(uint32_t m) { asm volatile("ldmxcsr %0" ::"m"(m) : "memory"); }

// One addss in the processor's starting mode, whatever mode stood before,
// and that mode back after it.
float ProcessorSum(float a, float b) {
  const uint32_t nearest = MXCSR_NEAREST;
  uint32_t saved;
  asm volatile("stmxcsr %1\n\tldmxcsr %2\n\taddss %3, %0\n\tldmxcsr %1"
               : "+x"(a), "=m"(saved)
               : "m"(nearest), "x"(b)
               : "memory");
  return a;
}

uint32_t Bits(float f) { return std::bit_cast<uint32_t>(f); }
float Float(uint32_t bits) { return std::bit_cast<float>(bits); }

enum PairClass { CANCELLATION, TIES, DENORMALS, LARGEST, ANY_BITS, PAIR_CLASSES };

// Each class, and the hard sums it is there to reach, counted in the output.
struct ClassInfo {
  const char* name;
  const char* reached;
};
const ClassInfo CLASSES[PAIR_CLASSES] = {
    {"cancellation", "summing to zero"},       {"ties", "exactly halfway"},
    {"denormals", "with a denormal sum"},      {"largest", "overflowing or rounding to the largest float"},
    {"any bits", "with a NaN or an infinity"},
};

struct Pair {
  float a, b;
};

class PairMaker {
 public:
  explicit PairMaker(uint32_t seed) : random_(seed) {}

  Pair Make(PairClass c) {
    switch (c) {
      case CANCELLATION: {
        // x and the opposite of x moved a few places, as a step from a
        // value's opposite makes; a quarter of them at an exponent's edge,
        // where the difference drops to the exponent below.
        const uint32_t fraction = random_() % 4 == 0 ? (random_() & 1 ? 0 : FRACTION) : random_() & FRACTION;
        const uint32_t x = Sign() | Exponent(1, 254) << EXPONENT_SHIFT | fraction;
        const int apart = int(random_() % 7) - 3;
        const uint32_t magnitude = x & ~SIGN;
        const uint32_t moved = magnitude + uint32_t(apart) >= 0x7f800000u ? magnitude : magnitude + uint32_t(apart);
        return {Float(x), Float((~x & SIGN) | moved)};
      }
      case TIES: {
        // y an odd number of half places of x: the exact sum lies halfway
        // between two floats, unless it carries into the next exponent.
        const uint32_t ex = Exponent(25, 254);
        const uint32_t x = Sign() | ex << EXPONENT_SHIFT | (random_() & FRACTION);
        const uint32_t odd = (random_() % 2 == 0 ? random_() % 4 : random_() >> (8 + random_() % 24)) | 1;
        const float y = float(std::ldexp(double(odd & 0xffffff), int(ex) - 151));
        return {Float(x), Sign() ? -y : y};
      }
      case DENORMALS: {
        // A denormal and, half the time, a denormal or the smallest normals,
        // else a value up to 26 exponents up: sums that stay denormal, round
        // into the normals, or cancel.
        const uint32_t x = Sign() | (random_() & FRACTION);
        const uint32_t y = Sign() | Exponent(0, random_() % 2 ? 1 : 26) << EXPONENT_SHIFT | (random_() & FRACTION);
        return {Float(x), Float(y)};
      }
      case LARGEST: {
        // The top exponents, where a sum overflows or rounds to the largest
        // float; a quarter the largest float with half its place, a tie
        // that rounds to infinity, or a place's bit either side of it.
        if (random_() % 4 == 0) {
          const uint32_t sign = Sign();
          return {Float(sign | 0x7f7fffffu), Float(sign | (0x73000000u + random_() % 3 - 1))};
        }
        const uint32_t x = Sign() | Exponent(250, 254) << EXPONENT_SHIFT | (random_() & FRACTION);
        const uint32_t y = Sign() | Exponent(228, 254) << EXPONENT_SHIFT | (random_() & FRACTION);
        return {Float(x), Float(y)};
      }
      default:  // any bits, unweighted: every exponent, infinities and NaNs
        return {Float(random_()), Float(random_())};
    }
  }

 private:
  uint32_t Sign() { return random_() & SIGN; }
  uint32_t Exponent(uint32_t low, uint32_t high) { return low + random_() % (high - low + 1); }

  std::mt19937 random_;
};

// Whether the exact sum of two finite floats, close enough in size to be
// exact as a double, lies halfway between the rounded sum and its neighbour.
bool Halfway(float a, float b, float sum) {
  if (a == 0 || b == 0 || std::abs(std::ilogb(a) - std::ilogb(b)) > 28 || !std::isfinite(sum)) return false;
  const double exact = double(a) + double(b);
  if (exact == double(sum)) return false;
  const double other = std::nextafter(sum, exact > sum ? INFINITY : -INFINITY);
  return exact - double(sum) == other - exact;
}

// Whether the processor's sum is the hard case the pair's class is there for.
bool Reached(PairClass c, const Pair& p, float sum) {
  switch (c) {
    case CANCELLATION:
      return sum == 0;
    case TIES:
      return Halfway(p.a, p.b, sum);
    case DENORMALS:
      return std::fpclassify(sum) == FP_SUBNORMAL;
    case LARGEST:
      return std::isinf(sum) || std::fabs(sum) == FLT_MAX;
    default:
      return !std::isfinite(p.a) || !std::isfinite(p.b);
  }
}

class NearestSum : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    LoadModuleIn(1);
  }
};

TEST_F(NearestSum, SeededSweepMatchesTheProcessorsSumInRoundToNearest) {
  auto& nearestSum = internals::NearestSum();
  constexpr long PAIRS = 1000000;
  const uint32_t seed = TestSeed("SUNDIAL_SUM_SEED");
  std::printf("sum: seed %u, %ld pairs of floats against the processor's sum (replay with SUNDIAL_SUM_SEED=%u)\n", seed,
              PAIRS, seed);
  std::fflush(stdout);  // a crash still leaves the seed on record
  SCOPED_TRACE(testing::Message() << "seed " << seed << " (replay with SUNDIAL_SUM_SEED=" << seed << ")");

  PairMaker maker(seed);
  const uint32_t plain = ReadMxcsr();
  long pairs[PAIR_CLASSES] = {}, reached[PAIR_CLASSES] = {}, differing[PAIR_CLASSES] = {};
  std::string first;
  for (long i = 0; i < PAIRS; ++i) {
    const PairClass c = PairClass(i % PAIR_CLASSES);
    const Pair p = maker.Make(c);
    const uint32_t mode = HOST_MODES[size_t(i / PAIR_CLASSES) % std::size(HOST_MODES)];
    WriteMxcsr(mode);
    const float module = nearestSum(p.a, p.b);
    WriteMxcsr(plain);
    const float processor = ProcessorSum(p.a, p.b);
    ++pairs[c];
    reached[c] += Reached(c, p, processor);
    // NaNs agree as NaNs: which operand's payload a sum keeps is the compiler's choice of order.
    if (Bits(module) == Bits(processor) || (std::isnan(module) && std::isnan(processor))) continue;
    if (differing[c]++ == 0 && first.empty()) {
      first = std::string(CLASSES[c].name) + ": " + sim::Hex(Bits(p.a), 8) + " + " + sim::Hex(Bits(p.b), 8) +
              " with MXCSR " + sim::Hex(mode, 8) + " gives " + sim::Hex(Bits(module), 8) + " (" +
              std::to_string(module) + "), the processor " + sim::Hex(Bits(processor), 8) + " (" +
              std::to_string(processor) + ")";
    }
  }
  std::string wrong;
  for (int c = 0; c < PAIR_CLASSES; ++c) {
    std::printf("  %-12s %ld pairs, %ld %s\n", CLASSES[c].name, pairs[c], reached[c], CLASSES[c].reached);
    if (differing[c]) wrong += " " + std::string(CLASSES[c].name) + " " + std::to_string(differing[c]);
    if (c != ANY_BITS) {
      EXPECT_GT(reached[c], pairs[c] / 100) << CLASSES[c].name << ": the sweep reaches its hard case too rarely";
    }
  }
  EXPECT_EQ(wrong, "") << "pairs the module sums otherwise, by class; the first: " << first;
}

}  // namespace
