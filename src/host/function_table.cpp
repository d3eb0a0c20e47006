#include "host/function_table.h"

#include <algorithm>
#include <array>

#include "host/build.h"
#include "host/host_binding.h"

uint32_t HostFunctionTable[HOST_FUNCTION_ROWS];

namespace {

using PerBuild = std::array<uint32_t, 6>;

// The builds a row has a routine in, one bit per build.
enum Builds : unsigned {
  ALL_SIX = 0x3f,
  BUILDS_1_AND_4 = 0x09,
  BUILD_4_ONLY = 0x08,
  BUILDS_1_TO_4 = 0x0f,
  BUILDS_1_TO_3 = 0x07,
};

struct RowCoverage {
  int row;
  Builds builds;
};
// Every row not listed here has a routine in all six builds.
// clang-format off
constexpr RowCoverage PARTIAL_ROWS[] = {
    {32, BUILDS_1_AND_4}, {33, BUILDS_1_AND_4}, {36, BUILDS_1_AND_4}, {50, BUILDS_1_AND_4}, {51, BUILDS_1_AND_4},
    {52, BUILDS_1_AND_4}, {53, BUILDS_1_AND_4}, {59, BUILDS_1_AND_4}, {73, BUILDS_1_AND_4},
    {54, BUILD_4_ONLY},
    {55, BUILDS_1_TO_4}, {58, BUILDS_1_TO_4},
    {56, BUILDS_1_TO_3},
};
// clang-format on

// The rows the module calls carry their real addresses.
struct KnownRow {
  int row;
  const uint32_t (&values)[6];
};
constexpr KnownRow KNOWN_ROWS[] = {
    {ROW_PREPARE_IMAGE_PIXELS, host_address::PREPARE_IMAGE_PIXELS},
    {ROW_MAKE_IMAGE, host_address::MAKE_IMAGE},
    {ROW_FREE_IMAGE, host_address::FREE_IMAGE},
    {ROW_COPY_RASTER_TO_IMAGE, host_address::COPY_RASTER_TO_IMAGE},
    {ROW_PRESENT_FRAME, host_address::PRESENT_FRAME},
};

// The builds' layout shifts: build 2 lies 0x2c0 above build 1, build 5 0x50
// above build 4, build 6 0x1050 below it; build 3 follows no single offset.
constexpr uint32_t BUILD_2_SHIFT = 0x2c0;
constexpr uint32_t BUILD_5_SHIFT = 0x50;
constexpr uint32_t BUILD_6_SHIFT = 0x1050;

// No real address is known for the other rows, and nothing calls them. Their
// values are placeholders, distinct for every row and build, laid out by the
// builds' shifts so that the table has the shape of the host's.
constexpr PerBuild Placeholder(int row) {
  const uint32_t r = static_cast<uint32_t>(row);
  const uint32_t b1 = 0x00f00000 + r * 0x100;
  const uint32_t b4 = 0x01000000 + r * 0x100;
  return {b1, b1 + BUILD_2_SHIFT, b1 + 0x8000 + r * 0x10, b4, b4 + BUILD_5_SHIFT, b4 - BUILD_6_SHIFT};
}

constexpr unsigned BuildsOf(int row) {
  for (const RowCoverage& c : PARTIAL_ROWS) {
    if (c.row == row) return c.builds;
  }
  return ALL_SIX;
}

constexpr std::array<PerBuild, HOST_FUNCTION_ROWS> MakeRows() {
  std::array<PerBuild, HOST_FUNCTION_ROWS> rows{};
  for (int row = 1; row <= HOST_FUNCTION_ROWS; ++row) {
    PerBuild v = Placeholder(row);
    for (const KnownRow& k : KNOWN_ROWS) {
      if (k.row == row) {
        for (int b = 0; b < 6; ++b) v[b] = k.values[b];
      }
    }
    // A build without the routine keeps 0; no value is derived from another build's.
    for (int b = 0; b < 6; ++b) {
      if ((BuildsOf(row) & (1u << b)) == 0) v[b] = 0;
    }
    rows[row - 1] = v;
  }
  return rows;
}

constexpr std::array<PerBuild, HOST_FUNCTION_ROWS> ROWS = MakeRows();

// The real rows must agree with the coverage and the builds' shifts as well.
constexpr bool EveryRowKeepsTheBuildShifts() {
  for (const PerBuild& v : ROWS) {
    if (v[0] && v[1] && v[1] != v[0] + BUILD_2_SHIFT) return false;
    if (v[3] && v[4] && v[4] != v[3] + BUILD_5_SHIFT) return false;
    if (v[3] && v[5] && v[5] != v[3] - BUILD_6_SHIFT) return false;
  }
  for (const KnownRow& k : KNOWN_ROWS) {
    for (int b = 0; b < 6; ++b) {
      if ((k.values[b] != 0) != ((BuildsOf(k.row) & (1u << b)) != 0)) return false;
    }
  }
  return true;
}
static_assert(EveryRowKeepsTheBuildShifts());

constexpr int EmptyRowsIn(int build) {
  int n = 0;
  for (const PerBuild& v : ROWS) n += v[build - 1] == 0;
  return n;
}
static_assert(EmptyRowsIn(1) == 1 && EmptyRowsIn(2) == 10 && EmptyRowsIn(3) == 10 && EmptyRowsIn(4) == 1 &&
              EmptyRowsIn(5) == 13 && EmptyRowsIn(6) == 13);

constexpr bool AllValuesDistinct() {
  std::array<uint32_t, HOST_FUNCTION_ROWS * 6> all{};
  for (size_t i = 0; i < all.size(); ++i) all[i] = ROWS[i / 6][i % 6];
  std::sort(all.begin(), all.end());
  for (size_t i = 1; i < all.size(); ++i) {
    if (all[i] != 0 && all[i] == all[i - 1]) return false;
  }
  return true;
}
static_assert(AllValuesDistinct());

// Each row is resolved by a dynamic initialiser of its own. Which of them the
// runtime runs first is of no account: that one's selection probes the host.
struct RowResolution {
  explicit RowResolution(int row) {
    const PerBuild& v = ROWS[row - 1];
    HostFunctionTable[row - 1] = SelectByBuild(v[0], v[1], v[2], v[3], v[4], v[5]);
  }
};

#define RESOLVE_ROW(row) const RowResolution resolveRow##row{row};
// clang-format off
RESOLVE_ROW(1)  RESOLVE_ROW(2)  RESOLVE_ROW(3)  RESOLVE_ROW(4)  RESOLVE_ROW(5)  RESOLVE_ROW(6)  RESOLVE_ROW(7)
RESOLVE_ROW(8)  RESOLVE_ROW(9)  RESOLVE_ROW(10) RESOLVE_ROW(11) RESOLVE_ROW(12) RESOLVE_ROW(13) RESOLVE_ROW(14)
RESOLVE_ROW(15) RESOLVE_ROW(16) RESOLVE_ROW(17) RESOLVE_ROW(18) RESOLVE_ROW(19) RESOLVE_ROW(20) RESOLVE_ROW(21)
RESOLVE_ROW(22) RESOLVE_ROW(23) RESOLVE_ROW(24) RESOLVE_ROW(25) RESOLVE_ROW(26) RESOLVE_ROW(27) RESOLVE_ROW(28)
RESOLVE_ROW(29) RESOLVE_ROW(30) RESOLVE_ROW(31) RESOLVE_ROW(32) RESOLVE_ROW(33) RESOLVE_ROW(34) RESOLVE_ROW(35)
RESOLVE_ROW(36) RESOLVE_ROW(37) RESOLVE_ROW(38) RESOLVE_ROW(39) RESOLVE_ROW(40) RESOLVE_ROW(41) RESOLVE_ROW(42)
RESOLVE_ROW(43) RESOLVE_ROW(44) RESOLVE_ROW(45) RESOLVE_ROW(46) RESOLVE_ROW(47) RESOLVE_ROW(48) RESOLVE_ROW(49)
RESOLVE_ROW(50) RESOLVE_ROW(51) RESOLVE_ROW(52) RESOLVE_ROW(53) RESOLVE_ROW(54) RESOLVE_ROW(55) RESOLVE_ROW(56)
RESOLVE_ROW(57) RESOLVE_ROW(58) RESOLVE_ROW(59) RESOLVE_ROW(60) RESOLVE_ROW(61) RESOLVE_ROW(62) RESOLVE_ROW(63)
RESOLVE_ROW(64) RESOLVE_ROW(65) RESOLVE_ROW(66) RESOLVE_ROW(67) RESOLVE_ROW(68) RESOLVE_ROW(69) RESOLVE_ROW(70)
RESOLVE_ROW(71) RESOLVE_ROW(72) RESOLVE_ROW(73)
// clang-format on
#undef RESOLVE_ROW

}  // namespace
