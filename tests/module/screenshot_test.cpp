// The screenshot feature with its hook set installed: Print Screen, the
// files it writes, and the host calls of one shot, run through the host's
// per-frame call at the screenshot site.
#include <windows.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "host_fixture.h"
#include "model/screenshot_host.h"
#include "model/windows_keys.h"
#include "scratch_folder.h"

namespace {

constexpr int PRINT_SCREEN = 0x2C;

class Screenshot : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    ASSERT_TRUE(folder_.MakeCurrent());
    std::filesystem::create_directory(folder_.path() / "snapshots");
  }

  // The module loaded into the build, with the screenshot hook set installed.
  void Install(int build) {
    build_ = build;
    LoadModuleIn(build);
    internals::InstallScreenshotHooks()();
  }

  uint32_t Frame() { return sim::RunPresentCall(build_); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }

  std::set<std::string> Files() {
    std::set<std::string> names;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(folder_.path() / "snapshots", ec)) {
      names.insert(e.path().filename().string());
    }
    return names;
  }

  std::vector<uint8_t> Read(const std::string& name) {
    const std::string text = FileText(folder_.path() / "snapshots" / name);
    return std::vector<uint8_t>(text.begin(), text.end());
  }

  ScratchFolder folder_{"sundial-screenshot"};
  int build_ = 0;
};

int32_t Int32At(const std::vector<uint8_t>& bytes, size_t at) {
  return int32_t(bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | uint32_t(bytes[at + 3]) << 24);
}

// The BMP holds the camera's raster as it stands: rows bottom-up, each pixel
// blue, green, red, each row padded to four bytes.
void ExpectRasterIn(const std::vector<uint8_t>& bmp, int width, int height) {
  const size_t rowBytes = (3 * width + 3) & ~3;
  ASSERT_EQ(bmp.size(), 54 + rowBytes * height);
  EXPECT_EQ(Int32At(bmp, 18), width);
  EXPECT_EQ(Int32At(bmp, 22), height);
  for (int y = 0; y < height; ++y) {
    const uint8_t* row = &bmp[54 + rowBytes * (height - 1 - y)];
    for (int x = 0; x < width; ++x) {
      const sim::Pixel p = sim::RasterPixel(x, y);
      EXPECT_EQ(row[3 * x], p.b) << x << "," << y;
      EXPECT_EQ(row[3 * x + 1], p.g) << x << "," << y;
      EXPECT_EQ(row[3 * x + 2], p.r) << x << "," << y;
    }
  }
}

TEST_F(Screenshot, OneShotPerPressHoweverLongTheKeyIsHeld) {
  Install(1);
  sim::SetCalendarTime(100);
  sim::HoldVirtualKey(PRINT_SCREEN);
  Frames(5);
  EXPECT_EQ(Files(), (std::set<std::string>{"snap_100.bmp"}));

  sim::ReleaseVirtualKey(PRINT_SCREEN);
  Frame();
  sim::SetCalendarTime(101);
  sim::HoldVirtualKey(PRINT_SCREEN);
  Frames(3);
  EXPECT_EQ(Files(), (std::set<std::string>{"snap_100.bmp", "snap_101.bmp"}));
  EXPECT_EQ(sim::Images().size(), 2u);
}

TEST_F(Screenshot, KeyPressedAndReleasedBetweenFramesTakesNoShot) {
  // The query then reads only the "pressed since" bit; the key is up.
  Install(1);
  sim::HoldVirtualKey(PRINT_SCREEN);
  sim::ReleaseVirtualKey(PRINT_SCREEN);
  Frames(2);
  EXPECT_TRUE(Files().empty());
  EXPECT_TRUE(sim::Images().empty());
}

