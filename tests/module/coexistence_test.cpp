// Living beside other plug-ins: a neighbour that took over the host's
// per-frame call before or after the module, a stack of them around it, the
// module loaded twice under two names, a drawing path that another plug-in
// has hooked, host code that is not as build 1 has it, and a plug-in that
// frees the module. The module goes on to whatever the call led to, installs
// its hooks whole or not at all, overwrites no other plug-in's hook, stays
// while the host's code may lead into it, and gives one editor however
// often it is loaded. Every test loads the shipped module.
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "base/hex_text.h"
#include "host_fixture.h"
#include "model/input.h"
#include "model/windows_protect.h"
#include "overlay_look.h"
#include "test_environment.h"

namespace {

namespace addr = sim::addr;

constexpr const char* NEIGHBOUR_MODULE = "neighbour.dll";

// The pad's switch, both of its controls down in one frame.
const std::vector<int> SWITCH_BY_PAD = {sim::Pad(sim::PAD_SWITCH.held), sim::Pad(sim::PAD_SWITCH.pressed)};

// Each neighbour tells the call log when its routine runs, and whether the
// editor bit was set then (it is, for the neighbours the editor calls).
void LogNeighbourCall(void* tag) {
  const bool bit = (sim::At<uint8_t>(addr::FLAG_OBJECT) & 0x02) != 0;
  sim::LogCall("Neighbour", std::to_string(reinterpret_cast<uintptr_t>(tag)) + (bit ? " editor bit" : ""));
}

struct Neighbour {
  int number = 0;
  long (*calls)() = nullptr;
  long (*strangeReceivers)() = nullptr;
  void* (*previous)() = nullptr;
  void* (*routine)() = nullptr;
};

using EntryFn = BOOL WINAPI(HINSTANCE, DWORD, LPVOID);

// The module's entry point as the system's loader finds it in the PE
// headers: a test tells the loaded module of the attach again through it,
// once it has made the host as the case needs it.
EntryFn* EntryPoint(HMODULE module) {
  auto* base = reinterpret_cast<uint8_t*>(module);
  const auto* nt =
      reinterpret_cast<const IMAGE_NT_HEADERS32*>(base + reinterpret_cast<const IMAGE_DOS_HEADER*>(base)->e_lfanew);
  return reinterpret_cast<EntryFn*>(base + nt->OptionalHeader.AddressOfEntryPoint);
}

void AttachAgain() {
  EXPECT_EQ(EntryPoint(sim::LoadedModule())(sim::LoadedModule(), DLL_PROCESS_ATTACH, nullptr), TRUE);
}

// Whether the module's image is still mapped in the process.
bool Mapped(HMODULE module) {
  HMODULE found = nullptr;
  return GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            reinterpret_cast<LPCWSTR>(module), &found) &&
         found == module;
}

// Fails naming the bytes written since the snapshot, if any. The caller then
// runs no frame: a half-written set leads the host into bytes never meant to run.
bool NothingWrittenSince(const sim::HostSnapshot& before) {
  const std::string written = sim::Describe(sim::Diff(before));
  EXPECT_EQ(written, "");
  return written.empty();
}

template <typename Fn>
void Resolve(HMODULE module, const char* name, Fn& fn) {
  fn = reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module, name)));
  ASSERT_NE(fn, nullptr) << name;
}

