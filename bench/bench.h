// The benchmarks of one `make bench` run: each file registers its run under
// an order, and the program runs them all in that order.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace bench {

// Prints its figures; returns false when a target was missed.
using Run = bool (*)();

struct Registrar {
  Registrar(int order, Run run);
};

// Names a target that this run missed; the program lists them all at the
// end and exits non-zero.
void Missed(const std::string& target);

double Seconds();

// One way of doing the work being timed: `prepare` lays its input in place,
// untimed, and `run` does the work.
struct Contender {
  std::function<void()> prepare, run;
};

// Milliseconds of each contender's median run over `rounds` rounds (an odd
// number), after one round that only warms up. The contenders take turns in
// every round, so that a busy spell of the machine falls on all of them alike.
std::vector<double> MedianMs(int rounds, const std::vector<Contender>& contenders);

}  // namespace bench
