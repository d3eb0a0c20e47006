// The patch primitives, shown by running the host code they patch.
#include <windows.h>

#include <cstdint>
#include <vector>

#include "host_fixture.h"
#include "model/routines.h"
#include "model/windows_protect.h"

namespace {

// A stretch of host code no host routine of the model uses.
constexpr uint32_t CODE = 0x430000;

int SIM_CDECL Original() { return 1; }
int SIM_CDECL Replacement() { return 2; }

int RunHostCode(uint32_t address) { return reinterpret_cast<int(SIM_CDECL*)()>(uintptr_t(address))(); }

class PatchPrimitives : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    LoadModuleIn(1);
    injectHook = &internals::InjectHook();
    patchByte = &internals::PatchByte();
  }
  decltype(&::InjectHook) injectHook = nullptr;
  decltype(&::PatchByte) patchByte = nullptr;
};

TEST_F(PatchPrimitives, RetargetedCallReachesTheTargetAndKeepsItsOpcode) {
  // call Original; ret
  sim::LayCall(CODE, sim::AddressOf(reinterpret_cast<const void*>(&Original)));
  sim::LayBytes(CODE + 5, {0xC3});
  ASSERT_EQ(RunHostCode(CODE), 1);

  const sim::HostSnapshot before = sim::Snapshot();
  const uint32_t target = sim::AddressOf(reinterpret_cast<const void*>(&Replacement));
  injectHook(CODE, target, HOOK_RETARGET);

  EXPECT_EQ(RunHostCode(CODE), 2);
  const auto changes = sim::Diff(before);
  for (const auto& c : changes) {
    EXPECT_GE(c.address, CODE + 1);
    EXPECT_LE(c.address, CODE + 4);
  }
  EXPECT_EQ(sim::At<uint8_t>(CODE), 0xE8);
  EXPECT_EQ(sim::Rel32Target(CODE), target);
}

TEST_F(PatchPrimitives, RetargetLeavesAJumpOpcodeAlone) {
  sim::LayBytes(CODE, {0xE9, 0, 0, 0, 0, 0xC3});  // jmp +0; ret
  injectHook(CODE, sim::AddressOf(reinterpret_cast<const void*>(&Replacement)), HOOK_RETARGET);
  EXPECT_EQ(sim::At<uint8_t>(CODE), 0xE9);
  EXPECT_EQ(RunHostCode(CODE), 2);  // jumped to, so its ret returns to us
}

TEST_F(PatchPrimitives, WrittenCallAndJumpLandOnTheirTarget) {
  const uint32_t target = sim::AddressOf(reinterpret_cast<const void*>(&Replacement));
  // Before the call: other host bytes (mov eax, 7; ret) that the patch replaces.
  sim::LayBytes(CODE, {0xB8, 7, 0, 0, 0, 0xC3});
  ASSERT_EQ(RunHostCode(CODE), 7);
  injectHook(CODE, target, HOOK_CALL);
  EXPECT_EQ(sim::At<uint8_t>(CODE), 0xE8);
  EXPECT_EQ(RunHostCode(CODE), 2);  // called, then the host's ret at CODE + 5

  sim::LayBytes(CODE + 0x100, {0xB8, 7, 0, 0, 0, 0x90, 0x90, 0xC3});
  injectHook(CODE + 0x100, target, HOOK_JUMP);
  EXPECT_EQ(sim::At<uint8_t>(CODE + 0x100), 0xE9);
  EXPECT_EQ(RunHostCode(CODE + 0x100), 2);
  EXPECT_EQ(sim::ReadBytes(CODE + 0x105, 3), (std::vector<uint8_t>{0x90, 0x90, 0xC3}));
}

TEST_F(PatchPrimitives, DisplacementsAreByteExact) {
  struct Case {
    int32_t targetOffset;
    std::vector<uint8_t> rel32;
  };
  const Case cases[] = {
      {-4096, {0xFB, 0xEF, 0xFF, 0xFF}},  // -4101
      {4096, {0xFB, 0x0F, 0x00, 0x00}},   // 4091
      {5, {0x00, 0x00, 0x00, 0x00}},      // the next instruction
  };
  const uint32_t site = CODE + 0x2000;
  for (const Case& c : cases) {
    for (HookKind kind : {HOOK_CALL, HOOK_JUMP}) {
      SCOPED_TRACE(testing::Message() << "offset " << c.targetOffset << " kind " << kind);
      const uint32_t target = site + c.targetOffset;
      sim::LayFill(site, 16, 0x90);
      if (c.targetOffset != 5) sim::LayBytes(target, {0xB8, 42, 0, 0, 0, 0xC3});  // mov eax, 42; ret
      sim::LayBytes(site + 5, {0xB8, 42, 0, 0, 0, 0xC3});
      injectHook(site, target, kind);
      EXPECT_EQ(sim::ReadBytes(site + 1, 4), c.rel32);
      EXPECT_EQ(RunHostCode(site), 42);
    }
  }
}