TEST_F(Screenshot, HostsRoutineRunsOnceEveryFrameAndItsResultReachesTheHost) {
  for (int build : {1, 4}) {
    SCOPED_TRACE(build);
    sim::ResetHost();
    Install(build);
    sim::SetPresentFrameResult(0xC0FFEE42);
    // Key up, the frame of the shot, key held.
    for (int frame = 0; frame < 3; ++frame) {
      if (frame == 1) sim::HoldVirtualKey(PRINT_SCREEN);
      sim::ClearCallLog();
      sim::ModuleAllocations() = sim::AllocationCounts{};
      EXPECT_EQ(Frame(), 0xC0FFEE42u) << frame;
      EXPECT_EQ(sim::PresentFrameCalls(), frame + 1);
      // The module allocates nothing of its own, also not for a shot.
      EXPECT_EQ(sim::ModuleAllocations().total(), 0) << frame;
      if (frame != 1) {
        // A frame without a new press: one key query and the host's routine.
        EXPECT_EQ(sim::CallLines(), (std::vector<std::string>{"GetAsyncKeyState(0x2C)", "HostPresentFrame(camera)"}));
      }
    }
    EXPECT_EQ(sim::CallsOf("HostPresentFrame").back().args, "camera");
    EXPECT_EQ(sim::Images().size(), 1u);
    sim::UnloadModule();
  }
}

TEST_F(Screenshot, FileIsNamedAfterTheSecondsOfTheCalendarTime) {
  const struct {
    int64_t seconds;
    const char* name;
  } cases[] = {{987, "snap_987.bmp"}, {5000000000LL, "snap_5000000000.bmp"}};  // beyond 32 bits
  Install(1);
  for (const auto& c : cases) {
    sim::SetCalendarTime(c.seconds);
    sim::HoldVirtualKey(PRINT_SCREEN);
    Frame();
    sim::ReleaseVirtualKey(PRINT_SCREEN);
    Frame();
    EXPECT_EQ(Files().count(c.name), 1u) << c.name;
  }
  EXPECT_EQ(Files().size(), 2u);
}

TEST_F(Screenshot, SecondShotInTheSameSecondReplacesTheFirst) {
  Install(1);
  sim::SetCalendarTime(987);
  sim::HoldVirtualKey(PRINT_SCREEN);
  Frame();
  sim::ReleaseVirtualKey(PRINT_SCREEN);
  Frame();
  sim::SetRaster(2, 2, 1);
  sim::HoldVirtualKey(PRINT_SCREEN);
  Frame();

  EXPECT_EQ(Files(), (std::set<std::string>{"snap_987.bmp"}));
  ExpectRasterIn(Read("snap_987.bmp"), 2, 2);
}

TEST_F(Screenshot, WithoutSnapshotsFolderNoFileButTheImageIsReleasedAndTheFrameGoesOn) {
  std::filesystem::remove(folder_.path() / "snapshots");
  Install(4);
  sim::SetPresentFrameResult(77);
  sim::HoldVirtualKey(PRINT_SCREEN);
  EXPECT_EQ(Frame(), 77u);

  EXPECT_FALSE(std::filesystem::exists(folder_.path() / "snapshots"));
  EXPECT_TRUE(std::filesystem::is_empty(folder_.path()));
  ASSERT_EQ(sim::Images().size(), 1u);
  EXPECT_TRUE(sim::Images()[0].released);
  EXPECT_TRUE(sim::ImageFaults().empty()) << testing::PrintToString(sim::ImageFaults());
  EXPECT_EQ(sim::PresentFrameCalls(), 1);
}

TEST_F(Screenshot, FileHoldsTheCamerasRaster) {
  for (int build : {1, 4}) {
    SCOPED_TRACE(build);
    sim::ResetHost();
    std::filesystem::remove_all(folder_.path() / "snapshots");
    std::filesystem::create_directory(folder_.path() / "snapshots");
    Install(build);
    sim::SetRaster(5, 3, 2);  // 15 bytes a row: one fill byte
    sim::SetCalendarTime(42);
    sim::HoldVirtualKey(PRINT_SCREEN);
    Frame();
    ExpectRasterIn(Read("snap_42.bmp"), 5, 3);
    sim::UnloadModule();
  }
}

