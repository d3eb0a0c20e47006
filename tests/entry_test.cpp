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
#include "scratch_folder.h"
#include "test_environment.h"

namespace {

using DllMainFn = BOOL WINAPI(HINSTANCE, DWORD, LPVOID);

uint32_t RoutineOf(const char* name) { return sim::AddressOf(sim::InternalAddress(name)); }

std::set<uint32_t> ChangedAddresses(const sim::HostSnapshot& before) {
  std::set<uint32_t> changed;
  for (const sim::ByteChange& c : sim::Diff(before)) changed.insert(c.address);
  return changed;
}

class ModuleEntry : public HostTest {
 protected:
  DllMainFn* dllMain() { return sim::InternalRoutine<DllMainFn>("DllMain"); }
};

TEST_F(ModuleEntry, ProcessAttachInBuild1ChangesExactlyTheTenEditorBytes) {
  sim::PresentBuild(1);
  const sim::HostSnapshot before = sim::Snapshot();
  ASSERT_NE(sim::LoadModule(), nullptr);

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

// Every protection change the module asks for, with which patch sites had
// already been written at that moment.
struct ProtectCall {
  uint32_t address;
  SIZE_T size;
  std::string written;
};
std::vector<ProtectCall> protectCalls;
const sim::HostSnapshot* protectBaseline = nullptr;

std::string WrittenSites() {
  const std::set<uint32_t> changed = ChangedAddresses(*protectBaseline);
  std::string written;
  auto any = [&](uint32_t from, uint32_t to) {
    for (uint32_t a = from; a <= to; ++a) {
      if (changed.count(a)) return true;
    }
    return false;
  };
  if (any(0x48e49c, 0x48e49f)) written += "call ";
  if (any(0x48e417, 0x48e417)) written += "branch ";
  if (any(0x48e464, 0x48e468)) written += "jump ";
  return written;
}

BOOL WINAPI RecordingVirtualProtect(LPVOID address, SIZE_T size, DWORD protect, PDWORD old) {
  protectCalls.push_back({sim::AddressOf(address), size, WrittenSites()});
  return VirtualProtect(address, size, protect, old);
}

TEST_F(ModuleEntry, ProcessAttachWritesTheThreePatchesInTheirOrder) {
  LoadModuleIn(1);
  // The host's code laid afresh; the module keeps the build it detected.
  sim::ResetHost();
  const sim::HostSnapshot before = sim::Snapshot();
  protectBaseline = &before;
  protectCalls.clear();
  ASSERT_TRUE(sim::PatchImport(sim::LoadedModule(), "kernel32.dll", "VirtualProtect",
                               reinterpret_cast<const void*>(&RecordingVirtualProtect)));

  EXPECT_EQ(dllMain()(sim::LoadedModule(), DLL_PROCESS_ATTACH, nullptr), TRUE);

  // Each patch lifts exactly its own bytes, is written, and puts them back;
  // the jump first and the frame call last, so that no start of the set
  // leaves half an editor.
  const std::vector<std::string> expected = {
      "lift 48e464+5 with ",
      "restore 48e464+5 with jump ",
      "lift 48e417+1 with jump ",
      "restore 48e417+1 with branch jump ",
      "lift 48e49c+4 with branch jump ",
      "restore 48e49c+4 with call branch jump ",
  };
  std::vector<std::string> seen;
  for (size_t i = 0; i < protectCalls.size(); ++i) {
    char line[96];
    std::snprintf(line, sizeof line, "%s %x+%u with %s", i % 2 ? "restore" : "lift", protectCalls[i].address,
                  unsigned(protectCalls[i].size), protectCalls[i].written.c_str());
    seen.push_back(line);
  }
  EXPECT_EQ(seen, expected);
}

TEST_F(ModuleEntry, OtherBuildsAndNoKnownBuildWriteNothing) {
  for (int build : {0, 2, 3, 4, 5, 6}) {
    SCOPED_TRACE("build " + std::to_string(build));
    sim::ResetHost();
    sim::PresentBuild(build);
    const sim::HostSnapshot before = sim::Snapshot();
    // LoadLibrary fails when the entry answers FALSE to process attach.
    ASSERT_NE(sim::LoadModule(), nullptr);
    EXPECT_EQ(sim::Internal<int32_t>("BuildId"), build);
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

  // FreeLibrary sends process detach; the host keeps the patched code.
  sim::UnloadModule();
  EXPECT_EQ(sim::Describe(sim::Diff(patched)), "");
  EXPECT_EQ(sim::At<uint8_t>(0x48e417), 0x4C);
  EXPECT_EQ(sim::At<uint8_t>(0x48e464), 0xE9);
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
               sim::addr::UPDATE_PATH, sim::addr::DRAW_PATH, RoutineOf("EditorFrameUpdate"),
               RoutineOf("OverlayTrampoline"));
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
  EXPECT_EQ(sim::Rel32Target(sim::addr::FRAME_CALL_SITE), RoutineOf("EditorFrameUpdate"));
  EXPECT_EQ(sim::At<uint8_t>(branch), 0xEB);  // EB rel8: jmp site+2+rel8
  EXPECT_EQ(branch + 2 + sim::At<uint8_t>(branch + 1), sim::addr::DRAW_JUMP_SITE);
  EXPECT_EQ(sim::At<uint8_t>(sim::addr::DRAW_JUMP_SITE), 0xE9);
  EXPECT_EQ(sim::Rel32Target(sim::addr::DRAW_JUMP_SITE), RoutineOf("OverlayTrampoline"));
}

}  // namespace
