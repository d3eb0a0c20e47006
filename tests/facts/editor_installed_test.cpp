// What the simulated host counts as the editor installed: the module's three
// patches of the host's code, each leading into the module.
#include <cstdint>

#include "facts/editor_facts.h"
#include "host_fixture.h"
#include "test_environment.h"

namespace {

class EditorHooks : public HostTest {};

TEST_F(EditorHooks, CountAsInstalledOnlyWithAllThreePatchesLeadingIntoTheModule) {
  namespace addr = sim::addr;
  struct Case {
    const char* name;
    void (*change)();
  };
  // The untouched module must stay the first row, since the check below compares each row's
  // address with cases[0]. Every later row breaks exactly one of the three patches and so must
  // count as not installed.
  const Case cases[] = {
      {"as the module left it", [] {}},
      {"per-frame call back at the host's routine", [] { sim::LayCall(addr::FRAME_CALL_SITE, addr::HOOKED_ROUTINE); }},
      {"per-frame call no longer a call", [] { sim::At<uint8_t>(addr::FRAME_CALL_SITE) = 0x90; }},
      {"short jump to the host's drawing step", [] { sim::At<uint8_t>(addr::DRAW_BRANCH_DISPLACEMENT) = 0x08; }},
      {"drawing jump site not a jump", [] { sim::At<uint8_t>(addr::DRAW_JUMP_SITE) = 0xE8; }},
      {"drawing jump into the host", [] { sim::LayJump(addr::DRAW_JUMP_SITE, addr::DRAW_STEP); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A reset host and a freshly loaded module give each row all three patches again, so the one
    // change made here is the sole reason for a different answer.
    sim::ResetHost();
    LoadModuleIn(1, ProductModule());
    c.change();
    EXPECT_EQ(sim::EditorInstalled(), &c == &cases[0]);
    sim::UnloadModule();
  }
}

}  // namespace