TEST_F(Screenshot, ShotCapturesWritesAndReleasesBeforeTheHostsRoutine) {
  Install(4);
  sim::SetRaster(6, 2);
  sim::HoldVirtualKey(PRINT_SCREEN);
  sim::ClearCallLog();
  Frame();
  EXPECT_EQ(sim::CallLines(),
            (std::vector<std::string>{"GetAsyncKeyState(0x2C)", "HostMakeImage(6 2 32)",
                                      "HostPrepareImagePixels(image 1)", "HostCopyRasterToImage(image 1 raster)",
                                      "_time64()", "HostFreeImage(image 1)", "HostPresentFrame(camera)"}));
  // The writer exchanges red and blue in the image as it goes: it had run
  // through the copied pixels when the image was released.
  ASSERT_EQ(sim::Images().size(), 1u);
  EXPECT_TRUE(sim::Images()[0].convertedAtRelease);
  EXPECT_TRUE(sim::ImageFaults().empty()) << testing::PrintToString(sim::ImageFaults());
  EXPECT_EQ(Files().size(), 1u);
}

TEST_F(Screenshot, InstallRetargetsOnlyTheCallInBuilds1And4) {
  for (int build = 0; build <= 6; ++build) {
    SCOPED_TRACE(build);
    sim::ResetHost();
    LoadModuleIn(build);
    const sim::HostSnapshot before = sim::Snapshot();
    internals::InstallScreenshotHooks()();
    const std::vector<sim::ByteChange> changes = sim::Diff(before);
    if (build != 1 && build != 4) {
      EXPECT_TRUE(changes.empty()) << sim::Describe(changes);
    } else {
      const uint32_t site = sim::PresentCallSite(build);
      for (const sim::ByteChange& c : changes) {
        EXPECT_TRUE(c.address > site && c.address <= site + 4) << sim::Describe(changes);
      }
      const uint32_t hook = internals::AddressOf(internals::ScreenshotHook());
      EXPECT_EQ(sim::At<uint8_t>(site), 0xE8);
      EXPECT_EQ(sim::ReadBytes(site + 1, 4), sim::Rel32Bytes(site, hook));
    }
    sim::UnloadModule();
  }
}

TEST_F(Screenshot, LoadingAloneLeavesTheHostsCallAsItWas) {
  for (int build : {1, 4}) {
    SCOPED_TRACE(build);
    sim::ResetHost();
    LoadModuleIn(build);
    build_ = build;
    sim::HoldVirtualKey(PRINT_SCREEN);
    Frame();
    EXPECT_EQ(sim::VirtualKeyQueries(), 0);
    EXPECT_EQ(sim::PresentFrameCalls(), 1);
    EXPECT_TRUE(sim::Images().empty());
    sim::UnloadModule();
  }
}

// The capture's two checks stop the program, so these run only from
// tests/scripts/screenshot_assertions.sh, which reads the report. The main
// run skips them.
class ScreenshotAssertion : public Screenshot {
 protected:
  void SetUp() override {
    if (!std::getenv("SUNDIAL_EXPECT_ABORT")) GTEST_SKIP() << "run by screenshot_assertions.sh";
    Screenshot::SetUp();
  }
};

TEST_F(ScreenshotAssertion, CameraWithoutRasterStops) {
  Install(1);
  std::memset(sim::Camera() + 0x60, 0, 4);
  sim::HoldVirtualKey(PRINT_SCREEN);
  Frame();
  ADD_FAILURE() << "the frame went on";
}

TEST_F(ScreenshotAssertion, HostWithoutImageStops) {
  Install(4);
  sim::HostMakesNoImage();
  sim::HoldVirtualKey(PRINT_SCREEN);
  Frame();
  ADD_FAILURE() << "the frame went on";
}

}  // namespace
