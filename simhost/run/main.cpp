// The simulated host's run driver: loads the plug-in into a host that
// presents a given build and shows what it found and what it changed.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "builds.h"
#include "components.h"
#include "host_memory.h"
#include "module.h"

namespace {

void Usage() {
  std::printf(
      "usage: simhost [--build N] [--module FILE]\n"
      "  Presents host build N (1..6, or 0 for none; default 1), loads the\n"
      "  plug-in (default sundial.asi, from the simulated host's folder) and\n"
      "  lists the host bytes that loading it changed.\n");
}

}  // namespace

extern "C" __declspec(dllexport) int SimMain(int argc, char** argv) {
  int build = 1;
  const char* file = sim::PRODUCT_MODULE;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--build") && i + 1 < argc) {
      build = std::atoi(argv[++i]);
    } else if (!std::strcmp(argv[i], "--module") && i + 1 < argc) {
      file = argv[++i];
    } else {
      Usage();
      return !std::strcmp(argv[i], "--help") ? 0 : 2;
    }
  }

  sim::ResetHost();
  sim::PresentBuild(build);
  std::printf("simulated host: presenting %s\n", build >= 1 && build <= 6
                                                      ? ("build " + std::to_string(build)).c_str()
                                                      : "no known build");

  // The test-access build reports what detection found; it holds the same
  // code as the product.
  if (sim::LoadModule(sim::TEST_ACCESS_MODULE)) {
    std::printf("module detected: build %d\n", sim::Internal<int32_t>("BuildId"));
    sim::UnloadModule();
    sim::ResetHost();
    sim::PresentBuild(build);
  }

  const sim::HostSnapshot before = sim::Snapshot();
  if (!sim::LoadModule(file)) {
    std::printf("cannot load %s%s\n", sim::ModuleFolder(), file);
    return 1;
  }
  const auto changes = sim::Diff(before);
  std::printf("loaded %s: %zu host byte%s changed\n%s", file, changes.size(), changes.size() == 1 ? "" : "s",
              sim::Describe(changes).c_str());
  sim::UnloadModule();
  return 0;
}