TEST_F(PatchPrimitives, PatchByteWritesTheLowByteOnly) {
  const struct {
    int value;
    uint8_t written;
  } cases[] = {
      {0x1234C, 0x4C},  // the editor's branch byte, with bits above the byte
      {0xCC, 0xCC},     // bit 7 set: all eight bits are written
      {0x80, 0x80},    {0x1FF, 0xFF}, {-1, 0xFF}, {-0x7F, 0x81},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "value " << std::hex << c.value);
    sim::LayBytes(CODE, {0x11, 0x22, 0x33});
    const sim::HostSnapshot before = sim::Snapshot();
    patchByte(CODE + 1, c.value);
    const auto changes = sim::Diff(before);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].address, CODE + 1);
    EXPECT_EQ(changes[0].after, c.written);
  }
}

TEST_F(PatchPrimitives, ProtectionIsPutBackAfterThePatch) {
  const uint32_t page = CODE + 0x3000;
  ASSERT_TRUE(sim::SetPageProtection(page, PAGE_EXECUTE_READ));
  injectHook(page + 0x10, page + 0x100, HOOK_JUMP);
  patchByte(page + 0x20, 0x4C);
  EXPECT_EQ(sim::ProtectionOf(page), uint32_t(PAGE_EXECUTE_READ));
  EXPECT_EQ(sim::At<uint8_t>(page + 0x10), 0xE9);
  EXPECT_EQ(sim::At<uint8_t>(page + 0x20), 0x4C);
}

TEST_F(PatchPrimitives, RangeAcrossTwoPagesGetsEachPagesOwnProtectionBack) {
  const uint32_t first = CODE + 0x4000, second = first + 0x1000;
  ASSERT_TRUE(sim::SetPageProtection(first, PAGE_EXECUTE_READ));
  ASSERT_TRUE(sim::SetPageProtection(second, PAGE_READONLY));
  injectHook(second - 2, second + 0x100, HOOK_CALL);
  EXPECT_EQ(sim::At<uint8_t>(second - 2), 0xE8);
  EXPECT_EQ(sim::Rel32Target(second - 2), second + 0x100);
  EXPECT_EQ(sim::ProtectionOf(first), uint32_t(PAGE_EXECUTE_READ));
  EXPECT_EQ(sim::ProtectionOf(second), uint32_t(PAGE_READONLY));
}

TEST_F(PatchPrimitives, SiteWhoseProtectionCannotBeLiftedStaysUnchanged) {
  // A read-only page followed by one that is only reserved: lifting the
  // protection of a range that reaches into the reserved page fails, and a
  // write to the read-only page would fault.
  const uint32_t page = sim::ReadOnlyPageBeforeReserved();
  const uint32_t site = page + 0x1000 - 2;
  const std::vector<uint8_t> before = sim::ReadBytes(page + 0x1000 - 8, 8);
  injectHook(site, CODE, HOOK_CALL);
  injectHook(site, CODE, HOOK_JUMP);
  injectHook(site - 2, CODE, HOOK_RETARGET);
  patchByte(page + 0x1000, 0x4C);  // the reserved page itself
  EXPECT_EQ(sim::ReadBytes(page + 0x1000 - 8, 8), before);
  EXPECT_EQ(sim::ProtectionOf(page), uint32_t(PAGE_EXECUTE_READ));
}