class Coexistence : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    sim::PresentBuild(1);
  }

  // The host laid afresh, as build 1.
  void FreshHost() {
    sim::ResetHost();
    sim::PresentBuild(1);
  }

  void TearDown() override {
    // The host's code leads into these modules: laid afresh before they go.
    sim::ResetHost();
    sim::UnloadAddedModules();
    HostTest::TearDown();
  }

  // Another plug-in, as its own copy of the neighbour file.
  void AddNeighbour() {
    Neighbour n;
    n.number = int(neighbours.size()) + 1;
    const std::string name = "neighbour-" + std::to_string(n.number) + ".dll";
    HMODULE module = sim::AddModule(NEIGHBOUR_MODULE, name.c_str());
    ASSERT_NE(module, nullptr) << "cannot load " << name;
    Resolve(module, "NeighbourCalls", n.calls);
    Resolve(module, "NeighbourStrangeReceivers", n.strangeReceivers);
    Resolve(module, "NeighbourPrevious", n.previous);
    Resolve(module, "NeighbourRoutine", n.routine);
    void (*watch)(void (*)(void*), void*) = nullptr;
    Resolve(module, "NeighbourWatch", watch);
    watch(&LogNeighbourCall, reinterpret_cast<void*>(uintptr_t(n.number)));
    ASSERT_NE(n.previous(), nullptr) << name << " did not take over the frame call";
    neighbours.push_back(n);
  }

  // Loads the module and checks that its attach changed exactly the editor's
  // ten bytes; keeps where the frame call then leads.
  void LoadModuleChangingTenBytes() {
    const sim::HostSnapshot before = sim::Snapshot();
    ASSERT_NE(sim::LoadModule(ProductModule()), nullptr);
    ExpectEditorPatchesSince(before);
    moduleFrameUpdate = sim::Rel32Target(addr::FRAME_CALL_SITE);
  }

  // Exactly the editor's ten bytes changed, whatever the frame call led to before.
  void ExpectEditorPatchesSince(const sim::HostSnapshot& before) {
    const std::map<uint32_t, uint8_t> expected = EditorPatchesAsWritten();
    std::map<uint32_t, uint8_t> changed;
    for (const sim::ByteChange& c : sim::Diff(before)) changed[c.address] = c.after;
    for (const auto& [address, value] : expected) {
      EXPECT_EQ(sim::At<uint8_t>(address), value) << std::hex << address;
      if (before[address - addr::RANGE_BEGIN] == value) changed[address] = value;  // a byte that kept its value
    }
    EXPECT_EQ(changed, expected) << sim::Describe(sim::Diff(before));
    EXPECT_EQ(sim::At<uint8_t>(addr::FRAME_CALL_SITE), 0xE8);
  }

  // One frame with these pad slots pressed. Every neighbour and the host
  // routine run exactly once, with the host's receiver; the overlay is
  // drawn once while the editor is on.
  void Frame(std::vector<int> pads, bool editorOnAfter) {
    SCOPED_TRACE("frame " + std::to_string(sim::FrameNumber()));
    std::vector<long> before;
    for (const Neighbour& n : neighbours) before.push_back(n.calls());
    const int hostBefore = sim::HookedRoutineCalls();
    sim::ReleaseAllInput();
    for (int slot : pads) sim::PressPad(slot);
    sim::ClearCallLog();
    sim::RunFrame();

    for (size_t i = 0; i < neighbours.size(); ++i) {
      EXPECT_EQ(neighbours[i].calls() - before[i], 1) << "neighbour " << neighbours[i].number;
      EXPECT_EQ(neighbours[i].strangeReceivers(), 0) << "neighbour " << neighbours[i].number;
    }
    EXPECT_EQ(sim::HookedRoutineCalls() - hostBefore, 1);
    EXPECT_EQ(sim::HookedRoutineOtherReceivers(), 0);
    EXPECT_EQ(sim::CallsOf("HostTextPrint").size(), editorOnAfter ? overlay_look::PRINTS_PER_FRAME : 0u)
        << "one overlay while on";
    EXPECT_EQ(sim::LastDrawPath().hostDrawStepRan, !editorOnAfter);
    EXPECT_TRUE(sim::LastDrawPath().stateKept) << sim::LastDrawPath().difference;
  }

  // The editor as a user meets it: off, one switch on, one hour step per
  // press of right, one switch off.
  void ExpectOneEditor() {
    const int8_t hour = sim::At<int8_t>(addr::HOUR);
    Frame({}, false);
    Frame(SWITCH_BY_PAD, true);
    Frame({}, true);
    EXPECT_EQ(sim::CallsOf("HostHookedRoutine").at(0).args, "editor bit");
    Frame({sim::Pad("right")}, true);
    EXPECT_EQ(sim::At<int8_t>(addr::HOUR), (hour + 1) % 24) << "one step per press";
    Frame({}, true);
    Frame({sim::Pad("right")}, true);
    EXPECT_EQ(sim::At<int8_t>(addr::HOUR), (hour + 2) % 24) << "one step per press";
    Frame(SWITCH_BY_PAD, false);
    Frame({}, false);
    EXPECT_EQ(sim::CallsOf("HostHookedRoutine").at(0).args, "");
    EXPECT_EQ(sim::CallsOf("HostGetPad").size(), 1u) << "one editor reads the pad";
  }

  std::vector<Neighbour> neighbours;
  uint32_t moduleFrameUpdate = 0;  // the frame call's target right after the module's load
};

