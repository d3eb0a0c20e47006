// The benchmark program runs inside the simulated host: the stub owns the
// host's address range and calls this.
#include <algorithm>
#include <utility>
#include <vector>

#include "bench.h"

namespace {

std::vector<std::pair<int, bench::Run>>& Runs() {
  static std::vector<std::pair<int, bench::Run>> runs;
  return runs;
}

}  // namespace

bench::Registrar::Registrar(int order, Run run) { Runs().emplace_back(order, run); }

extern "C" __declspec(dllexport) int SimMain(int, char**) {
  std::sort(Runs().begin(), Runs().end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  bool met = true;
  for (const auto& [order, run] : Runs()) met = run() && met;
  return met ? 0 : 1;
}