TEST_F(PatchPrimitives, WriteSaysWhetherItWroteAndWhyNot) {
  auto& write = internals::WritePatch();
  const uint32_t first = CODE + 0x5000, second = first + 0x1000;
  struct Case {
    const char* what;
    uint32_t refusedPage;  // 0: none
    int passing;           // calls on that page let through first
    PatchStatus status;
    bool written;
  };
  const Case cases[] = {
      {"both pages writable for the write", 0, 0, PATCH_OK, true},
      {"the first page cannot be lifted", first, 0, PATCH_NOT_LIFTED, false},
      {"the second page cannot be lifted", second, 0, PATCH_NOT_LIFTED, false},
      {"the second page's protection cannot be put back", second, 1, PATCH_NOT_RESTORED, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    sim::LayBytes(second - 2, {0x11, 0x22, 0x33, 0x44, 0x55});
    ASSERT_TRUE(sim::SetPageProtection(first, PAGE_EXECUTE_READ));
    ASSERT_TRUE(sim::SetPageProtection(second, PAGE_READONLY));
    if (c.refusedPage) sim::RefuseProtectionChanges(c.refusedPage, 0x1000, c.passing);
    const Patch patch = {.address = second - 2, .size = 5, .bytes = {0xE9, 1, 2, 3, 4}};
    Patch previous = {};

    const std::vector<uint8_t> old = {0x11, 0x22, 0x33, 0x44, 0x55}, patched(patch.bytes, patch.bytes + patch.size);
    EXPECT_EQ(write(patch, &previous), c.status);
    EXPECT_EQ(sim::ReadBytes(second - 2, 5), c.written ? patched : old);
    if (c.written) {
      EXPECT_EQ(std::vector<uint8_t>(previous.bytes, previous.bytes + patch.size), old);
    }
    EXPECT_EQ(sim::ProtectionOf(first), uint32_t(PAGE_EXECUTE_READ));
    if (c.status != PATCH_NOT_RESTORED) {
      EXPECT_EQ(sim::ProtectionOf(second), uint32_t(PAGE_READONLY));
    }
    sim::ResetHost();
  }
}

// Three writes, each on a page of its own with the protection of code: four
// displacement bytes, a byte, and a five-byte jump.
class PatchSet : public PatchPrimitives {
 protected:
  static constexpr uint32_t PAGES = CODE + 0x8000;
  static uint32_t PageOf(int patch) { return PAGES + 0x1000 * uint32_t(patch); }

  void SetUp() override {
    PatchPrimitives::SetUp();
    apply = &internals::ApplyPatches();
    LayPages();
  }

  // The host laid afresh, with no refusal.
  void LayPages() {
    sim::ResetHost();
    for (int i = 0; i < 3; ++i) {
      sim::LayBytes(PageOf(i) + 0x10, {0xE8, 0xA1, 0xA2, 0xA3, 0xA4, 0xC3});
      ASSERT_TRUE(sim::SetPageProtection(PageOf(i), PAGE_EXECUTE_READ));
    }
  }

  // Applies the set with the given patches' pages refusing protection changes
  // after letting `passing` calls through; tells which patches the host holds.
  std::string ApplyWithRefusals(const std::vector<std::pair<int, int>>& refusals, int& status) {
    for (const auto& [patch, passing] : refusals) sim::RefuseProtectionChanges(PageOf(patch), 0x1000, passing);
    before = sim::Snapshot();
    Patch originals[3];
    status = apply(patches, originals, 3);
    std::string held;
    for (int i = 0; i < 3; ++i) {
      const std::vector<uint8_t> now = sim::ReadBytes(patches[i].address, patches[i].size);
      if (now == std::vector<uint8_t>(patches[i].bytes, patches[i].bytes + patches[i].size)) held += char('1' + i);
    }
    // Nothing but the sites' bytes ever changes.
    for (const sim::ByteChange& c : sim::Diff(before)) {
      bool inPatch = false;
      for (const Patch& p : patches) inPatch |= c.address >= p.address && c.address < p.address + p.size;
      EXPECT_TRUE(inPatch) << sim::Describe({c});
    }
    return held;
  }

  const Patch patches[3] = {
      {.address = PageOf(0) + 0x11, .size = 4, .bytes = {0x10, 0x20, 0x30, 0x40}},
      {.address = PageOf(1) + 0x14, .size = 1, .bytes = {0x4C}},
      {.address = PageOf(2) + 0x10, .size = 5, .bytes = {0xE9, 0x50, 0x60, 0x70, 0x00}},
  };
  decltype(&::ApplyPatches) apply = nullptr;
  sim::HostSnapshot before;  // the host as the last set found it
};

TEST_F(PatchSet, AppliedWholeOrAFailureAtAnyPatchLeavesTheHostAsItWas) {
  struct Case {
    int refused;  // -1: none
    PatchStatus status;
    const char* held;
  };
  const Case cases[] = {
      {-1, PATCH_OK, "123"}, {0, PATCH_NOT_LIFTED, ""}, {1, PATCH_NOT_LIFTED, ""}, {2, PATCH_NOT_LIFTED, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "patch " << c.refused + 1 << " refused");
    int status = -1;
    std::vector<std::pair<int, int>> refusals;
    if (c.refused >= 0) refusals.push_back({c.refused, 0});
    EXPECT_EQ(ApplyWithRefusals(refusals, status), c.held);
    EXPECT_EQ(status, c.status);
    if (c.status != PATCH_OK) {
      EXPECT_EQ(sim::Describe(sim::Diff(before)), "");
    }
    for (int i = 0; i < 3; ++i) EXPECT_EQ(sim::ProtectionOf(PageOf(i)), uint32_t(PAGE_EXECUTE_READ)) << i;
    LayPages();
  }
}

TEST_F(PatchSet, FailureWhilePuttingBackIsReportedAndTheHostKeepsTheFirstPatches) {
  struct Case {
    const char* what;
    std::vector<std::pair<int, int>> refusals;  // patch, calls let through
    const char* held;
  };
  // A patch's page lets through its write (two calls), then refuses the rollback's lift.
  const Case cases[] = {
      {"patch 3 refused, patch 2 not put back", {{2, 0}, {1, 2}}, "12"},
      {"patch 3 refused, patch 1 not put back", {{2, 0}, {0, 2}}, "1"},
      {"patch 2 refused, patch 1 not put back", {{1, 0}, {0, 2}}, "1"},
      {"patch 2's protection not put back, nor lifted again", {{1, 1}}, "12"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int status = -1;
    EXPECT_EQ(ApplyWithRefusals(c.refusals, status), c.held);
    EXPECT_EQ(status, PATCH_NOT_ROLLED_BACK);
    LayPages();
  }
}

}  // namespace
