// Which host build the module finds, and what it selects for it.
#include <cstdint>

#include "host_fixture.h"

namespace {

class BuildDetection : public HostTest {
 protected:
  static auto buildId() { return internals::BuildId(); }
  static auto select(uint32_t a, uint32_t b, uint32_t c, uint32_t d, uint32_t e, uint32_t f) {
    return internals::SelectByBuild()(a, b, c, d, e, f);
  }
};

TEST_F(BuildDetection, EachBuildIsRecognisedByItsProbeAndSelectsItsValue) {
  const uint32_t values[6] = {0x111, 0x222, 0x333, 0x444, 0x555, 0x666};
  for (int build = 1; build <= 6; ++build) {
    SCOPED_TRACE(build);
    sim::ResetHost();
    LoadModuleIn(build);
    EXPECT_EQ(buildId(), build);
    EXPECT_EQ(select(values[0], values[1], values[2], values[3], values[4], values[5]), values[build - 1]);
    EXPECT_EQ(select(0, 0, 0, 0, 0, 0), 0u);
    sim::UnloadModule();
  }
}

TEST_F(BuildDetection, FirstMatchingProbeWins) {
  sim::PlaceSignature(0x5c2135);
  sim::PlaceSignature(0x667c45);
  ASSERT_NE(sim::LoadModule(TEST_ACCESS_MODULE), nullptr);
  EXPECT_EQ(buildId(), 2);
}

TEST_F(BuildDetection, SignatureIsReadAsLittleEndianBytes) {
  sim::LayBytes(0x667bf5, {0xB8, 0x55, 0x48, 0xEC});  // the value's bytes in the wrong order
  ASSERT_NE(sim::LoadModule(TEST_ACCESS_MODULE), nullptr);
  EXPECT_EQ(buildId(), 0);
}

TEST_F(BuildDetection, NoSignatureGivesNoBuildAndEverySelectionZero) {
  LoadModuleIn(0);
  EXPECT_EQ(buildId(), 0);
  EXPECT_EQ(select(1, 2, 3, 4, 5, 6), 0u);
  EXPECT_EQ(select(0xffffffff, 0xffffffff, 0xffffffff, 0xffffffff, 0xffffffff, 0xffffffff), 0u);
}

TEST_F(BuildDetection, BuildWithoutValueSelectsZero) {
  LoadModuleIn(2);
  EXPECT_EQ(select(0x5a91e0, 0, 0, 0x651310, 0, 0), 0u);
}

TEST_F(BuildDetection, UnreadableProbePageCountsAsNoMatch) {
  // Build 1's probe page cannot be read; detection goes on to build 2's.
  sim::PresentBuild(2);
  sim::MakeNoAccess(0x5c1e75);
  ASSERT_NE(sim::LoadModule(TEST_ACCESS_MODULE), nullptr);
  EXPECT_EQ(buildId(), 2);
}

// Build 1's signature stands on a page of each protection; only a page whose
// protection grants reading is read.
TEST_F(BuildDetection, ProbePageIsReadOnlyWhereItsProtectionGrantsReading) {
  const struct {
    uint32_t protect;
    int32_t build;
  } cases[] = {
      {PAGE_READONLY, 1}, {PAGE_EXECUTE_READ, 1},           {PAGE_EXECUTE_READWRITE, 1},
      {PAGE_NOACCESS, 2}, {PAGE_READWRITE | PAGE_GUARD, 2}, {PAGE_EXECUTE, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "protection 0x" << std::hex << c.protect);
    sim::ResetHost();
    sim::PlaceSignature(0x5c1e75);
    sim::PlaceSignature(0x5c2135);
    ASSERT_TRUE(sim::SetPageProtection(0x5c1e75, c.protect));
    ASSERT_NE(sim::LoadModule(TEST_ACCESS_MODULE), nullptr);
    EXPECT_EQ(buildId(), c.build);
    sim::UnloadModule();
  }
}

TEST_F(BuildDetection, EveryProbeUnreadableGivesNoBuild) {
  for (uint32_t probe : sim::addr::PROBES) sim::MakeNoAccess(probe);
  ASSERT_NE(sim::LoadModule(TEST_ACCESS_MODULE), nullptr);
  EXPECT_EQ(buildId(), 0);
}

TEST_F(BuildDetection, OnlyTheFirstSelectionReadsHostMemory) {
  LoadModuleIn(1);
  ASSERT_EQ(buildId(), 1);
  sim::LayFill(0x5c1e75, 4, 0);
  sim::PresentBuild(3);
  EXPECT_EQ(select(10, 20, 30, 40, 50, 60), 10u);
  EXPECT_EQ(buildId(), 1);
  // The host does read as build 3 now: a fresh probe finds it.
  internals::DetectBuild()();
  EXPECT_EQ(buildId(), 3);
  EXPECT_EQ(select(10, 20, 30, 40, 50, 60), 30u);
}

TEST_F(BuildDetection, NotProbedBeforeAnyInitialiserRuns) {
  LoadModuleIn(4);
  // Taken by the test-access build's earliest static initialiser.
  EXPECT_EQ(internals::buildIdAtFirstInitialiser(), -1);
  EXPECT_EQ(buildId(), 4);
}

}  // namespace
