// Every build the host may be: the module attached, a thousand random frames
// run through the host's code, detached. The host's range then differs from
// its start by the editor's patches and what the editor may write in build
// 1, and by nothing in the others; no frame wrote anything else and none
// faulted. The shipped module shows this from the outside; the test-access
// build also shows that the patches lead to the editor's own routines and
// that each frame wrote only what its page may change.
#include <windows.h>

#include <map>
#include <string>

#include "host_fixture.h"
#include "model/input.h"
#include "soak_driver.h"
#include "test_environment.h"

namespace {

namespace addr = sim::addr;

void AttachEveryBuild(const char* module, ModuleView view) {
  const uint32_t seed = SoakSeed();
  SCOPED_TRACE(testing::Message() << "seed " << seed << " (replay with SUNDIAL_SOAK_SEED=" << seed << ")");
  for (int build : {1, 2, 3, 4, 5, 6, 0}) {
    SCOPED_TRACE(testing::Message() << module << " in build " << build);
    sim::ResetHost();
    sim::PresentBuild(build);
    const sim::HostSnapshot start = sim::Snapshot();
    const bool testAccess = view == ModuleView::TEST_ACCESS;
    const bool editorBuild = build == 1;
    std::string fault;
    std::map<uint32_t, uint8_t> patches;
    {
      // Watched from before the load: the load too may write only the patches.
      SoakDriver driver(seed + uint32_t(build), view, editorBuild);
      ASSERT_NE(sim::LoadModule(module), nullptr);
      if (editorBuild) patches = testAccess ? EditorPatches() : EditorPatchesAsWritten();
      AllowedSet patchBytes;
      for (const auto& [address, value] : patches) patchBytes.push_back({address, address + 1, "patch"});
      EXPECT_EQ(Describe(driver.watch().CheckWholeRange(patchBytes)), "") << "the load wrote more than its patches";

      // Switched on once by the pad, then left to chance.
      const int held = sim::Pad(sim::PAD_SWITCH.held), pressed = sim::Pad(sim::PAD_SWITCH.pressed);
      fault = driver.RunFrameWith({held}, {});
      if (fault.empty()) fault = driver.RunFrameWith({held, pressed}, {});
      if (fault.empty()) fault = driver.RunFrames(1000);
      EXPECT_EQ(fault, "");
      if (editorBuild) {
        EXPECT_GT(driver.calls["HostPostEditCallA"], 0) << "the editor never ran";
      } else {
        EXPECT_EQ(driver.calls.size(), 1u) << "only the host's own routine runs";
      }

      sim::UnloadModule();
      EXPECT_EQ(Describe(driver.watch().CheckWholeRange({})), "") << "the detach wrote to the host";
    }

    // From the start: the patches exactly, the rest only where the editor may write.
    const AllowedSet writable = editorBuild ? EditorWritableBytes() : AllowedSet{};
    std::map<uint32_t, uint8_t> patched;
    for (const sim::ByteChange& c : sim::Diff(start)) {
      if (patches.count(c.address)) {
        patched[c.address] = c.after;
      } else if (c.address != addr::DRAW_STEP_MARK) {
        EXPECT_TRUE(IsAllowed(writable, c.address)) << std::hex << c.address << " changed";
      }
    }
    for (const auto& [address, value] : patches) {
      EXPECT_EQ(sim::At<uint8_t>(address), value) << std::hex << address;
      if (start[address - addr::RANGE_BEGIN] != value) {
        EXPECT_TRUE(patched.count(address)) << std::hex << address;
      }
    }
    if (testing::Test::HasFailure()) return;
  }
}

class AttachMatrix : public HostTest {};

TEST_F(AttachMatrix, EachBuildChangesExactlyItsPatchesAndTheEditorsWrites) {
  AttachEveryBuild(ProductModule(), ModuleView::PRODUCT);
}

class AttachMatrixInternals : public HostTest {};

TEST_F(AttachMatrixInternals, EachBuildChangesExactlyItsPatchesAndTheEditorsWrites) {
  AttachEveryBuild(TEST_ACCESS_MODULE, ModuleView::TEST_ACCESS);
}

}  // namespace
