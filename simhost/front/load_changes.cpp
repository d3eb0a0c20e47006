#include "load_changes.h"

#include <cstdio>
#include <vector>

#include "../../src/testaccess/test_access.h"
#include "builds.h"
#include "components.h"
#include "host_run.h"
#include "module.h"
#include "terminal_output.h"

namespace sim {

namespace {

// The build the loaded test-access module detected, through its one export;
// -1 when it shows none.
int32_t DetectedBuild() {
  const auto lookup = reinterpret_cast<SundialInternalFn>(
      reinterpret_cast<void*>(GetProcAddress(LoadedModule(), SUNDIAL_INTERNAL_EXPORT)));
  const auto* id = lookup ? static_cast<const int32_t*>(lookup("BuildId")) : nullptr;
  return id ? *id : -1;
}

}  // namespace

int ListLoadChanges(int build, const std::string& module) {
  PrintOut("simulated host: presenting " + BuildName(build) + "\n");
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
    if (probe.Status() == RUN_DONE) PrintOut("module detected: build " + std::to_string(DetectedBuild()) + "\n");
  }

  PrintOut("loaded " + module + ": " + Counted(int(changes.size()), "host byte") + " changed\n" + Describe(changes));
  return RUN_DONE;
}

}  // namespace sim
