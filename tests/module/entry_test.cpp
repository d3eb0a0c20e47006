// The module entry: what loading the module writes into the host's code in
// each build, and that nothing else the system tells it changes anything.
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "host_fixture.h"
#include "model/windows_protect.h"
#include "scratch_folder.h"
#include "test_environment.h"

namespace {

std::set<uint32_t> ChangedAddresses(const sim::HostSnapshot& before) {
  std::set<uint32_t> changed;
  for (const sim::ByteChange& c : sim::Diff(before)) changed.insert(c.address);
  return changed;
}

class ModuleEntry : public HostTest {
 protected:
  static auto& dllMain() { return internals::DllMain(); }
};

TEST_F(ModuleEntry, ProcessAttachInBuild1ChangesExactlyTheTenEditorBytes) {
  sim::PresentBuild(1);
  const sim::HostSnapshot before = sim::Snapshot();
  ASSERT_NE(sim::LoadModule(TEST_ACCESS_MODULE), nullptr);

  const std::map<uint32_t, uint8_t> expected = EditorPatches();
  ASSERT_EQ(expected.size(), 10u);
  // A displacement byte may happen to equal the host's old one; every other
  // byte of the ten must show in the diff, and nothing outside them.
  std::set<uint32_t> mustChange;
  for (const auto& [address, value] : expected) {
    EXPECT_EQ(sim::At<uint8_t>(address), value) << std::hex << address;
    if (before[address - sim::addr::RANGE_BEGIN] != value) mustChange.insert(address);
  }
  EXPECT_EQ(ChangedAddresses(before), mustChange) << sim::Describe(sim::Diff(before));
  EXPECT_EQ(sim::At<uint8_t>(0x48e49b), 0xE8);  // the host's call opcode stays
}

TEST_F(ModuleEntry, ProcessAttachWritesTheThreePatchesInTheirOrder) {
  LoadModuleIn(1);
  const sim::HostSnapshot patched = sim::Snapshot();
  // The host's code laid afresh; the module keeps the build it detected.
  sim::ResetHost();
  const sim::HostSnapshot before = sim::Snapshot();
  sim::RecordProtectionChanges(true);

  EXPECT_EQ(dllMain()(sim::LoadedModule(), DLL_PROCESS_ATTACH, nullptr), TRUE);

  // Each patch lifts exactly its own bytes, which still hold the host's, is
  // written, and puts them back, before the next is lifted: the jump first
  // and the frame call last, so that no start of the set leaves half an editor.
  struct Site {
    uint32_t at, size;
  };
  std::vector<std::string> expected;
  for (const Site s : {Site{0x48e464, 5}, Site{0x48e417, 1}, Site{0x48e49c, 4}}) {
    const auto held = [&](const sim::HostSnapshot& host) {
      const auto from = host.begin() + (s.at - sim::addr::RANGE_BEGIN);
      return std::vector<uint8_t>(from, from + s.size);
    };
    expected.push_back(sim::ProtectionLine(s.at, held(before)));
    expected.push_back(sim::ProtectionLine(s.at, held(patched)));
  }
  EXPECT_EQ(sim::ProtectionLines(), expected);
}

TEST_F(ModuleEntry, OtherBuildsAndNoKnownBuildWriteNothing) {
  for (int build : {0, 2, 3, 4, 5, 6}) {
    SCOPED_TRACE("build " + std::to_string(build));
    sim::ResetHost();
    sim::PresentBuild(build);
    const sim::HostSnapshot before = sim::Snapshot();
    // LoadLibrary fails when the entry answers FALSE to process attach.
    ASSERT_NE(sim::LoadModule(TEST_ACCESS_MODULE), nullptr);
    EXPECT_EQ(internals::BuildId(), build);
    EXPECT_EQ(sim::Describe(sim::Diff(before)), "");
    EXPECT_EQ(dllMain()(sim::LoadedModule(), DLL_PROCESS_ATTACH, nullptr), TRUE);
    EXPECT_EQ(sim::Describe(sim::Diff(before)), "");

    // The host's own code still runs as it was laid.
    sim::RunFrame();
    EXPECT_EQ(sim::HookedRoutineCalls(), 1);
    EXPECT_TRUE(sim::LastDrawPath().hostDrawStepRan);
    sim::UnloadModule();
  }
}

// The entry of each shipped module, in a suite that every one of them runs.
using ShippedModuleEntry = ModuleEntry;

TEST_F(ShippedModuleEntry, PatchesTheSameSites) {
  sim::PresentBuild(1);
  const sim::HostSnapshot before = sim::Snapshot();
  ASSERT_NE(sim::LoadModule(ProductModule()), nullptr);
  const std::set<uint32_t> changed = ChangedAddresses(before);
  for (uint32_t address : changed) {
    const bool inCall = address >= 0x48e49c && address <= 0x48e49f;
    const bool inJump = address >= 0x48e464 && address <= 0x48e468;
    EXPECT_TRUE(inCall || inJump || address == 0x48e417) << std::hex << address;
  }
  EXPECT_TRUE(changed.count(0x48e417) && changed.count(0x48e464));

  sim::RunFrame();  // editor off: through the trampoline to the host's step
  EXPECT_TRUE(sim::LastDrawPath().hostDrawStepRan);
  EXPECT_TRUE(sim::LastDrawPath().stateKept) << sim::LastDrawPath().difference;
}

DWORD WINAPI IdleThread(LPVOID) { return 0; }

TEST_F(ModuleEntry, ThreadsAndDetachChangeNothingAndThePatchesStay) {
  LoadModuleIn(1);
  const sim::HostSnapshot patched = sim::Snapshot();

  // A thread that starts and ends sends the module thread attach and detach.
  HANDLE thread = CreateThread(nullptr, 0, &IdleThread, nullptr, 0, nullptr);
  ASSERT_NE(thread, nullptr);
  WaitForSingleObject(thread, INFINITE);
  CloseHandle(thread);
  EXPECT_EQ(sim::Describe(sim::Diff(patched)), "");

  for (DWORD reason : {DWORD(DLL_THREAD_ATTACH), DWORD(DLL_THREAD_DETACH), DWORD(DLL_PROCESS_DETACH)}) {
    SCOPED_TRACE(reason);
    EXPECT_EQ(dllMain()(sim::LoadedModule(), reason, nullptr), TRUE);
    EXPECT_EQ(sim::Describe(sim::Diff(patched)), "");
  }

  // The module pinned itself: FreeLibrary leaves it mapped, and the host
  // keeps the patched code.
  sim::UnloadModule();
  EXPECT_EQ(sim::Describe(sim::Diff(patched)), "");
  EXPECT_EQ(sim::At<uint8_t>(sim::addr::DRAW_BRANCH_DISPLACEMENT), sim::DRAW_BRANCH_TO_JUMP);
  EXPECT_EQ(sim::At<uint8_t>(sim::addr::DRAW_JUMP_SITE), 0xE9);
}

// The host's code paths and the module's routine addresses, written where
// tests/scripts/editor_hooks_disassembly.sh asks (SUNDIAL_DUMP_DIR) for a
// disassembler to decode, else to a folder of the test's own. The files
// are read back here: each re-aimed site in them leads where it must.
TEST_F(ModuleEntry, DumpOfThePatchedSitesHoldsTheBranches) {
  ScratchFolder scratch{"sundial-dump"};
  const char* asked = std::getenv("SUNDIAL_DUMP_DIR");
  const std::string folder = asked ? asked : scratch.path().string();
  LoadModuleIn(1);
  auto dump = [&](const char* file, uint32_t from, uint32_t to) {
    const std::string path = folder + "/" + file;
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr) << path;
    const std::vector<uint8_t> bytes = sim::ReadBytes(from, to - from);
    EXPECT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), f), bytes.size());
    std::fclose(f);
  };
  dump("update_path.bin", sim::addr::UPDATE_PATH, sim::addr::UPDATE_PATH_END);
  dump("draw_path.bin", sim::addr::DRAW_PATH, sim::addr::DRAW_PATH_END);

  const std::string path = folder + "/routines.txt";
  FILE* f = std::fopen(path.c_str(), "w");
  ASSERT_NE(f, nullptr) << path;
  std::fprintf(f, "update_path 0x%x\ndraw_path 0x%x\nEditorFrameUpdate 0x%x\nOverlayTrampoline 0x%x\n",
               sim::addr::UPDATE_PATH, sim::addr::DRAW_PATH, internals::AddressOf(internals::EditorFrameUpdate()),
               internals::AddressOf(internals::OverlayTrampoline()));
  std::fclose(f);

  // The dumps are the host's code as it runs, and that code leads where it must.
  auto held = [](uint32_t from, uint32_t to) {
    const std::vector<uint8_t> bytes = sim::ReadBytes(from, to - from);
    return std::string(bytes.begin(), bytes.end());
  };
  EXPECT_EQ(FileText(folder + "/update_path.bin"), held(sim::addr::UPDATE_PATH, sim::addr::UPDATE_PATH_END));
  EXPECT_EQ(FileText(folder + "/draw_path.bin"), held(sim::addr::DRAW_PATH, sim::addr::DRAW_PATH_END));
  const uint32_t branch = sim::addr::DRAW_BRANCH;
  EXPECT_EQ(sim::At<uint8_t>(sim::addr::FRAME_CALL_SITE), 0xE8);
  EXPECT_EQ(sim::Rel32Target(sim::addr::FRAME_CALL_SITE), internals::AddressOf(internals::EditorFrameUpdate()));
  EXPECT_EQ(sim::At<uint8_t>(branch), 0xEB);  // EB rel8: jmp site+2+rel8
  EXPECT_EQ(branch + 2 + sim::At<uint8_t>(branch + 1), sim::addr::DRAW_JUMP_SITE);
  EXPECT_EQ(sim::At<uint8_t>(sim::addr::DRAW_JUMP_SITE), 0xE9);
  EXPECT_EQ(sim::Rel32Target(sim::addr::DRAW_JUMP_SITE), internals::AddressOf(internals::OverlayTrampoline()));
}

}  // namespace
