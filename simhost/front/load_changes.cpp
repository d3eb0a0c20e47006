#include "front/load_changes.h"

#include <sstream>
#include <vector>

#include "base/hex_text.h"
#include "core/counted.h"
#include "core/host_run.h"
#include "facts/editor_facts.h"

namespace sim {

namespace {

// Where a five-byte call (E8) or jump (E9) at the site leads, or what
// stands there instead.
std::string Leads(const HostRun& run, uint32_t site, uint8_t opcode, const char* hostTargetName = nullptr,
                  uint32_t hostTarget = 0) {
  if (run.CodeByte(site) != opcode)
    return std::string("holds no ") + (opcode == 0xE8 ? "call" : "jump") + " (its first byte is " +
           HexDigits(run.CodeByte(site), 2) + ")";
  const uint32_t target = run.Rel32TargetAt(site);
  if (run.InModule(target)) return "leads into the module (" + Hex(target) + ")";
  return "leads to " + Hex(target) + (hostTargetName && target == hostTarget ? std::string(", ") + hostTargetName : "");
}

// The editor's three sites as the host now holds them.
std::string EditorSites(const HostRun& run) {
  // EB rel8: jmp site+2+rel8.
  const uint32_t branch = addr::DRAW_BRANCH + 2 + int8_t(run.CodeByte(addr::DRAW_BRANCH_DISPLACEMENT));
  std::ostringstream s;
  s << "the editor's sites:\n"
    << "  per-frame call at " << Hex(addr::FRAME_CALL_SITE) << ": "
    << Leads(run, addr::FRAME_CALL_SITE, 0xE8, "the host's routine", addr::HOOKED_ROUTINE) << "\n"
    << "  drawing path's short jump at " << Hex(addr::DRAW_BRANCH) << ": leads to " << Hex(branch)
    << (branch == addr::DRAW_STEP        ? ", the host's drawing step"
        : branch == addr::DRAW_JUMP_SITE ? ", the drawing path's jump site"
                                         : "")
    << "\n"
    << "  drawing path's jump site at " << Hex(addr::DRAW_JUMP_SITE) << ": " << Leads(run, addr::DRAW_JUMP_SITE, 0xE9)
    << "\n"
    << (EditorInstalled() ? "all three lead into the module\n" : "not all three lead into the module\n");
  return s.str();
}

}  // namespace

int ListLoadChanges(int build, const std::string& module, std::string& listing, std::string& error) {
  HostRunOptions options;
  options.build = build;
  options.module = module;
  options.keepLoadChanges = true;
  const HostRun run(options);
  listing = "simulated host: presenting " + run.PresentedBuild() + "\n";
  if (run.Status() != RUN_DONE) {
    error = run.Error();
    return RUN_FAILED;
  }
  const std::vector<ByteChange>& changes = run.LoadChanges();
  listing += "loaded " + module + ": " + Counted(int(changes.size()), "host byte") + " changed\n" + Describe(changes) +
             EditorSites(run);
  return RUN_DONE;
}

}  // namespace sim
