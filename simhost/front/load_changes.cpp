#include "load_changes.h"

#include <cstdio>
#include <vector>

#include "components.h"
#include "host_run.h"
#include "module.h"
#include "terminal_output.h"

namespace sim {

int ListLoadChanges(int build, const std::string& module) {
  PrintOut(std::string("simulated host: presenting ") +
           (build >= 1 && build <= 6 ? "build " + std::to_string(build) : "no known build") + "\n");
  HostRunOptions options;
  options.build = build;
  options.module = module;
  options.keepLoadChanges = true;
  std::vector<ByteChange> changes;
  {
    const HostRun run(options);
    if (run.Status() != RUN_DONE) {
      PrintError("simhost: " + run.Error() + "\n");
      return RUN_FAILED;
    }
    changes = run.LoadChanges();
  }

  // The test-access build reports what detection found; it holds the same
  // code as the product. Asked only once the module named has loaded.
  options.module = TEST_ACCESS_MODULE;
  options.keepLoadChanges = false;
  {
    const HostRun probe(options);
    if (probe.Status() == RUN_DONE)
      PrintOut("module detected: build " + std::to_string(Internal<int32_t>("BuildId")) + "\n");
  }

  PrintOut("loaded " + module + ": " + Counted(int(changes.size()), "host byte") + " changed\n" + Describe(changes));
  return RUN_DONE;
}

}  // namespace sim