TEST_F(Coexistence, NeighbourLoadedFirstRunsOnceAFrameAndTheEditorWorks) {
  AddNeighbour();
  EXPECT_EQ(sim::AddressOf(neighbours[0].previous()), addr::HOOKED_ROUTINE);
  LoadModuleChangingTenBytes();
  ExpectOneEditor();
  // The neighbour runs first, outside the editor's bit; the host after it.
  Frame({}, false);
  EXPECT_EQ(sim::CallLines().at(0), "Neighbour(1)");
  EXPECT_EQ(sim::CallLines().at(1), "HostHookedRoutine()");
}

TEST_F(Coexistence, NeighbourLoadedAfterTheModuleRunsOnceAFrameAndTheEditorWorks) {
  LoadModuleChangingTenBytes();
  AddNeighbour();
  EXPECT_EQ(sim::AddressOf(neighbours[0].previous()), moduleFrameUpdate);
  ExpectOneEditor();
  Frame({}, false);
  EXPECT_EQ(sim::CallLines().at(0), "Neighbour(1)");
  EXPECT_EQ(sim::CallLines().at(1), "HostHookedRoutine()");
}

TEST_F(Coexistence, FiftyNeighboursAroundTheModuleRunInChainOrder) {
  for (int i = 0; i < 25; ++i) AddNeighbour();
  LoadModuleChangingTenBytes();
  for (int i = 0; i < 25; ++i) AddNeighbour();
  ASSERT_EQ(neighbours.size(), 50u);
  EXPECT_EQ(sim::AddressOf(neighbours[25].previous()), moduleFrameUpdate);
  EXPECT_EQ(sim::Rel32Target(addr::FRAME_CALL_SITE), sim::AddressOf(neighbours[49].routine()));
  ExpectOneEditor();

  // The last loaded runs first; those loaded before the module run inside
  // the editor's frame update, so they see the editor bit while it is on.
  Frame(SWITCH_BY_PAD, true);
  Frame({}, true);
  std::vector<std::string> expected;
  for (int n = 50; n >= 1; --n) expected.push_back("Neighbour(" + std::to_string(n) + (n <= 25 ? " editor bit)" : ")"));
  expected.push_back("HostHookedRoutine(editor bit)");
  expected.push_back("HostGetPad(1)");
  std::vector<std::string> lines = sim::CallLines();
  lines.resize(expected.size());
  EXPECT_EQ(lines, expected);
}

TEST_F(Coexistence, ModuleLoadedTwiceGivesOneEditor) {
  ASSERT_NE(sim::LoadModule(ProductModule()), nullptr);
  // The second copy finds the editor in place and writes nothing.
  const sim::HostSnapshot once = sim::Snapshot();
  ASSERT_NE(sim::AddModule(ProductModule(), "second-folder-sundial.asi"), nullptr);
  EXPECT_EQ(sim::Describe(sim::Diff(once)), "");
  ExpectOneEditor();
}

TEST_F(Coexistence, FrameCallThatIsNoCallIsLeftAlone) {
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  };
  const Case cases[] = {
      {"a jump", {}},  // E9 to the host routine: laid below
      {"no-ops", {0x90, 0x90, 0x90, 0x90, 0x90}},
      {"a move of the routine's address", {0xB8, 0x50, 0xC8, 0x48, 0x00}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FreshHost();
    if (c.bytes.empty())
      sim::LayJump(addr::FRAME_CALL_SITE, addr::HOOKED_ROUTINE);
    else
      sim::LayBytes(addr::FRAME_CALL_SITE, c.bytes);
    const sim::HostSnapshot before = sim::Snapshot();
    ASSERT_NE(sim::LoadModule(ProductModule()), nullptr) << "the entry answers TRUE";
    EXPECT_EQ(sim::Describe(sim::Diff(before)), "");
    // The host's code runs as it was laid, without the editor.
    sim::ClearCallLog();
    sim::RunFrame();
    EXPECT_TRUE(sim::LastDrawPath().hostDrawStepRan);
    EXPECT_EQ(sim::CallsOf("HostGetPad").size(), 0u);
    sim::UnloadModule();
  }
}

