#include "front/load_changes.h"

#include <sstream>
#include <vector>

#include "core/counted.h"
#include "core/host_run.h"
#include "facts/editor_facts.h"
#include "model/builds.h"
#include "model/hex_text.h"
#include "model/host_addresses.h"
#include "model/host_memory.h"
#include "model/module.h"

namespace sim {

namespace {

// Where a five-byte call (E8) or jump (E9) at the site leads, or what
// stands there instead.
std::string Leads(uint32_t site, uint8_t opcode, const char* hostTargetName = nullptr, uint32_t hostTarget = 0) {
  if (At<uint8_t>(site) != opcode)
    return std::string("holds no ") + (opcode == 0xE8 ? "call" : "jump") + " (its first byte is " +
           HexDigits(At<uint8_t>(site), 2) + ")";
  const uint32_t target = Rel32Target(site);
  if (InLoadedModule(target)) return "leads into the module (" + Hex(target) + ")";
  return "leads to " + Hex(target) + (hostTargetName && target == hostTarget ? std::string(", ") + hostTargetName : "");
}

// The editor's three sites as the host now holds them.
std::string EditorSites() {
  // EB rel8: jmp site+2+rel8.
  const uint32_t branch = addr::DRAW_BRANCH + 2 + At<int8_t>(addr::DRAW_BRANCH_DISPLACEMENT);
  std::ostringstream s;
  s << "the editor's sites:\n"
    << "  per-frame call at " << Hex(addr::FRAME_CALL_SITE) << ": "
    << Leads(addr::FRAME_CALL_SITE, 0xE8, "the host's routine", addr::HOOKED_ROUTINE) << "\n"
    << "  drawing path's short jump at " << Hex(addr::DRAW_BRANCH) << ": leads to " << Hex(branch)
    << (branch == addr::DRAW_STEP        ? ", the host's drawing step"
        : branch == addr::DRAW_JUMP_SITE ? ", the drawing path's jump site"
                                         : "")
    << "\n"
    << "  drawing path's jump site at " << Hex(addr::DRAW_JUMP_SITE) << ": " << Leads(addr::DRAW_JUMP_SITE, 0xE9)
    << "\n"
    << (EditorInstalled() ? "all three lead into the module\n" : "not all three lead into the module\n");
  return s.str();
}

}  // namespace

int ListLoadChanges(int build, const std::string& module, std::string& listing, std::string& error) {
  listing = "simulated host: presenting " + BuildName(build) + "\n";
  HostRunOptions options;
  options.build = build;
  options.module = module;
  options.keepLoadChanges = true;
  const HostRun run(options);
  if (run.Status() != RUN_DONE) {
    error = run.Error();
    return RUN_FAILED;
  }
  const std::vector<ByteChange>& changes = run.LoadChanges();
  listing += "loaded " + module + ": " + Counted(int(changes.size()), "host byte") + " changed\n" + Describe(changes) +
             EditorSites();
  return RUN_DONE;
}

}  // namespace sim
