// The editor soaked: many thousand frames of random pad and key input over a
// table whose values lie anywhere in their types' range, each frame checked
// (soak_driver.h), with the shipped module and with the test-access build.
// SUNDIAL_SOAK_SEED replays a run, SUNDIAL_SOAK_FRAMES sets its length.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>

#include "editor_fixture.h"
#include "model/timecycle_host.h"
#include "scratch_folder.h"
#include "soak_driver.h"

namespace {

namespace addr = sim::addr;
using enum sim::col::Column;

// The loader and the writer use DATA\timecyc.dat, so the run has a game folder of its own.
template <typename Editor>
class SoakIn : public Editor {
 protected:
  void SetUp() override {
    Editor::SetUp();
    ASSERT_TRUE(game_.Enter());
  }

 private:
  GameFolder game_{"sundial-soak"};
};

// The shipped module, checked from the outside; the test-access build,
// checked against its state and its page too.
using Soak = SoakIn<ShippedEditorTest>;
using SoakInternals = SoakIn<EditorTest>;

// Runs the frames in episodes, each over a freshly scrambled table, and
// prints what replays the run and what it covered. A run of full length
// went where it claims to have gone: what the host sees of it, and what the
// view adds.
void RunSoak(ModuleView view, void (*alsoCovered)(const SoakDriver&)) {
  const uint32_t seed = SoakSeed();
  const long frames = SoakFrames(100000);
  const long episode = 5000;  // frames between scrambles of the table
  SCOPED_TRACE(testing::Message() << "seed " << seed << " (replay with SUNDIAL_SOAK_SEED=" << seed << ")");
  std::printf("soak: seed %u, %ld frames\n", seed, frames);

  const auto start = std::chrono::steady_clock::now();
  SoakDriver driver(seed, view, true);
  for (long done = 0; done < frames; done += episode) {
    driver.ScrambleTable();
    const std::string fault = driver.RunFrames(std::min(episode, frames - done));
    ASSERT_EQ(fault, "");
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf(
      "soak: %.2f s; %ld frames on, %zu pages shown, switched on %ld and off %ld times, %ld edits, %ld loads, "
      "%ld saves, %ld trapped writes\n",
      seconds, driver.framesOn, driver.pagesShown.size(), driver.switchedOn, driver.switchedOff, driver.edits,
      driver.loads, driver.saves, driver.watch().TrappedWrites());

  if (frames < 100000) return;
  EXPECT_EQ(driver.pagesShown.size(), 24u);
  EXPECT_GT(driver.switchedOn, 10);
  EXPECT_GT(driver.switchedOff, 10);
  EXPECT_GT(driver.loads, 5);
  EXPECT_GT(driver.saves, 5);
  EXPECT_GT(driver.edits, 1000);
  if (alsoCovered) alsoCovered(driver);
}

TEST_F(Soak, RandomFramesWriteOnlyWhatTheEditorMayAndCallOnlyItsRoutines) { RunSoak(ModuleView::PRODUCT, nullptr); }

TEST_F(SoakInternals, RandomFramesKeepTheEditorInBoundsAndWriteOnlyWhatItMay) {
  RunSoak(ModuleView::TEST_ACCESS, [](const SoakDriver& driver) {
    EXPECT_EQ(driver.pagesVisited.size(), 24u);
    EXPECT_GT(driver.editsChecked, 1000);
  });
}

// --- The checks can fail -------------------------------------------------------

TEST_F(SoakInternals, AStrayWriteAnywhereInTheHostRangeFailsTheFrame) {
  struct Case {
    const char* name;
    uint32_t address;
    bool sameValue;     // stores the byte already there
    bool liftsTheTrap;  // lifts the page's protection first, as a patch would
    bool caught;
  };
  const Case cases[] = {
      {"a page far from anything the editor writes", 0x600123, false, false, true},
      {"the same value stored again", 0x600123, true, false, true},
      {"the element of the next hour on the page shown", sim::TimecycleElementAddress(AMB_G, 6, 2), false, false, true},
      {"a byte beside the hour", addr::HOUR + 1, false, false, true},
      {"the host's code, where nothing runs", addr::DRAW_PATH + 0x30, false, true, true},
      {"the last byte of the range", addr::RANGE_END - 1, false, true, true},
      {"the element shown, which the editor may write", sim::TimecycleElementAddress(AMB_G, 5, 2), false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EditorOnAt(3);
    sim::HostHour() = 5;
    sim::HostWeather() = 2;
    SoakDriver driver(1, ModuleView::TEST_ACCESS, true);
    ASSERT_EQ(driver.RunQuietFrame(), "");
    const std::string fault = driver.RunQuietFrame([&] {
      uint8_t* p = &sim::At<uint8_t>(c.address);
      DWORD old;
      if (c.liftsTheTrap) VirtualProtect(p, 1, PAGE_EXECUTE_READWRITE, &old);
      *p = c.sameValue ? *p : uint8_t(*p ^ 0x5A);
    });
    // A write past the trap shows only in the comparison of the whole range.
    const std::string later = c.liftsTheTrap ? Describe(driver.watch().CheckWholeRange({})) : "";
    const std::string seen = fault + later;
    EXPECT_EQ(!seen.empty(), c.caught) << seen;
    if (c.caught) {
      char address[16];
      std::snprintf(address, sizeof address, "%#08x", c.address);
      EXPECT_NE(seen.find(address), std::string::npos) << seen;
    }
  }
}

TEST_F(SoakInternals, TrappedWriteNamesTheWritingModule) {
  EditorOnAt(24);
  SoakDriver driver(1, ModuleView::TEST_ACCESS, true);
  const std::string fault = driver.RunQuietFrame([] { sim::At<uint32_t>(0x700000) = 1; });
  EXPECT_NE(fault.find("sundial_tests_impl.dll+"), std::string::npos) << fault;
}

}  // namespace