// Code of another plug-in, outside the host's image: a hook of the drawing
// path that goes on with the host's drawing step. It is entered by a jump,
// by a call (whose return address it drops), or through a pointer.
struct ForeignHook {
  uint32_t jumpedTo, calledAt, pointer;
};
const ForeignHook& Foreign() {
  static const ForeignHook hook = [] {
    void* page = VirtualAlloc(nullptr, 0x1000, MEM_COMMIT | MEM_RESERVE, PAGE_EXECUTE_READWRITE);
    const uint32_t at = sim::AddressOf(page);
    const ForeignHook h{at, at + 16, at + 32};
    sim::LayJump(h.jumpedTo, addr::DRAW_STEP);
    sim::LayBytes(h.calledAt, {0x8D, 0x64, 0x24, 0x04});  // lea esp, [esp+4]: the flags stay
    sim::LayJump(h.calledAt + 4, addr::DRAW_STEP);
    sim::At<uint32_t>(h.pointer) = h.jumpedTo;
    return h;
  }();
  return hook;
}

// FF 25 abs32: jmp [abs32], a hook that no rel32 shows.
void LayJumpThroughPointer(uint32_t site, uint32_t pointer) {
  sim::LayBytes(site,
                {0xFF, 0x25, uint8_t(pointer), uint8_t(pointer >> 8), uint8_t(pointer >> 16), uint8_t(pointer >> 24)});
}

