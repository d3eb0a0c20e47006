// The benchmark program runs inside the simulated host: the stub owns the
// host's address range and calls this. It exits 0 when every target held,
// and 1 after naming each one that was missed.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "bench.h"

namespace {

std::vector<std::pair<int, bench::Run>>& Runs() {
  static std::vector<std::pair<int, bench::Run>> runs;
  return runs;
}

std::vector<std::string>& MissedTargets() {
  static std::vector<std::string> missed;
  return missed;
}

}  // namespace

bench::Registrar::Registrar(int order, Run run) { Runs().emplace_back(order, run); }

void bench::Missed(const std::string& target) { MissedTargets().push_back(target); }

double bench::Seconds() {
  LARGE_INTEGER frequency, now;
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&now);
  return double(now.QuadPart) / double(frequency.QuadPart);
}

std::vector<double> bench::MedianMs(int rounds, const std::vector<Contender>& contenders) {
  std::vector<std::vector<double>> ms(contenders.size());
  for (int round = 0; round <= rounds; ++round) {
    for (size_t c = 0; c < contenders.size(); ++c) {
      contenders[c].prepare();
      const double start = Seconds();
      contenders[c].run();
      const double took = (Seconds() - start) * 1e3;
      if (round > 0) ms[c].push_back(took);
    }
  }
  std::vector<double> medians;
  for (std::vector<double>& runs : ms) {
    std::sort(runs.begin(), runs.end());
    medians.push_back(runs[runs.size() / 2]);
  }
  return medians;
}

extern "C" __declspec(dllexport) int SimMain(int, char**) {
  std::sort(Runs().begin(), Runs().end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& [order, run] : Runs()) {
    const size_t named = MissedTargets().size();
    // A run that misses without naming what is still counted, by its order.
    if (!run() && MissedTargets().size() == named) bench::Missed("a target of benchmark " + std::to_string(order));
  }
  if (MissedTargets().empty()) {
    std::printf("every target met\n");
    return 0;
  }
  std::printf("%zu target%s missed:\n", MissedTargets().size(), MissedTargets().size() == 1 ? "" : "s");
  for (const std::string& target : MissedTargets()) std::printf("  %s\n", target.c_str());
  return 1;
}
