// The per-build host function table as the module resolves it at load, and
// its wrappers as calls into the host.
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "host_fixture.h"
#include "model/screenshot_host.h"

namespace {

// The host's table has 73 rows, which the tests read one by one.
static_assert(std::extent_v<decltype(::HostFunctionTable)> == 73);

class FunctionTable : public HostTest {
 protected:
  // Row r stands at index r - 1.
  static uint32_t entry(int row) { return internals::HostFunctionTable()[row - 1]; }
};

TEST_F(FunctionTable, CalledRowsHoldTheirBuildsAddresses) {
  struct Case {
    int build;
    uint32_t prepare, make, free, copy, present;  // rows 32, 33, 34, 36, 73
  };
  // clang-format off
  const Case cases[] = {
      {1, 0x5a91e0, 0x5a9120, 0x5a9180, 0x5bbf10, 0x5848a0},
      {2, 0, 0, 0x5a9440, 0, 0},
      {3, 0, 0, 0x5ab6a0, 0, 0},
      {4, 0x651310, 0x651250, 0x6512b0, 0x660270, 0x6030e0},
      {5, 0, 0, 0x651300, 0, 0},
      {6, 0, 0, 0x650260, 0, 0},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.build);
    sim::ResetHost();
    LoadModuleIn(c.build);
    EXPECT_EQ(entry(32), c.prepare);
    EXPECT_EQ(entry(33), c.make);
    EXPECT_EQ(entry(34), c.free);
    EXPECT_EQ(entry(36), c.copy);
    EXPECT_EQ(entry(73), c.present);
    sim::UnloadModule();
  }
}

TEST_F(FunctionTable, EmptyEntriesPerBuild) {
  struct Case {
    int build;
    int empty;
    int emptyRow;  // one row known to be empty, 0 for none named
  };
  const Case cases[] = {{0, 73, 0}, {1, 1, 54}, {2, 10, 0}, {3, 10, 0}, {4, 1, 56}, {5, 13, 0}, {6, 13, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.build);
    sim::ResetHost();
    LoadModuleIn(c.build);
    int empty = 0;
    for (int row = 1; row <= 73; ++row) empty += entry(row) == 0;
    EXPECT_EQ(empty, c.empty);
    if (c.emptyRow) {
      EXPECT_EQ(entry(c.emptyRow), 0u);
    }
    sim::UnloadModule();
  }
}

TEST_F(FunctionTable, WrappersPassTheArgumentsAndHandBackTheResults) {
  LoadModuleIn(4);
  sim::ClearCallLog();
  sim::SetPresentFrameResult(0x80000001);
  EXPECT_EQ(internals::HostPresentFrame()(sim::Camera()), 0x80000001u);

  HostImage* image = internals::HostMakeImage()(7, 5, 32);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(sim::At<int32_t>(sim::AddressOf(image) + 4), 7);
  uint8_t* raster = *reinterpret_cast<uint8_t**>(sim::Camera() + 0x60);
  EXPECT_EQ(internals::HostPrepareImagePixels()(image), 1u);
  EXPECT_EQ(internals::HostCopyRasterToImage()(image, raster), 1u);
  EXPECT_EQ(internals::HostFreeImage()(image), 1u);

  EXPECT_EQ(
      sim::CallLines(),
      (std::vector<std::string>{"HostPresentFrame(camera)", "HostMakeImage(7 5 32)", "HostPrepareImagePixels(image 1)",
                                "HostCopyRasterToImage(image 1 raster)", "HostFreeImage(image 1)"}));
  EXPECT_TRUE(sim::ImageFaults().empty()) << testing::PrintToString(sim::ImageFaults());
}

// A build without the routine leaves its row 0: the wrapper calls nothing
// (a call would go to address 0) and gives 0.
TEST_F(FunctionTable, WrapperOfAnEmptyRowReturnsZeroWithoutACall) {
  for (int build : {0, 2, 3, 5, 6}) {
    SCOPED_TRACE(build);
    sim::ResetHost();
    LoadModuleIn(build);
    ASSERT_EQ(entry(33), 0u);
    sim::ClearCallLog();
    EXPECT_EQ(internals::HostPresentFrame()(sim::Camera()), 0u);
    EXPECT_EQ(internals::HostMakeImage()(7, 5, 32), nullptr);
    EXPECT_EQ(internals::HostPrepareImagePixels()(nullptr), 0u);
    EXPECT_EQ(internals::HostCopyRasterToImage()(nullptr, nullptr), 0u);
    if (build == 0) {
      EXPECT_EQ(internals::HostFreeImage()(nullptr), 0u);
    }
    EXPECT_EQ(sim::CallLines(), std::vector<std::string>{});
    sim::UnloadModule();
  }
}

}  // namespace