TEST_F(Coexistence, SitesAsOtherPluginsLeaveThemGetTheWholeEditorOrNothing) {
  struct Case {
    const char* what;
    void (*lay)(uint32_t ownFrameUpdate);
    uint32_t pageProtect;  // the sites' page during the attach; 0: as laid
    bool installs;
  };
  const Case cases[] = {
      {"another copy's editor: the branch to the jump site and a jump out of the host's image",
       [](uint32_t) {
         sim::At<uint8_t>(addr::DRAW_BRANCH_DISPLACEMENT) = sim::DRAW_BRANCH_TO_JUMP;
         sim::LayJump(addr::DRAW_JUMP_SITE, Foreign().jumpedTo);
       },
       0, false},
      {"a foreign jump at the jump site", [](uint32_t) { sim::LayJump(addr::DRAW_JUMP_SITE, Foreign().jumpedTo); }, 0,
       false},
      {"a foreign call at the jump site", [](uint32_t) { sim::LayCall(addr::DRAW_JUMP_SITE, Foreign().calledAt); }, 0,
       false},
      {"the branch to the jump site alone: code of another kind stands there",
       [](uint32_t) {
         sim::At<uint8_t>(addr::DRAW_BRANCH_DISPLACEMENT) = sim::DRAW_BRANCH_TO_JUMP;
         LayJumpThroughPointer(addr::DRAW_JUMP_SITE, Foreign().pointer);
       },
       0, false},
      {"the branch re-aimed at neither the drawing step nor the jump site",
       [](uint32_t) {
         sim::At<uint8_t>(addr::DRAW_BRANCH_DISPLACEMENT) = 0x30;
         LayJumpThroughPointer(addr::DRAW_BRANCH_DISPLACEMENT + 1 + 0x30, Foreign().pointer);
       },
       0, false},
      {"a jump within the host's image at the jump site",
       [](uint32_t) { sim::LayJump(addr::DRAW_JUMP_SITE, addr::DRAW_STEP); }, 0, true},
      {"the frame call leading to this copy's frame update already",
       [](uint32_t ownFrameUpdate) { sim::LayCall(addr::FRAME_CALL_SITE, ownFrameUpdate); }, 0, false},
      {"the sites' page not accessible", nullptr, PAGE_NOACCESS, false},
      {"the sites' page a guard page", nullptr, PAGE_EXECUTE_READWRITE | PAGE_GUARD, false},
      {"the sites' page execute-only: lifted to reading for the look", nullptr, PAGE_EXECUTE, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Attached once to a host as build 1 has it; then the host laid afresh as
    // the case has it, and the entry told of the attach again.
    FreshHost();
    ASSERT_NE(sim::LoadModule(ProductModule()), nullptr);
    const uint32_t ownFrameUpdate = sim::Rel32Target(addr::FRAME_CALL_SITE);
    ASSERT_TRUE(sim::InLoadedModule(ownFrameUpdate));
    FreshHost();
    if (c.lay) c.lay(ownFrameUpdate);
    const sim::HostSnapshot before = sim::Snapshot();
    if (c.pageProtect) {
      ASSERT_TRUE(sim::SetPageProtection(addr::DRAW_JUMP_SITE, c.pageProtect));
    }
    const uint32_t laid = sim::ProtectionOf(addr::DRAW_JUMP_SITE);
    AttachAgain();
    if (c.pageProtect) {
      EXPECT_EQ(sim::ProtectionOf(addr::DRAW_JUMP_SITE), laid) << "the page's protection put back";
      ASSERT_TRUE(sim::SetPageProtection(addr::DRAW_JUMP_SITE, PAGE_EXECUTE_READWRITE));
    }

    if (c.installs) {
      ExpectEditorPatchesSince(before);
      ExpectOneEditor();
    } else {
      if (!NothingWrittenSince(before)) continue;
      // The host's code runs as laid, the other plug-in's hook with it, and
      // the switch brings up no overlay.
      Frame({}, false);
      Frame(SWITCH_BY_PAD, false);
      Frame({}, false);
    }
    sim::UnloadModule();
  }
}

// A protection call as "0x48e464+5: e9 12 34 56 78 as 0x40": the range, the
// bytes it held at the call, and the protection asked for.
std::string ProtectionCall(const std::string& line, uint32_t protect) {
  char text[16];
  std::snprintf(text, sizeof text, " as %#x", unsigned(protect));
  return line + text;
}

// The module's protection calls, in order.
std::vector<std::string> ProtectionCalls() {
  std::vector<std::string> calls;
  const std::vector<std::string> lines = sim::ProtectionLines();
  for (size_t i = 0; i < lines.size(); ++i)
    calls.push_back(ProtectionCall(lines[i], sim::ProtectionChanges()[i].protect));
  return calls;
}

TEST_F(Coexistence, ExecuteOnlySitePageIsMadeReadableBeforeTheLookAndPutBackAfterTheWrites) {
  ASSERT_NE(sim::LoadModule(ProductModule()), nullptr);
  const sim::HostSnapshot patched = sim::Snapshot();
  FreshHost();
  const sim::HostSnapshot before = sim::Snapshot();
  ASSERT_TRUE(sim::SetPageProtection(addr::DRAW_JUMP_SITE, PAGE_EXECUTE));
  sim::RecordProtectionChanges(true);
  AttachAgain();
  EXPECT_EQ(sim::ProtectionOf(addr::DRAW_JUMP_SITE), uint32_t(PAGE_EXECUTE));

  // Each site made readable, the frame call first, while all still hold the
  // host's bytes; then each write lifts its own bytes and puts back what it
  // found (readable); last, the sites as they were lifted, the last first,
  // so that the first lift's put-back gives the page its execute-only back.
  const auto held = [](const sim::HostSnapshot& host, uint32_t at, uint32_t size) {
    return std::vector<uint8_t>(host.begin() + (at - addr::RANGE_BEGIN),
                                host.begin() + (at - addr::RANGE_BEGIN + size));
  };
  const auto call = [&](const sim::HostSnapshot& host, uint32_t at, uint32_t size, DWORD protect) {
    return ProtectionCall(sim::ProtectionLine(at, held(host, at, size)), protect);
  };
  const uint32_t frameCall = addr::FRAME_CALL_SITE, branch = addr::DRAW_BRANCH_DISPLACEMENT,
                 jump = addr::DRAW_JUMP_SITE;
  // clang-format off
  const std::vector<std::string> expected = {
      call(before, frameCall, 5, PAGE_EXECUTE_READ),           // made readable for the look
      call(before, branch, 1, PAGE_EXECUTE_READ),
      call(before, jump, 5, PAGE_EXECUTE_READ),
      call(before, jump, 5, PAGE_EXECUTE_READWRITE),           // the writes, the jump first
      call(patched, jump, 5, PAGE_EXECUTE_READ),
      call(before, branch, 1, PAGE_EXECUTE_READWRITE),
      call(patched, branch, 1, PAGE_EXECUTE_READ),
      call(before, frameCall + 1, 4, PAGE_EXECUTE_READWRITE),
      call(patched, frameCall + 1, 4, PAGE_EXECUTE_READ),
      call(patched, jump, 5, PAGE_EXECUTE_READ),               // put back, the last lifted first
      call(patched, branch, 1, PAGE_EXECUTE_READ),
      call(patched, frameCall, 5, PAGE_EXECUTE),
  };
  // clang-format on
  EXPECT_EQ(ProtectionCalls(), expected);
  ExpectEditorPatchesSince(before);
  ExpectOneEditor();
}

// Every range the module asked to make writable, in order.
std::vector<std::string> Lifts() {
  std::vector<std::string> lifts;
  for (const sim::ProtectionChange& c : sim::ProtectionChanges()) {
    if (c.protect != PAGE_EXECUTE_READWRITE) continue;
    lifts.push_back(sim::HexDigits(c.address) + "+" + std::to_string(c.size));
  }
  return lifts;
}

TEST_F(Coexistence, SiteThatCannotBeWrittenLeavesTheWholeSetUnwritten) {
  struct Case {
    const char* what;
    uint32_t from, to;
    uint32_t missingAs;  // the state VirtualQuery tells for a site that is not there; 0: only the lift fails
    std::vector<std::string> lifts;
    uint32_t pageProtect = 0;  // the sites' page during the attach; 0: as laid
  };
  // A patch written before the refused one is put back with a second write,
  // the last first.
  const Case cases[] = {
      {"the jump site's protection cannot be lifted", addr::DRAW_JUMP_SITE, addr::DRAW_JUMP_SITE + 5, 0, {"48e464+5"}},
      {"the branch's protection cannot be lifted",
       addr::DRAW_BRANCH_DISPLACEMENT,
       addr::DRAW_BRANCH_DISPLACEMENT + 1,
       0,
       {"48e464+5", "48e417+1", "48e464+5"}},
      {"the call's protection cannot be lifted",
       addr::FRAME_CALL_SITE + 1,
       addr::FRAME_CALL_SITE + 5,
       0,
       {"48e464+5", "48e417+1", "48e49c+4", "48e417+1", "48e464+5"}},
      {"the jump site's page is reserved only", addr::DRAW_JUMP_SITE, addr::DRAW_JUMP_SITE + 5, MEM_RESERVE, {}},
      {"the jump site's page is free", addr::DRAW_JUMP_SITE, addr::DRAW_JUMP_SITE + 5, MEM_FREE, {}},
      {"the call's page is reserved only", addr::FRAME_CALL_SITE, addr::FRAME_CALL_SITE + 5, MEM_RESERVE, {}},
      // Not made readable, it is not looked at, and nothing is lifted to be written.
      {"the sites' page execute-only, and the branch's protection cannot be lifted",
       addr::DRAW_BRANCH_DISPLACEMENT,
       addr::DRAW_BRANCH_DISPLACEMENT + 1,
       0,
       {},
       PAGE_EXECUTE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Attached once; then the host's code laid afresh, and the entry told of
    // the attach again with Windows refusing the one site.
    ASSERT_NE(sim::LoadModule(ProductModule()), nullptr);
    FreshHost();
    if (c.missingAs)
      sim::ReportNotThere(c.from, c.to - c.from, c.missingAs);
    else
      sim::RefuseProtectionChanges(c.from, c.to - c.from);
    sim::RecordProtectionChanges(true);
    const sim::HostSnapshot before = sim::Snapshot();
    const std::vector<uint8_t> call = sim::ReadBytes(addr::FRAME_CALL_SITE, 5);
    const uint8_t branch = sim::At<uint8_t>(addr::DRAW_BRANCH_DISPLACEMENT);

    if (c.pageProtect) {
      ASSERT_TRUE(sim::SetPageProtection(addr::DRAW_JUMP_SITE, c.pageProtect));
    }
    AttachAgain();
    EXPECT_EQ(Lifts(), c.lifts);
    if (!NothingWrittenSince(before)) continue;
    EXPECT_EQ(sim::ReadBytes(addr::FRAME_CALL_SITE, 5), call);
    EXPECT_EQ(sim::At<uint8_t>(addr::DRAW_BRANCH_DISPLACEMENT), branch);

    // Inert: the host's own code runs, the editor never.
    sim::ClearCallLog();
    sim::RunFrame();
    EXPECT_TRUE(sim::LastDrawPath().hostDrawStepRan);
    EXPECT_EQ(sim::CallsOf("HostGetPad").size(), 0u);
    sim::UnloadModule();
    // The refusal ends with the host it was made for.
    FreshHost();
  }
}

// Which of the editor's sites differ from the snapshot.
std::string SitesWrittenSince(const sim::HostSnapshot& before) {
  std::string written;
  auto any = [&](uint32_t from, uint32_t size, const char* name) {
    for (uint32_t a = from; a < from + size; ++a) {
      if (sim::At<uint8_t>(a) != before[a - addr::RANGE_BEGIN]) {
        written += written.empty() ? name : std::string(" ") + name;
        return;
      }
    }
  };
  any(addr::DRAW_JUMP_SITE, 5, "jump");
  any(addr::DRAW_BRANCH_DISPLACEMENT, 1, "branch");
  any(addr::FRAME_CALL_SITE, 5, "call");
  return written;
}

TEST_F(Coexistence, FailureWhilePuttingBackTheSetLeavesTheHostRunningWithoutAHalfEditor) {
  struct Refusal {
    uint32_t from, size;
    int passing;  // a site's write is two calls; a third is the rollback's lift
  };
  struct Case {
    const char* what;
    std::vector<Refusal> refusals;
    std::string left;  // the sites that stay written
    bool editor;       // whole, and working
  };
  const Refusal jump = {addr::DRAW_JUMP_SITE, 5, 2}, branch = {addr::DRAW_BRANCH_DISPLACEMENT, 1, 2};
  const Refusal call = {addr::FRAME_CALL_SITE + 1, 4, 0}, branchRefused = {addr::DRAW_BRANCH_DISPLACEMENT, 1, 0};
  const Case cases[] = {
      {"the branch refused, the jump not put back", {branchRefused, jump}, "jump", false},
      {"the call refused, the branch not put back", {call, branch}, "jump branch", false},
      {"the call refused, the jump not put back", {call, jump}, "jump", false},
      {"the jump's protection not put back, nor lifted again", {{addr::DRAW_JUMP_SITE, 5, 1}}, "jump", false},
      {"the call's protection not put back, nor lifted again",
       {{addr::FRAME_CALL_SITE + 1, 4, 1}},
       "jump branch call",
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_NE(sim::LoadModule(ProductModule()), nullptr);
    FreshHost();
    for (const Refusal& r : c.refusals) sim::RefuseProtectionChanges(r.from, r.size, r.passing);
    const sim::HostSnapshot before = sim::Snapshot();

    AttachAgain();
    EXPECT_EQ(SitesWrittenSince(before), c.left);
    // Frames run through what stays, without a fault; the switch brings up
    // the overlay only with the whole set.
    if (c.editor) {
      ExpectOneEditor();
    } else {
      Frame({}, false);
      Frame(SWITCH_BY_PAD, false);
      Frame({}, false);
      EXPECT_EQ(sim::CallsOf("HostGetPad").size(), 0u);
    }
    sim::UnloadModule();
    FreshHost();
  }
}

// A module whose hooks may be reached pins itself, and one that wrote
// nothing, or put everything back, can go: a plug-in that frees it then
// unloads it or not. The load itself writes nothing (the frame call is no
// call), so that the attach told afresh decides.
TEST_F(Coexistence, ModuleStaysMappedExactlyWhenTheHostsCodeMayLeadIntoIt) {
  struct Refusal {
    uint32_t from, size;
    int passing;
  };
  struct Case {
    const char* what;
    int build;
    void (*lay)();
    std::vector<Refusal> refusals;
    bool stays;
  };
  const Refusal call = {addr::FRAME_CALL_SITE + 1, 4, 0}, jumpKept = {addr::DRAW_JUMP_SITE, 5, 2};
  const Case cases[] = {
      {"the whole set written", 1, nullptr, {}, true},
      {"another build: nothing written", 2, nullptr, {}, false},
      {"the frame call no call: nothing written",
       1,
       [] {
         sim::LayBytes(addr::FRAME_CALL_SITE, {0x90, 0x90, 0x90, 0x90, 0x90});
       },
       {},
       false},
      {"another copy's editor in place: nothing written",
       1,
       [] {
         sim::At<uint8_t>(addr::DRAW_BRANCH_DISPLACEMENT) = sim::DRAW_BRANCH_TO_JUMP;
         sim::LayJump(addr::DRAW_JUMP_SITE, Foreign().jumpedTo);
       },
       {},
       false},
      {"the call refused: the two before put back", 1, nullptr, {call}, false},
      {"the call refused, the jump not put back", 1, nullptr, {call, jumpKept}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    sim::ResetHost();
    sim::PresentBuild(c.build);
    sim::LayBytes(addr::FRAME_CALL_SITE, {0x90, 0x90, 0x90, 0x90, 0x90});
    ASSERT_NE(sim::LoadModule(ProductModule()), nullptr);
    const HMODULE module = sim::LoadedModule();
    sim::ResetHost();
    sim::PresentBuild(c.build);
    if (c.lay) c.lay();
    for (const Refusal& r : c.refusals) sim::RefuseProtectionChanges(r.from, r.size, r.passing);
    AttachAgain();

    sim::UnloadModule();
    EXPECT_EQ(Mapped(module), c.stays);
    FreshHost();  // what stays of the set leads into the module
  }
}

// A mod manager that frees the module while its patches stand, as a program
// of its own: should the module go, the next frame runs freed memory, and
// the fault ends the whole program.
using ModuleStays = Coexistence;

TEST_F(ModuleStays, FreedWithItsPatchesInPlaceTheGameRunsOnAndALoadAgainGivesOneEditor) {
  LoadModuleChangingTenBytes();
  const HMODULE module = sim::LoadedModule();
  wchar_t path[MAX_PATH];
  ASSERT_NE(GetModuleFileNameW(module, path, MAX_PATH), 0u);
  const auto* base = reinterpret_cast<const uint8_t*>(module);
  const SIZE_T imageSize =
      reinterpret_cast<const IMAGE_NT_HEADERS32*>(base + reinterpret_cast<const IMAGE_DOS_HEADER*>(base)->e_lfanew)
          ->OptionalHeader.SizeOfImage;
  Frame(SWITCH_BY_PAD, true);

  // The plug-in loader's one reference, given back.
  FreeLibrary(module);
  EXPECT_TRUE(Mapped(module)) << "unloaded with its patches in place";
  // Should the image be gone, nothing else may come to stand there: the
  // frames below then fault every time.
  void* reserved = VirtualAlloc(const_cast<uint8_t*>(base), imageSize, MEM_RESERVE, PAGE_NOACCESS);

  const int8_t hour = sim::At<int8_t>(addr::HOUR);
  Frame({}, true);
  Frame({sim::Pad("right")}, true);
  EXPECT_EQ(sim::At<int8_t>(addr::HOUR), (hour + 1) % 24);
  Frame(SWITCH_BY_PAD, false);
  Frame({}, false);

  // Loaded again from the same file: the same module, no second attach.
  const sim::HostSnapshot before = sim::Snapshot();
  const HMODULE again = LoadLibraryW(path);
  EXPECT_EQ(again, module);
  EXPECT_EQ(sim::Describe(sim::Diff(before)), "");
  ExpectOneEditor();
  if (again) FreeLibrary(again);
  if (reserved) VirtualFree(reserved, 0, MEM_RELEASE);
}

}  // namespace
