#include "load_changes.h"

#include <cstdio>
#include <vector>

#include "components.h"
#include "host_run.h"
#include "module.h"

namespace sim {

int ListLoadChanges(int build, const std::string& module) {
  std::printf("simulated host: presenting %s\n",
              build >= 1 && build <= 6 ? ("build " + std::to_string(build)).c_str() : "no known build");
  HostRunOptions options;
  options.build = build;
  options.module = module;
  options.keepLoadChanges = true;
  std::vector<ByteChange> changes;
  {
    const HostRun run(options);
    if (run.Status() != RUN_DONE) {
      std::fprintf(stderr, "simhost: %s\n", run.Error().c_str());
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
    if (probe.Status() == RUN_DONE) std::printf("module detected: build %d\n", Internal<int32_t>("BuildId"));
  }

  std::printf("loaded %s: %zu host byte%s changed\n%s", module.c_str(), changes.size(), changes.size() == 1 ? "" : "s",
              Describe(changes).c_str());
  return RUN_DONE;
}

}  // namespace sim
